/*
 * Builds a plan for one power-of-two length, then runs in-place radix-2 transforms with it: Fft
 * reorders by bit reversal and merges butterflies in stages of doubling size; Fft2d runs Fft over
 * every row, then every column.
 */
#include "vision/fft.h"

#include <cmath>

bool MakeFftPlan(int32_t n, FftPlan* plan) {
  // n & (n - 1) clears the lowest set bit, so it is zero only for a power of two: 8 & 7 = 0, 12 &
  // 11 = 8.
  if (n < 2 || n > 65536 || (n & (n - 1)) != 0) return false;
  plan->n = n;
  plan->twiddle.resize(size_t(n / 2));
  const double pi = std::acos(-1.0);
  for (int32_t k = 0; k < n / 2; ++k) {
    const double angle = -2.0 * pi * k / n;
    plan->twiddle[size_t(k)] = Complex{std::cos(angle), std::sin(angle)};
  }
  plan->reversed.resize(size_t(n));
  int32_t bits = 0;
  while ((1 << bits) < n) ++bits;
  for (int32_t k = 0; k < n; ++k) {
    int32_t r = 0;
    // Mirrors k's lowest `bits` bits: with n = 8, k = 1 (001) becomes 4 (100).
    for (int32_t b = 0; b < bits; ++b) r |= ((k >> b) & 1) << (bits - 1 - b);
    plan->reversed[size_t(k)] = r;
  }
  plan->column.resize(size_t(n));
  return true;
}

void Fft(const FftPlan& plan, Complex* data, bool inverse) {
  const int32_t n = plan.n;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t r = plan.reversed[size_t(k)];
    // Swapping only when r > k exchanges each pair once; swapping on both visits would undo it.
    if (r > k) {
      const Complex t = data[k];
      data[k] = data[r];
      data[r] = t;
    }
  }
  const double sign = inverse ? -1.0 : 1.0;
  for (int32_t half = 1; half < n; half *= 2) {
    const int32_t step = n / (2 * half);
    for (int32_t start = 0; start < n; start += 2 * half) {
      for (int32_t j = 0; j < half; ++j) {
        // A stage merging blocks of 2·half needs e^(-2πij/(2·half)), which is
        // twiddle[j·n/(2·half)].
        const Complex w = plan.twiddle[size_t(j * step)];
        const double wim = sign * w.im;
        Complex& a = data[start + j];
        Complex& b = data[start + j + half];
        const double tre = b.re * w.re - b.im * wim;
        const double tim = b.re * wim + b.im * w.re;
        b.re = a.re - tre;
        b.im = a.im - tim;
        a.re += tre;
        a.im += tim;
      }
    }
  }
}

void Fft2d(FftPlan& plan, Complex* data, bool inverse) {
  const int32_t n = plan.n;
  for (int32_t y = 0; y < n; ++y) Fft(plan, data + size_t(y) * size_t(n), inverse);
  // The column buffer belongs to the plan, so the plan is written to and cannot serve two
  // concurrent Fft2d calls.
  Complex* column = plan.column.data();
  for (int32_t x = 0; x < n; ++x) {
    for (int32_t y = 0; y < n; ++y) column[y] = data[size_t(y) * size_t(n) + size_t(x)];
    Fft(plan, column, inverse);
    for (int32_t y = 0; y < n; ++y) data[size_t(y) * size_t(n) + size_t(x)] = column[y];
  }
}
