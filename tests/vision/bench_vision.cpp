// The vision benchmark: the shift measurement's error against known shifts
// over many synthetic 640x480 pairs and its time a pair, and the
// calibration fit's accuracy over a table of scales, rotations and
// mirrorings. Not a test: it prints figures (docs/PERFORMANCE.md).
//   build/bench_vision [pairs]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "synthetic_frames.h"
#include "vision/calibration.h"
#include "vision/grey_image.h"
#include "vision/shift.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converts a clock duration to fractional milliseconds.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Condition {
  const char* name;
  double noise, blur, maxShift;
};

// Each condition restarts the generator at seed 7, so every condition draws the same sequence of
// uniforms, scaled by its own maxShift. For pair k the texture seed is 1000 + k, and the two
// frames get noise seeds 2*seed and 2*seed + 1. Frames a and b therefore share content but differ
// in noise.
void BenchShift(int pairs) {
  const Condition conditions[] = {
      {"noise 2, blur 1.0, shifts up to 20 px", 2.0, 1.0, 20.0},
      {"noise 3, blur 1.0, shifts up to 40 px", 3.0, 1.0, 40.0},
      {"noise 5, blur 1.5, shifts up to 20 px", 5.0, 1.5, 20.0},
      {"noise 0, blur 0.0, shifts up to 20 px", 0.0, 0.0, 20.0},
  };
  printf("Shift measurement, 640x480 grey pairs, %d pairs a row (texture contrast 80 levels):\n", pairs);
  printf("  %-40s %8s %9s %9s %8s %10s\n", "condition", "found", "RMS px", "max px", "window", "ms/pair");
  for (const Condition& c : conditions) {
    synthetic::Random random(7);
    double squares = 0, worst = 0, time = 0;
    int found = 0, window = 0;
    for (int k = 0; k < pairs; ++k) {
      const double dx = random.Between(-c.maxShift, c.maxShift), dy = random.Between(-c.maxShift, c.maxShift);
      const uint32_t seed = 1000 + uint32_t(k);
      const synthetic::Look la = {80, c.blur, c.noise, 2 * seed};
      const synthetic::Look lb = {80, c.blur, c.noise, 2 * seed + 1};
      const synthetic::Frame a = synthetic::Shifted(640, 480, 0, 0, seed, la);
      const synthetic::Frame b = synthetic::Shifted(640, 480, dx, dy, seed, lb);
      // Timing covers every pair, found or not, and the total is divided by all pairs.
      const auto start = Clock::now();
      const ShiftResult r = MeasureShift(a.View(), b.View(), ShiftOptions{});
      time += Ms(Clock::now() - start);
      if (!r.found) continue;
      ++found;
      // The window printed is that of the last pair found.
      window = r.window;
      // Squared distance between the measured and true shift: errors of 0.03 and 0.04 give 0.0025,
      // a distance of 0.05.
      const double e2 = (r.dx - dx) * (r.dx - dx) + (r.dy - dy) * (r.dy - dy);
      squares += e2;
      worst = std::fmax(worst, std::sqrt(e2));
    }
    // With no pair found, the RMS prints as 0 instead of dividing by zero.
    printf("  %-40s %4d/%-4d %9.4f %9.4f %8d %10.2f\n", c.name, found, pairs,
           found ? std::sqrt(squares / found) : 0.0, worst, window, time / pairs);
  }
  // The frame's conversion to grey, for the whole of a measurement's cost.
  std::vector<uint8_t> bgr(size_t(DibRowBytes(640, 24)) * 480, 0);
  // Bytes cycle through 0..250 in steps of 7, so the frame is not uniform.
  for (size_t k = 0; k < bgr.size(); ++k) bgr[k] = uint8_t(k * 7 % 251);
  std::vector<uint8_t> grey(GreyBufferBytes(640, 480));
  GreyImage image;
  const auto start = Clock::now();
  // A hundred conversions are timed and averaged; their result is not checked.
  for (int k = 0; k < 100; ++k)
    ConvertToGrey(FrameBuffer{bgr.data(), 640, 480, 24, true, 0}, grey.data(), grey.size(), &image);
  printf("  conversion of a 24-bit 640x480 frame to grey: %.3f ms\n", Ms(Clock::now() - start) / 100);
}

