/*
 * Table-driven checks of the overlay dialog's input helpers: how a trackbar reacts to each scroll
 * code, how typed number text is recognised, normalised and turned into tenths or clamped
 * integers, how each entry field judges its text, which value a field commits, and how a
 * common-dialog error code becomes a message. Several helpers rewrite the caller's EntryTextSize
 * buffer in place. So the tests copy each text into a fresh buffer and compare the text afterwards
 * as well as the result.
 */
#include "camera/overlay_control_logic.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

// Thumb tracking takes the 16-bit position unchecked, even 65535 on Angle. Page steps move by one
// and stop at the bar's range: 0 to 1000 for CircleSize, 0 to 1800 for Angle, 1 to 10 for
// RefreshTicks. setThumb is expected only when a page step changed the value: 999 gives 1000 and
// true, while 1000 stays 1000 and gives false.
TEST(OverlayControlLogic, TrackbarSteps) {
  using B = OverlayTrackbar;
  struct {
    B bar;
    int code;
    uint16_t position;
    int32_t value;
    bool handled;
    int32_t newValue;
    bool setThumb;
  } cases[] = {
      // thumb tracking takes the position, unsigned 16 bits
      {B::CircleSize, ScrollThumbTrack, 123, 50, true, 123, false},
      {B::Angle, ScrollThumbTrack, 455, 1800, true, 455, false},
      {B::RefreshTicks, ScrollThumbTrack, 3, 1, true, 3, false},
      {B::Angle, ScrollThumbTrack, 65535, 0, true, 65535, false},
      // page down: exactly one up
      // page down: exactly one up, never past the top of the trackbar's range
      {B::CircleSize, ScrollPageDown, 0, 10, true, 11, true},
      {B::CircleSize, ScrollPageDown, 0, 999, true, 1000, true},
      {B::CircleSize, ScrollPageDown, 0, 1000, true, 1000, false},
      {B::Angle, ScrollPageDown, 0, 1799, true, 1800, true},
      {B::Angle, ScrollPageDown, 0, 1800, true, 1800, false},
      {B::RefreshTicks, ScrollPageDown, 0, 9, true, 10, true},
      {B::RefreshTicks, ScrollPageDown, 0, 10, true, 10, false},
      {B::RefreshTicks, ScrollPageDown, 0, 11, true, 11, false},  // above the range: no further
      {B::CircleSize, ScrollPageDown, 0, INT32_MAX, true, INT32_MAX, false},
      // page up: exactly one down
      {B::CircleSize, ScrollPageUp, 0, 10, true, 9, true},
      {B::CircleSize, ScrollPageUp, 0, 1, true, 0, true},
      {B::CircleSize, ScrollPageUp, 0, 0, true, 0, false},
      {B::Angle, ScrollPageUp, 0, 1, true, 0, true},
      {B::Angle, ScrollPageUp, 0, 0, true, 0, false},
      {B::RefreshTicks, ScrollPageUp, 0, 3, true, 2, true},
      {B::RefreshTicks, ScrollPageUp, 0, 1, true, 1, false},
      // every other code is ignored
      {B::CircleSize, 0, 7, 50, false, 50, false},   // line up
      {B::Angle, 1, 7, 900, false, 900, false},      // line down
      {B::RefreshTicks, 4, 7, 1, false, 1, false},          // thumb position
      {B::Angle, 6, 7, 900, false, 900, false},      // top
      {B::Angle, 7, 7, 900, false, 900, false},      // bottom
      {B::CircleSize, 8, 7, 50, false, 50, false},   // end of tracking
  };
  for (auto& c : cases) {
    TrackbarStep s = StepTrackbar(c.bar, c.code, c.position, c.value);
    SCOPED_TRACE(testing::Message() << int(c.bar) << " code " << c.code << " value " << c.value);
    EXPECT_EQ(s.handled, c.handled);
    EXPECT_EQ(s.value, c.newValue);
    EXPECT_EQ(s.setThumb, c.setThumb);
  }
}

