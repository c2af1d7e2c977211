// The simulated camera's pictures: a uniform colour, colour bars with a
// marker that moves from frame to frame, and the demo's workpiece seen from
// above, panning with the machine's X/Y position.
#include "picture.h"

#include <cmath>

namespace {

constexpr uint32_t Rgb(int r, int g, int b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }

// The frame being rendered; rows addressed top row 0.
struct Frame {
  unsigned char* bits;
  int width, height;
  size_t stride;
  size_t pixelBytes;
  unsigned char* Row(int y) const { return bits + size_t(height - 1 - y) * stride; }
  void Put(unsigned char* row, int x, uint32_t colour) const {
    unsigned char* p = row + size_t(x) * pixelBytes;
    if (pixelBytes == 2) {
      const unsigned value = ((colour >> 19) & 0x1F) << 10 | ((colour >> 11) & 0x1F) << 5 | ((colour >> 3) & 0x1F);
      p[0] = static_cast<unsigned char>(value);
      p[1] = static_cast<unsigned char>(value >> 8);
      return;
    }
    p[0] = static_cast<unsigned char>(colour);
    p[1] = static_cast<unsigned char>(colour >> 8);
    p[2] = static_cast<unsigned char>(colour >> 16);
    if (pixelBytes == 4) p[3] = 0;
  }
};

void RenderUniform(uint32_t colour, const Frame& f) {
  for (int y = 0; y < f.height; ++y) {
    unsigned char* row = f.Row(y);
    for (int x = 0; x < f.width; ++x) f.Put(row, x, colour);
  }
}

void RenderTestPattern(long frameIndex, const Frame& f) {
  const int width = f.width, height = f.height;
  static const uint32_t bars[8] = {Rgb(255, 255, 255), Rgb(255, 255, 0), Rgb(0, 255, 255), Rgb(0, 255, 0),
                                   Rgb(255, 0, 255),   Rgb(255, 0, 0),   Rgb(0, 0, 255),   Rgb(0, 0, 0)};
  const int barRows = height * 3 / 4;
  for (int y = 0; y < height; ++y) {
    unsigned char* row = f.Row(y);
    for (int x = 0; x < width; ++x) f.Put(row, x, y < barRows ? bars[long(x) * 8 / width] : 0);
  }
  const int markerX = int((frameIndex < 0 ? 0 : frameIndex) * 16 % width);
  const int markerY = barRows + 8;
  for (int y = markerY; y < markerY + 16 && y < height; ++y)
    for (int x = markerX; x < markerX + 16 && x < width; ++x) f.Put(f.Row(y), x, Rgb(255, 255, 255));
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

void RenderWorkpiece(double machineX, double machineY, const Frame& f) {
  for (int y = 0; y < f.height; ++y) {
    const double wy = machineY + (f.height / 2.0 - y - 0.5) / PixelsPerMm;
    unsigned char* row = f.Row(y);
    for (int x = 0; x < f.width; ++x)
      f.Put(row, x, WorkpieceAt(machineX + (x + 0.5 - f.width / 2.0) / PixelsPerMm, wy));
  }
}

void RenderGrid(const Frame& f) {
  for (int y = 0; y < f.height; ++y) {
    unsigned char* row = f.Row(y);
    for (int x = 0; x < f.width; ++x)
      f.Put(row, x, Rgb(x & 0xFF, y & 0xFF, (((x >> 8) & 0x0F) << 4) | ((y >> 8) & 0x0F)));
  }
}

}  // namespace

size_t FrameStride(int width, int bitCount) {
  return (size_t(width > 0 ? width : 0) * size_t(bitCount / 8) + 3) & ~size_t(3);
}

uint32_t FramePixelAt(const unsigned char* bits, int width, int height, int bitCount, int x, int y) {
  const unsigned char* p =
      bits + size_t(height - 1 - y) * FrameStride(width, bitCount) + size_t(x) * size_t(bitCount / 8);
  if (bitCount == 16) {
    const unsigned value = unsigned(p[0]) | unsigned(p[1]) << 8;
    const auto expand = [](unsigned v) { return int((v << 3) | (v >> 2)); };
    return Rgb(expand((value >> 10) & 0x1F), expand((value >> 5) & 0x1F), expand(value & 0x1F));
  }
  return Rgb(p[2], p[1], p[0]);
}

void RenderPicture(const PictureRequest& request, unsigned char* bits, int width, int height, int bitCount) {
  if (width <= 0 || height <= 0) return;
  const Frame f = {bits, width, height, FrameStride(width, bitCount), size_t(bitCount / 8)};
  switch (request.kind) {
    case PictureTestPattern:
      RenderTestPattern(request.frameIndex, f);
      break;
    case PictureWorkpiece:
      RenderWorkpiece(request.machineX, request.machineY, f);
      break;
    case PictureGrid:
      RenderGrid(f);
      break;
    default:
      RenderUniform(request.colour, f);
      break;
  }
}
