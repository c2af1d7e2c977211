/*
 * Tests the picture calibration in four parts. First, the model that turns a frame offset from the
 * crosshair into a machine offset and back. Second, the content shift that a machine move causes.
 * Third, the fit of a model to measured move/shift samples, together with the cases it refuses.
 * Fourth, the planning of calibration steps. The local Forward and ShiftForMove restate the model
 * so that FrameToMachine and ContentShiftForMove can be checked against an independent formula.
 * The last test runs the whole chain on rendered frames: two small moves give a rough fit, the
 * rough fit plans larger moves and guesses their shifts for MeasureShift, and all samples are
 * fitted together.
 */
#include "vision/calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../vision/synthetic_frames.h"
#include "vision/shift.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// The model's meaning written out: the machine offset of the frame point
// du right of and dv above the crosshair's centre.
void Forward(const PictureModel& m, double du, double dv, double* x, double* y) {
  // Converts the rotation to radians, and a mirrored model flips the upward offset before turning
  // it. For example, {0.1, 90, false} with du 0 and dv 10 gives x = 0.1 * (0 - 10) = -1 and y = 0.
  const double r = m.rotationDeg * Pi / 180, v = m.mirrored ? -dv : dv;
  *x = m.unitsPerPixel * (du * std::cos(r) - v * std::sin(r));
  *y = m.unitsPerPixel * (du * std::sin(r) + v * std::cos(r));
}

// How far the content moves when the machine moves by (mx, my): the point
// under the crosshair before lies at -move from the new one; solve the
// model's linear map for the frame offset of -move (Cramer's rule over the
// forward map's columns).
void ShiftForMove(const PictureModel& m, double mx, double my, double* right, double* down) {
  double ax, ay, bx, by;
  // The images of one pixel right and one pixel up are the two columns of the model's 2x2 map.
  Forward(m, 1, 0, &ax, &ay);
  Forward(m, 0, 1, &bx, &by);
  // Equals plus or minus the scale squared, because rotation keeps area and mirroring only flips
  // the sign, so it is nonzero whenever the scale is.
  const double det = ax * by - bx * ay;
  // Cramer's rule for du * a + dv * b = (-mx, -my). For example, {0.1, 0, false} with a move of 1
  // in X gives a = (0.1, 0), b = (0, 0.1), det 0.01 and du = -0.1 / 0.01 = -10.
  const double du = (-mx * by + my * bx) / det;
  // dv counts upward while the shift's down counts downward, which is why the sign flips when it
  // is stored.
  const double dv = (ax * -my - ay * -mx) / det;
  *right = du;
  *down = -dv;
}

}  // namespace

// FrameToMachine must match the rotation written out here. For example, scale 0.02 at 30 degrees
// with du 100 gives x = 2 cos 30 = sqrt 3 and y = 2 sin 30 = 1.
TEST(VisionCalibration, FrameToMachineFollowsTheModel) {
  const struct {
    PictureModel model;
    double du, dv, x, y;
  } rows[] = {
      {{0.1, 0, false}, 10, 5, 1.0, 0.5},
      {{0.1, 90, false}, 10, 0, 0.0, 1.0},
      {{0.1, 90, false}, 0, 10, -1.0, 0.0},
      {{0.1, 0, true}, 0, 5, 0.0, -0.5},
      {{0.02, 30, false}, 100, 0, 2 * std::sqrt(3.0) / 2, 1.0},
      {{0.02, -30, true}, 0, 100, -1.0, -2 * std::sqrt(3.0) / 2},
      {{0.05, 180, false}, 20, -40, -1.0, 2.0},
  };
  for (const auto& row : rows) {
    const MachineOffset m = FrameToMachine(row.model, row.du, row.dv);
    // An absolute tolerance is enough, because every expected value here is of order 1.
    EXPECT_NEAR(row.x, m.x, 1e-12) << row.model.rotationDeg << " " << row.du << "," << row.dv;
    EXPECT_NEAR(row.y, m.y, 1e-12) << row.model.rotationDeg << " " << row.du << "," << row.dv;
  }
}

