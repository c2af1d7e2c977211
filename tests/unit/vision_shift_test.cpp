/*
 * Tests MeasureShift on synthetic frames rendered from one texture seed with independent noise.
 * MeasureShift finds the sub-pixel shift of frame b's content relative to frame a and reports the
 * stage it reached. The rows cover accuracy with and without a guessed shift, the choice of window
 * size, and each refusal: bad input, no room for a window, too little texture, too weak a peak, a
 * shift out of range, and an ambiguous match. A found result carries dx and dy, the window size,
 * and a quality of at most 1.
 */
#include "vision/shift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../vision/synthetic_frames.h"

namespace {

using synthetic::Look;

struct ShiftCase {
  const char* name;
  int32_t width, height;
  double dx, dy;        // b's content right of and below a's
  double noise, blur;   // grey levels, pixels
  // The expected shift, passed in the options; the measurement then only has to find what is left
  // over.
  double guessRight, guessDown;
  double tolerance;     // pixels, per axis
};

// Measured rows: the found shift within the tolerance of the true one.
const ShiftCase measuredCases[] = {
    {"no shift", 640, 480, 0, 0, 2, 1.0, 0, 0, 0.1},
    {"a third of a pixel right", 640, 480, 0.33, 0, 2, 1.0, 0, 0, 0.1},
    {"half a pixel up", 640, 480, 0, -0.5, 2, 1.0, 0, 0, 0.1},
    {"sub-pixel, both axes", 640, 480, 2.27, -1.61, 2, 1.0, 0, 0, 0.1},
    {"ten pixels left and down", 640, 480, -10.62, 7.38, 2, 1.0, 0, 0, 0.1},
    {"forty pixels, noisier", 640, 480, 38.45, -41.2, 4, 1.0, 0, 0, 0.15},
    {"stronger blur", 640, 480, -3.71, 5.09, 2, 2.0, 0, 0, 0.1},
    {"no noise, no blur", 640, 480, 12.125, -0.875, 0, 0.0, 0, 0, 0.02},
    {"a quarter field with the guess", 640, 480, 160.4, -119.7, 2, 1.0, 160, -120, 0.1},
    {"guess off by eight pixels", 640, 480, -152.3, 90.6, 2, 1.0, -160, 96, 0.1},
    {"small frame: a window of 128", 200, 150, 4.4, -3.3, 2, 1.0, 0, 0, 0.15},
    {"large frame: a window of 512", 1280, 720, -20.8, 14.2, 2, 1.0, 0, 0, 0.1},
};

struct RefusedCase {
  const char* name;
  int32_t width, height;
  double dx, dy;
  double noise;
  bool flat;
  const char* stage;
};

// A flat frame without noise fails at the texture check, while with noise alone it passes that
// check but finds no strong peak. At 640 x 480 the window is 256, and shifts of 90.2 and 75.5 both
// exceed a quarter of it, 64.
const RefusedCase refusedCases[] = {
    {"flat grey", 640, 480, 0, 0, 0, true, "texture"},
    {"flat grey with noise only", 640, 480, 0, 0, 3, true, "peak"},
    {"beyond a quarter of the window", 640, 480, 90.2, 0, 2, false, "range"},
    {"beyond a quarter, up", 640, 480, 0, -75.5, 2, false, "range"},
    {"too small for any window", 60, 60, 1, 1, 2, false, "window"},
};

}  // namespace

TEST(VisionShift, MeasuresKnownShifts) {
  for (const ShiftCase& c : measuredCases) {
    SCOPED_TRACE(c.name);
    // Both frames share texture seed 3 but have noise seeds 1 and 2, so their noise is
    // independent.
    const synthetic::Frame a = synthetic::Shifted(c.width, c.height, 0, 0, 3, Look{80, c.blur, c.noise, 1});
    const synthetic::Frame b = synthetic::Shifted(c.width, c.height, c.dx, c.dy, 3, Look{80, c.blur, c.noise, 2});
    ShiftOptions options;
    // Rows with a guess carry shifts beyond the unguessed range: (160.4, -119.7) against the guess
    // (160, -120) leaves only 0.4 and 0.3 pixels, and the row off by eight leaves 7.7 and 5.4.
    options.guessRight = c.guessRight;
    options.guessDown = c.guessDown;
    const ShiftResult r = MeasureShift(a.View(), b.View(), options);
    ASSERT_TRUE(r.found) << r.stage;
    EXPECT_STREQ("measured", r.stage);
    EXPECT_NEAR(c.dx, r.dx, c.tolerance);
    EXPECT_NEAR(c.dy, r.dy, c.tolerance);
    EXPECT_GT(r.quality, ShiftOptions{}.minPeak);
    EXPECT_LE(r.quality, 1.0);
  }
}

