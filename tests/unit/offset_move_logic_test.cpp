// The offset move's lines: exact text, a point as the decimal mark in any
// locale, and refusals instead of cut or non-numeric lines.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "camera/offset_move_logic.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

struct LineCase {
  const char* name;
  int32_t feed;
  char axis;
  double position, offset;
  bool add;
  MoveLineCheck check;
  const char* line;  // "" on a refusal
};

const LineCase lineCases[] = {
    {"X offset added", 10, 'X', 10.0, 2.5, true, MoveLineCheck::Ok, "F10 G0 X12.5000"},
    {"Y offset subtracted", 10, 'Y', 5.0, 1.25, false, MoveLineCheck::Ok, "F10 G0 Y3.7500"},
    {"negative result", 250, 'X', 1.0, 3.5, false, MoveLineCheck::Ok, "F250 G0 X-2.5000"},
    {"negative position, offset added", 1000, 'Y', -20.125, 0.5, true, MoveLineCheck::Ok, "F1000 G0 Y-19.6250"},
    {"offset 0 added", 10, 'X', 7.0, 0.0, true, MoveLineCheck::Ok, "F10 G0 X7.0000"},
    {"offset 0 subtracted", 10, 'Y', 7.0, 0.0, false, MoveLineCheck::Ok, "F10 G0 Y7.0000"},
    {"rounded up at the fourth decimal", 10, 'X', 2.71828, 0.0, true, MoveLineCheck::Ok, "F10 G0 X2.7183"},
    {"rounded down at the fourth decimal", 10, 'X', 2.71824, 0.0, true, MoveLineCheck::Ok, "F10 G0 X2.7182"},
    {"carry through the integer part", 10, 'Y', 9.99996, 0.0, true, MoveLineCheck::Ok, "F10 G0 Y10.0000"},
    {"huge but fits (1e100)", 10, 'X', 1e100, 0.0, true, MoveLineCheck::Ok,
     "F10 G0 X10000000000000000159028911097599180468360808563945281389781327557747838772170381060813469985856815104"
     ".0000"},
    {"does not fit (1e120)", 10, 'X', 1e120, 0.0, true, MoveLineCheck::TooLong, ""},
    {"largest finite value", 10, 'Y', std::numeric_limits<double>::max(), 0.0, true, MoveLineCheck::TooLong, ""},
    {"finite values whose sum overflows", 10, 'X', 1.7e308, 1.7e308, true, MoveLineCheck::NotFinite, ""},
    {"NaN position", 10, 'X', NaN, 1.0, true, MoveLineCheck::NotFinite, ""},
    {"NaN offset", 10, 'Y', 1.0, NaN, false, MoveLineCheck::NotFinite, ""},
    {"+infinity position", 10, 'X', Inf, 1.0, true, MoveLineCheck::NotFinite, ""},
    {"-infinity offset", 10, 'Y', 1.0, -Inf, true, MoveLineCheck::NotFinite, ""},
    {"infinity minus infinity", 10, 'X', Inf, Inf, false, MoveLineCheck::NotFinite, ""},
};

TEST(OffsetMoveLine, Table) {
  for (const LineCase& c : lineCases) {
    char line[GCodeLineSize];
    memset(line, '#', sizeof line);
    double target = OffsetTarget(c.position, c.offset, c.add);
    EXPECT_EQ(FormatMoveLine(line, c.feed, c.axis, target), c.check) << c.name;
    EXPECT_STREQ(line, c.line) << c.name;
  }
}

// The longest line that fits has 127 characters; one more is refused whole.
TEST(OffsetMoveLine, BufferBoundary) {
  // "F10 G0 X" + digits + ".0000": 8 + n + 5 characters.
  for (int digits : {113, 114, 115}) {
    // 5e(n-1) lies far from a power of ten: exactly n integer digits.
    double value = strtod(("5e" + std::to_string(digits - 1)).c_str(), nullptr);
    char line[GCodeLineSize];
    MoveLineCheck check = FormatMoveLine(line, 10, 'X', value);
    size_t length = 8 + size_t(digits) + 5;
    if (length <= GCodeLineSize - 1) {
      EXPECT_EQ(check, MoveLineCheck::Ok) << digits;
      EXPECT_EQ(strlen(line), length) << digits;
    } else {
      EXPECT_EQ(check, MoveLineCheck::TooLong) << digits;
      EXPECT_STREQ(line, "") << digits;
    }
  }
}

// Both lines are planned before either is sent; any refusal stops both.
TEST(OffsetMoveLine, PlanChecksBothLines) {
  struct {
    double x, y;
    MoveLineCheck check;
  } cases[] = {
      {12.5, 3.75, MoveLineCheck::Ok},
      {NaN, 3.75, MoveLineCheck::NotFinite},
      {12.5, NaN, MoveLineCheck::NotFinite},
      {12.5, 1e200, MoveLineCheck::TooLong},
      {1e200, NaN, MoveLineCheck::TooLong},  // the X line's refusal is told first
  };
  for (const auto& c : cases) {
    MovePlan plan = PlanOffsetMove(10, c.x, c.y);
    EXPECT_EQ(plan.check, c.check) << c.x << " " << c.y;
  }
  MovePlan ok = PlanOffsetMove(10, 12.5, 3.75);
  EXPECT_STREQ(ok.xLine, "F10 G0 X12.5000");
  EXPECT_STREQ(ok.yLine, "F10 G0 Y3.7500");
}

// A German C locale writes a comma as the decimal mark; the line keeps a point.
TEST(OffsetMoveLine, GermanLocaleStillWritesAPoint) {
  std::string saved = setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
      << "the de_DE.UTF-8 locale is built by the native build into its locale folder (LOCPATH)";
  char probe[32];
  snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5") << "the locale really uses a comma";
  char line[GCodeLineSize];
  EXPECT_EQ(FormatMoveLine(line, 10, 'X', -12.5), MoveLineCheck::Ok);
  EXPECT_STREQ(line, "F10 G0 X-12.5000");
  EXPECT_EQ(FormatMoveLine(line, 1000, 'Y', 1234567.25), MoveLineCheck::Ok);
  EXPECT_STREQ(line, "F1000 G0 Y1234567.2500");
  setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
