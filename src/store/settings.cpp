#include "store/settings.h"

#include <limits>

// The record as the library loads it.
static const WebCamSettingsRecord LoadedSettings = {
    0, 0, 0, 0, 0, 0,    // colours
    0.0, 0.0, 0, 0,      // offsets
    0, 0, 0, 0, 0, 0, 0, // warning, speed, menu bar, centred, changeable, broken, gap
    0, 0, 0, 0,          // camera window rectangle
    0, 0, 0, 0,          // preview rectangle
    0, 0, 0, 0, 0, 0, 0, // show coords, axes
    {},                  // face name
    0, 0,                // font height, remember position
    0, 1,                // steady picture, picture zoom
    std::numeric_limits<double>::quiet_NaN(),  // the picture's calibration: not measured
    std::numeric_limits<double>::quiet_NaN(),
    -1, 0, 0,
    50,                  // CircleSize
    1800,                // CrosshairAngle
    0.0f,                // CrosshairAngleDeg
    1,                   // RefreshTicks
    {0, 0, 0, 0},        // PictureRect
};

WebCamSettingsRecord WebCamSettings = LoadedSettings;

void ResetSettingsRecord() {
  OverlayRect picture = WebCamSettings.PictureRect;
  WebCamSettings = LoadedSettings;
  WebCamSettings.PictureRect = picture;
}

uint32_t MakeColour(int32_t red, int32_t green, int32_t blue) {
  return (uint32_t(red) & 0xFF) | ((uint32_t(green) & 0xFF) << 8) |
         ((uint32_t(blue) & 0xFF) << 16);
}

StoredCalibration StoredPictureCalibration() {
  const WebCamSettingsRecord& s = WebCamSettings;
  return {s.PictureUnitsPerPixel, s.PictureRotation, s.PictureMirrored, s.PictureCalibrationWidth,
          s.PictureCalibrationHeight};
}
