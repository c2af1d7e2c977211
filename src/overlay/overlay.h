// The aiming overlay drawn over each frame (crosshair, circle, read-out),
// and the pens and brushes of its two colour groups, used only under the
// painter's lock.
#pragma once
#include <windows.h>

#include <cstdint>

#include "overlay/overlay_geometry.h"
#include "overlay/painter.h"
#include "overlay/readout.h"

// The two colour groups of the overlay.
enum class ColourGroup { Circle, Crosshair };

// At each opening of the camera window: fresh pens and swatch brushes from
// the colour settings. Whether all four could be made.
bool CreateOverlayObjects();
// A new session in a library that stayed loaded starts without them, as a
// fresh load does.
void DeleteOverlayObjects();

// Crosshair and circle (and first, when asked, the coordinate read-out)
// over whatever frame the capture window shows. Draws nothing while the
// painter has no live capture window, nor once `retired` (the refresh
// thread's word, checked under the lock) is set: a thread whose session has
// ended may still finish a pass after a later session took the painter.
void DrawOverlay(bool drawReadout, const volatile LONG* retired = nullptr);

// The composed picture (steady picture or zoom) as the window shows it,
// the whole of it with its overlay: a copy of its 24-bit bottom-up bits and
// its header, `bytes` long at least (ComposedPictureBytes). False while
// nothing is composed. Host's thread.
bool CopyComposedPictureWithOverlay(bool drawReadout, BITMAPINFOHEADER* header, void* bits, size_t bytes);

// The area the overlay is centred in, as the capture window shows it now;
// under the lock `canvas` holds (the picture's rectangle is replaced under
// it).
OverlayArea CurrentOverlayArea(const OverlayCanvas& canvas);

// The whole overlay, exactly as DrawOverlay draws it on the screen, into any
// device context whose origin stands for the capture window's client origin
// (the window's own, or a picture of the frame in memory): the read-out's
// lines first when `readout` is given, then crosshair and circle, centred in
// `area` and moved by `shift` (a magnified or fitted picture shows the
// crosshair's frame point elsewhere). Under the lock `canvas` holds; the
// read-out's positions are read before the lock is taken
// (ReadReadoutPositions).
// `composedView`: `dc` is the composed picture's shown picture, whose view
// places the measured points (else frame coordinates are the dc's own).
void DrawOverlayInto(const OverlayCanvas& canvas, HDC dc, const OverlayArea& area,
                     const ReadoutPositions* readout, POINT shift = POINT{0, 0}, bool composedView = false);

// The measured line, one more layer of the overlay: the points A and B in
// continuous frame coordinates and the label drawn beside B. count 0 draws
// nothing, 1 the mark at A, 2 both marks, the line and the label. Replaced
// under the lock, so that a pass draws either the old or the new marks.
constexpr size_t MeasureLabelSize = 128;
struct MeasureMarks {
  int32_t count;
  double ax, ay, bx, by;
  char label[MeasureLabelSize];
};
void SetMeasureMarks(const MeasureMarks& marks);

// A note at the picture's bottom left corner in the crosshair's colour
// ("calibrate again" while the stored calibration belongs to another
// video format); an empty text or nullptr shows none. Copied under the lock.
constexpr size_t PictureNoteSize = 64;
void SetPictureNote(const char* text);

// A point of the picture as the frame has it: the continuous frame point a
// client pixel of the window that shows the picture (the picture window
// while composed, else the capture window) shows, and the crosshair's centre
// in the same coordinates. inside is false outside the picture or while the
// painter has no window.
struct PicturePoint {
  bool inside;
  double fx, fy;  // pixel x of the frame covers [x, x+1), y counts down
  double cx, cy;  // the crosshair's centre
};
PicturePoint LocatePicturePoint(HWND shownWindow, POINT client);

// A colour group changed: its pen and swatch brush are replaced by ones in
// the new colour. Whether both could be made.
bool ReplaceGroupPenAndBrush(ColourGroup group, COLORREF colour);
// Fills a swatch with the group's brush, under the lock.
void FillWithGroupBrush(ColourGroup group, HDC dc, const RECT& area);
// The group's brush, for a swatch that repaints itself (valid until the
// group's colour next changes).
HBRUSH GroupBrush(ColourGroup group);

// A new video format: the picture's rectangle (0, 0, width, height), which
// each pass reads to centre the overlay, is replaced under the lock.
void SetPictureRect(long width, long height);
