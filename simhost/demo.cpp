// The demo: the stand-in host loads webcam.dll, opens the camera window over
// the simulated workpiece and runs the update timer; the machine drifts
// slowly in X and Y so that the picture pans under the crosshair.
//
//   demo.exe                          runs until the host window is closed
//   demo.exe --screenshot F.bmp --seconds N   runs N seconds, saves the screen
//   demo.exe --settings-screenshot F.bmp      the settings dialog saved and
//                                             cancelled instead of left to the user
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host.h"
#include "simcam.h"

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

// The settings dialog is modal: while it is up, this timer of the demo's
// thread saves the screen once the dialog has painted, and cancels it.
static const char* settingsScreenshot = nullptr;

static void CALLBACK SaveSettingsDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  const int SettingsCancelButton = 2371;
  HWND dialog = FindWindowA("#32770", "Webcam Settings");
  if (!dialog || !IsWindowVisible(dialog)) return;
  KillTimer(nullptr, timer);
  UpdateWindow(dialog);
  bool saved = SaveScreenshot(settingsScreenshot);
  printf("demo: settings screenshot %s %s\n", settingsScreenshot, saved ? "saved" : "FAILED");
  fflush(stdout);
  SendMessageA(GetDlgItem(dialog, SettingsCancelButton), BM_CLICK, 0, 0);
}

// The host's configure command opens the plug-in's settings dialog once,
// before the camera window (the dialog refuses to open beside it).
static void ShowSettingsDialogOnce() {
  for (int axis = 0; axis < 3; ++axis) simhost::SetAxisEnabled(axis, true);  // a machine with X, Y and Z
  UINT_PTR timer = settingsScreenshot ? SetTimer(nullptr, 0, 300, SaveSettingsDialog) : 0;
  simhost::Plugin().Config();
  if (timer) KillTimer(nullptr, timer);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const char* screenshot = nullptr;
  int seconds = 0;
  for (int i = 1; i < __argc; ++i) {
    if (!strcmp(__argv[i], "--screenshot") && i + 1 < __argc) screenshot = __argv[++i];
    else if (!strcmp(__argv[i], "--seconds") && i + 1 < __argc) seconds = atoi(__argv[++i]);
    else if (!strcmp(__argv[i], "--settings-screenshot") && i + 1 < __argc) settingsScreenshot = __argv[++i];
  }

  HWND host = simhost::CreateMainWindow();
  simhost::RegisterAutomation();
  if (!simhost::LoadPlugin("webcam.dll")) {
    fprintf(stderr, "demo: %s\n", simhost::LastLoadError().c_str());
    return 1;
  }
  UseWorkpiecePicture();
  simhost::SetDro(800, 10.0);
  simhost::SetDro(801, 5.0);
  std::string name = simhost::StartPlugin("");
  printf("demo: plug-in says \"%s\"\n", name.c_str());
  fflush(stdout);
  ShowSettingsDialogOnce();
  simhost::SendPluginMenuCommand();
  simhost::StartUpdateTimer(100);

  DWORD start = GetTickCount();
  MSG msg;
  for (;;) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (msg.message == WM_QUIT || !IsWindow(host)) break;
    double t = (GetTickCount() - start) / 1000.0;
    simhost::SetDro(800, 10.0 + 2.0 * sin(t * 0.5));
    simhost::SetDro(801, 5.0 + 1.5 * cos(t * 0.4));
    if (seconds > 0 && t >= seconds) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }

  int rc = 0;
  if (screenshot) {
    rc = SaveScreenshot(screenshot) ? 0 : 1;
    printf("demo: screenshot %s %s\n", screenshot, rc ? "FAILED" : "saved");
  }
  simhost::StopPlugin();
  simhost::DestroyMainWindow();
  simhost::UnloadPlugin();
  return rc;
}
