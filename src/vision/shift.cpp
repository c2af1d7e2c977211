// Phase correlation in two passes. The first finds the integer shift within
// the window; the second moves b's window by it, so that what remains is
// less than a pixel and the window (which stays where it is while the
// content moves) hardly pulls the peak toward zero; then the peak is
// located by evaluating the correlation surface on ever finer grids around
// it (the inverse DFT at arbitrary points, as in Guizar-Sicairos' upsampled
// DFT), with a parabola through the last grid's three best values.
#include "vision/shift.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "vision/fft.h"

namespace {

// One refining grid: spacing and half the number of points a side.
struct RefineGrid {
  double spacing;
  int32_t half;
};
constexpr RefineGrid RefineGrids[] = {{1.0 / 4, 6}, {1.0 / 32, 5}, {1.0 / 256, 5}};
constexpr int32_t MaxGridSide = 13;

struct Workspace {
  int32_t n = 0;
  FftPlan plan;
  std::vector<double> hann;
  std::vector<Complex> fa, fb, cross;
  std::vector<double> magnitude;  // of the cross spectrum
  std::vector<Complex> kernelX, kernelY, partial;  // the refining grid's DFT
  std::vector<double> grid;
};

bool MakeWorkspace(int32_t n, Workspace* w) {
  if (!MakeFftPlan(n, &w->plan)) return false;
  w->n = n;
  const size_t area = size_t(n) * size_t(n);
  w->fa.assign(area, Complex{0, 0});
  w->fb.assign(area, Complex{0, 0});
  w->cross.assign(area, Complex{0, 0});
  w->magnitude.assign(area, 0.0);
  w->hann.resize(size_t(n));
  const double pi = std::acos(-1.0);
  for (int32_t i = 0; i < n; ++i) w->hann[size_t(i)] = 0.5 - 0.5 * std::cos(2.0 * pi * (i + 0.5) / n);
  w->kernelX.resize(size_t(MaxGridSide) * size_t(n));
  w->kernelY.resize(size_t(MaxGridSide) * size_t(n));
  w->partial.resize(size_t(MaxGridSide) * size_t(n));
  w->grid.resize(size_t(MaxGridSide) * size_t(MaxGridSide));
  return true;
}

// The window of `image` with its top-left corner at x0, y0: mean removed,
// Hann-weighted, into `out`. Gives the window's standard deviation.
double LoadWindow(const GreyImage& image, int32_t x0, int32_t y0, const Workspace& w, Complex* out) {
  const int32_t n = w.n;
  double sum = 0, sumSquares = 0;
  for (int32_t y = 0; y < n; ++y) {
    const uint8_t* row = image.pixels + size_t(y0 + y) * size_t(image.stride) + size_t(x0);
    for (int32_t x = 0; x < n; ++x) {
      const double v = row[x];
      sum += v;
      sumSquares += v * v;
    }
  }
  const double count = double(n) * double(n);
  const double mean = sum / count;
  const double variance = sumSquares / count - mean * mean;
  for (int32_t y = 0; y < n; ++y) {
    const uint8_t* row = image.pixels + size_t(y0 + y) * size_t(image.stride) + size_t(x0);
    Complex* o = out + size_t(y) * size_t(n);
    const double wy = w.hann[size_t(y)];
    for (int32_t x = 0; x < n; ++x) o[x] = Complex{(row[x] - mean) * wy * w.hann[size_t(x)], 0.0};
  }
  return variance > 0 ? std::sqrt(variance) : 0.0;
}

int32_t Signed(int32_t k, int32_t n) { return k < n / 2 ? k : k - n; }

// Both real windows' spectra from one transform: b's window goes into a's
// imaginary part, and the sum's spectrum Z parts into
// A(k) = (Z(k) + conj Z(-k)) / 2 and B(k) = (Z(k) - conj Z(-k)) / 2i.
void TransformPair(Workspace& w) {
  const int32_t n = w.n;
  const size_t area = size_t(n) * size_t(n);
  for (size_t k = 0; k < area; ++k) w.fa[k].im = w.fb[k].re;
  Fft2d(w.plan, w.fa.data(), false);
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x) {
      const size_t k = size_t(y) * size_t(n) + size_t(x);
      const size_t p = size_t((n - y) % n) * size_t(n) + size_t((n - x) % n);
      if (p < k) continue;  // done with its partner
      const Complex zk = w.fa[k], zp = w.fa[p];
      w.fa[k] = Complex{(zk.re + zp.re) / 2, (zk.im - zp.im) / 2};
      w.fb[k] = Complex{(zk.im + zp.im) / 2, (zp.re - zk.re) / 2};
      w.fa[p] = Complex{(zp.re + zk.re) / 2, (zp.im - zk.im) / 2};
      w.fb[p] = Complex{(zp.im + zk.im) / 2, (zk.re - zp.re) / 2};
    }
}

