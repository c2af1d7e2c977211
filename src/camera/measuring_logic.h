// The picture as a measuring instrument, its pure part: where a point of
// the picture lies on the machine, and the numbers of "Move here".
#pragma once
#include <cstddef>
#include <cstdint>

#include "vision/calibration.h"
#include "vision/picture_calibration.h"


// A point of the frame (continuous frame coordinates: pixel x covers
// [x, x+1), y counts down) against the crosshair's centre (cx, cy, the same
// coordinates): the machine position that brings it under the crosshair,
// from the machine's position now.
struct MachineTarget {
  double x, y;
};
MachineTarget TargetOfFramePoint(const PictureModel& model, double fx, double fy, double cx, double cy,
                                 double machineX, double machineY);

// "X 12.3456, Y -7.0000" style numbers for the question: four decimals, a
// point as the decimal mark whatever the C locale says. False when a number
// is not finite or the text would not fit.
constexpr size_t MeasureTextSize = 128;
bool FormatMachineNumber(char (&text)[MeasureTextSize], double value);