// IsNumberText with false accepts digits only; with true it also accepts '.' and ','. The empty
// text passes both. CountDelimiters reports whether at most one delimiter is present. It turns
// every comma into a point even when it reports false, as "1,2.3" becoming "1.2.3" shows.
TEST(OverlayControlLogic, NumberTextAndDelimiters) {
  struct {
    const char* text;
    bool digitsOnly, withDelimiters, oneDelimiter;
    const char* afterCount;
  } cases[] = {
      {"", true, true, true, ""},
      {"123", true, true, true, "123"},
      {"45.5", false, true, true, "45.5"},
      {"45,5", false, true, true, "45.5"},
      {"1.2.3", false, true, false, "1.2.3"},
      {"1,2.3", false, true, false, "1.2.3"},
      {",,", false, true, false, ".."},
      {"12a", false, false, true, "12a"},
      {"-5", false, false, true, "-5"},
      {" 5", false, false, true, " 5"},
      {"12.5mm", false, false, true, "12.5mm"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(IsNumberText(c.text, false), c.digitsOnly) << c.text;
    EXPECT_EQ(IsNumberText(c.text, true), c.withDelimiters) << c.text;
    // Every text in the table is shorter than EntryTextSize, which the strcpy relies on.
    char buffer[EntryTextSize];
    strcpy(buffer, c.text);
    EXPECT_EQ(CountDelimiters(buffer), c.oneDelimiter) << c.text;
    EXPECT_STREQ(buffer, c.afterCount);
  }
}

// ToTenths keeps the whole digits and exactly one decimal digit, cutting rather than rounding:
// "45.57" becomes "455". "45" and "45." gain a "0", ".5" becomes "5" and "" becomes "0". A leading
// zero stays, so "0.0" gives "00".
TEST(OverlayControlLogic, ToTenthsKeepsOneDecimalPlace) {
  struct {
    const char* text;
    const char* tenths;
  } cases[] = {
      {"45", "450"}, {"45.5", "455"}, {"45.57", "455"}, {"45.", "450"},
      {".5", "5"},   {"", "0"},       {"0.0", "00"},    {"180.09", "1800"},
  };
  for (auto& c : cases) {
    char buffer[EntryTextSize];
    strcpy(buffer, c.text);
    EXPECT_TRUE(ToTenths(buffer));
    EXPECT_STREQ(buffer, c.tenths) << c.text;
  }
  // EntryTextSize - 1 nines fill the buffer, so the appended tenths digit has no room and ToTenths
  // must refuse.
  char full[EntryTextSize];
  memset(full, '9', sizeof full - 1);
  full[sizeof full - 1] = '\0';
  EXPECT_FALSE(ToTenths(full));
  EXPECT_EQ(strlen(full), sizeof full - 1);  // nothing written past the buffer
}

// DecimalValue skips leading blanks, takes one sign and stops at the first non-digit. Anything
// beyond the int32_t range is clamped to INT32_MAX or INT32_MIN rather than wrapped.
TEST(OverlayControlLogic, DecimalValueSaturates) {
  struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},   {"12", 12},        {"45.5", 45},  {"  -7x", -7},          {"+3", 3},
      {"abc", 0}, {"2147483647", INT32_MAX}, {"99999999999999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},  {"-99999999999999999999", INT32_MIN},
  };
  for (auto& c : cases) EXPECT_EQ(DecimalValue(c.text), c.value) << c.text;
}

// One text typed into an entry field: the check's verdict, the value taken
// when accepted, and the field's text afterwards (an invalid character is
// cut).
struct EntryCase {
  const char* text;
  EntryCheck check;
  int32_t value;
  const char* after;
};

// The parameter is a reference to an array of exactly EntryTextSize chars, the size every check is
// written for. The value is compared only for Accepted rows. The text is compared on every row,
// which is where a cut character shows.
void ExpectEntryChecks(EntryResult (*check)(char (&)[EntryTextSize]), const std::vector<EntryCase>& cases) {
  for (const EntryCase& c : cases) {
    char buffer[EntryTextSize];
    strcpy(buffer, c.text);
    EntryResult r = check(buffer);
    EXPECT_EQ(r.check, c.check) << c.text;
    if (c.check == EntryCheck::Accepted) {
      EXPECT_EQ(r.value, c.value) << c.text;
    }
    EXPECT_STREQ(buffer, c.after);
  }
}

// Only the final character of a rejected text is removed: "1.5" keeps "1.", not "1". Digits past
// the int32_t range give AboveLimit, never a wrapped small value.
TEST(OverlayControlLogic, CircleSizeEntry) {
  ExpectEntryChecks(CheckCircleSizeEntry,
                    {
                        {"250", EntryCheck::Accepted, 250, "250"},
                        {"", EntryCheck::Accepted, 0, ""},  // an empty field sets 0
                        {"5", EntryCheck::Accepted, 5, "5"},  // no lower bound here
                        {"1000", EntryCheck::Accepted, 1000, "1000"},
                        {"1001", EntryCheck::AboveLimit, 0, "1001"},
                        {"1500", EntryCheck::AboveLimit, 0, "1500"},
                        {"99999999999999", EntryCheck::AboveLimit, 0, "99999999999999"},
                        {"12a", EntryCheck::InvalidCharacter, 0, "12"},
                        {"1.5", EntryCheck::InvalidCharacter, 0, "1."},
                    });
}

