// The demo: the stand-in host loads webcam.dll, opens the camera window over
// the simulated workpiece and runs the update timer, as the controller does.
// The simulated machine carries out the G-code lines the plug-in hands over,
// one axis after the other, so that the picture pans under the crosshair.
//
//   demo.exe                      interactive: runs until the host window is
//                                 closed; "calc offset" moves the machine
//   demo.exe --screenshots DIR    scripted: the operator's story (read-out
//                                 on, the offset registered in the camera
//                                 window, "calc offset" onto a hole, the
//                                 picture saved, the settings dialog, the
//                                 picture calibrated, Move here onto a hole,
//                                 Measure between two holes, an HD camera),
//                                 saving DIR\NN-step.bmp at each step, beside
//                                 it DIR\NN-step.crop (the part of the
//                                 screenshot the step is about, for the
//                                 guides' pictures), and the saved picture
//                                 (saved into C:\Pictures, copied to DIR)
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host.h"
#include "host_popup_menu.h"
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
// of the size of the screen area they cover and writes it as a BMP file;
// area receives that screen area.
static bool SaveScreenshot(const char* path, RECT& area) {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), CollectWindow, LPARAM(&windows));
  RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  area = RECT();
  for (HWND window : windows) {
    RECT r;
    GetWindowRect(window, &r);
    UnionRect(&area, &area, &r);
  }
  IntersectRect(&area, &area, &screen);
  int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return false;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) {
    DeleteDC(mem);
    return false;
  }
  HGDIOBJ old = SelectObject(mem, dib);
  PatBlt(mem, 0, 0, w, h, BLACKNESS);
  for (size_t i = windows.size(); i-- > 0;) {  // enumeration is top to bottom
    RECT r;
    GetWindowRect(windows[i], &r);
    HDC dc = GetWindowDC(windows[i]);
    BitBlt(mem, r.left - area.left, r.top - area.top, r.right - r.left, r.bottom - r.top, dc, 0, 0, SRCCOPY);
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

static RECT ScreenRectOf(HWND window) {
  RECT r = {};
  if (window) GetWindowRect(window, &r);
  return r;
}

// Writes NN-step.crop: "left top width height" of the part of the screenshot
// the step is about (the windows in `about`, joined), in the screenshot's
// pixels. The guides show that part, readable at the page's width, and link
// the whole screenshot.
static bool SaveCropRect(const char* path, const RECT& area, const std::vector<RECT>& about) {
  RECT part = {};
  for (const RECT& r : about) UnionRect(&part, &part, &r);
  if (!IntersectRect(&part, &part, &area)) return false;
  FILE* f = fopen(path, "w");
  if (!f) return false;
  fprintf(f, "%ld %ld %ld %ld\n", part.left - area.left, part.top - area.top, part.right - part.left,
          part.bottom - part.top);
  return fclose(f) == 0;
}

// One step of the scripted run: a line with the machine's position, and a
// screenshot of the screen as it is now, with the rectangle of the windows
// the step is about.
static bool Step(const char* name, const char* what, const std::vector<RECT>& about) {
  ++stepNumber;
  printf("demo: step %d %-18s X %8.4f  Y %8.4f  F %6.1f  %s\n", stepNumber, name, simhost::Dro(800),
         simhost::Dro(801), simhost::Dro(818), what);
  fflush(stdout);
  if (!screenshotDir) return true;
  char path[MAX_PATH];
  snprintf(path, sizeof path, "%s\\%02d-%s.bmp", screenshotDir, stepNumber, name);
  RECT area = {};
  bool ok = SaveScreenshot(path, area);
  if (!ok) printf("demo: screenshot %s FAILED\n", path);
  snprintf(path, sizeof path, "%s\\%02d-%s.crop", screenshotDir, stepNumber, name);
  if (ok && !SaveCropRect(path, area, about)) {
    printf("demo: the window of step %s is not on the screenshot\n", name);
    ok = false;
  }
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
// own message loop runs, fills it in as the operator would.

static void Type(HWND dialog, int id, const char* text) {
  SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
  SendDlgItemMessageA(dialog, id, EM_REPLACESEL, FALSE, LPARAM(text));
}

// Before the story: the feed rate of the move and the read-out of X and Y.
// After it: the dialog shows the offset the camera window registered (the
// second way to set it is typing it here), and is confirmed.
static bool settingsShowOffset = false;

static void CALLBACK FillInSettings(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = FindWindowA("#32770", "Webcam Settings");
  if (!dialog || !IsWindowVisible(dialog)) return;
  KillTimer(nullptr, timer);
  if (settingsShowOffset) {
    UpdateWindow(dialog);
    allSaved &= Step("settings", "the settings dialog shows the registered offset (X 3 Add, Y 2 Sub)",
                     {ScreenRectOf(dialog)});
  } else {
    Type(dialog, IDC_SPEED, "200");
    // Show warning, and the read-out of X and Y.
    for (int box : {IDC_SHOW_WARNING, IDC_SHOW_POS_X, IDC_SHOW_POS_Y})
      if (IsDlgButtonChecked(dialog, box) != BST_CHECKED) SendDlgItemMessageA(dialog, box, BM_CLICK, 0, 0);
    UpdateWindow(dialog);
    allSaved &= Step("setup", "the operator sets the move's feed rate F200 and the read-out of X and Y",
                     {ScreenRectOf(dialog)});
  }
  SendDlgItemMessageA(dialog, IDC_SETTINGS_OK, BM_CLICK, 0, 0);
}

// The host's configure command: the plug-in's settings dialog, modal.
static void RunSettingsDialog(bool showOffset) {
  settingsShowOffset = showOffset;
  for (int axis = 0; axis < 3; ++axis) simhost::SetAxisEnabled(axis, true);  // a machine with X, Y and Z
  UINT_PTR timer = SetTimer(nullptr, 0, 300, FillInSettings);
  simhost::Plugin().Config();
  KillTimer(nullptr, timer);
}

// A question or a file dialog runs its own message loop inside the command
// that shows it; a timer of this thread finds it there.
struct DialogWithControl {
  int id;
  HWND found;
};

static BOOL CALLBACK MatchDialogWithControl(HWND window, LPARAM param) {
  auto* want = reinterpret_cast<DialogWithControl*>(param);
  char cls[16];
  GetClassNameA(window, cls, sizeof cls);
  if (strcmp(cls, "#32770") != 0 || !IsWindowVisible(window) || !GetDlgItem(window, want->id)) return TRUE;
  want->found = window;
  return FALSE;
}

static HWND FindThreadDialogWith(int controlId) {
  DialogWithControl want = {controlId, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), MatchDialogWithControl, LPARAM(&want));
  return want.found;
}

// The step the next question is shown under; the operator says Yes.
static const char* questionStep = nullptr;
static const char* questionWhat = nullptr;

static void CALLBACK AnswerQuestion(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindThreadDialogWith(IDYES);
  if (!box) return;
  KillTimer(nullptr, timer);
  allSaved &= Step(questionStep, questionWhat, {ScreenRectOf(box)});
  PostMessageA(box, WM_COMMAND, IDYES, 0);
}

static void ExpectQuestion(const char* step, const char* what) {
  questionStep = step;
  questionWhat = what;
  SetTimer(nullptr, 0, 300, AnswerQuestion);
}

// What the registration wrote into the registry.
static void PrintStoredOffset() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Lumatek\\DirereVovOdo", 0, KEY_READ, &key) != ERROR_SUCCESS) {
    printf("demo: no settings in the registry\n");
    return;
  }
  for (const char* axis : {"X", "Y"}) {
    char name[32];
    double offset = 0.0;
    DWORD add = 0, size = sizeof offset;
    snprintf(name, sizeof name, "Offset %s", axis);
    LONG r1 = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&offset), &size);
    snprintf(name, sizeof name, "Offset %s add", axis);
    size = sizeof add;
    LONG r2 = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&add), &size);
    if (r1 == ERROR_SUCCESS && r2 == ERROR_SUCCESS)
      printf("demo: registry \"Offset %s\" = %.4f, \"Offset %s add\" = %lu\n", axis, offset, axis, add);
    else
      printf("demo: registry has no offset %s\n", axis);
  }
  RegCloseKey(key);
}

