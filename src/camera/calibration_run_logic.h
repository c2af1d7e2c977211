// "Calibrate picture...", its pure part: how far each step of the run goes,
// where the machine stands after each leg, the lines of each leg, what a
// measured shift and the fit say, and the numbers of the boxes.
//
// The run: a still frame at the start (X0, Y0); a small step in X; a frame;
// its shift gives a first scale, from which a larger step in X is planned
// (a quarter of the field, never more than the announced distance); a frame;
// back to X0 and a small step in Y; a frame; the larger step in Y; a frame;
// back to Y0. Each frame is measured against the first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "camera/offset_move_logic.h"
#include "vision/calibration.h"
#include "vision/shift.h"

// The farthest the run moves the machine from where it stands, in machine
// units, whatever the picture's field; the question names it.
constexpr double CalibrationMaxTravel = 10.0;
// The first step along each axis: small enough to stay well inside the
// field of any camera on a mill, large enough to shift the picture by pixels.
constexpr double CalibrationFirstStep = 0.2;
// The larger step shifts the picture by this part of the field.
constexpr double CalibrationFieldFraction = 0.25;
// The small step's shift must lie where the large step's scale puts it,
// within this many pixels plus this part of its length: a shift of a few
// pixels is measured to a tenth of a pixel or two, not to a per cent.
constexpr double CalibrationSmallStepTolerancePx = 0.5;
constexpr double CalibrationStepAgreementPercent = 5.0;
// The model must explain every measured shift within this (RMS, pixels).
constexpr double CalibrationMaxResidualPx = 1.0;
// The scales along X and along Y may differ by no more than this.
constexpr double CalibrationMaxScaleDifferencePercent = 2.0;
// A shift shorter than this did not come from the move.
constexpr double CalibrationMinShiftPx = 0.5;
// A DRO farther than this from the leg's target: the machine did not get there.
constexpr double CalibrationPositionTolerance = 0.002;

enum class CalibrationRefusal {
  None,
  NoTexture,          // the picture has too little texture to measure
  NotFollowing,       // the picture's shift does not follow the move
  MachineDidNotMove,  // no shift, or the DROs not at the target
  ScalesDiffer,       // X and Y scales differ by more than the bound
  LineRefused,        // a line would not fit or a number is not finite
};

// The run's steps in order; each is one leg of the motion sequence.
enum class CalibrationLeg {
  SmallX,   // X0 + small
  LargeX,   // X0 + large
  SmallY,   // back to X0, Y0 + small
  LargeY,   // Y0 + large
  Return,   // back to Y0 (and X0 after a refusal)
};

// The larger step from the first step's scale: a quarter of the field,
// capped by CalibrationMaxTravel; 0 when the scale is no number or none.
double LargeCalibrationStep(double firstScale, int32_t frameWidth, int32_t frameHeight);

// What one measured step says; `shift` is its measurement against the
// first frame.
CalibrationRefusal JudgeStepShift(const ShiftResult& shift);
// The small step's measured shift against the one the large step's
// shift, scaled down to the small step's length, predicts (both steps
// along one axis): a shift off in length or direction did not follow the
// moves.
bool StepsAgree(const CalibrationSample& small, const CalibrationSample& large);
// Whether the machine stands at the leg's target (DROs read after the leg).
bool MachineAtTarget(double x, double y, double targetX, double targetY);
// The whole fit: its own refusal, the residual, the scales' difference.
CalibrationRefusal JudgeCalibrationFit(const CalibrationFit& fit);

// Where the content of the frame after a move of `step` is expected,
// from a small step of `smallStep` that shifted it by (right, down).
struct ShiftGuess {
  double right, down;
};
ShiftGuess GuessForStep(double smallStep, double smallRight, double smallDown, double step);

// The lines of one leg, checked whole before any goes out: one or two
// lines ("F%d G0 X%.4f", "F%d G0 Y%.4f").
struct LegLines {
  MoveLineCheck check;
  int32_t count;
  char lines[2][GCodeLineSize];
};
LegLines LinesForX(int32_t feedSpeed, double x);
LegLines LinesForY(int32_t feedSpeed, double y);
LegLines LinesForXY(int32_t feedSpeed, double x, double y);

// A number of the boxes with `decimals` decimals and a decimal point
// whatever the C locale says. False when not finite or too long.
constexpr size_t CalibrationNumberSize = 32;
bool FormatCalibrationNumber(char (&text)[CalibrationNumberSize], double value, int32_t decimals);
