// Whether the picture's stored calibration holds for the frames the camera
// delivers now: it is valid only for the video format it was measured at.
#pragma once
#include <cstdint>

#include "vision/calibration.h"

// The stored calibration (WebCamSettings' five values) as the window takes
// it for frames of frameWidth x frameHeight.
enum class CalibrationState {
  None,        // not measured, or a value not usable (not finite, no scale, mirrored neither 0 nor 1)
  OtherFormat, // measured at another video format: calibrate again
  Valid,
};
struct StoredCalibration {
  double unitsPerPixel, rotationDeg;
  int32_t mirrored, width, height;
};
CalibrationState JudgeCalibration(const StoredCalibration& stored, int32_t frameWidth, int32_t frameHeight);
PictureModel ModelOf(const StoredCalibration& stored);