// The camera window's context menu, opened by a right click on the picture;
// while it stands open a screenshot is taken (when the step has a name),
// then the item is clicked.
static bool OpenMenuAndChoose(HWND camera, int command, const char* step, const char* what) {
  HWND picture = GetDlgItem(camera, IDC_CAPTURE_WINDOW);
  if (!picture) return false;
  SetForegroundWindow(camera);
  bool shot = true;
  simhost::PopupMenuSeen seen = simhost::RightClickMenu(picture, UINT(command), [&](const simhost::PopupMenuSeen& menu) {
    // The menu and the window it belongs to.
    if (step) shot = Step(step, what, {ScreenRectOf(camera), menu.screenRect});
  });
  if (!seen.opened) printf("demo: the camera window's menu did not open\n");
  return seen.opened && shot;
}

// The Save As dialog of "Save picture...": the screenshot, then the
// suggested name, saved into the dialog's folder, the neutral C:\Pictures
// (the demo's current folder), so that no folder of the build is on the
// screenshot; the saved file is copied to the screenshots' folder afterwards.
static const char* const PicturesFolder = "C:\\Pictures";
static char savedName[MAX_PATH];
static BOOL CALLBACK MatchNameField(HWND window, LPARAM param) {
  char cls[16], text[MAX_PATH];
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, text, sizeof text);
  if (_stricmp(cls, "Edit") != 0 || !strstr(text, "webcam-")) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

