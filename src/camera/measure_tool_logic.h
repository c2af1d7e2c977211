// "Measure", its pure part: the two points the operator clicks, the
// distance and direction between them on the machine, and the label the
// picture shows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "camera/measuring_logic.h"
#include "vision/calibration.h"

// A continuous frame point (pixel x covers [x, x+1), y counts down).
struct FramePoint {
  double x, y;
};

// The points set so far: none, A, or A and B.
struct MeasureClicks {
  int32_t count;  // 0, 1 or 2
  FramePoint a, b;
};

// A click at `at`: the first sets A, the second B, a third starts over
// with A at the click.
MeasureClicks NextMeasureClick(const MeasureClicks& now, FramePoint at);

// B - A on the machine: its length in machine units and its angle against
// the machine's X axis in degrees, counter-clockwise (Y up), in (-180, 180].
struct Measurement {
  double length, angleDeg;
};
Measurement MeasureBetween(const PictureModel& model, FramePoint a, FramePoint b);

// The label from the text table's pattern (two %s: the length with four
// decimals, the angle with two), a point as the decimal mark whatever the
// C locale says. False when a number is not finite or the text would not
// fit (the text is then empty).
bool FormatMeasureLabel(char (&text)[MeasureTextSize], const char* pattern, const Measurement& m);