// The accepted value is in tenths with a limit of 1800, so "180.1" (1801) fails and extra decimals
// are dropped. "-4" is refused for its sign, yet the cut removes the final '4'.
TEST(OverlayControlLogic, AngleEntry) {
  ExpectEntryChecks(CheckAngleEntry,
                    {
                        {"45", EntryCheck::Accepted, 450, "45"},
                        {"45,5", EntryCheck::Accepted, 455, "45,5"},  // the field keeps its comma
                        {"45.57", EntryCheck::Accepted, 455, "45.57"},
                        {"180", EntryCheck::Accepted, 1800, "180"},
                        {"180.0", EntryCheck::Accepted, 1800, "180.0"},
                        {".5", EntryCheck::Accepted, 5, ".5"},
                        {"", EntryCheck::Accepted, 0, ""},
                        {"181", EntryCheck::AboveLimit, 0, "181"},
                        {"180.1", EntryCheck::AboveLimit, 0, "180.1"},
                        {"1.2.3", EntryCheck::MoreThanOneDelimiter, 0, "1.2.3"},
                        {"1,2,3", EntryCheck::MoreThanOneDelimiter, 0, "1,2,3"},
                        {"4x", EntryCheck::InvalidCharacter, 0, "4"},
                        {"-4", EntryCheck::InvalidCharacter, 0, "-"},
                    });
  // A text that fills the buffer has no room for its tenths: far above 180.
  char full[EntryTextSize];
  // When there is no room for a tenths digit, the check reports AboveLimit rather than accepting a
  // shortened number.
  memset(full, '1', sizeof full - 1);
  full[sizeof full - 1] = '\0';
  EXPECT_EQ(CheckAngleEntry(full).check, EntryCheck::AboveLimit);
}

// CommittedCircleSize raises anything below 10 to 10, including the empty and negative texts, and
// clamps at INT32_MAX. CommittedAngleTenths uses only the whole part ("45.5" gives 450), keeps
// negatives and has no 1800 limit. It clamps at both ends of int32_t, so "99999999999" stays
// INT32_MAX instead of overflowing when multiplied by ten.
TEST(OverlayControlLogic, CommittedValues) {
  struct {
    const char* text;
    int32_t circle, angle;
  } cases[] = {
      {"250", 250, 2500}, {"5", 10, 50},  {"", 10, 0},      {"45.5", 45, 450},
      {"10", 10, 100},    {"-3", 10, -30}, {"3000", 3000, 30000},
      {"99999999999", INT32_MAX, INT32_MAX}, {"-99999999999", 10, INT32_MIN},
  };
  for (auto& c : cases) {
    EXPECT_EQ(CommittedCircleSize(c.text), c.circle) << c.text;
    EXPECT_EQ(CommittedAngleTenths(c.text), c.angle) << c.text;
  }
}

// Codes 1 to 8, 10 and 11 map to a constant name after the caller's prefix and a space. Any other
// code, 9 and 12 included, gives "unknown error nmb:" and the decimal code, so 0xFFFF prints as
// 65535. The expected texts must match character for character.
TEST(OverlayControlLogic, CommonDialogErrorTexts) {
  struct {
    unsigned long code;
    const char* text;
  } cases[] = {
      {1, "Choosecolor CDERR_STRUCTSIZE"},        {2, "Choosecolor CDERR_INITIALIZITATION"},
      {3, "Choosecolor CDERR_NOTEMPLATE"},        {4, "Choosecolor CDERR_NOHINSTANCE"},
      {5, "Choosecolor CDERR_LOADSTRFAILURE"},    {6, "Choosecolor CDERR_FINDRESFAILURE"},
      {7, "Choosecolor CDERR_LOADRESFAILURE"},    {8, "Choosecolor CDERR_LOCKRESFAILURE"},
      {9, "Choosecolor unknown error nmb:9"},     {10, "Choosecolor CDERR_MEMLOCKFAILURE"},
      {11, "Choosecolor CDERR_NOHOOK"},           {12, "Choosecolor unknown error nmb:12"},
      {0xFFFF, "Choosecolor unknown error nmb:65535"},
  };
  for (auto& c : cases) {
    char text[EntryTextSize];
    FormatCommonDialogError(text, "Choosecolor", c.code);
    EXPECT_STREQ(text, c.text);
  }
}