// Each model is run both ways: frame to machine to frame, then the same numbers taken as a machine
// offset, machine to frame to machine.
TEST(VisionCalibration, FrameAndMachineRoundTrip) {
  const PictureModel models[] = {{0.005, -30, false}, {0.1, 30, true}, {0.0421, 179.5, false}, {1.5, -91, true}};
  const double points[][2] = {{0, 0}, {320, 240}, {-319.5, 12.25}, {0.001, -1e4}};
  for (const PictureModel& model : models)
    for (const auto& p : points) {
      const MachineOffset m = FrameToMachine(model, p[0], p[1]);
      const FrameOffset f = MachineToFrame(model, m.x, m.y);
      // The tolerance grows with the point's size, since the far point at -1e4 carries rounding of
      // that magnitude.
      EXPECT_NEAR(p[0], f.du, 1e-9 * (1 + std::fabs(p[0]) + std::fabs(p[1])));
      EXPECT_NEAR(p[1], f.dv, 1e-9 * (1 + std::fabs(p[0]) + std::fabs(p[1])));
      const FrameOffset back = MachineToFrame(model, p[0], p[1]);
      const MachineOffset again = FrameToMachine(model, back.du, back.dv);
      EXPECT_NEAR(p[0], again.x, 1e-9 * (1 + std::fabs(p[0]) + std::fabs(p[1])));
      EXPECT_NEAR(p[1], again.y, 1e-9 * (1 + std::fabs(p[0]) + std::fabs(p[1])));
    }
  // A scale of 0 has no inverse, and MachineToFrame then returns a zero offset.
  const FrameOffset none = MachineToFrame(PictureModel{0, 10, false}, 1, 1);
  EXPECT_EQ(0.0, none.du);
  EXPECT_EQ(0.0, none.dv);
}

// The camera rides on the head: the content moves against the machine.
TEST(VisionCalibration, ContentMovesAgainstTheMachine) {
  const struct {
    const char* name;
    PictureModel model;
    double mx, my, right, down;
  } rows[] = {
      {"X+ moves the content left", {0.1, 0, false}, 1, 0, -10, 0},
      {"Y+ moves the content down", {0.1, 0, false}, 0, 1, 0, 10},
      {"mirrored: Y+ moves it up", {0.1, 0, true}, 0, 1, 0, -10},
      {"mirrored: X+ still left", {0.1, 0, true}, 1, 0, -10, 0},
      {"turned 90: X+ moves it up", {0.1, 90, false}, 1, 0, 0, -10},
  };
  // Compares with both the table and the local ShiftForMove, so the two agree on signs and axes.
  for (const auto& row : rows) {
    const ContentShift s = ContentShiftForMove(row.model, row.mx, row.my);
    EXPECT_NEAR(row.right, s.right, 1e-9) << row.name;
    EXPECT_NEAR(row.down, s.down, 1e-9) << row.name;
    double right, down;
    ShiftForMove(row.model, row.mx, row.my, &right, &down);
    EXPECT_NEAR(right, s.right, 1e-9) << row.name;
    EXPECT_NEAR(down, s.down, 1e-9) << row.name;
  }
}

// Scales from 0.005 to 0.1 a pixel, rotations -30..30, both mirrorings,
// shifts measured with 0.05 px of noise: the fit within 0.2 % and 0.1 deg.
TEST(VisionCalibration, FitRecoversTheModelFromNoisySamples) {
  const double scales[] = {0.005, 0.0123, 0.02, 0.05, 0.1};
  const double rotations[] = {-30, -8.5, 0, 0.25, 14, 30};
  // A fixed seed makes the noise, and so the outcome, repeat on every run.
  synthetic::Random random(5);
  for (double s : scales)
    for (double r : rotations)
      for (bool mirrored : {false, true}) {
        const PictureModel model = {s, r, mirrored};
        SCOPED_TRACE(testing::Message() << s << " " << r << (mirrored ? " mirrored" : ""));
        const double step = s * 120;  // a quarter of a 480-pixel field
        // Both axes in both directions plus a diagonal: the moves span the plane, so the fit can't
        // refuse them as lying on one line.
        const double moves[][2] = {{step, 0}, {-step, 0}, {0, step}, {0, -step}, {step, -step}};
        std::vector<CalibrationSample> samples;
        for (const auto& m : moves) {
          double right, down;
          ShiftForMove(model, m[0], m[1], &right, &down);
          // Each shift component gets 0.05 px of Gaussian noise, on the same scale as the residual
          // bound below.
          samples.push_back({m[0], m[1], right + 0.05 * random.Gaussian(), down + 0.05 * random.Gaussian()});
        }
        const CalibrationFit fit = FitCalibration(samples.data(), int32_t(samples.size()));
        ASSERT_TRUE(fit.ok) << fit.why;
        // A successful fit leaves its reason empty.
        EXPECT_STREQ("", fit.why);
        EXPECT_EQ(mirrored, fit.mirrored);
        EXPECT_NEAR(1.0, fit.unitsPerPixel / s, 0.002);
        EXPECT_NEAR(r, fit.rotationDeg, 0.1);
        EXPECT_NEAR(1.0, fit.scaleAlongX / s, 0.002);
        EXPECT_NEAR(1.0, fit.scaleAlongY / s, 0.002);
        EXPECT_LT(std::fabs(fit.scaleDifferencePercent), 0.3);
        EXPECT_LT(fit.residualPx, 0.2);
        // Strictly above zero, because the noisy samples don't lie exactly on any fitted model.
        EXPECT_GT(fit.residualPx, 0.0);
      }
}

