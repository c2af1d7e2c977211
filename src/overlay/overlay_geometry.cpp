#include "overlay/overlay_geometry.h"

#include <cmath>

namespace {

// Real-to-pixel conversions truncate toward zero. Values beyond the int range
// (only from absurd stored gaps) are pinned rather than left undefined.
int32_t Truncate(float v) {
  if (!(v > -2147483648.0f)) return v != v ? 0 : INT32_MIN;
  if (v >= 2147483648.0f) return INT32_MAX;
  return int32_t(v);
}

struct ArmOffsets {
  int32_t dx, dy;
};

// dx = c * R and dy = s * R for one line of the crosshair.
ArmOffsets ArmFor(float angleDeg, float armLength) {
  float rad = angleDeg * DegreesToRadians;
  float c = float(std::cos(double(rad)));
  float s = float(std::sin(double(rad)));
  float dx = c * armLength;
  float dy = s * armLength;
  return {Truncate(dx), Truncate(dy)};
}

OverlayPoint At(float x, float y) { return {Truncate(x), Truncate(y)}; }

}  // namespace

OverlayGeometry ComputeOverlayGeometry(int32_t width, int32_t height, float angleDeg, bool broken, uint32_t gap,
                                       int32_t circleSize) {
  OverlayGeometry g = {};
  const float theta = angleDeg;
  const float cx = float(width) / 2.0f;
  const float cy = float(height) / 2.0f;
  const float armLength = float(width > height ? width : height);
  const float gf = float(gap);
  const bool withGap = broken && theta == 0.0f;

  // First line, at theta.
  ArmOffsets a = ArmFor(theta, armLength);
  const float dx = float(a.dx), dy = float(a.dy);
  int n = 0;
  if (withGap) {
    g.segments[n++] = {At(cx + dx, cy + dy), At(cx + gf, cy - dy)};
    g.segments[n++] = {At(cx - gf, cy - dy), At(cx - dx, cy - dy)};
  } else {
    g.segments[n++] = {At(cx + dx, cy + dy), At(cx - dx, cy - dy)};
  }

  // Second line, a quarter turn from the first: 90 gives 0, 180 gives 90.
  const float theta2 = theta < 90.0f ? theta + 90.0f : theta - 90.0f;
  ArmOffsets b = ArmFor(theta2, armLength);
  const float dx2 = float(b.dx), dy2 = float(b.dy);
  if (withGap) {
    g.segments[n++] = {At(cx + dx2, cy + dy2), At(cx - dx2, cy + gf)};
    g.segments[n++] = {At(cx - dx2, cy - gf), At(cx - dx2, cy - dy2)};
  } else {
    g.segments[n++] = {At(cx + dx2, cy + dy2), At(cx - dx2, cy - dy2)};
  }
  g.segmentCount = n;

  // The circle uses the integer centre; an odd size loses its last pixel.
  const int32_t r = circleSize / 2;
  const int32_t mx = width / 2, my = height / 2;
  g.circleBox = {mx - r, my - r, mx + r, my + r};
  g.arcStart = {g.circleBox.left, g.circleBox.top};
  g.arcEnd = g.arcStart;
  return g;
}

OverlayArea SelectOverlayArea(bool windowRelative, const OverlayRect& picture, int32_t captureClientWidth,
                              int32_t captureClientHeight, int32_t cameraClientWidth, int32_t cameraClientHeight) {
  if (windowRelative) {
    return {captureClientWidth < cameraClientWidth ? captureClientWidth : cameraClientWidth,
            captureClientHeight < cameraClientHeight ? captureClientHeight : cameraClientHeight};
  }
  return {picture.right - picture.left, picture.bottom - picture.top};
}

OverlayPoint PlaceLabel(OverlayPoint at, int32_t width, int32_t height, int32_t gap, const OverlayRect& bounds) {
  OverlayPoint p = {at.x + gap, at.y + gap};
  if (p.x + width > bounds.right) p.x = at.x - gap - width;
  if (p.y + height > bounds.bottom) p.y = at.y - gap - height;
  if (p.x < bounds.left) p.x = bounds.left;
  if (p.y < bounds.top) p.y = bounds.top;
  return p;
}
