// The composed picture: each frame the driver hands over is drawn into an
// off-screen picture of the frame's size, magnified around the crosshair
// when zoomed, the overlay drawn into it, and the result put into the
// picture window with one blit, so that the screen never holds a frame
// without its crosshair. Everything here is reached under the painter's
// lock; DrawOverlay composes instead of drawing over the capture window
// while it is on.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "vision/grey_image.h"

#include "overlay/overlay_geometry.h"

enum class ComposedStart { Started, NoMemory, NoDrawDib };

// Starts composing for the picture window (a child at the capture window's
// place) with frames of `format` (the driver's video format, header and
// what follows it). Host's thread. Loads msvfw32.dll for DrawDib.
ComposedStart StartComposedDisplay(HWND pictureWindow, const void* format, size_t formatSize, int zoom);
// Stops composing and lets everything go; a pass still composing finishes
// first (the lock). Host's thread.
void StopComposedDisplay();
bool ComposedDisplayOn();
void SetComposedZoom(int zoom);

enum class FrameDrawing { Drawn, NotDrawn, Ignored };
// A frame the driver handed to the frame callback (on the host's thread,
// inside the grab): drawn into the frame picture with DrawDib. NotDrawn
// for a frame shorter than its rows or one DrawDib cannot draw; Ignored
// while nothing is composed.
FrameDrawing DrawDeliveredFrame(const void* data, size_t bytes);
// Frames drawn so far; a grab that does not move it brought none.
LONG ComposedFrameCount();
// After a grab by the refresh thread: whether the driver has now let
// MissedFramesAllowed grabs in a row pass without a frame.
bool NoteComposedGrab(LONG countBefore);

// Draws the overlay into a device context whose origin stands for the
// capture window's client origin, crosshair and circle moved by `shift`
// (where the view shows the crosshair's frame pixel), the read-out in its
// place.
typedef void (*OverlayPainter)(HDC dc, POINT shift, const void* context);
// Frame and overlay (drawn by `paint`) into the display picture as the view
// shows them (MakePictureView: the zoom, the crosshair at the centre of
// `area`, the picture window's size), then one blit into the picture
// window; under the painter's lock, which the caller holds. Only the part
// of the picture the window shows is composed. Nothing before the first
// frame.
void ComposeAndShow(const OverlayArea& area, OverlayPainter paint, const void* context);
// The continuous frame point the picture window's client pixel `at` shows
// (the view for the crosshair at the centre of `area`). False while nothing
// is composed. Under the painter's lock, which the caller holds.
bool ComposedFramePoint(const OverlayArea& area, POINT at, double* fx, double* fy);
// The other way: the shown pixel that shows the continuous frame point
// (fx, fy). False while nothing is composed. Under the painter's lock.
bool ComposedShownPoint(const OverlayArea& area, double fx, double fy, POINT* at);
// The last composed picture into `dc` (the picture window's WM_PAINT).
// False, showing nothing, when `update` reaches beyond the part the last
// pass composed (the window was uncovered): compose again first.
bool PaintComposedDisplay(HDC dc, const RECT& update);
// The composed picture, the whole of it (composed first with `paint` where
// the passes composed only the part on the screen), as the window shows
// it: a copy of its 24-bit bottom-up bits and its header. False before the
// first frame. Under the painter's lock, which the caller holds.
bool CopyComposedPicture(BITMAPINFOHEADER* header, void* bits, size_t bytes, const OverlayArea& area,
                         OverlayPainter paint, const void* context);
// Bytes CopyComposedPicture needs (0 while nothing is composed).
size_t ComposedPictureBytes();
// The last frame the driver handed over, as a grey picture for measuring
// (top row first, into `grey`, described in `image`). False while nothing
// is composed or before the first frame. Takes the painter's lock itself:
// never call it while holding it.
bool CopyComposedFrameGrey(std::vector<uint8_t>& grey, GreyImage* image);
