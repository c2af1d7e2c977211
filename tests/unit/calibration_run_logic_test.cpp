/*
 * Checks the pure decisions of a calibration run: how long the large step is, how a measured shift
 * or a fitted calibration is judged, whether a small and a large step agree, when the machine
 * stands at its target, what shift guess a step gives, and how move lines and box numbers are
 * written. Most tests walk a table of rows and compare each against an expected value. Every test
 * includes a non-finite input, and expects it to be turned away as false, zero, an empty text or a
 * refusal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "camera/calibration_run_logic.h"

namespace {
// Shared by every table below to feed values that are no number.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
}  // namespace

// A quarter of the shorter side at the first step's scale, never more than
// the announced distance, nothing for a scale that is no number.
TEST(CalibrationRunLogic, LargeStepIsAQuarterOfTheFieldCappedByTheMaximum) {
  // One case: the first step's scale, the frame size, and the expected step.
  struct Row {
    double scale;
    int32_t width, height;
    double want;
  } rows[] = {
      {0.05, 640, 480, 6.0},    // 0.05 * 480 / 4
      {0.05, 480, 640, 6.0},    // the shorter side
      {0.1, 640, 480, 10.0},    // 12 mm capped
      {1.0, 1920, 1080, 10.0},  // far beyond: capped
      {0.01, 640, 480, 1.2},
      {0.0, 640, 480, 0.0},
      {-0.05, 640, 480, 0.0},
      {NaN, 640, 480, 0.0},
      {Inf, 640, 480, 0.0},
      {0.05, 0, 480, 0.0},
  };
  // The trace prints the row's inputs, so a failing expectation names its row.
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.scale << " " << r.width << "x" << r.height);
    EXPECT_NEAR(LargeCalibrationStep(r.scale, r.width, r.height), r.want, 1e-9);
  }
}

TEST(CalibrationRunLogic, StepShiftNamesTheReason) {
  struct Row {
    ShiftResult shift;
    CalibrationRefusal want;
  } rows[] = {
      {{true, 4.0, 0.5, 0.8, 0.1, 256, "measured"}, CalibrationRefusal::None},
      {{true, 0.3, 0.2, 0.9, 0.1, 256, "measured"}, CalibrationRefusal::MachineDidNotMove},
      {{true, 0.0, 0.0, 1.0, 0.1, 256, "measured"}, CalibrationRefusal::MachineDidNotMove},
      {{true, NaN, 0.0, 1.0, 0.1, 256, "measured"}, CalibrationRefusal::NotFollowing},
      {{false, 0, 0, 0, 0, 256, "texture"}, CalibrationRefusal::NoTexture},
      {{false, 0, 0, 0, 0, 0, "window"}, CalibrationRefusal::NoTexture},
      {{false, 0, 0, 0, 0, 0, "input"}, CalibrationRefusal::NoTexture},
      {{false, 0, 0, 0, 0, 256, "peak"}, CalibrationRefusal::NotFollowing},
      {{false, 0, 0, 0, 0, 256, "ambiguous"}, CalibrationRefusal::NotFollowing},
      {{false, 0, 0, 0, 0, 256, "range"}, CalibrationRefusal::NotFollowing},
      {{false, 0, 0, 0, 0, 256, "confirm"}, CalibrationRefusal::NotFollowing},
      {{false, 0, 0, 0, 0, 256, nullptr}, CalibrationRefusal::NotFollowing},
  };
  for (const Row& r : rows) {
    // The null stage is printed as a placeholder instead of being streamed as a null pointer.
    SCOPED_TRACE(r.shift.stage ? r.shift.stage : "(null)");
    EXPECT_EQ(JudgeStepShift(r.shift), r.want);
  }
}

// The small step (0.2 mm) against the large one (10 mm, 100 pixels to the
// left): its shift may be off by half a pixel plus 5 %; off in length or
// direction beyond that it did not follow the moves.
TEST(CalibrationRunLogic, SmallAndLargeStepMustAgree) {
  // 10 mm right moved the content 100 pixels left, so the 0.2 mm step predicts -2 px; the
  // tolerance is 0.5 + 0.05 * 2 = 0.6 px.
  const CalibrationSample large = {10.0, 0.0, -100.0, 0.0};
  struct Row {
    double right, down;
    bool agree;
  } rows[] = {
      {-2.0, 0.0, true},     // exactly as predicted
      {-1.78, 0.0, true},    // 0.22 px short: a small shift's measuring error
      {-2.55, 0.0, true},    // 0.55 px: within 0.5 px + 5 % of 2 px
      {-2.65, 0.0, false},   // 0.65 px: beyond
      {-1.0, 0.0, false},    // half as far
      {-2.0, 0.7, false},    // another direction
      {2.0, 0.0, false},     // the other way
      {NaN, 0.0, false},
      {-2.0, Inf, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.right << ", " << row.down);
    // The small step's sample always moves 0.2 mm along X, with the measured shift taken from the
    // row.
    EXPECT_EQ(StepsAgree({0.2, 0.0, row.right, row.down}, large), row.agree);
  }
  // Along Y, turned by 12 degrees: what the large step predicts agrees.
  const double c = std::cos(12.0 * 3.14159265358979 / 180.0), s = std::sin(12.0 * 3.14159265358979 / 180.0);
  // 6 mm along Y gives 120 px in a direction turned 12 degrees; 0.2 mm predicts 4 px along the
  // same direction.
  const CalibrationSample largeY = {0.0, 6.0, -120.0 * s, 120.0 * c};
  EXPECT_TRUE(StepsAgree({0.0, 0.2, -4.0 * s, 4.0 * c}, largeY));
  // The downward part flipped points the shift away from the prediction.
  EXPECT_FALSE(StepsAgree({0.0, 0.2, -4.0 * s, -4.0 * c}, largeY));
  // Steps that went nowhere decide nothing.
  EXPECT_FALSE(StepsAgree({0.0, 0.0, -2.0, 0.0}, large));
  // A large step that moved the content not at all gives no scale to predict with.
  EXPECT_FALSE(StepsAgree({0.2, 0.0, -2.0, 0.0}, {0.0, 0.0, -100.0, 0.0}));
  // A large step that moved the machine not at all gives no scale either.
  EXPECT_FALSE(StepsAgree({0.2, 0.0, -2.0, 0.0}, {10.0, 0.0, 0.0, 0.0}));
}

TEST(CalibrationRunLogic, MachineAtTargetWithinTwoMicrons) {
  EXPECT_TRUE(MachineAtTarget(10.2, -3.0, 10.2, -3.0));
  // 1.5 micrometres off on X lies within the tolerance.
  EXPECT_TRUE(MachineAtTarget(10.2015, -3.0, 10.2, -3.0));
  EXPECT_FALSE(MachineAtTarget(10.0, -3.0, 10.2, -3.0));  // stood still
  // 10 micrometres off on Y lies beyond it.
  EXPECT_FALSE(MachineAtTarget(10.2, -2.99, 10.2, -3.0));
  EXPECT_FALSE(MachineAtTarget(NaN, -3.0, 10.2, -3.0));
}

TEST(CalibrationRunLogic, FitIsJudgedByItsResidualAndTheScalesDifference) {
  CalibrationFit good = {true, 0.05, 12.0, true, 0.05, 0.0501, -0.2, 0.05, ""};
  EXPECT_EQ(JudgeCalibrationFit(good), CalibrationRefusal::None);
  CalibrationFit notOk = good;
  notOk.ok = false;
  EXPECT_EQ(JudgeCalibrationFit(notOk), CalibrationRefusal::NotFollowing);
  CalibrationFit scattered = good;
  scattered.residualPx = 1.5;
  EXPECT_EQ(JudgeCalibrationFit(scattered), CalibrationRefusal::NotFollowing);
  CalibrationFit nanResidual = good;
  nanResidual.residualPx = NaN;
  EXPECT_EQ(JudgeCalibrationFit(nanResidual), CalibrationRefusal::NotFollowing);
  CalibrationFit differ = good;
  // The limit lies between 2 and 2.5 percent; the negative difference shows the sign does not
  // help.
  differ.scaleDifferencePercent = -2.5;
  EXPECT_EQ(JudgeCalibrationFit(differ), CalibrationRefusal::ScalesDiffer);
  differ.scaleDifferencePercent = 2.0;
  EXPECT_EQ(JudgeCalibrationFit(differ), CalibrationRefusal::None);
}

TEST(CalibrationRunLogic, GuessScalesTheSmallStepsShift) {
  // Scaled by 6.0 / 0.2 = 30: -3.9 gives -117 and 0.8 gives 24.
  const ShiftGuess g = GuessForStep(0.2, -3.9, 0.8, 6.0);
  EXPECT_NEAR(g.right, -117.0, 1e-9);
  EXPECT_NEAR(g.down, 24.0, 1e-9);
  const ShiftGuess none = GuessForStep(0.0, -3.9, 0.8, 6.0);
  EXPECT_EQ(none.right, 0.0);
  EXPECT_EQ(none.down, 0.0);
  // A large step that is no number gives no guess.
  const ShiftGuess nan = GuessForStep(0.2, -3.9, 0.8, NaN);
  EXPECT_EQ(nan.right, 0.0);
}

TEST(CalibrationRunLogic, LegLinesAreWholeOrRefused) {
  LegLines x = LinesForX(1200, 10.2);
  ASSERT_EQ(x.check, MoveLineCheck::Ok);
  ASSERT_EQ(x.count, 1);
  // A leg is one feed and rapid move per axis, with four decimals.
  EXPECT_STREQ(x.lines[0], "F1200 G0 X10.2000");
  LegLines y = LinesForY(1200, -3.0);
  ASSERT_EQ(y.count, 1);
  EXPECT_STREQ(y.lines[0], "F1200 G0 Y-3.0000");
  LegLines xy = LinesForXY(500, 1.5, -2.25);
  // A move in both axes is written as two lines, X before Y.
  ASSERT_EQ(xy.count, 2);
  EXPECT_STREQ(xy.lines[0], "F500 G0 X1.5000");
  EXPECT_STREQ(xy.lines[1], "F500 G0 Y-2.2500");
  LegLines nan = LinesForXY(500, 1.5, NaN);
  EXPECT_EQ(nan.check, MoveLineCheck::NotFinite);
  EXPECT_EQ(nan.count, 0);
  LegLines huge = LinesForX(500, 1e300);
  EXPECT_EQ(huge.check, MoveLineCheck::TooLong);
  EXPECT_EQ(huge.count, 0);
}

TEST(CalibrationRunLogic, NumbersForTheBoxes) {
  char text[CalibrationNumberSize];
  ASSERT_TRUE(FormatCalibrationNumber(text, 0.0500123, 6));
  EXPECT_STREQ(text, "0.050012");
  ASSERT_TRUE(FormatCalibrationNumber(text, -12.04, 2));
  EXPECT_STREQ(text, "-12.04");
  EXPECT_FALSE(FormatCalibrationNumber(text, NaN, 2));
  // A refused number leaves the buffer empty instead of holding partial text.
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(FormatCalibrationNumber(text, 1e300, 6));  // would not fit
  EXPECT_STREQ(text, "");
}