// Separate scales along X and Y (a machine whose axes disagree, or pixels
// that are not square) show as the difference; the residual grows with it.
TEST(VisionCalibration, ScalesAlongTheAxesApart) {
  const struct {
    double alongX, alongY;
  } rows[] = {{0.02, 0.02}, {0.0202, 0.02}, {0.02, 0.021}};
  for (const auto& row : rows) {
    // X moves come from one model and Y moves from the other, so only the scale along each axis
    // differs between them.
    const PictureModel mx = {row.alongX, 0, false}, my = {row.alongY, 0, false};
    std::vector<CalibrationSample> samples;
    for (double d : {2.4, -2.4}) {
      double right, down;
      ShiftForMove(mx, d, 0, &right, &down);
      samples.push_back({d, 0, right, down});
      ShiftForMove(my, 0, d, &right, &down);
      samples.push_back({0, d, right, down});
    }
    const CalibrationFit fit = FitCalibration(samples.data(), int32_t(samples.size()));
    ASSERT_TRUE(fit.ok);
    EXPECT_NEAR(row.alongX, fit.scaleAlongX, 1e-9);
    EXPECT_NEAR(row.alongY, fit.scaleAlongY, 1e-9);
    // For example, 0.0202 and 0.02 give 100 * 0.0002 / 0.0201, about 0.995 per cent.
    const double percent = 100 * (row.alongX - row.alongY) / ((row.alongX + row.alongY) / 2);
    EXPECT_NEAR(percent, fit.scaleDifferencePercent, 1e-6);
    // Once the two scales differ, no single model meets both axes, so the residual is near zero
    // only in the row where they are equal.
    EXPECT_EQ(row.alongX == row.alongY, fit.residualPx < 1e-9) << fit.residualPx;
  }
}

TEST(VisionCalibration, FitRefusesWhatDecidesNothing) {
  const double nan = std::nan("");
  const struct {
    const char* name;
    std::vector<CalibrationSample> samples;
    const char* why;
  } rows[] = {
      {"no sample", {}, "fewer than two samples"},
      {"one sample", {{1, 0, -10, 0}}, "fewer than two samples"},
      {"moves along X only", {{1, 0, -10, 0}, {-2, 0, 20, 0}}, "the moves lie along one line"},
      {"moves along one diagonal", {{1, 1, -10, 0}, {-2, -2, 20, 0}, {3, 3, -30, 0}}, "the moves lie along one line"},
      {"the picture stood still", {{1, 0, 0, 0}, {0, 1, 0, 0}}, "the picture did not move"},
      {"a shift not finite", {{1, 0, nan, 0}, {0, 1, 0, 10}}, "a sample is not finite"},
      {"a move not finite", {{1, 0, -10, 0}, {0, INFINITY, 0, 10}}, "a sample is not finite"},
  };
  // Each row must fail with its exact reason. The diagonal row shows that three samples on one
  // line are refused just as two are, and the still picture is refused even though its moves span
  // both axes.
  for (const auto& row : rows) {
    const CalibrationFit fit = FitCalibration(row.samples.data(), int32_t(row.samples.size()));
    EXPECT_FALSE(fit.ok) << row.name;
    EXPECT_STREQ(row.why, fit.why) << row.name;
  }
}

