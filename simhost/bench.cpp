// How fast the refresh pass is, and how much of it is the overlay.
//
//   cmake/wine-run.sh build/win/bin/bench.exe [passes]
//
// Loads webcam.dll into the stand-in host, opens the camera window, and for a
// 640x480 and a 1920x1080 format of the stand-in camera measures
//   (a) frame grabs alone: WM_CAP_GRAB_FRAME sent to the capture window in a
//       loop, and
//   (b) refresh passes: Update called until the refresh thread has grabbed
//       the next frame; Update only signals the thread while it is idle, so
//       the time from one grab to the next is one whole pass (grab plus
//       overlay).
// and, to see the drawing without the threads' hand-over,
//   (c) overlay draws on the host's thread: thumb tracking on the angle
//       trackbar, which writes the angle read-out and draws the overlay at
//       once, as an operator's drag does.
// Prints each as passes per second (the best of three rounds of [passes],
// default 200) and the overlay's share of a pass two ways: 1 - grab time /
// pass time (the pass also carries the refresh thread's hand-over of the
// grab to the host's thread and back), and draw / (grab + draw). The last column counts the visible pixels of the middle row
// and column that the overlay changed, to show that it was drawn.
#include <windows.h>
#include <vfw.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host.h"
#include "simcam.h"
#include "camera/camera_ids.h"

