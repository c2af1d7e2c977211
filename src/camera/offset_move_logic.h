// Pure parts of the offset move: the target of each axis and the text of
// its G-code line. A line goes to the machine whole or not at all: a target
// that is not a finite number, or a line that does not fit its buffer, is
// refused instead of being sent cut or as "nan"/"inf".
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t GCodeLineSize = 128;

enum class MoveLineCheck { Ok, NotFinite, TooLong };

// The current position moved by the stored offset, added or subtracted.
double OffsetTarget(double position, double offset, bool add);

// "F%d G0 X%.4f" (axis 'X') or "F%d G0 Y%.4f" (axis 'Y'), always with a
// point as the decimal mark whatever the C locale says. On a refusal the
// line is left empty.
MoveLineCheck FormatMoveLine(char (&line)[GCodeLineSize], int32_t feedSpeed, char axis, double target);

// Both lines of a move, checked together before either goes out.
struct MovePlan {
  MoveLineCheck check;  // the first refusal, or Ok
  char xLine[GCodeLineSize];
  char yLine[GCodeLineSize];
};
MovePlan PlanOffsetMove(int32_t feedSpeed, double x, double y);