static void CALLBACK AnswerSaveAs(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = FindThreadDialogWith(IDOK);
  HWND field = nullptr;
  if (dialog) EnumChildWindows(dialog, MatchNameField, LPARAM(&field));
  if (!field) return;
  KillTimer(nullptr, timer);
  allSaved &= Step("save-picture", "the camera's picture, overlay included, is saved as a PNG file",
                   {ScreenRectOf(dialog)});
  char path[MAX_PATH];
  GetWindowTextA(field, savedName, sizeof savedName);
  snprintf(path, sizeof path, "%s\\%s", PicturesFolder, savedName);
  SetWindowTextA(field, path);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// The picture the plug-in saved, copied beside the screenshots.
static bool CopySavedPicture() {
  char from[MAX_PATH], to[MAX_PATH];
  snprintf(from, sizeof from, "%s\\%s", PicturesFolder, savedName);
  snprintf(to, sizeof to, "%s\\%s", screenshotDir, savedName);
  // The folder came from the command line ("Z:/..."); CopyFile wants
  // backslashes.
  for (char* c = to; *c; ++c)
    if (*c == '/') *c = '\\';
  bool ok = savedName[0] && CopyFileA(from, to, FALSE);
  printf("demo: saved picture %s%s\n", to, ok ? "" : " FAILED");
  fflush(stdout);
  return ok;
}

// The Save As dialog opens in the current folder: C:\Pictures, made empty
// of earlier runs' pictures.
static void UsePicturesFolder() {
  CreateDirectoryA(PicturesFolder, nullptr);
  char pattern[MAX_PATH], path[MAX_PATH];
  snprintf(pattern, sizeof pattern, "%s\\webcam-*.png", PicturesFolder);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      snprintf(path, sizeof path, "%s\\%s", PicturesFolder, found.cFileName);
      DeleteFileA(path);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  SetCurrentDirectoryA(PicturesFolder);
}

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

// A camera of today: its 1280x720 format chosen in the driver's format
// dialog ("Change"); the controls stand beside the picture.
static void ShowHdCamera() {
  SimCamApi cam = LoadSimCamApi();
  if (!cam.complete) return;
  simhost::SendPluginMenuCommand();
  RunFor(800);
  HWND camera = FindCameraWindow();
  if (!camera) {
    printf("demo: no camera window\n");
    allSaved = false;
    return;
  }
  cam.SetDialogEffect(SimCamDialogSetsFormat, 1280, 720, 0);
  SendDlgItemMessageA(camera, IDC_VIDEO_FORMAT, BM_CLICK, 0, 0);
  RunFor(1000);
  allSaved &= Step("hd-camera", "a 1280x720 camera: the controls stand beside the picture", {ScreenRectOf(camera)});
  cam.SetDialogEffect(SimCamDialogKeepsFormat, 0, 0, 0);
  SendDlgItemMessageA(camera, IDC_CLOSE, BM_CLICK, 0, 0);
  RunFor(300);
}

// The camera of the measuring story sits turned by 3 degrees on the head;
// 0.1 mm a frame pixel, as the plain view.
static const double ViewMmPerPixel = 0.1, ViewTurnDeg = 3.0;

// Where a machine point lies in the capture window's client area (1x, the
// frame 640x480) while the machine stands at X, Y: the camera's view turned
// back.
static POINT ClientPointOf(double x, double y) {
  const double r = ViewTurnDeg * 3.14159265358979323846 / 180.0;
  const double dx = x - simhost::Dro(800), dy = y - simhost::Dro(801);
  const double du = (dx * std::cos(r) + dy * std::sin(r)) / ViewMmPerPixel;
  const double dv = (-dx * std::sin(r) + dy * std::cos(r)) / ViewMmPerPixel;
  return {LONG(std::lround(320.0 + du - 0.5)), LONG(std::lround(240.0 - dv - 0.5))};
}

static POINT ScreenPointOf(HWND window, POINT client) {
  ClientToScreen(window, &client);
  return client;
}

// Waits while the update timer runs until the registry holds the value
// `name` or the time is up.
static bool AwaitStoredValue(const char* name, DWORD ms) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
    RunFor(200);
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Lumatek\\DirereVovOdo", 0, KEY_READ, &key) != ERROR_SUCCESS)
      continue;
    const bool found = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (found) return true;
  }
  return false;
}