struct Peak {
  int32_t x, y;     // signed shift, -n/2 .. n/2-1
  double height;    // 0..1
  double rival;     // highest value beyond the exclusion, against the height
};

// conj(fa) * fb into w.cross; its phase-only inverse (in w.fb) searched for
// the peak; then w.cross weighted for the sub-pixel stage.
Peak CorrelateSpectra(Workspace& w, const ShiftOptions& options) {
  const int32_t n = w.n;
  const size_t area = size_t(n) * size_t(n);
  double magnitudes = 0;
  for (size_t k = 0; k < area; ++k) {
    const Complex a = w.fa[k], b = w.fb[k];
    const Complex c = {a.re * b.re + a.im * b.im, a.re * b.im - a.im * b.re};
    w.cross[k] = c;
    w.magnitude[k] = std::sqrt(c.re * c.re + c.im * c.im);
    magnitudes += w.magnitude[k];
  }
  // Each frequency divided by its magnitude plus a share of the mean one:
  // the strong frequencies of the texture count alike, the weak ones where
  // the noise lies count less. The weights' sum scales the surface so that
  // identical windows peak at 1.
  const double floor = options.peakRegularization * magnitudes / double(area);
  double weights = 0;
  for (size_t k = 0; k < area; ++k) {
    const Complex c = w.cross[k];
    const double magnitude = w.magnitude[k];
    const double divisor = magnitude + floor;
    w.fb[k] = divisor > 0 ? Complex{c.re / divisor, c.im / divisor} : Complex{0, 0};
    weights += divisor > 0 ? magnitude / divisor : 0.0;
  }
  Fft2d(w.plan, w.fb.data(), true);
  const double scale = weights > 0 ? 1.0 / weights : 0.0;
  Peak peak = {0, 0, -1.0, 0.0};
  int32_t px = 0, py = 0;
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x) {
      const double v = w.fb[size_t(y) * size_t(n) + size_t(x)].re * scale;
      if (v > peak.height) {
        peak.height = v;
        px = x;
        py = y;
      }
    }
  double rival = 0;
  for (int32_t y = 0; y < n; ++y) {
    const int32_t dy = std::abs(Signed((y - py + n) % n, n));
    for (int32_t x = 0; x < n; ++x) {
      const int32_t dx = std::abs(Signed((x - px + n) % n, n));
      if (dx <= options.peakExclusion && dy <= options.peakExclusion) continue;
      const double v = w.fb[size_t(y) * size_t(n) + size_t(x)].re * scale;
      if (v > rival) rival = v;
    }
  }
  peak.x = Signed(px, n);
  peak.y = Signed(py, n);
  peak.rival = peak.height > 0 ? rival / peak.height : 1.0;

  // The sub-pixel stage's spectrum; the Nyquist row and column, whose sign
  // of frequency is undecided, are left out.
  const double p = options.whitening;
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x) {
      Complex& c = w.cross[size_t(y) * size_t(n) + size_t(x)];
      if (x == n / 2 || y == n / 2) {
        c = Complex{0, 0};
        continue;
      }
      const double norm = c.re * c.re + c.im * c.im;
      if (norm <= 0 || p == 0) continue;
      const double divisor = p == 1 ? std::sqrt(norm) : p == 0.5 ? std::sqrt(std::sqrt(norm)) : std::pow(norm, p / 2);
      c.re /= divisor;
      c.im /= divisor;
    }
  return peak;
}