TEST(VisionShift, WindowIsTheLargestPowerOfTwoThatFits) {
  const struct {
    int32_t width, height, maxWindow;
    double guessRight;
    int32_t window;
  } rows[] = {{640, 480, 512, 0, 256}, {1280, 720, 512, 0, 512}, {1280, 720, 256, 0, 256},
              {640, 480, 512, 400, 128}, {200, 150, 512, 0, 128}};
  for (const auto& row : rows) {
    const synthetic::Frame a = synthetic::Shifted(row.width, row.height, 0, 0, 3, Look{80, 1.0, 0, 1});
    const synthetic::Frame b = synthetic::Shifted(row.width, row.height, row.guessRight, 0, 3, Look{80, 1.0, 0, 1});
    ShiftOptions options;
    options.maxWindow = row.maxWindow;
    options.guessRight = row.guessRight;
    const ShiftResult r = MeasureShift(a.View(), b.View(), options);
    EXPECT_TRUE(r.found) << row.width << "x" << row.height << " " << r.stage;
    EXPECT_EQ(row.window, r.window) << row.width << "x" << row.height;
    // The frames are noise-free, so the shift must come within 0.05 pixels of the guess, which it
    // equals.
    EXPECT_NEAR(row.guessRight, r.dx, 0.05);
  }
}

TEST(VisionShift, RefusesAndNamesTheStage) {
  for (const RefusedCase& c : refusedCases) {
    SCOPED_TRACE(c.name);
    const Look la = {80, 1.0, c.noise, 1}, lb = {80, 1.0, c.noise, 2};
    const synthetic::Frame a = c.flat ? synthetic::Flat(c.width, c.height, la)
                                      : synthetic::Shifted(c.width, c.height, 0, 0, 3, la);
    const synthetic::Frame b = c.flat ? synthetic::Flat(c.width, c.height, lb)
                                      : synthetic::Shifted(c.width, c.height, c.dx, c.dy, 3, lb);
    const ShiftResult r = MeasureShift(a.View(), b.View(), ShiftOptions{});
    EXPECT_FALSE(r.found);
    EXPECT_STREQ(c.stage, r.stage);
  }
}

// The same content with a far larger shift than the window holds is no
// longer the same texture in both windows: nothing is reported as found.
TEST(VisionShift, NeverReportsAShiftBeyondTheWindow) {
  // Only found is checked: these pairs may be refused at any stage, but must never be measured.
  const double shifts[][2] = {{200.3, 0}, {0, 180.6}, {-150.2, 140.9}, {300, -10}};
  for (const auto& s : shifts) {
    const synthetic::Frame a = synthetic::Shifted(640, 480, 0, 0, 3, Look{80, 1.0, 2, 1});
    const synthetic::Frame b = synthetic::Shifted(640, 480, s[0], s[1], 3, Look{80, 1.0, 2, 2});
    const ShiftResult r = MeasureShift(a.View(), b.View(), ShiftOptions{});
    EXPECT_FALSE(r.found) << s[0] << "," << s[1] << " found at " << r.dx << "," << r.dy;
  }
}

TEST(VisionShift, RefusesFramesThatDoNotPair) {
  const synthetic::Frame a = synthetic::Shifted(640, 480, 0, 0, 3, Look{80, 1.0, 2, 1});
  const synthetic::Frame narrower = synthetic::Shifted(600, 480, 0, 0, 3, Look{80, 1.0, 2, 1});
  // One copy has no pixels, and another has a stride of 639, below its width of 640.
  GreyImage none = a.View();
  none.pixels = nullptr;
  GreyImage shortStride = a.View();
  shortStride.stride = 639;
  const struct {
    const char* name;
    GreyImage a, b;
    double guessRight;
    const char* stage;
  } rows[] = {
      {"sizes differ", a.View(), narrower.View(), 0, "input"},
      {"no pixels", a.View(), none, 0, "input"},
      {"stride shorter than a row", shortStride, a.View(), 0, "input"},
      {"guess beyond the frame", a.View(), a.View(), 700, "window"},
      {"guess not finite", a.View(), a.View(), std::nan(""), "window"},
      {"guess leaves no room for the smallest window", a.View(), a.View(), 600, "window"},
  };
  // A guess of 700 lies beyond the 640-pixel width, NaN gives no position for a window, and 600
  // leaves only 40 overlapping columns; each of these fails at the window stage. Mismatched or
  // missing pixels fail earlier, at input.
  for (const auto& row : rows) {
    ShiftOptions options;
    options.guessRight = row.guessRight;
    const ShiftResult r = MeasureShift(row.a, row.b, options);
    EXPECT_FALSE(r.found) << row.name;
    EXPECT_STREQ(row.stage, r.stage) << row.name;
  }
}

// A texture repeating with a period shorter than the window (tiles of 36
// pixels): every period fits as well as the true shift.
TEST(VisionShift, RefusesARepeatingPatternAsAmbiguous) {
  const auto tiles = [](double dx, uint32_t noiseSeed) {
    return synthetic::Render(640, 480, Look{80, 1.0, 1, noiseSeed}, [dx](double x, double y) {
      // Wraps a coordinate into 0..36 so the content repeats every 36 pixels; v = -1 gives 35.
      const auto wrap = [](double v) { return v - 36.0 * std::floor(v / 36.0); };
      return synthetic::Texture(wrap(x - dx), wrap(y), 3);
    });
  };
  // b is shifted by 3.3, but 3.3 plus any multiple of 36 fits as well, so the runner-up peak's
  // ratio exceeds maxRivalRatio.
  const synthetic::Frame a = tiles(0, 1), b = tiles(3.3, 2);
  const ShiftResult r = MeasureShift(a.View(), b.View(), ShiftOptions{});
  EXPECT_FALSE(r.found);
  EXPECT_STREQ("ambiguous", r.stage);
  EXPECT_GT(r.rivalRatio, ShiftOptions{}.maxRivalRatio);
}
