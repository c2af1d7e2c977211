// Helpers of the overlay and refresh tests: the camera window opened through
// the host's menu, pixels read back from the capture window, and counts of
// what the process holds that also work under Wine (where
// GetProcessHandleCount and GetGuiResources give 0).
#pragma once
#include <windows.h>

#include <functional>
#include <vector>

#include "host_counts.h"

// The camera window and its capture child as the plug-in made them.
struct CameraWindows {
  HWND camera = nullptr;
  HWND capture = nullptr;
};

// The open camera window of this thread (a dialog owned by the host's main
// window) and its capture child; nulls when there is none.
CameraWindows FindCameraWindows();

// Posts nothing: sends the trackbar or scroll bar thumb-tracking message the
// camera window gets while the user drags a thumb to `position`.
void DragThumb(HWND camera, int controlId, int position);

// What is in the capture window's client area, read through its own device
// context into a 32-bit DIB: exactly what was drawn there.
struct ClientPixels {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
ClientPixels ReadClientPixels(HWND window);
// What the screen shows over the window's client area, whatever covers it
// (Wine answers a window's own device context with the window's own pixels
// even where another window covers it).
ClientPixels ReadScreenOverClient(HWND window);

// Whether any pixel of the window's client area in [left, right) x [top,
// bottom) has the colour, read through the window's own device context.
bool AnyPixelOfColour(HWND window, int left, int top, int right, int bottom, COLORREF colour);

// Pumps this thread's messages until done() or the time-out; done()'s last
// answer. The refresh thread is not scheduled at a fixed pace, so tests wait
// for what it draws rather than for a fixed time.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000);

// Live objects of this process: CountLiveObjects in host_counts.h.
