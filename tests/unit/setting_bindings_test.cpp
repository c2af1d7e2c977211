/*
 * Checks the table that binds each stored setting name to a field of the global WebCamSettings
 * record, its registry type, the bytes read on load and its default bytes. It also checks the id
 * lists that fix the order of the whole load, the save, the optional reads and the two colour
 * triples. The second test checks how many bytes a save writes and that a loaded face name is
 * always terminated. Both tests work on the global record itself, so the second one saves and
 * restores what it overwrites.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/setting_bindings.h"
#include "store/settings.h"

namespace {

// What one registry value must be: its field, type, bytes read and default.
struct ExpectedRow {
  const char* name;
  const void* field;
  uint32_t type;
  uint32_t loadSize;
  int32_t intDefault;         // REG_DWORD rows
  const char* textDefault;    // the face name
};

// A reference to the global record. Field addresses in Rows then equal the table's field pointers,
// and writes below change the real settings.
WebCamSettingsRecord& W = WebCamSettings;
// The Windows registry type codes REG_DWORD, REG_BINARY and REG_SZ.
const uint32_t Dw = 4, Bin = 3, Sz = 1;

// Rows must follow SettingId order, since row i is compared with SettingBindings[i]. FontFaceName
// is an array, so it is named without '&'.
const ExpectedRow Rows[] = {
    {"Color value red circle", &W.CircleRed, Dw, 4, 255, nullptr},
    {"Color value green circle", &W.CircleGreen, Dw, 4, 0, nullptr},
    {"Color value blue circle", &W.CircleBlue, Dw, 4, 0, nullptr},
    {"Color value red crosshair", &W.CrosshairRed, Dw, 4, 255, nullptr},
    {"Color value green crosshair", &W.CrosshairGreen, Dw, 4, 0, nullptr},
    {"Color value blue crosshair", &W.CrosshairBlue, Dw, 4, 0, nullptr},
    {"Offset X", &W.OffsetX, Bin, 8, 0, nullptr},
    {"Offset Y", &W.OffsetY, Bin, 8, 0, nullptr},
    {"Offset X add", &W.OffsetXAdd, Dw, 4, 0, nullptr},
    {"Offset Y add", &W.OffsetYAdd, Dw, 4, 0, nullptr},
    {"Show warning", &W.ShowWarning, Dw, 4, 1, nullptr},
    {"F speed", &W.FeedSpeed, Dw, 4, 10, nullptr},
    {"No system menu bar", &W.NoSystemMenuBar, Dw, 4, 0, nullptr},
    {"Size view window relative", &W.CrosshairCentered, Dw, 4, 0, nullptr},
    {"Crosshair changeable", &W.CrosshairChangeable, Dw, 4, 0, nullptr},
    {"Crosshair broken", &W.CrosshairBroken, Dw, 4, 0, nullptr},
    {"Crosshair gap", &W.CrosshairGap, Dw, 4, 5, nullptr},
    {"Dlg camera left", &W.CameraDlgLeft, Dw, 4, 0, nullptr},
    {"Dlg camera top", &W.CameraDlgTop, Dw, 4, 0, nullptr},
    {"Dlg camera width", &W.CameraDlgWidth, Dw, 4, 0, nullptr},
    {"Dlg camera height", &W.CameraDlgHeight, Dw, 4, 0, nullptr},
    {"Wnd view left", &W.ViewWndLeft, Dw, 4, 0, nullptr},
    {"Wnd view top", &W.ViewWndTop, Dw, 4, 0, nullptr},
    {"Wnd view width", &W.ViewWndWidth, Dw, 4, 0, nullptr},
    {"Wnd view height", &W.ViewWndHeight, Dw, 4, 0, nullptr},
    {"Show coords", &W.ShowCoords, Dw, 4, 0, nullptr},
    {"Show pos of axis X", &W.ShowPosX, Dw, 4, 0, nullptr},
    {"Show pos of axis Y", &W.ShowPosY, Dw, 4, 0, nullptr},
    {"Show pos of axis Z", &W.ShowPosZ, Dw, 4, 0, nullptr},
    {"Show pos of axis A", &W.ShowPosA, Dw, 4, 0, nullptr},
    {"Show pos of axis B", &W.ShowPosB, Dw, 4, 0, nullptr},
    {"Show pos of axis C", &W.ShowPosC, Dw, 4, 0, nullptr},
    {"Font face name", W.FontFaceName, Sz, 128, 0, "Arial"},
    {"Font height", &W.FontHeight, Dw, 4, 14, nullptr},
    {"Remember window position", &W.RememberWindowPos, Dw, 4, 0, nullptr},
    {"Steady picture", &W.SteadyPicture, Dw, 4, 0, nullptr},
    {"Picture zoom", &W.PictureZoom, Dw, 4, 1, nullptr},
    {"Picture units per pixel", &W.PictureUnitsPerPixel, Bin, 8, 0, nullptr},
    {"Picture rotation", &W.PictureRotation, Bin, 8, 0, nullptr},
    {"Picture mirrored", &W.PictureMirrored, Dw, 4, -1, nullptr},
    {"Picture calibration width", &W.PictureCalibrationWidth, Dw, 4, 0, nullptr},
    {"Picture calibration height", &W.PictureCalibrationHeight, Dw, 4, 0, nullptr},
};

// 35 names, in an order that differs from the table's. Only the exact sequence passes.
const char* const LoadOrder[] = {
    "Offset X", "Offset Y", "Offset X add", "Offset Y add", "Show warning", "F speed", "Dlg camera left",
    "Dlg camera top", "Dlg camera width", "Dlg camera height", "Wnd view left", "Wnd view top", "Wnd view width",
    "Wnd view height", "Size view window relative", "Show coords", "Show pos of axis X", "Show pos of axis Y",
    "Show pos of axis Z", "Show pos of axis A", "Show pos of axis B", "Show pos of axis C", "Font face name",
    "Font height", "No system menu bar", "Remember window position", "Color value red circle",
    "Color value green circle", "Color value blue circle", "Color value red crosshair",
    "Color value green crosshair", "Color value blue crosshair", "Crosshair changeable", "Crosshair broken",
    "Crosshair gap"};

// 29 names: the six colour values are not among them, and the offsets and feed speed are swapped
// against the load order.
const char* const SaveOrder[] = {
    "Offset X add", "Offset Y add", "Offset X", "Offset Y", "F speed", "Show warning", "Dlg camera left",
    "Dlg camera top", "Dlg camera width", "Dlg camera height", "Wnd view left", "Wnd view top", "Wnd view width",
    "Wnd view height", "Size view window relative", "Show coords", "Show pos of axis X", "Show pos of axis Y",
    "Show pos of axis Z", "Show pos of axis A", "Show pos of axis B", "Show pos of axis C", "No system menu bar",
    "Remember window position", "Crosshair changeable", "Crosshair broken", "Crosshair gap", "Font face name",
    "Font height"};

const char* const CircleOrder[] = {"Color value red circle", "Color value green circle", "Color value blue circle"};
const char* const CrosshairOrder[] = {"Color value red crosshair", "Color value green crosshair",
                                      "Color value blue crosshair"};

// Turns ids into table names, so a mismatch prints readable names instead of numbers.
std::vector<std::string> Names(const SettingId* ids, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(SettingBindings[ids[i]].name);
  return names;
}

// N is taken from the array itself, so the count cannot drift from the list.
template <size_t N>
std::vector<std::string> Names(const char* const (&names)[N]) {
  return std::vector<std::string>(names, names + N);
}

}  // namespace

// Every row of the table, its defaults and the orders of load and saves.
TEST(SettingBindings, TableRowsDefaultsAndOrders) {
  // 42 is the 35 loaded settings plus the 7 optional ones.
  static_assert(sizeof Rows / sizeof Rows[0] == SettingCount, "42 rows");
  ASSERT_EQ(int(SettingCount), 42);
  for (int i = 0; i < SettingCount; ++i) {
    const SettingBinding& row = SettingBindings[i];
    const ExpectedRow& want = Rows[i];
    SCOPED_TRACE(want.name);
    EXPECT_STREQ(row.name, want.name);
    EXPECT_EQ(row.field, want.field);
    EXPECT_EQ(row.type, want.type);
    EXPECT_EQ(row.loadSize, want.loadSize);
    ASSERT_NE(row.defaultValue, nullptr);
    if (want.type == Dw) {
      int32_t value;
      memcpy(&value, row.defaultValue, 4);
      EXPECT_EQ(value, want.intDefault);
    } else if (want.type == Bin && !strncmp(want.name, "Picture ", 8)) {
      double value;
      memcpy(&value, row.defaultValue, 8);
      EXPECT_TRUE(value != value) << "a calibration nobody measured is not a number";
    } else if (want.type == Bin) {
      const unsigned char zero[8] = {};
      EXPECT_EQ(memcmp(row.defaultValue, zero, 8), 0);  // the 8 bytes of 0.0
    } else {
      // "Arial" and NUL bytes to the end of the 128-byte buffer.
      char expected[128] = {};
      // The whole 128-byte default is compared, so any byte after "Arial" other than NUL fails.
      memcpy(expected, want.textDefault, strlen(want.textDefault));
      EXPECT_EQ(memcmp(row.defaultValue, expected, 128), 0);
    }
  }
  EXPECT_EQ(Names(SettingLoadOrder, SettingLoadCount), Names(LoadOrder));
  EXPECT_EQ(Names(SettingSaveOrder, SettingSaveCount), Names(SaveOrder));
  // The 35 values a load creates stay as they were; the two of the composed
  // picture are read only when present and are never part of the whole set.
  const char* const optional[] = {"Steady picture",
                                  "Picture zoom",
                                  "Picture units per pixel",
                                  "Picture rotation",
                                  "Picture mirrored",
                                  "Picture calibration width",
                                  "Picture calibration height"};
  EXPECT_EQ(Names(SettingOptionalOrder, SettingOptionalCount), Names(optional));
  // The optional ids must appear in neither the load order nor the save order.
  for (SettingId id : SettingOptionalOrder) {
    for (SettingId loaded : SettingLoadOrder) EXPECT_NE(loaded, id);
    for (SettingId saved : SettingSaveOrder) EXPECT_NE(saved, id);
  }
  EXPECT_EQ(Names(CircleColourOrder, 3), Names(CircleOrder));
  EXPECT_EQ(Names(CrosshairColourOrder, 3), Names(CrosshairOrder));
}

// A save writes 4 or 8 bytes for numbers and the name plus its NUL; a loaded
// face name always ends inside the field.
TEST(SettingBindings, SaveSizesAndTextTermination) {
  const SettingBinding& face = SettingBindings[SettingFontFaceName];
  char saved[128];
  // The face name is kept here and copied back at the end, so later tests see it unchanged.
  memcpy(saved, W.FontFaceName, sizeof saved);

  struct {
    const char* text;
    uint32_t saveSize;
  } cases[] = {{"", 1}, {"Arial", 6}, {"Courier New", 12}};
  for (auto c : cases) {
    // The 'x' fill after the NUL shows that the save size counts up to the first NUL, plus one for
    // it.
    memset(W.FontFaceName, 'x', sizeof W.FontFaceName);
    strcpy(W.FontFaceName, c.text);
    EXPECT_EQ(SettingSaveSize(face), c.saveSize) << c.text;
  }

  // 128 bytes without a NUL, as a value stored by hand can deliver.
  memset(W.FontFaceName, 'A', sizeof W.FontFaceName);
  // 128 delivered bytes with no NUL: the last one becomes NUL, leaving 127 characters and a save
  // size of 128.
  TerminateTextSetting(face, 128);
  EXPECT_EQ(W.FontFaceName[127], '\0');
  EXPECT_EQ(strlen(W.FontFaceName), 127u);
  EXPECT_EQ(SettingSaveSize(face), 128u);

  // A shorter text without its NUL ends right after the bytes delivered.
  memset(W.FontFaceName, 'B', sizeof W.FontFaceName);
  memcpy(W.FontFaceName, "Tahoma", 6);
  // The NUL goes right after the 6 delivered bytes, ahead of the 'B' fill.
  TerminateTextSetting(face, 6);
  EXPECT_STREQ(W.FontFaceName, "Tahoma");

  // Number rows are left alone.
  W.FeedSpeed = 0x41414141;
  // A number row keeps its bytes even with a delivered size of 0. Save sizes are 4 for REG_DWORD
  // and 8 for binary rows.
  TerminateTextSetting(SettingBindings[SettingFeedSpeed], 0);
  EXPECT_EQ(W.FeedSpeed, 0x41414141);
  EXPECT_EQ(SettingSaveSize(SettingBindings[SettingFeedSpeed]), 4u);
  EXPECT_EQ(SettingSaveSize(SettingBindings[SettingOffsetY]), 8u);

  memcpy(W.FontFaceName, saved, sizeof saved);
  W.FeedSpeed = 0;
}
