// How the persisted fields of WebCamSettings map to registry values: one row
// per field (value name, default, field, registry type, bytes read), and the
// orders in which a load and the saves walk the rows. Built once at library
// load, constant afterwards.
#pragma once
#include <cstdint>

// Registry value types, numerically equal to REG_SZ, REG_BINARY, REG_DWORD.
constexpr uint32_t SettingTypeString = 1;
constexpr uint32_t SettingTypeBinary = 3;
constexpr uint32_t SettingTypeDword = 4;

// The rows, in the order of the fields in the record.
enum SettingId {
  SettingCircleRed,
  SettingCircleGreen,
  SettingCircleBlue,
  SettingCrosshairRed,
  SettingCrosshairGreen,
  SettingCrosshairBlue,
  SettingOffsetX,
  SettingOffsetY,
  SettingOffsetXAdd,
  SettingOffsetYAdd,
  SettingShowWarning,
  SettingFeedSpeed,
  SettingNoSystemMenuBar,
  SettingCrosshairCentered,
  SettingCrosshairChangeable,
  SettingCrosshairBroken,
  SettingCrosshairGap,
  SettingCameraDlgLeft,
  SettingCameraDlgTop,
  SettingCameraDlgWidth,
  SettingCameraDlgHeight,
  SettingViewWndLeft,
  SettingViewWndTop,
  SettingViewWndWidth,
  SettingViewWndHeight,
  SettingShowCoords,
  SettingShowPosX,
  SettingShowPosY,
  SettingShowPosZ,
  SettingShowPosA,
  SettingShowPosB,
  SettingShowPosC,
  SettingFontFaceName,
  SettingFontHeight,
  SettingRememberWindowPos,
  SettingSteadyPicture,
  SettingPictureZoom,
  SettingPictureUnitsPerPixel,
  SettingPictureRotation,
  SettingPictureMirrored,
  SettingPictureCalibrationWidth,
  SettingPictureCalibrationHeight,
  SettingCount
};

struct SettingBinding {
  const char* name;          // registry value name
  const void* defaultValue;  // loadSize bytes written when the value is missing
  void* field;               // the field in WebCamSettings
  uint32_t type;             // SettingTypeDword, SettingTypeBinary or SettingTypeString
  uint32_t loadSize;         // bytes read on load: 4, 8, or the 128 of the face name
};

extern const SettingBinding SettingBindings[SettingCount];

// LoadSettings reads the 35 values it creates when missing in this order.
constexpr int SettingLoadCount = 35;
extern const SettingId SettingLoadOrder[SettingLoadCount];

// SaveSettings writes everything but the six colour components, in this order.
constexpr int SettingSaveCount = 29;
extern const SettingId SettingSaveOrder[SettingSaveCount];

// Values a load reads only when they are there, never creating them (a
// missing one leaves its default in the field), and that are stored one by
// one when the operator changes them; the whole set does not write them.
constexpr int SettingOptionalCount = 7;
// The picture's calibration, stored together.
constexpr int SettingCalibrationCount = 5;
extern const SettingId SettingCalibrationOrder[SettingCalibrationCount];
extern const SettingId SettingOptionalOrder[SettingOptionalCount];

// The colour groups, saved at each change of a colour.
extern const SettingId CircleColourOrder[3];
extern const SettingId CrosshairColourOrder[3];

// Bytes written by a save: 4 or 8 for numbers; for the face name its length
// plus the terminating NUL. The text field must be terminated within its
// loadSize bytes (TerminateTextSetting).
uint32_t SettingSaveSize(const SettingBinding& row);

// Puts a NUL into the last byte of a text field, so that a value stored
// with the field's full size and no terminator still ends inside the field.
// usedBytes: how many bytes the registry delivered; a shorter text is ended
// right after them. Number rows are left alone.
void TerminateTextSetting(const SettingBinding& row, uint32_t usedBytes);
