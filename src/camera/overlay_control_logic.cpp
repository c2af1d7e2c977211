/*
 * Decides what the overlay controls do without touching a window. StepTrackbar turns a scroll code
 * into a trackbar's new value, the entry checks run a field's text through IsNumberText,
 * CountDelimiters, ToTenths and DecimalValue against a limit, and the commit functions turn a
 * field's text into the stored value. The error text of a common dialog and the decimal mark of
 * the numbers shown and sent are handled here too.
 */
#include "camera/overlay_control_logic.h"

#include <clocale>
#include <cstdio>
#include <cstring>

TrackbarStep StepTrackbar(OverlayTrackbar bar, int code, uint16_t position, int32_t value) {
  TrackbarStep step = {true, value, false};
  if (code == ScrollThumbTrack) {
    // Thumb tracking takes the position as it comes, with no limit applied.
    step.value = position;
    return step;
  }
  if (code == ScrollPageDown) {
    int32_t highest = bar == OverlayTrackbar::CircleSize ? CircleSizeMax
                      : bar == OverlayTrackbar::Angle    ? AngleMax
                                                         : RefreshTicksMax;
    // At the top of the range the value stays unchanged and the thumb is not set.
    if (value < highest) {
      step.value = value + 1;
      step.setThumb = true;
    }
    return step;
  }
  if (code == ScrollPageUp) {
    // Refresh ticks stop at 1, circle size and angle at 0.
    int32_t lowest = bar == OverlayTrackbar::RefreshTicks ? 1 : 0;
    if (value > lowest) {
      step.value = value - 1;
      step.setThumb = true;
    }
    return step;
  }
  // Any other scroll code keeps the value and reports itself as not handled.
  step.handled = false;
  return step;
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumberText(const char* text, bool allowDelimiters) {
  for (const char* p = text; *p; ++p) {
    if (IsDigit(*p)) continue;
    if (allowDelimiters && (*p == '.' || *p == ',')) continue;
    return false;
  }
  return true;
}

bool CountDelimiters(char* text) {
  int count = 0;
  for (char* p = text; *p; ++p) {
    // Commas are rewritten even when the count then refuses the text.
    if (*p == ',') *p = '.';
    if (*p == '.') ++count;
  }
  return count <= 1;
}

bool ToTenths(char (&text)[EntryTextSize]) {
  char* point = strchr(text, '.');
  if (point) {
    // The first decimal digit moves onto the point: "45.57" becomes "455", and "45." gets a '0'
    // there, giving "450".
    point[0] = point[1];
    if (point[0] == '\0') {
      point[0] = '0';
      point[1] = '\0';
    } else {
      point[1] = '\0';
    }
    return true;
  }
  size_t length = strlen(text);
  // Without a point a '0' is appended, which needs room for it and the terminator.
  if (length + 1 >= EntryTextSize) return false;
  text[length] = '0';
  text[length + 1] = '\0';
  return true;
}

int32_t DecimalValue(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  for (; IsDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    // Held at INT32_MAX + 1 while reading, so "-3000000000" ends at INT32_MIN and "3000000000" is
    // cut to INT32_MAX below.
    if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return int32_t(value);
}

static void CutLastCharacter(char* text) {
  size_t length = strlen(text);
  if (length > 0) text[length - 1] = '\0';
}

EntryResult CheckCircleSizeEntry(char (&text)[EntryTextSize]) {
  if (!IsNumberText(text, false)) {
    CutLastCharacter(text);
    return {EntryCheck::InvalidCharacter, 0};
  }
  int32_t n = DecimalValue(text);
  if (n > CircleSizeEntryLimit) return {EntryCheck::AboveLimit, 0};
  return {EntryCheck::Accepted, n};
}

EntryResult CheckAngleEntry(char (&text)[EntryTextSize]) {
  if (!IsNumberText(text, true)) {
    CutLastCharacter(text);
    return {EntryCheck::InvalidCharacter, 0};
  }
  char number[EntryTextSize];
  // Worked on a copy, so the field's own text is not rewritten: "12,5" becomes "12.5", then "125"
  // tenths, which is accepted.
  snprintf(number, sizeof number, "%s", text);
  if (!CountDelimiters(number)) return {EntryCheck::MoreThanOneDelimiter, 0};
  // A text too long for its tenths is far above the limit anyway.
  if (!ToTenths(number)) return {EntryCheck::AboveLimit, 0};
  int32_t n = DecimalValue(number);
  if (n > AngleEntryLimit) return {EntryCheck::AboveLimit, 0};
  return {EntryCheck::Accepted, n};
}

int32_t CommittedCircleSize(const char* text) {
  int32_t n = DecimalValue(text);
  // An empty text, zero or a negative number all become 10.
  return n < 10 ? 10 : n;
}

int32_t CommittedAngleTenths(const char* text) {
  // Widened first, since ten times a large 32-bit value overflows; "12.5" reads as 12 and gives
  // 120.
  int64_t tenths = int64_t(DecimalValue(text)) * 10;
  if (tenths > INT32_MAX) return INT32_MAX;
  if (tenths < INT32_MIN) return INT32_MIN;
  return int32_t(tenths);
}

void FormatCommonDialogError(char (&text)[EntryTextSize], const char* name, unsigned long code) {
  static const char* const names[] = {
      nullptr,                     // 0: no error
      "CDERR_STRUCTSIZE",          // 1
      "CDERR_INITIALIZITATION",    // 2
      "CDERR_NOTEMPLATE",          // 3
      "CDERR_NOHINSTANCE",         // 4
      "CDERR_LOADSTRFAILURE",      // 5
      "CDERR_FINDRESFAILURE",      // 6
      "CDERR_LOADRESFAILURE",      // 7
      "CDERR_LOCKRESFAILURE",      // 8
      nullptr,                     // 9 has no entry of its own
      "CDERR_MEMLOCKFAILURE",      // 10
      "CDERR_NOHOOK",              // 11
  };
  // Codes past the table, and entries without a name, fall back to the number.
  const char* codeName = code < sizeof names / sizeof names[0] ? names[code] : nullptr;
  if (codeName)
    snprintf(text, sizeof text, "%s %s", name, codeName);
  else
    snprintf(text, sizeof text, "%s unknown error nmb:%ld", name, long(code));
}

void UsePointAsDecimalMark(char* text) {
  const lconv* conventions = localeconv();
  const char* mark = conventions && conventions->decimal_point ? conventions->decimal_point : ".";
  // Nothing to do when the locale's mark is already a point or is empty.
  if (mark[0] == '\0' || strcmp(mark, ".") == 0) return;
  size_t markLength = strlen(mark);
  char* found = strstr(text, mark);
  if (!found) return;
  *found = '.';
  // A mark of several bytes shrinks to the single point, and the rest of the text moves left with
  // its terminator.
  memmove(found + 1, found + markLength, strlen(found + markLength) + 1);
}
