/*
 * Pure decisions of the picture calibration run: the larger step's length, verdicts on each
 * measured shift and on the final fit, whether the small and large steps agree, where a frame's
 * content is expected after a step, the checked move lines of a leg, and box numbers written with
 * a decimal point. The functions share no state. Most turn non-finite or zero input into 0, false,
 * {0, 0} or a refusal instead of passing it on.
 */
#include "camera/calibration_run_logic.h"

#include <cmath>
#include <cstdio>
#include <cstring>

double LargeCalibrationStep(double firstScale, int32_t frameWidth, int32_t frameHeight) {
  const double step = PlanCalibrationStep(firstScale, frameWidth, frameHeight, CalibrationFieldFraction);
  // `!(step > 0)` also catches NaN, so a zero, negative or NaN plan gives 0. A finite step is
  // capped, so a planned 14 becomes 10.
  if (!(step > 0) || !std::isfinite(step)) return 0.0;
  return step < CalibrationMaxTravel ? step : CalibrationMaxTravel;
}

CalibrationRefusal JudgeStepShift(const ShiftResult& shift) {
  if (!shift.found) {
    // A null stage is read as empty and so ends as NotFollowing, not NoTexture.
    const char* stage = shift.stage ? shift.stage : "";
    // A flat picture, or frames too small to hold a window: nothing to measure.
    if (!strcmp(stage, "texture") || !strcmp(stage, "window") || !strcmp(stage, "input"))
      return CalibrationRefusal::NoTexture;
    return CalibrationRefusal::NotFollowing;
  }
  if (!std::isfinite(shift.dx) || !std::isfinite(shift.dy)) return CalibrationRefusal::NotFollowing;
  // A shift of (0.3, 0.3) has length 0.42, which is below 0.5, so the machine counts as not having
  // moved.
  if (std::hypot(shift.dx, shift.dy) < CalibrationMinShiftPx) return CalibrationRefusal::MachineDidNotMove;
  return CalibrationRefusal::None;
}

bool StepsAgree(const CalibrationSample& small, const CalibrationSample& large) {
  const double smallDistance = std::hypot(small.machineDx, small.machineDy);
  const double largeDistance = std::hypot(large.machineDx, large.machineDy);
  if (!(smallDistance > 0) || !(largeDistance > 0) || !std::isfinite(smallDistance) ||
      !std::isfinite(largeDistance) || !std::isfinite(small.shiftRight) || !std::isfinite(small.shiftDown) ||
      !std::isfinite(large.shiftRight) || !std::isfinite(large.shiftDown))
    return false;
  // Worked example: small distance 0.2 and large distance 2.0 give a ratio of 0.1. A large shift
  // of (40, 0) predicts (4, 0). The bound is 0.5 + 4 × 5 / 100 = 0.7, and a small shift of (4.5,
  // 0.3) is off by 0.58, so the steps agree.
  const double ratio = smallDistance / largeDistance;
  const double right = large.shiftRight * ratio, down = large.shiftDown * ratio;
  const double predicted = std::hypot(right, down);
  // A large step with no shift predicts nothing to compare against.
  if (!(predicted > 0)) return false;
  const double off = std::hypot(small.shiftRight - right, small.shiftDown - down);
  return off <= CalibrationSmallStepTolerancePx + predicted * CalibrationStepAgreementPercent / 100.0;
}

bool MachineAtTarget(double x, double y, double targetX, double targetY) {
  return std::fabs(x - targetX) <= CalibrationPositionTolerance &&
         std::fabs(y - targetY) <= CalibrationPositionTolerance;
}

CalibrationRefusal JudgeCalibrationFit(const CalibrationFit& fit) {
  if (!fit.ok || !std::isfinite(fit.residualPx) || fit.residualPx > CalibrationMaxResidualPx)
    return CalibrationRefusal::NotFollowing;
  if (!std::isfinite(fit.scaleDifferencePercent) ||
      std::fabs(fit.scaleDifferencePercent) > CalibrationMaxScaleDifferencePercent)
    return CalibrationRefusal::ScalesDiffer;
  return CalibrationRefusal::None;
}

ShiftGuess GuessForStep(double smallStep, double smallRight, double smallDown, double step) {
  if (!(std::fabs(smallStep) > 0) || !std::isfinite(smallStep) || !std::isfinite(step)) return {0.0, 0.0};
  // A small step of 0.2 that shifted (3, -1) gives k = 10 for a step of 2, so the guess is (30,
  // -10).
  const double k = step / smallStep;
  const ShiftGuess guess = {smallRight * k, smallDown * k};
  if (!std::isfinite(guess.right) || !std::isfinite(guess.down)) return {0.0, 0.0};
  return guess;
}

// Every line is formatted before the leg is returned. The first refusal yields a zeroed leg with
// count 0 and only `check` set, so no partial leg goes out. `axes[i]` names each target's axis,
// and `count` must not exceed the two slots of `lines`.
static LegLines Lines(int32_t feedSpeed, const char* axes, const double* targets, int32_t count) {
  LegLines leg = {};
  leg.check = MoveLineCheck::Ok;
  for (int32_t i = 0; i < count; ++i) {
    const MoveLineCheck check = FormatMoveLine(leg.lines[i], feedSpeed, axes[i], targets[i]);
    if (check != MoveLineCheck::Ok) {
      LegLines refused = {};
      refused.check = check;
      return refused;
    }
  }
  leg.count = count;
  return leg;
}

LegLines LinesForX(int32_t feedSpeed, double x) { return Lines(feedSpeed, "X", &x, 1); }
LegLines LinesForY(int32_t feedSpeed, double y) { return Lines(feedSpeed, "Y", &y, 1); }
LegLines LinesForXY(int32_t feedSpeed, double x, double y) {
  const double targets[2] = {x, y};
  return Lines(feedSpeed, "XY", targets, 2);
}

bool FormatCalibrationNumber(char (&text)[CalibrationNumberSize], double value, int32_t decimals) {
  // Cleared first, so each false return leaves an empty string.
  text[0] = '\0';
  if (!std::isfinite(value) || decimals < 0 || decimals > 9) return false;
  const int n = snprintf(text, sizeof text, "%.*f", int(decimals), value);
  // A negative result or a result of at least the buffer size means an error or truncation.
  if (n < 0 || size_t(n) >= sizeof text) {
    text[0] = '\0';
    return false;
  }
  // The host's C locale may use a decimal comma.
  for (char* c = text; *c; ++c)
    if (*c == ',') *c = '.';
  return true;
}
