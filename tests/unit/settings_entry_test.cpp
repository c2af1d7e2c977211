/*
 * Tests the settings dialog's entry checks and its field formatting through tables of cases.
 * CheckSettingsEntries takes the texts of the X and Y offsets, the gap and the speed, and returns
 * one result: a verdict, whether the gap was read, and the values it parsed. The offsets'
 * delimiter check comes first, since a refusal there leaves the gap unread, while a refused speed
 * still reports the gap. The second test formats an offset and whole numbers into buffers of the
 * field's size, and reads the offset text back.
 */
#include "settings_dialog/settings_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using C = SettingsEntryCheck;

// A text of 200 characters whose first 127 are kept.
const std::string LongOffset = std::string(126, '0') + "7" + ".5.5" + std::string(69, '9');
// Cut at 127 characters, this keeps 125 zeros and "10", so the speed is 10, the lowest accepted.
// The same cut keeps 126 zeros and a 7 of LongOffset, and drops its ".5.5", whose second point
// would otherwise be refused.
const std::string LongSpeed = std::string(125, '0') + "10" + std::string(73, '0');
// Cut at 127 characters, this keeps 120 blanks and "+000012", so the gap reads as 12; the "345"
// that would make it 12345 lies past the cut.
const std::string LongGap = std::string(120, ' ') + "+000012" + "345" + std::string(70, '6');

