// Pure geometry of the aiming overlay: the crosshair's segments and the
// circle's Arc box, from the overlay area, the angle, the gap and the circle
// size. The angle arithmetic is single precision throughout, so the DLL and
// the native tests compute the same pixels.
#pragma once
#include <cstdint>

#include "store/settings.h"

struct OverlayPoint {
  int32_t x, y;
};

// Drawn with MoveToEx(from) and LineTo(to): the pixel at `to` stays unset.
struct OverlaySegment {
  OverlayPoint from, to;
};

struct OverlayGeometry {
  OverlaySegment segments[4];  // first line, then second line
  int segmentCount;            // 2 whole lines, or 4 with the gap
  OverlayRect circleBox;       // Arc bounding box
  OverlayPoint arcStart;       // both the box's top-left corner: the whole outline
  OverlayPoint arcEnd;
};

// π/180 as the overlay's single-precision constant (bit pattern 0x3C8EFA35).
constexpr float DegreesToRadians = 0.0174532924f;

// area: width and height of the overlay area, whose origin is the capture
// window's client origin. The gap is left out only when `broken` is set and
// the angle is exactly 0.0.
OverlayGeometry ComputeOverlayGeometry(int32_t width, int32_t height, float angleDeg, bool broken, uint32_t gap,
                                       int32_t circleSize);

struct OverlayArea {
  int32_t width, height;
};

// The area the overlay is centred in: with "Size view window relative" the
// smaller of the capture window's and the camera window's client sizes,
// otherwise the picture as the camera delivers it.
OverlayArea SelectOverlayArea(bool windowRelative, const OverlayRect& picture, int32_t captureClientWidth,
                              int32_t captureClientHeight, int32_t cameraClientWidth, int32_t cameraClientHeight);

// Where a label of `width` x `height` pixels goes beside the point `at`:
// below and right of it by `gap`, or on the left and above where the
// picture's bounds (left, top, right, bottom) would cut it; never beyond
// their left and top edges.
OverlayPoint PlaceLabel(OverlayPoint at, int32_t width, int32_t height, int32_t gap, const OverlayRect& bounds);
