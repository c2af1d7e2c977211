// How far the content of one still frame lies from another's: phase
// correlation over a square window in the middle of the frames, refined to
// a fraction of a pixel. Each stage that can give up has its parameters
// below, and a refusal names the stage.
#pragma once
#include <cstdint>

#include "vision/grey_image.h"

// The measurement's parameters, all in the open; the defaults are the ones
// the benchmark's figures were measured with (docs/PERFORMANCE.md).
struct ShiftOptions {
  // The window: the largest power of two from minWindow up to maxWindow
  // whose square fits both frames around their centres (after the guess).
  int32_t maxWindow = 512;
  int32_t minWindow = 64;
  // Where b's content is expected, right and down of a's, in pixels (from a
  // model of the picture): the two windows stand that far apart, so a large
  // expected shift is measured as a small one.
  double guessRight = 0.0;
  double guessDown = 0.0;
  // Texture: each window's standard deviation, in grey levels, at least this.
  double minContrast = 2.0;
  // Peak: the phase-only correlation's peak (1.0 for identical windows, less
  // as noise, blur and lost overlap take their share) at least this...
  double minPeak = 0.03;
  // ...and the highest value more than peakExclusion pixels from it at most
  // this fraction of the peak (a second place that fits nearly as well).
  double maxRivalRatio = 0.6;
  int32_t peakExclusion = 4;
  // The peak's surface: the cross spectrum divided by its magnitude plus
  // this share of the mean magnitude (0: phase only, every frequency alike,
  // the noise of a smooth surface's many weak frequencies with them).
  double peakRegularization = 0.25;
  // Range: the shift beyond the guess, along each axis, at most this
  // fraction of the window.
  double maxShiftFraction = 0.25;
  // Sub-pixel stage: the cross spectrum divided by its magnitude to this
  // power (0 plain cross-correlation, 1 phase only). Plain correlation lets
  // each frequency weigh by its strength, so the noise of the fine detail
  // (weak, noisy frequencies) hardly moves the peak: on the benchmark's
  // noisy, blurred pairs 0 gave 0.02 px RMS, 0.25 0.04, 1 0.22.
  double whitening = 0.0;
};

struct ShiftResult {
  bool found;
  // How far b's content lies right of and below a's, in pixels.
  double dx, dy;
  // The confirming pass's phase-only peak, 0..1.
  double quality;
  // The highest rival against the peak in the first pass, 0..1.
  double rivalRatio;
  // The window's side in pixels (0 when none fitted).
  int32_t window;
  // "measured" when found; otherwise the stage that gave up: "input" (frames
  // of different sizes or no pixels), "window" (no window fits), "texture"
  // (a window too flat), "peak" (no clear peak), "ambiguous" (a rival peak),
  // "range" (a shift too large for the window), "confirm" (the second pass,
  // with b's window following the shift, did not find it again).
  const char* stage;
};

// a and b: grey frames of the same size, top row first.
ShiftResult MeasureShift(const GreyImage& a, const GreyImage& b, const ShiftOptions& options);