// Fits 5 scales × 8 rotations × 2 mirrorings = 80 models. For each model, six moves of a planned
// step (four along the axes, two diagonal) get their exact content shift plus Gaussian noise of
// noisePx per axis. The worst errors are reported only over the fits that are accepted.
void BenchFit() {
  const double scales[] = {0.005, 0.01, 0.02, 0.05, 0.1};
  const double rotations[] = {-30, -12.5, -1, 0, 0.3, 7, 19, 30};
  const double noisePx = 0.05;
  double worstScale = 0, worstRotation = 0, worstResidual = 0;
  int wrongMirror = 0, rows = 0, refused = 0;
  synthetic::Random random(11);
  for (double s : scales)
    for (double r : rotations)
      for (int mirrored = 0; mirrored < 2; ++mirrored) {
        const PictureModel model = {s, r, mirrored != 0};
        // The step is planned from the true scale with 0.25, the quarter field named in the
        // printout.
        const double step = PlanCalibrationStep(s, 640, 480, 0.25);
        const double moves[][2] = {{step, 0}, {-step, 0}, {0, step}, {0, -step}, {step, step}, {-step, step}};
        CalibrationSample samples[6];
        for (int k = 0; k < 6; ++k) {
          const ContentShift shift = ContentShiftForMove(model, moves[k][0], moves[k][1]);
          // Random's Gaussian sums 12 uniforms and subtracts 6, which gives unit variance, so the
          // added noise has an RMS of noisePx.
          samples[k] = {moves[k][0], moves[k][1], shift.right + noisePx * random.Gaussian(),
                        shift.down + noisePx * random.Gaussian()};
        }
        const CalibrationFit fit = FitCalibration(samples, 6);
        ++rows;
        if (!fit.ok) {
          ++refused;
          continue;
        }
        // Scale error is in percent, so a fit of 0.0101 against 0.01 counts as 1 %. Rotation error
        // is a plain difference in degrees.
        worstScale = std::fmax(worstScale, std::fabs(fit.unitsPerPixel / s - 1) * 100);
        worstRotation = std::fmax(worstRotation, std::fabs(fit.rotationDeg - r));
        worstResidual = std::fmax(worstResidual, fit.residualPx);
        wrongMirror += fit.mirrored != model.mirrored;
      }
  printf("\nCalibration fit, %d models (scales 0.005..0.1 per pixel, rotations -30..30 deg, both mirrorings),\n"
         "6 moves of a quarter field each, shift noise %.2f px RMS per axis:\n"
         "  refused %d, worst scale error %.4f %%, worst rotation error %.4f deg, wrong mirroring %d,"
         " worst residual %.3f px\n",
         rows, noisePx, refused, worstScale, worstRotation, wrongMirror, worstResidual);
}

// The whole chain on rendered frames: two small steps, the plan, four
// quarter-field moves measured with the guess, the fit.
void BenchChain() {
  // Four models covering scales 0.02 to 0.1, rotations -25 to 29 degrees and both mirrorings.
  const PictureModel models[] = {{0.02, 10, false}, {0.05, -25, true}, {0.1, 3, false}, {0.03, 29, true}};
  printf("\nWhole chain on rendered 640x480 frames (noise 3, blur 1.0):\n");
  printf("  %-22s %10s %10s %10s %8s %9s\n", "model", "scale", "err %", "rot err", "mirror", "resid px");
  uint32_t noiseSeed = 1;
  for (const PictureModel& m : models) {
    const double feature = m.unitsPerPixel * 3;
    // Each call renders a new frame with the next noise seed, captured by reference, so no two
    // frames share noise. Because feature is three pixels' worth of units, wx / feature * 3 equals
    // wx / unitsPerPixel, which puts the texture coordinates in pixels.
    const auto frameAt = [&](double x, double y) {
      return synthetic::ThroughModel(640, 480, m, x, y, feature, 5, synthetic::Look{80, 1.0, 3.0, noiseSeed++});
    };
    const synthetic::Frame home = frameAt(0, 0);
    std::vector<CalibrationSample> samples;
    const double small = 10 * m.unitsPerPixel;  // the first steps: about 10 px
    for (int axis = 0; axis < 2; ++axis) {
      const double mx = axis == 0 ? small : 0, my = axis == 1 ? small : 0;
      const ShiftResult r = MeasureShift(home.View(), frameAt(mx, my).View(), ShiftOptions{});
      samples.push_back({mx, my, r.dx, r.dy});
    }
    // The two small moves give a rough scale, rotation and mirroring. That rough model then
    // predicts each quarter-field shift as a guess, which MeasureShift needs for shifts beyond a
    // quarter of its window.
    const CalibrationFit rough = FitCalibration(samples.data(), int32_t(samples.size()));
    const PictureModel guessModel = {rough.unitsPerPixel, rough.rotationDeg, rough.mirrored};
    const double step = PlanCalibrationStep(rough.unitsPerPixel, 640, 480, 0.25);
    const double moves[][2] = {{step, 0}, {-step, 0}, {0, step}, {0, -step}};
    for (const auto& move : moves) {
      const ContentShift guess = ContentShiftForMove(guessModel, move[0], move[1]);
      ShiftOptions options;
      options.guessRight = guess.right;
      options.guessDown = guess.down;
      const ShiftResult r = MeasureShift(home.View(), frameAt(move[0], move[1]).View(), options);
      // Moves whose shift is not found are left out, so the final fit uses between two and six
      // samples.
      if (r.found) samples.push_back({move[0], move[1], r.dx, r.dy});
    }
    const CalibrationFit fit = FitCalibration(samples.data(), int32_t(samples.size()));
    char name[64];
    snprintf(name, sizeof name, "%.3f/px %+.1f deg %s", m.unitsPerPixel, m.rotationDeg, m.mirrored ? "mir" : "");
    printf("  %-22s %10.6f %10.4f %10.4f %8s %9.3f\n", name, fit.unitsPerPixel,
           (fit.unitsPerPixel / m.unitsPerPixel - 1) * 100, fit.rotationDeg - m.rotationDeg,
           fit.mirrored == m.mirrored ? "right" : "WRONG", fit.residualPx);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A missing, non-numeric or non-positive argument falls back to 200 pairs.
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 200;
  BenchShift(pairs > 0 ? pairs : 200);
  BenchFit();
  BenchChain();
  return 0;
}
