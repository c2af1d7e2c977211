#include "camera/measure_tool_logic.h"

#include <cmath>
#include <cstdio>

MeasureClicks NextMeasureClick(const MeasureClicks& now, FramePoint at) {
  if (now.count == 1) return {2, now.a, at};
  return {1, at, at};
}

Measurement MeasureBetween(const PictureModel& model, FramePoint a, FramePoint b) {
  // The model is linear: the offset between two points is the model of
  // their frame offset (right, up).
  const MachineOffset m = FrameToMachine(model, b.x - a.x, a.y - b.y);
  const double length = std::hypot(m.x, m.y);
  double angle = length > 0.0 ? std::atan2(m.y, m.x) * 180.0 / 3.14159265358979323846 : 0.0;
  if (angle <= -180.0) angle += 360.0;
  return {length, angle};
}

namespace {
bool FormatDecimals(char (&text)[MeasureTextSize], double value, int decimals) {
  if (!std::isfinite(value)) return false;
  const int n = snprintf(text, sizeof text, "%.*f", decimals, value);
  if (n < 0 || size_t(n) >= sizeof text) return false;
  // The host's C locale may use a decimal comma.
  for (char* c = text; *c; ++c)
    if (*c == ',') *c = '.';
  return true;
}
}  // namespace

bool FormatMeasureLabel(char (&text)[MeasureTextSize], const char* pattern, const Measurement& m) {
  text[0] = '\0';
  char length[MeasureTextSize], angle[MeasureTextSize];
  if (!FormatDecimals(length, m.length, 4) || !FormatDecimals(angle, m.angleDeg, 2)) return false;
  const int n = snprintf(text, sizeof text, pattern, length, angle);
  if (n < 0 || size_t(n) >= sizeof text) {
    text[0] = '\0';
    return false;
  }
  return true;
}
