#include "overlay/painter.h"

namespace {

// What the canvas reaches; each field is used only under `lock`, which
// exists from library load to unload.
struct Painter {
  CRITICAL_SECTION lock;
  HWND target = nullptr;      // the capture window
  HWND areaWindow = nullptr;  // the camera window
  HDC dc = nullptr;
  Painter() { InitializeCriticalSection(&lock); }
  ~Painter() { DeleteCriticalSection(&lock); }
} painter;

}  // namespace

OverlayCanvas::OverlayCanvas() { EnterCriticalSection(&painter.lock); }
OverlayCanvas::~OverlayCanvas() { LeaveCriticalSection(&painter.lock); }
HDC OverlayCanvas::dc() const { return painter.dc && IsWindow(painter.target) ? painter.dc : nullptr; }
HWND OverlayCanvas::target() const { return painter.target; }
HWND OverlayCanvas::areaWindow() const { return painter.areaWindow; }

void AttachOverlayTarget(HWND capture, HWND cameraWindow) {
  HDC dc = capture ? GetDC(capture) : nullptr;
  OverlayCanvas canvas;
  painter.target = capture;
  painter.areaWindow = cameraWindow;
  painter.dc = dc;
}

void DetachOverlayTarget() {
  OverlayCanvas canvas;
  if (painter.dc) ReleaseDC(painter.target, painter.dc);
  painter.dc = nullptr;
  // A handle of a destroyed window may come back for another window; no
  // pass may draw into that one.
  painter.target = nullptr;
  painter.areaWindow = nullptr;
}