namespace {

const DWORD WaitLimitMs = 10000;

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Dispatches what is queued, including messages sent by the refresh thread.
void DispatchPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

BOOL CALLBACK FindCameraWindow(HWND window, LPARAM found) {
  if (!GetDlgItem(window, IDC_CAPTURE_WINDOW)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// The camera window is a top-level window of this thread with the capture
// window as its child.
HWND CaptureWindowOfCamera() {
  HWND camera = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindCameraWindow, reinterpret_cast<LPARAM>(&camera));
  return camera ? GetDlgItem(camera, IDC_CAPTURE_WINDOW) : nullptr;
}

// Calls Update until the grab count has moved on; false after WaitLimitMs.
bool RunOnePass(const SimCamApi& camera) {
  const LONG before = camera.GrabCount();
  const DWORD start = GetTickCount();
  while (camera.GrabCount() == before) {
    simhost::Plugin().Update();
    DispatchPending();
    if (GetTickCount() - start > WaitLimitMs) return false;
  }
  return true;
}

struct Figures {
  double grabSeconds;  // per grab alone
  double passSeconds;  // per refresh pass
  double drawSeconds;  // per overlay draw on the host's thread
};

const int AngleTrackbar = 2344;
const WORD ThumbTrack = 5;
const WORD StartAngle = 1800;  // the angle the camera window opens with

// Each figure is the best of a few rounds: other work on the machine only
// ever makes a round slower.
bool Measure(const SimCamApi& camera, HWND capture, int count, Figures* figures) {
  const int rounds = 3;
  figures->grabSeconds = figures->passSeconds = figures->drawSeconds = 1e9;
  LARGE_INTEGER from, to;
  for (int i = 0; i < 10; ++i) SendMessageA(capture, WM_CAP_GRAB_FRAME, 0, 0);
  for (int round = 0; round < rounds; ++round) {
    QueryPerformanceCounter(&from);
    for (int i = 0; i < count; ++i) SendMessageA(capture, WM_CAP_GRAB_FRAME, 0, 0);
    QueryPerformanceCounter(&to);
    figures->grabSeconds = std::min(figures->grabSeconds, Seconds(from, to) / count);
  }

  HWND cameraWindow = GetParent(capture);
  HWND angle = GetDlgItem(cameraWindow, AngleTrackbar);
  const WPARAM drag = MAKEWPARAM(ThumbTrack, StartAngle);
  for (int round = 0; round < rounds; ++round) {
    QueryPerformanceCounter(&from);
    for (int i = 0; i < count; ++i) SendMessageA(cameraWindow, WM_VSCROLL, drag, LPARAM(angle));
    QueryPerformanceCounter(&to);
    figures->drawSeconds = std::min(figures->drawSeconds, Seconds(from, to) / count);
  }

  // The refresh thread's first wake-up only draws; settle on a grab first.
  for (int i = 0; i < 3; ++i)
    if (!RunOnePass(camera)) return false;
  for (int round = 0; round < rounds; ++round) {
    QueryPerformanceCounter(&from);
    for (int i = 0; i < count; ++i)
      if (!RunOnePass(camera)) return false;
    QueryPerformanceCounter(&to);
    figures->passSeconds = std::min(figures->passSeconds, Seconds(from, to) / count);
  }
  return true;
}

// Of the visible pixels of the picture's middle row and column, how many
// differ from the frame: the crosshair runs along them after a pass.
std::string OverlayPixels(const SimCamApi& camera, HWND capture, int width, int height) {
  simhost::PumpMessages(100);  // let the last pass finish drawing
  RECT client;
  GetClientRect(capture, &client);
  HDC dc = GetDC(capture);
  int visible = 0, differing = 0;
  auto look = [&](int x, int y) {
    const COLORREF shown = GetPixel(dc, x, y);
    if (shown == CLR_INVALID) return;  // off the screen
    ++visible;
    differing += shown != camera.FramePixel(x, y);
  };
  for (int x = 0; x < std::min<int>(width, client.right); ++x) look(x, height / 2);
  for (int y = 0; y < std::min<int>(height, client.bottom); ++y) look(width / 2, y);
  ReleaseDC(capture, dc);
  return std::to_string(differing) + "/" + std::to_string(visible);
}

std::string ProgramDirectory() {
  char path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return ".";
  std::string directory(path, length);
  const size_t slash = directory.find_last_of("\\/");
  return slash == std::string::npos ? "." : directory.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? atoi(argv[1]) : 200;
  if (count <= 0) {
    fprintf(stderr, "usage: bench.exe [passes]\n");
    return 2;
  }
  SimCamApi camera = LoadSimCamApi();
  if (!camera.complete) {
    fprintf(stderr, "the stand-in avicap32.dll is not loaded (WINEDLLOVERRIDES=avicap32=n,b?)\n");
    return 1;
  }
  camera.Reset();
  simhost::CreateMainWindow();
  const std::string plugin = ProgramDirectory() + "\\webcam.dll";
  if (!simhost::LoadPlugin(plugin.c_str())) {
    fprintf(stderr, "webcam.dll: %s\n", simhost::LastLoadError().c_str());
    return 1;
  }
  simhost::StartPlugin();

  const struct {
    int width, height;
  } formats[] = {{640, 480}, {1920, 1080}};
  int status = 0;
  printf("%-10s %10s %10s %10s %13s %13s %15s\n", "format", "grabs/s", "passes/s", "draws/s", "1-grab/pass",
         "draw/(g+d)", "overlay pixels");
  for (const auto& format : formats) {
    camera.SetFormat(format.width, format.height, 0);
    simhost::SendPluginMenuCommand();
    HWND capture = CaptureWindowOfCamera();
    Figures figures = {};
    char name[16];
    snprintf(name, sizeof name, "%dx%d", format.width, format.height);
    if (!capture) {
      fprintf(stderr, "%s: the camera window did not open\n", name);
      status = 1;
      continue;
    }
    if (!Measure(camera, capture, count, &figures)) {
      fprintf(stderr, "%s: no refresh pass within %lu ms\n", name, WaitLimitMs);
      status = 1;
    } else {
      printf("%-10s %10.1f %10.1f %10.1f %13.3f %13.3f %15s\n", name, 1.0 / figures.grabSeconds,
             1.0 / figures.passSeconds, 1.0 / figures.drawSeconds, 1.0 - figures.grabSeconds / figures.passSeconds,
             figures.drawSeconds / (figures.grabSeconds + figures.drawSeconds),
             OverlayPixels(camera, capture, format.width, format.height).c_str());
    }
    SendMessageA(GetParent(capture), WM_CLOSE, 0, 0);
    simhost::PumpMessages(50);
  }
  fflush(stdout);
  simhost::StopPlugin();
  simhost::PumpMessages(50);
  simhost::UnloadPlugin();
  simhost::DestroyMainWindow();
  return status;
}
