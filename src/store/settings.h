// WebCamSettings: the one settings record of the plug-in. The persisted
// fields are zero until the first LoadSettings (post-initialisation), then
// hold what the registry has, or their defaults. The runtime fields at the
// end live only in memory and keep their values for the life of the process.
#pragma once
#include <cstdint>

#include "vision/picture_calibration.h"

struct OverlayRect {
  int32_t left, top, right, bottom;
};

struct WebCamSettingsRecord {
  // persisted
  int32_t CircleRed, CircleGreen, CircleBlue;
  int32_t CrosshairRed, CrosshairGreen, CrosshairBlue;
  double OffsetX, OffsetY;
  int32_t OffsetXAdd, OffsetYAdd;
  int32_t ShowWarning;
  int32_t FeedSpeed;
  int32_t NoSystemMenuBar;
  // Stored as "Size view window relative" and shown as "Crosshair centered":
  // the overlay is centred in the window area (the smaller of the capture
  // and camera windows' client areas) instead of on the picture.
  int32_t CrosshairCentered;
  int32_t CrosshairChangeable;
  int32_t CrosshairBroken;
  int32_t CrosshairGap;
  int32_t CameraDlgLeft, CameraDlgTop, CameraDlgWidth, CameraDlgHeight;
  int32_t ViewWndLeft, ViewWndTop, ViewWndWidth, ViewWndHeight;
  int32_t ShowCoords;
  int32_t ShowPosX, ShowPosY, ShowPosZ, ShowPosA, ShowPosB, ShowPosC;
  char FontFaceName[128];
  int32_t FontHeight;
  int32_t RememberWindowPos;
  // Stored only once the operator changes them (a missing value reads as 0
  // and 1): the picture composed off-screen before it is shown, and its
  // magnification around the crosshair (1, 2 or 4; anything else is 1).
  int32_t SteadyPicture;
  int32_t PictureZoom;
  // The picture's calibration, stored whole when the operator accepts a
  // measured one: machine units per frame pixel, rotation in degrees,
  // mirrored (0 or 1), and the video format it was measured at. A missing
  // value reads as "not measured" (NaN, -1 or 0): no calibration.
  double PictureUnitsPerPixel;
  double PictureRotation;
  int32_t PictureMirrored;
  int32_t PictureCalibrationWidth;
  int32_t PictureCalibrationHeight;

  // runtime only
  int32_t CircleSize;        // pixels, circle diameter
  int32_t CrosshairAngle;    // tenths of a degree
  float CrosshairAngleDeg;   // degrees; 0.0 until the angle is first changed
  int32_t RefreshTicks;      // the refresh period: host Update calls per overlay refresh
  OverlayRect PictureRect;   // 0,0,width,height of the current video format
};

extern WebCamSettingsRecord WebCamSettings;

// The picture's calibration as stored in the record.
StoredCalibration StoredPictureCalibration();

// A new session in a library that stayed loaded: every field as the library
// loads it, but PictureRect, which is replaced only under the painter's lock
// (SetPictureRect).
void ResetSettingsRecord();

// A colour value (red in bits 0-7, green 8-15, blue 16-23) from the low byte
// of each component; stored components above 255 are used as they are.
uint32_t MakeColour(int32_t red, int32_t green, int32_t blue);
