#include "camera/offset_move_logic.h"

#include <cmath>
#include <cstdio>
#include <cstring>

double OffsetTarget(double position, double offset, bool add) { return add ? position + offset : position - offset; }

// The C library writes the decimal mark of the current locale (a comma in a
// German one, possibly more than one byte). "%.4f" always ends in the mark
// and four digits, so whatever stands between the integer digits and those
// four is the mark, and becomes a point.
static bool UsePointAsDecimalMark(char* text) {
  size_t length = strlen(text);
  if (length < 6) return false;
  char* fraction = text + length - 4;
  char* mark = fraction;
  while (mark > text && !(mark[-1] >= '0' && mark[-1] <= '9')) --mark;
  if (mark == fraction) return false;
  *mark = '.';
  memmove(mark + 1, fraction, 5);  // four digits and the terminator
  return true;
}

MoveLineCheck FormatMoveLine(char (&line)[GCodeLineSize], int32_t feedSpeed, char axis, double target) {
  line[0] = '\0';
  if (!std::isfinite(target)) return MoveLineCheck::NotFinite;
  char format[] = "F%d G0 ?%.4f";
  *strchr(format, '?') = axis;
  // Formatted into a larger buffer first, so that a line that would not fit
  // is seen whole and refused, never cut.
  char wide[GCodeLineSize * 4];
  int length = snprintf(wide, sizeof wide, format, int(feedSpeed), target);
  if (length < 0 || size_t(length) >= sizeof wide) return MoveLineCheck::TooLong;
  if (!UsePointAsDecimalMark(wide)) return MoveLineCheck::NotFinite;
  if (strlen(wide) >= GCodeLineSize) return MoveLineCheck::TooLong;
  memcpy(line, wide, strlen(wide) + 1);
  return MoveLineCheck::Ok;
}

MovePlan PlanOffsetMove(int32_t feedSpeed, double x, double y) {
  MovePlan plan;
  plan.check = FormatMoveLine(plan.xLine, feedSpeed, 'X', x);
  MoveLineCheck yCheck = FormatMoveLine(plan.yLine, feedSpeed, 'Y', y);
  if (plan.check == MoveLineCheck::Ok) plan.check = yCheck;
  return plan;
}
