// The simulated camera's pictures: a uniform colour, colour bars with a
// marker that moves from frame to frame, and the demo's workpiece seen from
// above, panning with the machine's X/Y position.
#include "picture.h"

#include <cmath>
#include <vector>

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
constexpr double PlateLeft = -60, PlateRight = 140, PlateBottom = -40, PlateTop = 90;
constexpr double HolePitch = 25, HoleRadius = 4, ChamferWidth = 0.5;
constexpr double FiducialRadius = 4, FiducialRing = 0.5, CrossHalfLength = 3, CrossHalfWidth = 0.15;

// A value from the lattice point (x, y) of one of the texture's layers:
// 0..1, the same on every call.
double LatticeValue(int x, int y, uint32_t layer) {
  uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ layer * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return (h & 0xFFFF) / 65535.0;
}

// Value noise, smoothly interpolated between lattice points `cellX` by
// `cellY` mm apart: continuous, so that the picture moves by fractions of a
// pixel as the machine does, and without a period.
double ValueNoise(double wx, double wy, double cellX, double cellY, uint32_t layer) {
  const double fx = wx / cellX, fy = wy / cellY;
  const double x0 = std::floor(fx), y0 = std::floor(fy);
  const double tx = fx - x0, ty = fy - y0;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const int ix = int(x0), iy = int(y0);
  const double bottom = LatticeValue(ix, iy, layer) + sx * (LatticeValue(ix + 1, iy, layer) - LatticeValue(ix, iy, layer));
  const double top =
      LatticeValue(ix, iy + 1, layer) + sx * (LatticeValue(ix + 1, iy + 1, layer) - LatticeValue(ix, iy + 1, layer));
  return bottom + sy * (top - bottom);
}

// The plate's grain, in grey levels around 0: brush marks drawn out along
// X and a finer grain, a few levels each, so that the picture can be
// tracked between the holes while it still looks like plain aluminium.
int PlateGrain(double wx, double wy) {
  const double brushed = ValueNoise(wx, wy, 2.0, 0.12, 1) - 0.5;
  const double grain = ValueNoise(wx, wy, 0.25, 0.25, 2) - 0.5;
  return int(std::floor(10.0 * brushed + 8.0 * grain + 0.5));
}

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
  // Brushed aluminium: faint stripes along X, and the grain.
  const int stripe = int(std::floor(wy * 20.0)) & 3;
  const int grain = PlateGrain(wx, wy);
  return Rgb(172 + 2 * stripe + grain, 176 + 2 * stripe + grain, 182 + 2 * stripe + grain);
}

int Channel(uint32_t colour, int shift) { return int((colour >> shift) & 0xFF); }

// The frame's pixel (x, y) (top row 0) through the camera's view: its
// centre lies du = x + 0.5 - width/2 right of and dv = height/2 - (y + 0.5)
// above the crosshair's centre, and shows the workpiece at the machine
// position plus s * (du cos r - v sin r, du sin r + v cos r), v = dv, or
// -dv when mirrored.
struct View {
  double machineX, machineY;
  double pixelsPerMm;  // 1 / s: the default 10 divides as the plain rendering always has
  double c, s;
  double vSign;
  uint32_t At(const Frame& f, int x, int y) const {
    const double du = x + 0.5 - f.width / 2.0;
    const double v = vSign * (f.height / 2.0 - y - 0.5);
    return WorkpieceAt(machineX + (du * c - v * s) / pixelsPerMm, machineY + (du * s + v * c) / pixelsPerMm);
  }
};

// Noise of up to ±levels grey levels (two uniform halves added), the same on
// the three channels, from the frame's index and the pixel's place.
int PixelNoise(int x, int y, long frameIndex, int levels) {
  uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ uint32_t(frameIndex) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  const int a = int(h & 0xFFFF) % (levels + 1), b = int(h >> 16) % (levels + 1);
  return a + b - levels;
}

// A box blur of `radius` pixels, rows then columns, edges repeated.
void BoxBlur(std::vector<int>& channel, int width, int height, int radius) {
  std::vector<int> pass(channel.size());
  const int count = 2 * radius + 1;
  const auto clampTo = [](int v, int high) { return v < 0 ? 0 : v > high ? high : v; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int sum = 0;
      for (int k = -radius; k <= radius; ++k) sum += channel[size_t(y) * width + clampTo(x + k, width - 1)];
      pass[size_t(y) * width + x] = sum;
    }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int sum = 0;
      for (int k = -radius; k <= radius; ++k) sum += pass[size_t(clampTo(y + k, height - 1)) * width + x];
      channel[size_t(y) * width + x] = (sum + count * count / 2) / (count * count);
    }
}

void RenderWorkpiece(const PictureRequest& request, const Frame& f) {
  const double pi = 3.14159265358979323846;
  const double angle = request.rotationDeg * pi / 180.0;
  const double mmPerPixel = request.mmPerPixel > 0 ? request.mmPerPixel : 0.1;
  const View view = {request.machineX, request.machineY, 1.0 / mmPerPixel,
                     request.rotationDeg == 0 ? 1.0 : std::cos(angle), request.rotationDeg == 0 ? 0.0 : std::sin(angle),
                     request.mirrored ? -1.0 : 1.0};
  if (request.noiseLevels <= 0 && request.blur <= 0) {
    for (int y = 0; y < f.height; ++y) {
      unsigned char* row = f.Row(y);
      for (int x = 0; x < f.width; ++x) f.Put(row, x, view.At(f, x, y));
    }
    return;
  }
  const size_t area = size_t(f.width) * size_t(f.height);
  std::vector<int> channels[3] = {std::vector<int>(area), std::vector<int>(area), std::vector<int>(area)};
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const uint32_t colour = view.At(f, x, y);
      for (int c = 0; c < 3; ++c) channels[c][size_t(y) * f.width + x] = Channel(colour, 16 - 8 * c);
    }
  if (request.blur > 0)
    for (std::vector<int>& channel : channels) BoxBlur(channel, f.width, f.height, request.blur);
  for (int y = 0; y < f.height; ++y) {
    unsigned char* row = f.Row(y);
    for (int x = 0; x < f.width; ++x) {
      const int noise = request.noiseLevels > 0 ? PixelNoise(x, y, request.frameIndex, request.noiseLevels) : 0;
      int value[3];
      for (int c = 0; c < 3; ++c) {
        const int v = channels[c][size_t(y) * f.width + x] + noise;
        value[c] = v < 0 ? 0 : v > 255 ? 255 : v;
      }
      f.Put(row, x, Rgb(value[0], value[1], value[2]));
    }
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
      RenderWorkpiece(request, f);
      break;
    case PictureGrid:
      RenderGrid(f);
      break;
    default:
      RenderUniform(request.colour, f);
      break;
  }
}
