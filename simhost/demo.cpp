// The demo: the stand-in host loads webcam.dll, opens the camera window over
// the simulated workpiece and runs the update timer, as the controller does.
// The simulated machine carries out the G-code lines the plug-in hands over,
// one axis after the other, so that the picture pans under the crosshair.
//
//   demo.exe                      interactive: runs until the host window is
//                                 closed; "calc offset" moves the machine
//   demo.exe --screenshots DIR    scripted: the operator's story (offset set
//                                 in the settings dialog, read-out on,
//                                 crosshair aimed at a hole, offset move),
//                                 saving DIR\NN-step.bmp at each step
//   demo.exe --settings-screenshot F.bmp
//                                 only shows the settings dialog, saves it
//                                 and cancels it (for a run in German)
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host.h"
#include "simcam.h"
#include "camera/camera_ids.h"
#include "settings_dialog/settings_ids.h"

static double __cdecl MachinePosition(int dro) { return simhost::Dro(dro); }

// The stand-in camera shows the workpiece under the machine's X/Y position.
static void UseWorkpiecePicture() {
  SimCamApi cam = LoadSimCamApi();
  if (!cam.complete) return;
  cam.SetPicture(SimCamWorkpiece, 0);
  cam.SetPositionCallback(MachinePosition);
}

static BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  auto* windows = reinterpret_cast<std::vector<HWND>*>(param);
  if (IsWindowVisible(window)) windows->push_back(window);
  return TRUE;
}

// Paints our visible top-level windows, bottom to top, into a 32-bit DIB
// of the screen's size and writes it as a BMP file.
static bool SaveScreenshot(const char* path) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) return false;
  HGDIOBJ old = SelectObject(mem, dib);
  PatBlt(mem, 0, 0, w, h, BLACKNESS);
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), CollectWindow, LPARAM(&windows));
  for (size_t i = windows.size(); i-- > 0;) {  // enumeration is top to bottom
    RECT r;
    GetWindowRect(windows[i], &r);
    HDC dc = GetWindowDC(windows[i]);
    BitBlt(mem, r.left, r.top, r.right - r.left, r.bottom - r.top, dc, 0, 0, SRCCOPY);
    ReleaseDC(windows[i], dc);
  }
  SelectObject(mem, old);
  DeleteDC(mem);

  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
  fh.bfSize = fh.bfOffBits + DWORD(w) * h * 4;
  FILE* f = fopen(path, "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
         fwrite(bits, size_t(w) * h * 4, 1, f) == 1;
    ok = fclose(f) == 0 && ok;
  }
  DeleteObject(dib);
  return ok;
}

static const char* screenshotDir = nullptr;
static int stepNumber = 0;

// One step of the scripted run: a line with the machine's position, and a
// screenshot of the screen as it is now.
static bool Step(const char* name, const char* what) {
  ++stepNumber;
  printf("demo: step %d %-18s X %8.4f  Y %8.4f  F %6.1f  %s\n", stepNumber, name, simhost::Dro(800),
         simhost::Dro(801), simhost::Dro(818), what);
  fflush(stdout);
  if (!screenshotDir) return true;
  char path[MAX_PATH];
  snprintf(path, sizeof path, "%s\\%02d-%s.bmp", screenshotDir, stepNumber, name);
  bool ok = SaveScreenshot(path);
  if (!ok) printf("demo: screenshot %s FAILED\n", path);
  return ok;
}

static bool allSaved = true;

// Pumps messages (the update timer ticks the host) for about ms milliseconds.
static void RunFor(DWORD ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

static BOOL CALLBACK MatchCameraWindow(HWND window, LPARAM param) {
  char title[64];
  GetWindowTextA(window, title, sizeof title);
  if (strncmp(title, "Velk3 Camera Plugin", 19) != 0) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

static HWND FindCameraWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), MatchCameraWindow, LPARAM(&found));
  return found;
}

// The settings dialog is modal: a timer of this thread, which the dialog's
// own message loop runs, fills it in as the operator would: the camera sits
// 3 mm right of and 2 mm in front of the spindle, the move runs at F200.
static const char* settingsScreenshot = nullptr;

static void Type(HWND dialog, int id, const char* text) {
  SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
  SendDlgItemMessageA(dialog, id, EM_REPLACESEL, FALSE, LPARAM(text));
}

static void CALLBACK FillInSettings(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = FindWindowA("#32770", "Webcam Settings");
  if (!dialog || !IsWindowVisible(dialog)) return;
  KillTimer(nullptr, timer);
  if (settingsScreenshot) {  // only the dialog as it opens
    UpdateWindow(dialog);
    bool saved = SaveScreenshot(settingsScreenshot);
    printf("demo: settings screenshot %s %s\n", settingsScreenshot, saved ? "saved" : "FAILED");
    fflush(stdout);
    allSaved &= saved;
    SendDlgItemMessageA(dialog, IDC_SETTINGS_CANCEL, BM_CLICK, 0, 0);
    return;
  }
  Type(dialog, IDC_OFFSET_X, "3,0");  // a comma is taken as the decimal mark
  Type(dialog, IDC_OFFSET_Y, "2.0");
  SendDlgItemMessageA(dialog, IDC_OFFSET_X_ADD, BM_CLICK, 0, 0);
  SendDlgItemMessageA(dialog, IDC_OFFSET_Y_SUB, BM_CLICK, 0, 0);
  Type(dialog, IDC_SPEED, "200");
  // Show warning, and the read-out of X and Y.
  for (int box : {IDC_SHOW_WARNING, IDC_SHOW_POS_X, IDC_SHOW_POS_Y})
    if (IsDlgButtonChecked(dialog, box) != BST_CHECKED) SendDlgItemMessageA(dialog, box, BM_CLICK, 0, 0);
  UpdateWindow(dialog);
  allSaved &= Step("settings", "the operator sets the offset (X +3, Y -2), F200 and the read-out of X and Y");
  SendDlgItemMessageA(dialog, IDC_SETTINGS_OK, BM_CLICK, 0, 0);
}

