// The overlay painter's canvas: the capture window it is handed at the
// camera window's opening, that window's device context, and the lock that
// everything drawn with (pens, brushes, the read-out font) sits behind. Two
// threads draw (the refresh thread after each grab, the host's thread after
// control changes); an OverlayCanvas is the only way to reach the device
// context. The lock is never held across a SendMessage to a window of the
// host's thread, nor across a call into the host.
#pragma once
#include <windows.h>

// Holds the painter's lock for its lifetime; dc() is the capture window's
// device context, or null while the painter has none (before the opening,
// after the closing, once the window is gone).
class OverlayCanvas {
 public:
  OverlayCanvas();
  ~OverlayCanvas();
  OverlayCanvas(const OverlayCanvas&) = delete;
  OverlayCanvas& operator=(const OverlayCanvas&) = delete;
  HDC dc() const;
  HWND target() const;    // the capture window
  HWND areaWindow() const;  // the camera window (for the window-relative area)
};

// At the opening: the capture window to draw into (its device context is
// taken here) and the camera window around it.
void AttachOverlayTarget(HWND capture, HWND cameraWindow);
// At the closing, or before the capture window goes: gives the device
// context back and forgets both windows; afterwards no pass draws until the
// next opening.
void DetachOverlayTarget();
