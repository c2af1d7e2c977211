// Pure parts of the coordinate read-out: the font's width and the lines.
#pragma once
#include <cstddef>
#include <cstdint>

// The read-out font is FontHeight high and FontHeight / 2.5 wide, the height
// taken unsigned and the width truncated (14 gives 5).
int32_t OverlayFontWidth(int32_t fontHeight);

// The axes of the read-out in drawing order X, Y, Z, A, B, C, with the
// host's DRO numbers 800..805.
constexpr int ReadoutAxisCount = 6;
constexpr size_t ReadoutLineSize = 128;
extern const char ReadoutAxisLetters[ReadoutAxisCount + 1];  // "XYZABC"
int ReadoutAxisDro(int axis);

// "X  %0.4f": the axis letter, two blanks, the value with four decimals.
// Returns the text's length. A value whose fixed-point text would not fit
// the line (not a machine position) is written in exponent form instead, so
// the line is never cut off.
int FormatReadoutLine(char (&line)[ReadoutLineSize], int axis, double value);

// Where the line of `axis` stands: 10 pixels from the left; the X row 10
// pixels from the top and every other shown axis one line height below the
// row before it (a hidden X leaves its row empty). Call for the shown axes in
// order; `y` carries the row from one call to the next and starts at 10.
int32_t NextReadoutRow(int axis, int32_t y, int32_t lineHeight);
constexpr int32_t ReadoutLeft = 10;
constexpr int32_t ReadoutTop = 10;