// The host's configure command: the plug-in's settings dialog, modal.
static void RunSettingsDialog() {
  for (int axis = 0; axis < 3; ++axis) simhost::SetAxisEnabled(axis, true);  // a machine with X, Y and Z
  UINT_PTR timer = SetTimer(nullptr, 0, 300, FillInSettings);
  simhost::Plugin().Config();
  KillTimer(nullptr, timer);
}

// The confirmation box runs its own message loop inside the button's
// command; a timer of this thread sees it there, shows it, and says Yes.
static void CALLBACK AnswerConfirmation(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowA("#32770", "Direre VovOdo ERROR");
  if (!box) return;
  KillTimer(nullptr, timer);
  allSaved &= Step("confirmation", "the plug-in asks before the head moves; the operator says Yes");
  PostMessageA(box, WM_COMMAND, IDYES, 0);
}

// The scripted run: an offset move from start to the feed rate's restore.
// The operator jogs the machine with the host's own controls: the position
// moves evenly to the target over about ms milliseconds.
static void JogTo(double x, double y, DWORD ms) {
  const double fromX = simhost::Dro(800), fromY = simhost::Dro(801);
  DWORD start = GetTickCount();
  for (DWORD elapsed = 0; elapsed < ms; elapsed = GetTickCount() - start) {
    double f = double(elapsed) / ms;
    simhost::SetDro(800, fromX + (x - fromX) * f);
    simhost::SetDro(801, fromY + (y - fromY) * f);
    RunFor(20);
  }
  simhost::SetDro(800, x);
  simhost::SetDro(801, y);
}

// The scripted run, as an operator sets the spindle over a hole: the
// camera-to-spindle offset is set once, the crosshair is aimed at the hole,
// and "calc offset" brings the spindle to where the camera looked.
static void RunOperatorStory() {
  RunSettingsDialog();
  simhost::SendPluginMenuCommand();
  RunFor(1500);
  allSaved &= Step("camera-window", "the camera window shows the workpiece under the crosshair");
  HWND camera = FindCameraWindow();
  HWND button = camera ? GetDlgItem(camera, IDC_CALC_OFFSET) : nullptr;
  if (!button) {
    printf("demo: no camera window\n");
    allSaved = false;
    return;
  }
  if (IsDlgButtonChecked(camera, IDC_SHOW_COORDS) != BST_CHECKED)
    SendDlgItemMessageA(camera, IDC_SHOW_COORDS, BM_CLICK, 0, 0);
  RunFor(800);
  allSaved &= Step("readout-on", "the read-out shows the machine's X and Y over the picture");
  JogTo(25.0, 25.0, 2500);
  RunFor(600);
  allSaved &= Step("aimed-at-hole", "the operator has jogged the crosshair onto the hole at X 25, Y 25");

  SetTimer(nullptr, 0, 300, AnswerConfirmation);
  SendMessageA(button, BM_CLICK, 0, 0);  // returns once both lines are handed over
  for (const std::string& line : simhost::GCodeLines()) printf("demo: host received \"%s\"\n", line.c_str());
  RunFor(600);
  allSaved &= Step("moving-x", "the head travels in X; the feed rate is the move's F word");
  RunFor(1200);
  allSaved &= Step("moving-y", "X has arrived, the head travels in Y");
  RunFor(2500);
  allSaved &= Step("arrived", "the spindle is over the hole; the feed rate is the operator's again");
  for (const auto& call : simhost::SetDroCalls())
    printf("demo: plug-in wrote DRO %d = %.1f\n", call.first, call.second);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  for (int i = 1; i < __argc; ++i) {
    if (!strcmp(__argv[i], "--screenshots") && i + 1 < __argc) screenshotDir = __argv[++i];
    else if (!strcmp(__argv[i], "--settings-screenshot") && i + 1 < __argc) settingsScreenshot = __argv[++i];
  }
  bool scripted = screenshotDir != nullptr || settingsScreenshot != nullptr;

  HWND host = simhost::CreateMainWindow();
  simhost::RegisterAutomation();
  if (!simhost::LoadPlugin("webcam.dll")) {
    fprintf(stderr, "demo: %s\n", simhost::LastLoadError().c_str());
    return 1;
  }
  UseWorkpiecePicture();
  simhost::ResetRecords();
  simhost::SetMachineTravel(12);  // 1.2 s an axis at ten ticks a second
  simhost::SetDro(800, 10.0);
  simhost::SetDro(801, 5.0);
  simhost::SetDro(818, 1500.0);  // the operator's feed rate
  std::string name = simhost::StartPlugin("");
  printf("demo: plug-in says \"%s\"\n", name.c_str());
  fflush(stdout);
  simhost::StartUpdateTimer(100);

  if (settingsScreenshot) {
    RunSettingsDialog();
  } else if (scripted) {
    // The story starts from the settings of a new installation.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Lumatek\\DirereVovOdo");  // it has no subkeys
    RunOperatorStory();
  } else {
    simhost::SendPluginMenuCommand();
    MSG msg;
    while (IsWindow(host) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  simhost::StopUpdateTimer();
  simhost::StopPlugin();
  simhost::DestroyMainWindow();
  simhost::UnloadPlugin();
  return allSaved ? 0 : 1;
}
