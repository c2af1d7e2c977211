/*
 * Builds the table that ties each persisted field of the settings record to its registry value
 * name, default bytes, registry type and read size, and the index lists that the load, the full
 * save and the partial saves walk. Each row holds the address of a field inside the global record
 * and of a file-local constant, so every pointer stays valid for the whole program. Rows are
 * looked up by SettingId, so the initializer order must follow the enum. SettingSaveSize and
 * TerminateTextSetting handle the single text row, bounding its length on save and forcing a
 * terminator after load.
 */
#include "store/setting_bindings.h"

#include <cstring>
#include <limits>

#include "store/settings.h"

namespace {

// Default objects shared by many rows, e.g. Zero serves most flags and window coordinates. A
// default is copied as loadSize bytes, so each constant's type must match its row: int32_t for
// DwordSize rows, double for DoubleSize rows.
const int32_t Zero = 0;
const int32_t One = 1;
const int32_t Full = 255;
const int32_t DefaultFeedSpeed = 10;
const int32_t DefaultCrosshairGap = 5;
const int32_t DefaultFontHeight = 14;
const double ZeroOffset = 0.0;
// A calibration value nobody measured.
const double NotMeasured = std::numeric_limits<double>::quiet_NaN();
// -1 marks the mirrored flag as not measured, the same value the record holds before the first
// load.
const int32_t NotMeasuredFlag = -1;
// The whole 128-byte buffer is the default, NULs after the name included.
const char DefaultFontFaceName[sizeof WebCamSettings.FontFaceName] = "Arial";

// The byte counts read on load; the static_assert below ties them to the C++ types actually
// stored.
constexpr uint32_t DwordSize = 4;
constexpr uint32_t DoubleSize = 8;
// The whole 128-byte buffer, so the text row loads into and defaults over the full field.
constexpr uint32_t FaceNameSize = sizeof WebCamSettings.FontFaceName;

// Field addresses taken through S stay the same when the record is assigned over, so the table
// never needs rebuilding.
constexpr WebCamSettingsRecord& S = WebCamSettings;

}  // namespace

// Stops the build if int32_t or double ever differ from the sizes the rows declare.
static_assert(sizeof(int32_t) == DwordSize && sizeof(double) == DoubleSize, "registry sizes");

