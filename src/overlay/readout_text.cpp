/*
 * Computes the read-out's font width, DRO numbers, line text and rows, with no GDI or host calls.
 */
#include "overlay/readout_text.h"

#include <cstdio>

const char ReadoutAxisLetters[ReadoutAxisCount + 1] = "XYZABC";

int32_t OverlayFontWidth(int32_t fontHeight) {
  double width = double(uint32_t(fontHeight)) / 2.5;
  return int32_t(uint32_t(width));
}

int ReadoutAxisDro(int axis) { return 800 + axis; }

int FormatReadoutLine(char (&line)[ReadoutLineSize], int axis, double value) {
  char letter = ReadoutAxisLetters[axis];
  int n = snprintf(line, sizeof line, "%c  %0.4f", letter, value);
  // snprintf reports the untruncated length, so n of 128 or more means the fixed-point text was
  // cut.
  if (n < 0 || size_t(n) >= sizeof line) n = snprintf(line, sizeof line, "%c  %0.4e", letter, value);
  return n;
}

int32_t NextReadoutRow(int axis, int32_t y, int32_t lineHeight) { return axis == 0 ? y : y + lineHeight; }