// During the measuring story a box that only says OK is a refusal the
// story did not expect: its text is printed, it is closed, the demo fails.
static UINT_PTR refusalWatch = 0;
static void CALLBACK CloseRefusal(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindThreadDialogWith(IDOK);
  if (!box || GetDlgItem(box, IDYES) || GetDlgItem(box, IDNO)) return;
  char text[1024] = "";
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  printf("demo: unexpected box \"%s\"\n", text);
  fflush(stdout);
  allSaved = false;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// The picture as a measuring instrument: "Calibrate picture..." measures
// the camera's scale and turn with the machine (two questions: the
// distance, then the result before it is stored), "Move here" brings a
// clicked hole under the crosshair, "Measure" shows the distance between
// two holes.
static void RunMeasuringStory() {
  SimCamApi cam = LoadSimCamApi();
  if (!cam.complete) return;
  cam.SetWorkpieceView(ViewMmPerPixel, ViewTurnDeg, 0, 2, 0);
  refusalWatch = SetTimer(nullptr, 0, 500, CloseRefusal);
  simhost::SetDro(800, 37.5);  // between four holes: grain to track
  simhost::SetDro(801, 12.5);
  simhost::SendPluginMenuCommand();
  RunFor(1000);
  HWND camera = FindCameraWindow();
  HWND picture = camera ? GetDlgItem(camera, IDC_CAPTURE_WINDOW) : nullptr;
  if (!picture) {
    printf("demo: no camera window\n");
    allSaved = false;
    return;
  }
  ExpectQuestion("calibrate-confirmation",
                 "Calibrate picture: the plug-in says how far the machine will move; the operator says Yes");
  allSaved &= OpenMenuAndChoose(camera, IDM_CALIBRATE_PICTURE, "calibrate-menu",
                                "the picture's calibration is started from the camera window's menu");
  ExpectQuestion("calibration-result",
                 "the machine moved in X and Y and came back: the measured scale and turn, stored on Yes");
  const bool stored = AwaitStoredValue("Picture units per pixel", 60000);
  printf("demo: calibration %s at X %.4f Y %.4f\n", stored ? "stored" : "NOT STORED", simhost::Dro(800),
         simhost::Dro(801));
  allSaved &= stored;
  RunFor(500);

  // The hole at X 50, Y 25, right of and above the crosshair.
  const POINT hole = ScreenPointOf(picture, ClientPointOf(50.0, 25.0));
  ExpectQuestion("move-here-confirmation", "Move here: the target under the crosshair; the operator says Yes");
  bool shot = true;
  simhost::PopupMenuSeen seen = simhost::UsePopupMenu(
      [hole] { simhost::ClickAt(hole, true); }, IDM_MOVE_HERE, [&](const simhost::PopupMenuSeen& menu) {
        shot = Step("move-here-menu", "a right click on the hole, then Move here",
                    {ScreenRectOf(camera), menu.screenRect});
      });
  if (!seen.opened) printf("demo: the camera window's menu did not open\n");
  allSaved &= seen.opened && shot;
  RunFor(4000);
  printf("demo: moved here to X %.4f Y %.4f\n", simhost::Dro(800), simhost::Dro(801));
  allSaved &= Step("moved-here", "the clicked hole (X 50, Y 25) stands under the crosshair", {ScreenRectOf(camera)});

  // Measure: a click on the hole at X 25, Y 25, then on the one at X 75.
  SendMessageA(camera, WM_COMMAND, IDM_MEASURE, 0);
  RunFor(300);
  simhost::ClickAt(ScreenPointOf(picture, ClientPointOf(25.0, 25.0)));
  RunFor(300);
  simhost::ClickAt(ScreenPointOf(picture, ClientPointOf(75.0, 25.0)));
  RunFor(800);
  allSaved &= Step("measured", "Measure: two clicks on two holes 50 mm apart; the line, its length and angle",
                   {ScreenRectOf(camera)});
  SendMessageA(camera, WM_COMMAND, IDM_MEASURE, 0);
  RunFor(300);
  SendDlgItemMessageA(camera, IDC_CLOSE, BM_CLICK, 0, 0);
  RunFor(300);
  KillTimer(nullptr, refusalWatch);
  cam.SetWorkpieceView(0.1, 0.0, 0, 0, 0);
}

// The scripted run, as an operator sets the spindle over a hole at X 25,
// Y 25 of the camera's view. The spindle sits 3 mm right of and 2 mm in
// front of the camera: the offset is registered in the camera window
// (spindle on the hole, then crosshair on the hole), "calc offset" then
// brings the spindle from the crosshair's place onto the hole, the picture
// is saved, the picture is shown at 4x zoom, and the settings dialog shows
// the registered offset, where it can also be typed in.
static void RunOperatorStory() {
  RunSettingsDialog(false);
  simhost::SendPluginMenuCommand();
  RunFor(1500);
  HWND camera = FindCameraWindow();
  allSaved &= Step("camera-window", "the camera window shows the workpiece under the crosshair",
                   {ScreenRectOf(camera)});
  HWND button = camera ? GetDlgItem(camera, IDC_CALC_OFFSET) : nullptr;
  if (!button) {
    printf("demo: no camera window\n");
    allSaved = false;
    return;
  }
  if (IsDlgButtonChecked(camera, IDC_SHOW_COORDS) != BST_CHECKED)
    SendDlgItemMessageA(camera, IDC_SHOW_COORDS, BM_CLICK, 0, 0);
  RunFor(800);
  allSaved &= Step("readout-on", "the read-out shows the machine's X and Y over the picture", {ScreenRectOf(camera)});

  JogTo(28.0, 23.0, 2500);
  RunFor(600);
  allSaved &= OpenMenuAndChoose(camera, IDM_TAKE_SPINDLE_POSITION, "take-spindle-position",
                                "the spindle's tip is on the hole; the operator takes the spindle position");
  JogTo(25.0, 25.0, 2500);
  RunFor(600);
  allSaved &= Step("aimed-at-hole", "the operator has jogged the crosshair onto the same hole",
                   {ScreenRectOf(camera)});
  ExpectQuestion("set-offset-confirmation", "the plug-in shows the offset it measured (X 3 Add, Y 2 Sub); Yes");
  allSaved &= OpenMenuAndChoose(camera, IDM_SET_OFFSET_FROM_CROSSHAIR, nullptr, nullptr);
  RunFor(800);
  PrintStoredOffset();

  ExpectQuestion("calc-offset-confirmation", "the plug-in asks before the head moves; the operator says Yes");
  SendMessageA(button, BM_CLICK, 0, 0);  // returns once both lines are handed over
  for (const std::string& line : simhost::GCodeLines()) printf("demo: host received \"%s\"\n", line.c_str());
  RunFor(600);
  allSaved &= Step("moving-x", "the head travels in X; the feed rate is the move's F word", {ScreenRectOf(camera)});
  RunFor(1200);
  allSaved &= Step("moving-y", "X has arrived, the head travels in Y", {ScreenRectOf(camera)});
  RunFor(2500);
  allSaved &= Step("arrived", "the spindle is over the hole; the feed rate is the operator's again",
                   {ScreenRectOf(camera)});
  for (const auto& call : simhost::SetDroCalls())
    printf("demo: plug-in wrote DRO %d = %.1f\n", call.first, call.second);

  if (screenshotDir) {
    SetTimer(nullptr, 0, 300, AnswerSaveAs);
    allSaved &= OpenMenuAndChoose(camera, IDM_SAVE_PICTURE, nullptr, nullptr);
    RunFor(800);
    allSaved &= CopySavedPicture();
  }
  // The picture magnified 4x around the crosshair (command 2612), then back
  // to 1x (2610), as the context menu's "Zoom" items send them.
  SendMessageA(camera, WM_COMMAND, IDM_ZOOM_4X, 0);
  RunFor(800);
  allSaved &= Step("zoomed", "at 4x zoom the point under the crosshair stays the same point of the workpiece",
                   {ScreenRectOf(camera)});
  SendMessageA(camera, WM_COMMAND, IDM_ZOOM_1X, 0);
  RunFor(300);
  SendDlgItemMessageA(camera, IDC_CLOSE, BM_CLICK, 0, 0);
  RunFor(300);
  RunSettingsDialog(true);
  RunMeasuringStory();
  ShowHdCamera();
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  for (int i = 1; i < __argc; ++i) {
    if (!strcmp(__argv[i], "--screenshots") && i + 1 < __argc) screenshotDir = __argv[++i];
  }
  bool scripted = screenshotDir != nullptr;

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

  if (scripted) {
    // The story starts from the settings of a new installation.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Lumatek\\DirereVovOdo");  // it has no subkeys
    UsePicturesFolder();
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