// Indexed by SettingId: a row placed out of enum order would bind a value name to the wrong field.
const SettingBinding SettingBindings[SettingCount] = {
    {"Color value red circle", &Full, &S.CircleRed, SettingTypeDword, DwordSize},
    {"Color value green circle", &Zero, &S.CircleGreen, SettingTypeDword, DwordSize},
    {"Color value blue circle", &Zero, &S.CircleBlue, SettingTypeDword, DwordSize},
    {"Color value red crosshair", &Full, &S.CrosshairRed, SettingTypeDword, DwordSize},
    {"Color value green crosshair", &Zero, &S.CrosshairGreen, SettingTypeDword, DwordSize},
    {"Color value blue crosshair", &Zero, &S.CrosshairBlue, SettingTypeDword, DwordSize},
    {"Offset X", &ZeroOffset, &S.OffsetX, SettingTypeBinary, DoubleSize},
    {"Offset Y", &ZeroOffset, &S.OffsetY, SettingTypeBinary, DoubleSize},
    {"Offset X add", &Zero, &S.OffsetXAdd, SettingTypeDword, DwordSize},
    {"Offset Y add", &Zero, &S.OffsetYAdd, SettingTypeDword, DwordSize},
    {"Show warning", &One, &S.ShowWarning, SettingTypeDword, DwordSize},
    {"F speed", &DefaultFeedSpeed, &S.FeedSpeed, SettingTypeDword, DwordSize},
    {"No system menu bar", &Zero, &S.NoSystemMenuBar, SettingTypeDword, DwordSize},
    {"Size view window relative", &Zero, &S.CrosshairCentered, SettingTypeDword, DwordSize},
    {"Crosshair changeable", &Zero, &S.CrosshairChangeable, SettingTypeDword, DwordSize},
    {"Crosshair broken", &Zero, &S.CrosshairBroken, SettingTypeDword, DwordSize},
    {"Crosshair gap", &DefaultCrosshairGap, &S.CrosshairGap, SettingTypeDword, DwordSize},
    {"Dlg camera left", &Zero, &S.CameraDlgLeft, SettingTypeDword, DwordSize},
    {"Dlg camera top", &Zero, &S.CameraDlgTop, SettingTypeDword, DwordSize},
    {"Dlg camera width", &Zero, &S.CameraDlgWidth, SettingTypeDword, DwordSize},
    {"Dlg camera height", &Zero, &S.CameraDlgHeight, SettingTypeDword, DwordSize},
    {"Wnd view left", &Zero, &S.ViewWndLeft, SettingTypeDword, DwordSize},
    {"Wnd view top", &Zero, &S.ViewWndTop, SettingTypeDword, DwordSize},
    {"Wnd view width", &Zero, &S.ViewWndWidth, SettingTypeDword, DwordSize},
    {"Wnd view height", &Zero, &S.ViewWndHeight, SettingTypeDword, DwordSize},
    {"Show coords", &Zero, &S.ShowCoords, SettingTypeDword, DwordSize},
    {"Show pos of axis X", &Zero, &S.ShowPosX, SettingTypeDword, DwordSize},
    {"Show pos of axis Y", &Zero, &S.ShowPosY, SettingTypeDword, DwordSize},
    {"Show pos of axis Z", &Zero, &S.ShowPosZ, SettingTypeDword, DwordSize},
    {"Show pos of axis A", &Zero, &S.ShowPosA, SettingTypeDword, DwordSize},
    {"Show pos of axis B", &Zero, &S.ShowPosB, SettingTypeDword, DwordSize},
    {"Show pos of axis C", &Zero, &S.ShowPosC, SettingTypeDword, DwordSize},
    {"Font face name", DefaultFontFaceName, S.FontFaceName, SettingTypeString, FaceNameSize},
    {"Font height", &DefaultFontHeight, &S.FontHeight, SettingTypeDword, DwordSize},
    {"Remember window position", &Zero, &S.RememberWindowPos, SettingTypeDword, DwordSize},
    {"Steady picture", &Zero, &S.SteadyPicture, SettingTypeDword, DwordSize},
    {"Picture zoom", &One, &S.PictureZoom, SettingTypeDword, DwordSize},
    {"Picture units per pixel", &NotMeasured, &S.PictureUnitsPerPixel, SettingTypeBinary, DoubleSize},
    {"Picture rotation", &NotMeasured, &S.PictureRotation, SettingTypeBinary, DoubleSize},
    {"Picture mirrored", &NotMeasuredFlag, &S.PictureMirrored, SettingTypeDword, DwordSize},
    {"Picture calibration width", &Zero, &S.PictureCalibrationWidth, SettingTypeDword, DwordSize},
    {"Picture calibration height", &Zero, &S.PictureCalibrationHeight, SettingTypeDword, DwordSize},
};

// The 35 rows outside the optional set; with SettingOptionalOrder, each of the 42 rows is loaded
// exactly once.
const SettingId SettingLoadOrder[SettingLoadCount] = {
    SettingOffsetX,          SettingOffsetY,           SettingOffsetXAdd,          SettingOffsetYAdd,
    SettingShowWarning,      SettingFeedSpeed,         SettingCameraDlgLeft,       SettingCameraDlgTop,
    SettingCameraDlgWidth,   SettingCameraDlgHeight,   SettingViewWndLeft,         SettingViewWndTop,
    SettingViewWndWidth,     SettingViewWndHeight,     SettingCrosshairCentered,   SettingShowCoords,
    SettingShowPosX,         SettingShowPosY,          SettingShowPosZ,            SettingShowPosA,
    SettingShowPosB,         SettingShowPosC,          SettingFontFaceName,        SettingFontHeight,
    SettingNoSystemMenuBar,  SettingRememberWindowPos, SettingCircleRed,           SettingCircleGreen,
    SettingCircleBlue,       SettingCrosshairRed,      SettingCrosshairGreen,      SettingCrosshairBlue,
    SettingCrosshairChangeable, SettingCrosshairBroken, SettingCrosshairGap,
};

