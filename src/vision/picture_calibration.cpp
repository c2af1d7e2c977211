/*
 * Sorts stored calibration values into unusable, measured at another frame size, or valid for the
 * current frames, and builds the picture model from them.
 */
#include "vision/picture_calibration.h"

#include <cmath>

CalibrationState JudgeCalibration(const StoredCalibration& s, int32_t frameWidth, int32_t frameHeight) {
  const bool usable = std::isfinite(s.unitsPerPixel) && s.unitsPerPixel > 0.0 && std::isfinite(s.rotationDeg) &&
                      (s.mirrored == 0 || s.mirrored == 1) && s.width > 0 && s.height > 0;
  if (!usable) return CalibrationState::None;
  // Usability is checked first, so unusable values report None even at another frame size.
  if (s.width != frameWidth || s.height != frameHeight) return CalibrationState::OtherFormat;
  return CalibrationState::Valid;
}

PictureModel ModelOf(const StoredCalibration& s) { return {s.unitsPerPixel, s.rotationDeg, s.mirrored == 1}; }