// OK's checks: the texts of the two offsets, the gap and the speed, and what
// comes out.
TEST(SettingsEntry, OkChecksTheFieldsInOrder) {
  // The first four texts are the inputs and the rest are expectations; refused rows fill the
  // values they don't need with zeros, which the loop never compares.
  struct {
    const char* name;
    std::string x, y, gap, speed;
    C check;
    bool gapRead;
    int32_t gap_;
    double offsetX, offsetY;
    int32_t speed_;
  } cases[] = {
      {"comma as decimal mark", "1,5", "0", "5", "100", C::Accepted, true, 5, 1.5, 0.0, 100},
      {"point as decimal mark", "0", "1.25", "5", "100", C::Accepted, true, 5, 0.0, 1.25, 100},
      {"negative offset", "-2.25", "-0,5", "5", "100", C::Accepted, true, 5, -2.25, -0.5, 100},
      {"unit after the number", "12.5mm", "3mm", "5", "100", C::Accepted, true, 5, 12.5, 3.0, 100},
      {"no leading number", "abc", "mm12", "5", "100", C::Accepted, true, 5, 0.0, 0.0, 100},
      {"empty offsets", "", " ", "5", "100", C::Accepted, true, 5, 0.0, 0.0, 100},
      {"blanks and a plus sign", "  +4.5", "\t.5", "5", "100", C::Accepted, true, 5, 4.5, 0.5, 100},
      {"an exponent", "1e2", "2.5E-1", "5", "100", C::Accepted, true, 5, 100.0, 0.25, 100},
      {"words are no numbers", "inf", "nan", "5", "100", C::Accepted, true, 5, 0.0, 0.0, 100},
      {"beyond a double", "1e999", "-1e999", "5", "100", C::Accepted, true, 5, 0.0, 0.0, 100},
      {"comma and point in X", "1,5.3", "0", "5", "100", C::MoreThanOneDelimiter, false, 0, 0, 0, 0},
      {"two points in X", "1.2.3", "0", "5", "100", C::MoreThanOneDelimiter, false, 0, 0, 0, 0},
      {"two commas in Y", "1", "1,,", "5", "100", C::MoreThanOneDelimiter, false, 0, 0, 0, 0},
      {"speed 10", "0", "0", "5", "10", C::Accepted, true, 5, 0, 0, 10},
      {"speed 1000", "0", "0", "5", "1000", C::Accepted, true, 5, 0, 0, 1000},
      {"speed with text after it", "0", "0", "5", "250F", C::Accepted, true, 5, 0, 0, 250},
      {"speed 9", "0", "0", "5", "9", C::InvalidSpeed, true, 5, 0, 0, 0},
      {"speed 1001", "0", "0", "5", "1001", C::InvalidSpeed, true, 5, 0, 0, 0},
      {"speed without digits", "0", "0", "5", "abc", C::InvalidSpeed, true, 5, 0, 0, 0},
      {"speed empty", "0", "0", "5", "", C::InvalidSpeed, true, 5, 0, 0, 0},
      {"speed far beyond 32 bits", "0", "0", "5", "99999999999999999999", C::InvalidSpeed, true, 5, 0, 0, 0},
      {"speed far below", "0", "0", "5", "-99999999999999999999", C::InvalidSpeed, true, 5, 0, 0, 0},
      {"gap empty", "0", "0", "", "100", C::Accepted, true, 0, 0, 0, 100},
      {"gap empty, speed refused", "0", "0", "", "9", C::InvalidSpeed, true, 0, 0, 0, 0},
      {"gap kept, speed refused", "0", "0", "17", "", C::InvalidSpeed, true, 17, 0, 0, 0},
      {"gap beyond 32 bits", "0", "0", "99999999999", "100", C::Accepted, true, INT32_MAX, 0, 0, 100},
      {"long offset cut at 127", LongOffset, "0", "5", "100", C::Accepted, true, 5, 7.0, 0, 100},
      {"long speed cut at 127", "0", "0", "5", LongSpeed, C::Accepted, true, 5, 0, 0, 10},
      {"long gap cut at 127", "0", "0", LongGap, "100", C::Accepted, true, 12, 0, 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's strings outlive the call, so the pointers from c_str stay valid for it.
    SettingsEntryResult r = CheckSettingsEntries(c.x.c_str(), c.y.c_str(), c.gap.c_str(), c.speed.c_str());
    EXPECT_EQ(r.check, c.check);
    EXPECT_EQ(r.gapRead, c.gapRead);
    // A delimiter refusal stops before the gap is read, so that row's gap value is not compared.
    if (c.gapRead) {
      EXPECT_EQ(r.gap, c.gap_);
    }
    // Offsets and speed are compared only on acceptance. EXPECT_EQ on doubles is exact, which
    // works here because each expected value, such as 1.5, -2.25 or 0.25, is exactly representable
    // in binary.
    if (c.check == C::Accepted) {
      EXPECT_EQ(r.offsetX, c.offsetX);
      EXPECT_EQ(r.offsetY, c.offsetY);
      EXPECT_EQ(r.speed, c.speed_);
    }
  }
}

TEST(SettingsEntry, FieldTextsAreBoundedAndUseAPoint) {
  struct {
    double value;
    const char* text;
  } offsets[] = {
      {12.5, "12.500000"}, {0.0, "0.000000"}, {-2.25, "-2.250000"}, {1.0 / 3.0, "0.333333"},
      {1e200, "1.000000e+200"},  // "%f" would not fit the field
  };
  for (const auto& o : offsets) {
    char text[SettingsFieldSize];
    // With the buffer filled with 'x' first, a missing terminator shows as a mismatch and can't
    // pass on memory that happens to be zero.
    memset(text, 'x', sizeof text);
    // The return value must equal the written length; for example, 12.5 gives "12.500000", which
    // is 9 characters.
    int n = FormatOffsetText(text, o.value);
    EXPECT_STREQ(text, o.text);
    EXPECT_EQ(n, int(strlen(o.text)));
    // What the field shows reads back as the value.
    EXPECT_EQ(LeadingDecimalNumber(text), std::stod(o.text));
  }
  struct {
    int32_t value;
    const char* text;
  } numbers[] = {{10, "10"}, {0, "0"}, {-5, "-5"}, {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}};
  for (const auto& n : numbers) {
    char text[SettingsFieldSize];
    // INT32_MIN needs 11 characters, the longest case here, and must come out whole within
    // SettingsFieldSize.
    EXPECT_EQ(FormatWholeNumberText(text, n.value), int(strlen(n.text)));
    EXPECT_STREQ(text, n.text);
  }
}

}  // namespace
