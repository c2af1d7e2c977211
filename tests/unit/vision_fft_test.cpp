/*
 * Checks the FFT against a direct evaluation of the DFT at several power-of-two sizes in both
 * directions, runs a 2D forward-then-inverse round trip, and tests which sizes MakeFftPlan
 * accepts. A plan is made first and then passed to Fft or Fft2d, which transform the buffer in
 * place. The expectations show that the inverse is left unscaled, so a round trip multiplies every
 * value by n, or by n*n in 2D.
 */
#include "vision/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The DFT by its definition, for comparison.
std::vector<Complex> SlowDft(const std::vector<Complex>& x, bool inverse) {
  const size_t n = x.size();
  const double pi = std::acos(-1.0);
  std::vector<Complex> out(n, Complex{0, 0});
  for (size_t k = 0; k < n; ++k)
    for (size_t j = 0; j < n; ++j) {
      // Reducing k*j modulo n keeps the angle below 2π; for n = 8, k = 5, j = 7 the index is 35 %
      // 8 = 3, so the angle is -2π·3/8. No 1/n is applied on the inverse, matching Fft.
      const double a = (inverse ? 2 : -2) * pi * double(k * j % n) / double(n);
      out[k].re += x[j].re * std::cos(a) - x[j].im * std::sin(a);
      out[k].im += x[j].re * std::sin(a) + x[j].im * std::cos(a);
    }
  return out;
}

}  // namespace

TEST(VisionFft, MatchesTheDefinition) {
  for (int32_t n : {2, 4, 8, 32, 128}) {
    for (bool inverse : {false, true}) {
      SCOPED_TRACE(n);
      std::vector<Complex> x(static_cast<size_t>(n));
      for (int32_t k = 0; k < n; ++k) x[size_t(k)] = Complex{std::sin(0.7 * k) + 0.1 * k, std::cos(1.3 * k * k)};
      const std::vector<Complex> want = SlowDft(x, inverse);
      FftPlan plan;
      ASSERT_TRUE(MakeFftPlan(n, &plan));
      Fft(plan, x.data(), inverse);
      for (int32_t k = 0; k < n; ++k) {
        // The tolerance grows with n as rounding error accumulates: at n = 128 it is 1.28e-7.
        EXPECT_NEAR(want[size_t(k)].re, x[size_t(k)].re, 1e-9 * n) << k;
        EXPECT_NEAR(want[size_t(k)].im, x[size_t(k)].im, 1e-9 * n) << k;
      }
    }
  }
}

TEST(VisionFft, TwoDimensionsThereAndBack) {
  const int32_t n = 16;
  FftPlan plan;
  ASSERT_TRUE(MakeFftPlan(n, &plan));
  std::vector<Complex> data(size_t(n * n)), original;
  for (int32_t k = 0; k < n * n; ++k) data[size_t(k)] = Complex{double((k * 37) % 11), 0.0};
  original = data;
  Fft2d(plan, data.data(), false);
  // The DC term is the sum of all values.
  double sum = 0;
  for (const Complex& c : original) sum += c.re;
  EXPECT_NEAR(sum, data[0].re, 1e-9);
  Fft2d(plan, data.data(), true);
  for (int32_t k = 0; k < n * n; ++k) EXPECT_NEAR(original[size_t(k)].re, data[size_t(k)].re / (n * n), 1e-9) << k;
}

TEST(VisionFft, PlanOnlyForPowersOfTwo) {
  const struct {
    int32_t n;
    bool made;
  } rows[] = {{2, true}, {256, true}, {65536, true}, {0, false}, {1, false}, {3, false}, {384, false}, {131072, false}, {-4, false}};
  for (const auto& row : rows) {
    FftPlan plan;
    EXPECT_EQ(row.made, MakeFftPlan(row.n, &plan)) << row.n;
  }
}