TEST(VisionCalibration, StepPlanning) {
  const struct {
    CalibrationSample step;
    double scale;
  } steps[] = {{{0.5, 0, -25, 0}, 0.02}, {{0, -1, 3, -4}, 0.2}, {{1, 1, 0, 0}, 0.0}, {{0, 0, 0, 0}, 0.0}};
  // The scale is the move's length over the shift's. A move of 0.5 over a shift of 25 gives 0.02,
  // a move of 1 over a 3-4-5 shift gives 0.2, and a zero shift gives 0.
  for (const auto& row : steps) EXPECT_NEAR(row.scale, ScaleFromStep(row.step), 1e-12);
  const struct {
    double scale;
    int32_t width, height;
    double fraction, length;
  } plans[] = {{0.02, 640, 480, 0.25, 2.4}, {0.02, 480, 640, 0.25, 2.4}, {0.01, 1920, 1080, 0.5, 5.4},
               {0, 640, 480, 0.25, 0}, {0.02, 0, 480, 0.25, 0}, {0.02, 640, 480, -1, 0}};
  // The step is the scale times the shorter side times the fraction: 0.02 * 480 * 0.25 = 2.4
  // either way round, and 0.01 * 1080 * 0.5 = 5.4. A zero scale, a zero side or a negative
  // fraction gives 0.
  for (const auto& row : plans)
    EXPECT_NEAR(row.length, PlanCalibrationStep(row.scale, row.width, row.height, row.fraction), 1e-12);
}

// The whole chain on rendered frames: small steps for a first scale, the
// planned quarter-field moves measured with the expected shift as guess,
// the fit of them all.
TEST(VisionCalibration, CalibratesFromRenderedFrames) {
  const PictureModel models[] = {{0.02, 12, false}, {0.05, -27, true}};
  // Raised at each render, so every frame carries its own noise.
  uint32_t noiseSeed = 100;
  for (const PictureModel& model : models) {
    SCOPED_TRACE(model.rotationDeg);
    // Renders the 640x480 frame the camera sees with the machine at (x, y) under the true model.
    const auto frameAt = [&](double x, double y) {
      return synthetic::ThroughModel(640, 480, model, x, y, model.unitsPerPixel * 3, 9,
                                     synthetic::Look{80, 1.0, 2, noiseSeed++});
    };
    const synthetic::Frame home = frameAt(0, 0);
    std::vector<CalibrationSample> samples;
    // Before any scale is known, 0.2 keeps the first shifts small: 10 pixels at scale 0.02 and 4
    // at 0.05.
    const double small = 0.2;
    for (int axis = 0; axis < 2; ++axis) {
      const double mx = axis == 0 ? small : 0, my = axis == 1 ? small : 0;
      // Default options, since there is no shift guess yet.
      const ShiftResult r = MeasureShift(home.View(), frameAt(mx, my).View(), ShiftOptions{});
      ASSERT_TRUE(r.found) << r.stage;
      samples.push_back({mx, my, r.dx, r.dy});
    }
    // Two samples along different axes are the fewest the fit accepts.
    const CalibrationFit rough = FitCalibration(samples.data(), 2);
    ASSERT_TRUE(rough.ok) << rough.why;
    // A quarter of the shorter side; for the first model about 0.02 * 480 * 0.25 = 2.4.
    const double step = PlanCalibrationStep(rough.unitsPerPixel, 640, 480, 0.25);
    const PictureModel guessModel = {rough.unitsPerPixel, rough.rotationDeg, rough.mirrored};
    for (const auto& m : {std::pair<double, double>{step, 0}, {-step, 0}, {0, step}, {0, -step}}) {
      // The rough model's expected shift steers MeasureShift's search for these larger moves.
      const ContentShift guess = ContentShiftForMove(guessModel, m.first, m.second);
      ShiftOptions options;
      options.guessRight = guess.right;
      options.guessDown = guess.down;
      const ShiftResult r = MeasureShift(home.View(), frameAt(m.first, m.second).View(), options);
      ASSERT_TRUE(r.found) << r.stage;
      samples.push_back({m.first, m.second, r.dx, r.dy});
    }
    // All six samples, the two small and the four planned, go into the final fit.
    const CalibrationFit fit = FitCalibration(samples.data(), int32_t(samples.size()));
    ASSERT_TRUE(fit.ok) << fit.why;
    EXPECT_EQ(model.mirrored, fit.mirrored);
    EXPECT_NEAR(1.0, fit.unitsPerPixel / model.unitsPerPixel, 0.002);
    EXPECT_NEAR(model.rotationDeg, fit.rotationDeg, 0.1);
    EXPECT_LT(fit.residualPx, 0.2);
  }
}
