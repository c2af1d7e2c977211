// A small radix-2 FFT for the shift measurement: complex, in place, one
// dimension or a square of rows. The plan holds the twiddles and the
// bit-reversed order for one length, made once per measurement.
#pragma once
#include <cstdint>
#include <vector>

struct Complex {
  double re, im;
};

struct FftPlan {
  int32_t n = 0;
  std::vector<Complex> twiddle;    // e^(-2πik/n) for k < n/2
  std::vector<int32_t> reversed;   // bit-reversed index of each k
  std::vector<Complex> column;     // one column's scratch for Fft2d
};

// A plan for length n, a power of two from 2 to 65536; false otherwise.
bool MakeFftPlan(int32_t n, FftPlan* plan);

// In place, unscaled: forward is Σ x e^(-2πikj/n), inverse the same with +.
void Fft(const FftPlan& plan, Complex* data, bool inverse);

// In place over n rows of n values each, rows first, then columns;
// unscaled as Fft.
void Fft2d(FftPlan& plan, Complex* data, bool inverse);