// The correlation surface (real part of the inverse DFT of w.cross) on the
// grid cx + (i - half) * spacing, cy + (j - half) * spacing, into w.grid.
void SurfaceOnGrid(Workspace& w, double cx, double cy, const RefineGrid& g) {
  const int32_t n = w.n;
  const int32_t side = 2 * g.half + 1;
  const double pi = std::acos(-1.0);
  // e^(2πi k x / n) for the signed frequencies k, each from the one before
  // by a rotation (the rounding this gathers over a row stays near 1e-14).
  const auto kernel = [&](double at, Complex* out) {
    const double f = 2.0 * pi * at / n;
    const Complex step = {std::cos(f), std::sin(f)};
    Complex z = {std::cos(f * (-n / 2)), std::sin(f * (-n / 2))};
    for (int32_t m = -n / 2; m < n / 2; ++m) {
      out[m < 0 ? m + n : m] = z;
      z = Complex{z.re * step.re - z.im * step.im, z.re * step.im + z.im * step.re};
    }
  };
  for (int32_t i = 0; i < side; ++i) {
    kernel(cx + (i - g.half) * g.spacing, w.kernelX.data() + size_t(i) * size_t(n));
    kernel(cy + (i - g.half) * g.spacing, w.kernelY.data() + size_t(i) * size_t(n));
  }
  // The surface is real and the spectrum Hermitian (the Nyquist row and
  // column are zero): the rows -v add what the rows v add, so only the
  // rows 0 .. n/2-1 are summed, those beyond row 0 twice.
  // partial[v][i] = Σ_u cross[v][u] e^(2πi u x_i / n)
  for (int32_t v = 0; v < n / 2; ++v) {
    const Complex* row = w.cross.data() + size_t(v) * size_t(n);
    for (int32_t i = 0; i < side; ++i) {
      const Complex* kx = w.kernelX.data() + size_t(i) * size_t(n);
      double re = 0, im = 0;
      for (int32_t u = 0; u < n; ++u) {
        re += row[u].re * kx[u].re - row[u].im * kx[u].im;
        im += row[u].re * kx[u].im + row[u].im * kx[u].re;
      }
      w.partial[size_t(v) * size_t(MaxGridSide) + size_t(i)] = Complex{re, im};
    }
  }
  for (int32_t j = 0; j < side; ++j) {
    const Complex* ky = w.kernelY.data() + size_t(j) * size_t(n);
    for (int32_t i = 0; i < side; ++i) {
      double re = 0;
      for (int32_t v = 1; v < n / 2; ++v) {
        const Complex t = w.partial[size_t(v) * size_t(MaxGridSide) + size_t(i)];
        re += t.re * ky[v].re - t.im * ky[v].im;
      }
      const Complex t0 = w.partial[size_t(i)];
      w.grid[size_t(j) * size_t(MaxGridSide) + size_t(i)] = 2 * re + t0.re * ky[0].re - t0.im * ky[0].im;
    }
  }
}

// The vertex of the parabola through three equally spaced values, as a
// fraction of the spacing from the middle one (within ±0.5).
double ParabolaVertex(double left, double middle, double right) {
  const double curvature = left - 2 * middle + right;
  if (curvature >= 0) return 0.0;
  const double t = 0.5 * (left - right) / curvature;
  return t < -0.5 ? -0.5 : t > 0.5 ? 0.5 : t;
}

// The peak near the integer shift (x, y), to a small fraction of a pixel.
void RefinePeak(Workspace& w, int32_t x, int32_t y, double* outX, double* outY) {
  double cx = x, cy = y;
  for (const RefineGrid& g : RefineGrids) {
    SurfaceOnGrid(w, cx, cy, g);
    const int32_t side = 2 * g.half + 1;
    int32_t bi = g.half, bj = g.half;
    double best = w.grid[size_t(bj) * size_t(MaxGridSide) + size_t(bi)];
    for (int32_t j = 0; j < side; ++j)
      for (int32_t i = 0; i < side; ++i) {
        const double v = w.grid[size_t(j) * size_t(MaxGridSide) + size_t(i)];
        if (v > best) {
          best = v;
          bi = i;
          bj = j;
        }
      }
    double ti = 0, tj = 0;
    if (&g == &RefineGrids[sizeof RefineGrids / sizeof RefineGrids[0] - 1] && bi > 0 && bi < side - 1 && bj > 0 &&
        bj < side - 1) {
      const auto at = [&](int32_t i, int32_t j) { return w.grid[size_t(j) * size_t(MaxGridSide) + size_t(i)]; };
      ti = ParabolaVertex(at(bi - 1, bj), best, at(bi + 1, bj));
      tj = ParabolaVertex(at(bi, bj - 1), best, at(bi, bj + 1));
    }
    cx += (bi - g.half + ti) * g.spacing;
    cy += (bj - g.half + tj) * g.spacing;
  }
  *outX = cx;
  *outY = cy;
}

