// The simulated camera's pictures: a uniform colour, colour bars with a
// marker that moves from frame to frame, and the demo's workpiece seen from
// above, panning with the machine's X/Y position.
#include "picture.h"

#include <cmath>

namespace {

constexpr uint32_t Rgb(int r, int g, int b) {
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

void RenderUniform(uint32_t colour, uint32_t* pixels, int width, int height) {
  const long count = long(width) * height;
  for (long i = 0; i < count; ++i) pixels[i] = colour;
}

void RenderTestPattern(long frameIndex, uint32_t* pixels, int width, int height) {
  static const uint32_t bars[8] = {Rgb(255, 255, 255), Rgb(255, 255, 0), Rgb(0, 255, 255),
                                   Rgb(0, 255, 0),     Rgb(255, 0, 255), Rgb(255, 0, 0),
                                   Rgb(0, 0, 255),     Rgb(0, 0, 0)};
  const int barRows = height * 3 / 4;
  for (int y = 0; y < height; ++y) {
    uint32_t* row = pixels + long(y) * width;
    for (int x = 0; x < width; ++x) row[x] = y < barRows ? bars[long(x) * 8 / width] : 0;
  }
  const int markerX = int((frameIndex < 0 ? 0 : frameIndex) * 16 % width);
  const int markerY = barRows + 8;
  for (int y = markerY; y < markerY + 16 && y < height; ++y)
    for (int x = markerX; x < markerX + 16 && x < width; ++x) pixels[long(y) * width + x] = Rgb(255, 255, 255);
}

// The workpiece in machine coordinates (mm, Y up).
constexpr double PixelsPerMm = 10.0;
constexpr double PlateLeft = -60, PlateRight = 140, PlateBottom = -40, PlateTop = 90;
constexpr double HolePitch = 25, HoleRadius = 4, ChamferWidth = 0.5;
constexpr double FiducialRadius = 4, FiducialRing = 0.5, CrossHalfLength = 3, CrossHalfWidth = 0.15;

uint32_t WorkpieceAt(double wx, double wy) {
  const bool onPlate = wx >= PlateLeft && wx < PlateRight && wy >= PlateBottom && wy < PlateTop;
  if (!onPlate) return Rgb(40, 40, 48);
  // The fiducial sits at the origin, where the hole grid leaves a place free.
  const double fr = std::sqrt(wx * wx + wy * wy);
  if (fr <= FiducialRadius + FiducialRing) {
    const bool ring = fr >= FiducialRadius - FiducialRing;
    const bool cross = (std::fabs(wx) <= CrossHalfWidth && std::fabs(wy) <= CrossHalfLength) ||
                       (std::fabs(wy) <= CrossHalfWidth && std::fabs(wx) <= CrossHalfLength);
    if (ring || cross) return Rgb(200, 120, 60);
    return Rgb(196, 200, 206);
  }
  const double cx = std::floor(wx / HolePitch + 0.5) * HolePitch;
  const double cy = std::floor(wy / HolePitch + 0.5) * HolePitch;
  const double hr = std::sqrt((wx - cx) * (wx - cx) + (wy - cy) * (wy - cy));
  if (hr < HoleRadius) return Rgb(16, 16, 16);
  if (hr < HoleRadius + ChamferWidth) return Rgb(120, 124, 130);
  // Brushed aluminium: faint stripes along X.
  const int stripe = int(std::floor(wy * 20.0)) & 3;
  return Rgb(172 + 2 * stripe, 176 + 2 * stripe, 182 + 2 * stripe);
}

void RenderWorkpiece(double machineX, double machineY, uint32_t* pixels, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const double wy = machineY + (height / 2.0 - y - 0.5) / PixelsPerMm;
    uint32_t* row = pixels + long(y) * width;
    for (int x = 0; x < width; ++x) row[x] = WorkpieceAt(machineX + (x + 0.5 - width / 2.0) / PixelsPerMm, wy);
  }
}

void RenderGrid(uint32_t* pixels, int width, int height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[long(y) * width + x] = Rgb(x & 0xFF, y & 0xFF, (((x >> 8) & 0x0F) << 4) | ((y >> 8) & 0x0F));
}

}  // namespace

void RenderPicture(const PictureRequest& request, uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return;
  switch (request.kind) {
    case PictureTestPattern:
      RenderTestPattern(request.frameIndex, pixels, width, height);
      break;
    case PictureWorkpiece:
      RenderWorkpiece(request.machineX, request.machineY, pixels, width, height);
      break;
    case PictureGrid:
      RenderGrid(pixels, width, height);
      break;
    default:
      RenderUniform(request.colour, pixels, width, height);
      break;
  }
}
