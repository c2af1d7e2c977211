// Registering the offset: the arithmetic from the spindle's and the
// crosshair's positions, the refusals, and the texts of the menu item and the
// question in the settings dialog's own terms, with a point as decimal mark in
// any locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "camera/offset_registration_logic.h"
#include "settings_dialog/settings_entry.h"
#include "ui/texts.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

std::string Terms(const RegisteredOffset& offset) {
  char text[OffsetTermsSize];
  FormatOffsetTerms(text, offset);
  return text;
}

struct RegistrationCase {
  const char* name;
  MachinePosition spindle, crosshair;
  RegistrationRefusal refusal;
  const char* terms;  // the new offset as the question shows it, when not refused
};

const RegistrationCase registrationCases[] = {
    {"the operator's example", {25, 25}, {22, 27}, RegistrationRefusal::None, "X 3.0000 Add, Y 2.0000 Sub"},
    {"the other signs", {22, 27}, {25, 25}, RegistrationRefusal::None, "X 3.0000 Sub, Y 2.0000 Add"},
    {"zero offsets are added", {12.5, -3}, {12.5, -3}, RegistrationRefusal::None, "X 0.0000 Add, Y 0.0000 Add"},
    {"negative positions", {-10, -5}, {-7.5, -8}, RegistrationRefusal::None, "X 2.5000 Sub, Y 3.0000 Add"},
    {"crossing zero", {-1.25, 0.5}, {1.25, -0.5}, RegistrationRefusal::None, "X 2.5000 Sub, Y 1.0000 Add"},
    {"rounded up at the fourth decimal", {10.12346, 25.00005}, {0, 25}, RegistrationRefusal::None,
     "X 10.1235 Add, Y 0.0001 Add"},
    {"rounded down at the fourth decimal", {10.12344, 0}, {0, 0.00004}, RegistrationRefusal::None,
     "X 10.1234 Add, Y 0.0000 Sub"},
    {"carry through the integer part", {9.99996, 0}, {0, 0}, RegistrationRefusal::None,
     "X 10.0000 Add, Y 0.0000 Add"},
    {"largest that fits the field", {1e120, 0}, {0, 0}, RegistrationRefusal::None, nullptr},
    {"NaN spindle X", {NaN, 25}, {22, 27}, RegistrationRefusal::NotFinite, nullptr},
    {"infinite crosshair Y", {25, 25}, {22, -Inf}, RegistrationRefusal::NotFinite, nullptr},
    {"NaN crosshair X", {25, 25}, {NaN, 27}, RegistrationRefusal::NotFinite, nullptr},
    {"too long for the field in X", {1e121, 0}, {0, 0}, RegistrationRefusal::TooLarge, nullptr},
    {"too long for the field in Y", {0, -5e150}, {0, 0}, RegistrationRefusal::TooLarge, nullptr},
    {"finite positions, infinite difference", {1.7e308, 0}, {-1.7e308, 0}, RegistrationRefusal::TooLarge, nullptr},
};

TEST(OffsetRegistration, OffsetFromSpindleAndCrosshair) {
  for (const RegistrationCase& c : registrationCases) {
    SCOPED_TRACE(c.name);
    OffsetRegistration r = RegisterOffset(c.spindle, c.crosshair);
    ASSERT_EQ(r.refusal, c.refusal);
    if (c.refusal != RegistrationRefusal::None) continue;
    double dx = c.spindle.x - c.crosshair.x, dy = c.spindle.y - c.crosshair.y;
    // What "calc offset" then does from the crosshair brings the spindle
    // onto the feature.
    EXPECT_EQ(c.crosshair.x + (r.offset.xAdd ? r.offset.x : -r.offset.x), c.crosshair.x + dx);
    EXPECT_EQ(c.crosshair.y + (r.offset.yAdd ? r.offset.y : -r.offset.y), c.crosshair.y + dy);
    EXPECT_GE(r.offset.x, 0.0);
    EXPECT_GE(r.offset.y, 0.0);
    if (c.terms) {
      EXPECT_EQ(Terms(r.offset), c.terms);
    }
  }
}

// The field check agrees with the settings dialog's own: an offset that fits
// is shown there with six decimals, one that does not only with an exponent
// (which would read back as another value).
TEST(OffsetRegistration, FieldCheckAgreesWithTheSettingsDialog) {
  static_assert(OffsetFieldSize == SettingsFieldSize, "the settings dialog's field");
  for (double v : {0.0, 3.0, 123456.789, 1e100, 1e120, 9.99e120, 1e121, 5e150, 1.7e308}) {
    SCOPED_TRACE(v);
    char field[SettingsFieldSize];
    FormatOffsetText(field, v);
    bool shownWithSixDecimals = strchr(field, 'e') == nullptr;
    EXPECT_EQ(FitsOffsetField(v), shownWithSixDecimals) << field;
  }
  EXPECT_TRUE(FitsOffsetField(1e120));
  EXPECT_FALSE(FitsOffsetField(1e121));
}