// The largest power of two within the options whose windows, at offset
// (gx, gy) from each other around the frame's centre, fit the frame.
int32_t ChooseWindow(int32_t width, int32_t height, int32_t gx, int32_t gy, const ShiftOptions& options) {
  int32_t best = 0;
  for (int32_t n = 2; n <= options.maxWindow && n <= 65536; n *= 2)
    if (n >= options.minWindow && n + std::abs(gx) <= width && n + std::abs(gy) <= height) best = n;
  return best;
}

ShiftResult Refused(const char* stage, int32_t window, double quality = 0, double rival = 0) {
  return ShiftResult{false, 0.0, 0.0, quality, rival, window, stage};
}

bool ValidImage(const GreyImage& image) {
  return image.pixels && image.width > 0 && image.height > 0 && image.stride >= image.width;
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

}  // namespace

ShiftResult MeasureShift(const GreyImage& a, const GreyImage& b, const ShiftOptions& options) {
  if (!ValidImage(a) || !ValidImage(b) || a.width != b.width || a.height != b.height) return Refused("input", 0);
  if (!std::isfinite(options.guessRight) || !std::isfinite(options.guessDown) ||
      std::fabs(options.guessRight) > a.width || std::fabs(options.guessDown) > a.height)
    return Refused("window", 0);
  const int32_t gx = int32_t(std::lround(options.guessRight));
  const int32_t gy = int32_t(std::lround(options.guessDown));
  const int32_t n = ChooseWindow(a.width, a.height, gx, gy, options);
  if (n == 0) return Refused("window", 0);

  // a's window and b's stand gx, gy apart, together centred on the frame.
  const int32_t ax = a.width / 2 - n / 2 - gx / 2, ay = a.height / 2 - n / 2 - gy / 2;
  const int32_t bx = ax + gx, by = ay + gy;
  Workspace w;
  if (!MakeWorkspace(n, &w)) return Refused("window", 0);
  if (LoadWindow(a, ax, ay, w, w.fa.data()) < options.minContrast) return Refused("texture", n);
  if (LoadWindow(b, bx, by, w, w.fb.data()) < options.minContrast) return Refused("texture", n);
  TransformPair(w);
  const Peak first = CorrelateSpectra(w, options);
  if (first.height < options.minPeak) return Refused("peak", n, first.height, first.rival);
  if (first.rival > options.maxRivalRatio) return Refused("ambiguous", n, first.height, first.rival);
  const double limit = options.maxShiftFraction * n;
  if (std::abs(first.x) > limit || std::abs(first.y) > limit) return Refused("range", n, first.height, first.rival);

  // Second pass: b's window follows the shift, as far as the frame lets it.
  const int32_t bx2 = Clamp(bx + first.x, 0, b.width - n), by2 = Clamp(by + first.y, 0, b.height - n);
  LoadWindow(b, bx2, by2, w, w.fb.data());
  Fft2d(w.plan, w.fb.data(), false);
  const Peak second = CorrelateSpectra(w, options);
  const int32_t expectX = first.x - (bx2 - bx), expectY = first.y - (by2 - by);
  if (second.height < options.minPeak || std::abs(second.x - expectX) > 1 || std::abs(second.y - expectY) > 1)
    return Refused("confirm", n, second.height, first.rival);
  double rx = 0, ry = 0;
  RefinePeak(w, second.x, second.y, &rx, &ry);
  return ShiftResult{true, (bx2 - ax) + rx, (by2 - ay) + ry, second.height, first.rival, n, "measured"};
}
