/*
 * Checks the position readout: each line is the axis letter, two blanks and the value with four
 * decimals, each axis has a DRO number, and each shown axis gets a row's y.
 */
#include "overlay/readout_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(ReadoutText, LinesCarryLetterTwoBlanksAndFourDecimals) {
  struct {
    int axis;
    double value;
    const char* text;
  } cases[] = {
      {0, 12.5, "X  12.5000"},
      {1, -3.14159, "Y  -3.1416"},
      {2, 0.0, "Z  0.0000"},
      {3, 1234567.89, "A  1234567.8900"},
      {4, -0.00004, "B  -0.0000"},
      {5, 0.5, "C  0.5000"},
  };
  for (auto& c : cases) {
    char line[ReadoutLineSize];
    int n = FormatReadoutLine(line, c.axis, c.value);
    EXPECT_STREQ(line, c.text);
    EXPECT_EQ(n, int(std::strlen(c.text)));
  }
}

TEST(ReadoutText, ValueTooLongForTheLineIsNotCutOff) {
  char line[ReadoutLineSize];
  // The fixed form of 1e200 would not fit the line. The expected text is the exponent form, still
  // with four decimals, and the returned length matches it.
  int n = FormatReadoutLine(line, 0, 1e200);
  EXPECT_EQ(std::string(line), "X  1.0000e+200");
  EXPECT_EQ(n, int(std::strlen(line)));
}

TEST(ReadoutText, AxesAndDroNumbers) {
  EXPECT_STREQ(ReadoutAxisLetters, "XYZABC");
  for (int axis = 0; axis < ReadoutAxisCount; ++axis) EXPECT_EQ(ReadoutAxisDro(axis), 800 + axis);
}

TEST(ReadoutText, RowsOfTheShownAxes) {
  struct {
    const char* shown;  // axis letters on
    int32_t lineHeight;
    int32_t rows[6];
  } cases[] = {
      {"X", 16, {10}},
      {"XYZ", 16, {10, 26, 42}},
      // A hidden X leaves its row empty.
      {"YZ", 16, {26, 42}},
      {"XC", 14, {10, 24}},
      {"XYZABC", 20, {10, 30, 50, 70, 90, 110}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.shown);
    int32_t y = ReadoutTop;
    int row = 0;
    for (int axis = 0; axis < ReadoutAxisCount; ++axis) {
      if (!std::strchr(c.shown, ReadoutAxisLetters[axis])) continue;
      // NextReadoutRow keeps y for axis 0 and adds lineHeight for any other axis. So rows after X
      // close up over hidden axes: "XC" at 14 gives 10 and 24.
      y = NextReadoutRow(axis, y, c.lineHeight);
      EXPECT_EQ(y, c.rows[row++]);
    }
  }
}
