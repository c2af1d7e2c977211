// Synthetic grey frames for the vision tests and the benchmark: a
// continuous procedural texture (value noise in three octaves, smoothly
// interpolated, so that a shift of a fraction of a pixel is a true shift of
// the content) sampled at each pixel's centre, then blurred, given noise
// and rounded to grey levels. Deterministic for a given seed.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "vision/calibration.h"
#include "vision/grey_image.h"

namespace synthetic {

inline uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

inline double Lattice(int32_t x, int32_t y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFFFF) / double(0x1000000); }

// Value noise of period `cell`: 0..1, continuous with its first derivative.
inline double ValueNoise(double x, double y, double cell, uint32_t seed) {
  const double fx = x / cell, fy = y / cell;
  const double x0 = std::floor(fx), y0 = std::floor(fy);
  const double tx = fx - x0, ty = fy - y0;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const int32_t ix = int32_t(x0), iy = int32_t(y0);
  const double top = Lattice(ix, iy, seed) + sx * (Lattice(ix + 1, iy, seed) - Lattice(ix, iy, seed));
  const double bottom = Lattice(ix, iy + 1, seed) + sx * (Lattice(ix + 1, iy + 1, seed) - Lattice(ix, iy + 1, seed));
  return top + sy * (bottom - top);
}

// The texture at a continuous point, in pixels of its own scale: about
// -0.5..0.5.
inline double Texture(double x, double y, uint32_t seed) {
  return 0.5 * ValueNoise(x, y, 9.0, seed) + 0.3 * ValueNoise(x, y, 4.0, seed + 1) +
         0.2 * ValueNoise(x, y, 2.0, seed + 2) - 0.5;
}

// How a frame looks beyond its content.
struct Look {
  double contrast;     // grey levels from the texture's lowest to highest, about
  double blurSigma;    // gaussian blur in pixels; 0 none
  double noiseLevels;  // standard deviation of the noise in grey levels
  uint32_t noiseSeed;  // a different seed for each frame
};

struct Frame {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  GreyImage View() const { return GreyImage{width, height, width, pixels.data()}; }
};

// Roughly gaussian noise of unit deviation from a hash (sum of four uniforms).
inline double Noise(int32_t x, int32_t y, uint32_t seed) {
  double sum = 0;
  for (uint32_t k = 0; k < 4; ++k) sum += Lattice(x, y, seed * 4 + k + 17);
  return (sum - 2.0) * std::sqrt(3.0);
}

inline void Blur(std::vector<double>& image, int32_t width, int32_t height, double sigma) {
  if (sigma <= 0) return;
  const int32_t radius = int32_t(std::ceil(3 * sigma));
  std::vector<double> kernel(size_t(2 * radius + 1));
  double total = 0;
  for (int32_t k = -radius; k <= radius; ++k) total += kernel[size_t(k + radius)] = std::exp(-k * k / (2 * sigma * sigma));
  for (double& k : kernel) k /= total;
  std::vector<double> pass(image.size());
  const auto clampTo = [](int32_t v, int32_t high) { return v < 0 ? 0 : v > high ? high : v; };
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      double sum = 0;
      for (int32_t k = -radius; k <= radius; ++k)
        sum += kernel[size_t(k + radius)] * image[size_t(y) * width + clampTo(x + k, width - 1)];
      pass[size_t(y) * width + x] = sum;
    }
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      double sum = 0;
      for (int32_t k = -radius; k <= radius; ++k)
        sum += kernel[size_t(k + radius)] * pass[size_t(clampTo(y + k, height - 1)) * width + x];
      image[size_t(y) * width + x] = sum;
    }
}

// A frame whose pixel (x, y) shows content(x + 0.5, y + 0.5), a value about
// -0.5..0.5, around grey 128.
template <typename Content>
Frame Render(int32_t width, int32_t height, const Look& look, Content content) {
  std::vector<double> image(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) image[size_t(y) * width + x] = content(x + 0.5, y + 0.5);
  Blur(image, width, height, look.blurSigma);
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.resize(image.size());
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      double v = 128 + look.contrast * image[size_t(y) * width + x];
      if (look.noiseLevels > 0) v += look.noiseLevels * Noise(x, y, look.noiseSeed);
      v = std::floor(v + 0.5);
      frame.pixels[size_t(y) * width + x] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  return frame;
}

// The texture with its content shifted right by dx and down by dy.
inline Frame Shifted(int32_t width, int32_t height, double dx, double dy, uint32_t textureSeed, const Look& look) {
  return Render(width, height, look,
                [&](double x, double y) { return Texture(x - dx, y - dy, textureSeed); });
}

// A flat picture: the content is 0 everywhere.
inline Frame Flat(int32_t width, int32_t height, const Look& look) {
  return Render(width, height, look, [](double, double) { return 0.0; });
}

// The camera over a textured plate at machine position (mx, my): the pixel's
// centre shows the plate's point at the machine offset the model gives,
// written out here from the model's meaning. The plate's texture has
// features of `feature` machine units.
inline Frame ThroughModel(int32_t width, int32_t height, const PictureModel& model, double mx, double my,
                          double feature, uint32_t textureSeed, const Look& look) {
  const double r = model.rotationDeg * 3.14159265358979323846 / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  return Render(width, height, look, [&](double px, double py) {
    const double du = px - width / 2.0;
    const double v = (model.mirrored ? -1.0 : 1.0) * (height / 2.0 - py);
    const double wx = mx + model.unitsPerPixel * (du * c - v * s);
    const double wy = my + model.unitsPerPixel * (du * s + v * c);
    return Texture(wx / feature * 3.0, wy / feature * 3.0, textureSeed);
  });
}

// A small deterministic generator for tables of random rows.
struct Random {
  uint64_t state;
  explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double Uniform() {  // 0..1
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return double(state >> 11) / double(1ull << 53);
  }
  double Between(double low, double high) { return low + (high - low) * Uniform(); }
  double Gaussian() {
    double sum = 0;
    for (int k = 0; k < 12; ++k) sum += Uniform();
    return sum - 6.0;
  }
};

}  // namespace synthetic