TEST(OffsetRegistration, MachineMustStand) {
  struct Case {
    const char* name;
    MachineState machine;
    RegistrationRefusal refusal;
  } cases[] = {
      {"standing", {true, 7, 7, false}, RegistrationRefusal::None},
      {"standing at negative words", {true, -3, -3, false}, RegistrationRefusal::None},
      {"moving", {true, 7, 8, false}, RegistrationRefusal::MachineMoving},
      {"moving and an offset move pending", {true, 8, 7, true}, RegistrationRefusal::MachineMoving},
      {"offset move waiting for its restore", {true, 7, 7, true}, RegistrationRefusal::OffsetMoveUnderWay},
      {"no host data or DRO callback", {false, 0, 0, false}, RegistrationRefusal::NoMachinePosition},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckMachineStands(c.machine), c.refusal) << c.name;

  EXPECT_EQ(CheckPosition({25, -25}), RegistrationRefusal::None);
  for (MachinePosition p : {MachinePosition{NaN, 0}, {0, NaN}, {Inf, 0}, {0, -Inf}})
    EXPECT_EQ(CheckPosition(p), RegistrationRefusal::NotFinite);
}

TEST(OffsetRegistration, EachRefusalHasItsReason) {
  struct Row {
    RegistrationRefusal why;
    TextId text;
  } rows[] = {
      {RegistrationRefusal::NoMachinePosition, TxtNoMachinePosition},
      {RegistrationRefusal::MachineMoving, TxtMachineMoving},
      {RegistrationRefusal::OffsetMoveUnderWay, TxtOffsetMoveUnderWay},
      {RegistrationRefusal::NoSpindlePosition, TxtNoSpindlePosition},
      {RegistrationRefusal::NotFinite, TxtPositionNotFinite},
      {RegistrationRefusal::TooLarge, TxtOffsetTooLarge},
  };
  for (const Row& r : rows) EXPECT_EQ(RefusalText(r.why), r.text) << int(r.why);
}

TEST(OffsetRegistration, MenuItemTexts) {
  struct Case {
    const char* label;
    bool taken;
    MachinePosition at;
    const char* text;
  } cases[] = {
      {"Take spindle position", false, {0, 0}, "Take spindle position"},
      {"Take spindle position", true, {25, 25}, "Take spindle position (X 25.0000 Y 25.0000)"},
      {"Take spindle position", true, {-0.00004, -12.34567}, "Take spindle position (X -0.0000 Y -12.3457)"},
      {"Spindelposition \xFC" "bernehmen", true, {1.5, 2}, "Spindelposition \xFC" "bernehmen (X 1.5000 Y 2.0000)"},
      // A position too long for four decimals in the item is shown with an
      // exponent, not cut.
      {"Take spindle position", true, {1e200, 3}, "Take spindle position (X 1.0000e+200 Y 3.0000)"},
  };
  for (const Case& c : cases) {
    char text[MenuItemTextSize];
    FormatTakeSpindleItem(text, c.label, c.taken ? &c.at : nullptr);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(OffsetRegistration, QuestionInBothLanguages) {
  RegisteredOffset next = {3, true, 2, false};
  RegisteredOffset replaced = {0, false, 0, false};
  struct Case {
    int language;
    const char* text;
  } cases[] = {
      {0, "Offset auf X 3.0000 Add, Y 2.0000 Sub setzen?\nDies ersetzt den Offset X 0.0000 Sub, Y 0.0000 Sub."},
      {1, "Set the offset to X 3.0000 Add, Y 2.0000 Sub?\nThis replaces the offset X 0.0000 Sub, Y 0.0000 Sub."},
  };
  for (const Case& c : cases) {
    const char* format = TextTable[TxtSetOffsetQuestion][c.language];
    // Exactly two "%s" and no other conversion in either language.
    std::string f = format;
    size_t first = f.find('%'), second = f.find('%', first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(f.substr(first, 2), "%s");
    EXPECT_EQ(f.substr(second, 2), "%s");
    EXPECT_EQ(f.find('%', second + 1), std::string::npos);
    char text[QuestionTextSize];
    FormatSetOffsetQuestion(text, format, next, replaced);
    EXPECT_STREQ(text, c.text);
  }
  // The replaced offset comes from the registry as it is: a negative size, a
  // number not finite, one too long for four decimals.
  char text[QuestionTextSize];
  FormatSetOffsetQuestion(text, "%s | %s", next, {-2.25, true, 1e300, false});
  EXPECT_STREQ(text, "X 3.0000 Add, Y 2.0000 Sub | X -2.2500 Add, Y 1.0000e+300 Sub");
  FormatSetOffsetQuestion(text, "%s | %s", next, {Inf, true, 0, false});
  EXPECT_STREQ(text, "X 3.0000 Add, Y 2.0000 Sub | X inf Add, Y 0.0000 Sub");
}

// A German C locale writes a comma as the decimal mark; the texts keep a point.
TEST(OffsetRegistration, GermanLocaleStillWritesAPoint) {
  std::string saved = setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
      << "the de_DE.UTF-8 locale is built by the native build into its locale folder (LOCPATH)";
  char probe[16];
  snprintf(probe, sizeof probe, "%.1f", 1.5);
  std::string terms = Terms({3.5, true, 2.25, false});
  char item[MenuItemTextSize];
  MachinePosition at = {25.5, -1.75};
  FormatTakeSpindleItem(item, "Take spindle position", &at);
  setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_STREQ(probe, "1,5") << "the locale really uses a comma";
  EXPECT_EQ(terms, "X 3.5000 Add, Y 2.2500 Sub");
  EXPECT_STREQ(item, "Take spindle position (X 25.5000 Y -1.7500)");
}

}  // namespace
