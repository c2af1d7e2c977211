#include "camera/measuring_logic.h"

#include <cmath>
#include <cstdio>
#include <cstring>

MachineTarget TargetOfFramePoint(const PictureModel& model, double fx, double fy, double cx, double cy,
                                 double machineX, double machineY) {
  // Right of and above the crosshair's centre.
  const MachineOffset m = FrameToMachine(model, fx - cx, cy - fy);
  return {machineX + m.x, machineY + m.y};
}

bool FormatMachineNumber(char (&text)[MeasureTextSize], double value) {
  if (!std::isfinite(value)) return false;
  const int n = snprintf(text, sizeof text, "%.4f", value);
  if (n < 0 || size_t(n) >= sizeof text) return false;
  // The host's C locale may use a decimal comma.
  for (char* c = text; *c; ++c)
    if (*c == ',') *c = '.';
  return true;
}