// The load list's rows minus the six colour rows, which CircleColourOrder and CrosshairColourOrder
// save; the sequence differs from the load order, e.g. the integer offset adds come before OffsetX
// and OffsetY.
const SettingId SettingSaveOrder[SettingSaveCount] = {
    SettingOffsetXAdd,       SettingOffsetYAdd,        SettingOffsetX,             SettingOffsetY,
    SettingFeedSpeed,        SettingShowWarning,       SettingCameraDlgLeft,       SettingCameraDlgTop,
    SettingCameraDlgWidth,   SettingCameraDlgHeight,   SettingViewWndLeft,         SettingViewWndTop,
    SettingViewWndWidth,     SettingViewWndHeight,     SettingCrosshairCentered,   SettingShowCoords,
    SettingShowPosX,         SettingShowPosY,          SettingShowPosZ,            SettingShowPosA,
    SettingShowPosB,         SettingShowPosC,          SettingNoSystemMenuBar,     SettingRememberWindowPos,
    SettingCrosshairChangeable, SettingCrosshairBroken, SettingCrosshairGap,       SettingFontFaceName,
    SettingFontHeight,
};

// The seven rows missing from the load list; its last five are the calibration list.
const SettingId SettingOptionalOrder[SettingOptionalCount] = {
    SettingSteadyPicture,           SettingPictureZoom,         SettingPictureUnitsPerPixel, SettingPictureRotation,
    SettingPictureMirrored,         SettingPictureCalibrationWidth, SettingPictureCalibrationHeight};

// The same five rows as the end of SettingOptionalOrder, in the same order.
const SettingId SettingCalibrationOrder[SettingCalibrationCount] = {
    SettingPictureUnitsPerPixel, SettingPictureRotation, SettingPictureMirrored, SettingPictureCalibrationWidth,
    SettingPictureCalibrationHeight};

// Red, green, blue: the argument order of MakeColour.
const SettingId CircleColourOrder[3] = {SettingCircleRed, SettingCircleGreen, SettingCircleBlue};
const SettingId CrosshairColourOrder[3] = {SettingCrosshairRed, SettingCrosshairGreen, SettingCrosshairBlue};

// Needs loadSize of at least 1 on a text row, as the face name row has.
uint32_t SettingSaveSize(const SettingBinding& row) {
  if (row.type != SettingTypeString) return row.loadSize;
  const char* text = static_cast<const char*>(row.field);
  // strnlen stops at loadSize - 1, so the result never exceeds the buffer: "Arial" gives 5 + 1 = 6
  // bytes; a field with no NUL in its first 127 bytes gives 127 + 1 = 128, and the 128th byte
  // written is whatever the field holds there.
  return uint32_t(strnlen(text, row.loadSize - 1)) + 1;
}

void TerminateTextSetting(const SettingBinding& row, uint32_t usedBytes) {
  if (row.type != SettingTypeString || row.loadSize == 0) return;
  char* text = static_cast<char*>(row.field);
  // Ends a text the registry delivered without its own NUL: "Arial" stored as 5 bytes sets
  // text[5]; stored as 6 with its NUL, text[6] is cleared, which changes nothing.
  if (usedBytes < row.loadSize) text[usedBytes] = '\0';
  // Runs even when usedBytes reached loadSize, cutting a full-length value to 127 characters.
  text[row.loadSize - 1] = '\0';
}
