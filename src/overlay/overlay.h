// The overlay painter: the aiming overlay drawn over each frame, and what it
// draws with. It draws into the capture window it is handed at the camera
// window's opening, through that window's device context, with the pens,
// brushes and read-out font it owns. Two threads draw (the refresh thread
// after each grab, the host's thread after control changes), so all of it
// sits behind one lock, and an OverlayCanvas is the only way to reach the
// device context. The lock is never held across a SendMessage to a window of
// the host's thread, nor across a call into the host.
#pragma once
#include <windows.h>

#include <cstdint>

// The two colour groups of the overlay.
enum class ColourGroup { Circle, Crosshair };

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

// At each opening of the camera window: fresh pens and swatch brushes from
// the colour settings.
void CreateOverlayObjects();

// Crosshair and circle (and first, when asked, the coordinate read-out)
// over whatever frame the capture window shows. Draws nothing while the
// painter has no live capture window.
void DrawOverlay(bool drawReadout);

// A colour group changed: its pen and swatch brush are replaced by ones in
// the new colour.
void ReplaceGroupPenAndBrush(ColourGroup group, COLORREF colour);
// Fills a swatch with the group's brush, under the lock.
void FillWithGroupBrush(ColourGroup group, HDC dc, const RECT& area);
// The group's brush, for a swatch that repaints itself (valid until the
// group's colour next changes).
HBRUSH GroupBrush(ColourGroup group);

// A new video format: the picture's rectangle (0, 0, width, height), which
// each pass reads to centre the overlay, is replaced under the lock.
void SetPictureRect(long width, long height);
