/*
 * Builds the offset move's G-code: each axis target becomes one rapid line whose length is
 * checked, and PlanOffsetMove formats both lines and keeps the X line's refusal ahead of the Y
 * line's.
 */
#include "camera/offset_move_logic.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "camera/overlay_control_logic.h"

// Position 10 with offset 3 gives 13 when added and 7 when subtracted.
double OffsetTarget(double position, double offset, bool add) { return add ? position + offset : position - offset; }

MoveLineCheck FormatMoveLine(char (&line)[GCodeLineSize], int32_t feedSpeed, char axis, double target) {
  // Emptied first, so every refusal below leaves the line empty.
  line[0] = '\0';
  if (!std::isfinite(target)) return MoveLineCheck::NotFinite;
  char format[] = "F%d G0 ?%.4f";
  *strchr(format, '?') = axis;
  // Formatted into a larger buffer first, so that a line that would not fit
  // is seen whole and refused, never cut.
  char wide[GCodeLineSize * 4];
  // For feed 500 and target 12.5 on X this gives "F500 G0 X12.5000".
  int length = snprintf(wide, sizeof wide, format, int(feedSpeed), target);
  if (length < 0 || size_t(length) >= sizeof wide) return MoveLineCheck::TooLong;
  UsePointAsDecimalMark(wide);
  // Checked again after the mark is replaced, since a mark of several bytes shrinks to one.
  if (strlen(wide) >= GCodeLineSize) return MoveLineCheck::TooLong;
  memcpy(line, wide, strlen(wide) + 1);
  return MoveLineCheck::Ok;
}

MovePlan PlanOffsetMove(int32_t feedSpeed, double x, double y) {
  MovePlan plan;
  plan.check = FormatMoveLine(plan.xLine, feedSpeed, 'X', x);
  // The Y line is always formatted, even after an X refusal.
  MoveLineCheck yCheck = FormatMoveLine(plan.yLine, feedSpeed, 'Y', y);
  if (plan.check == MoveLineCheck::Ok) plan.check = yCheck;
  return plan;
}
