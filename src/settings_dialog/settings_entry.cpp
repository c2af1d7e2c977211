#include "settings_dialog/settings_entry.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "camera/overlay_control_logic.h"

static_assert(SettingsFieldSize == EntryTextSize, "the dialog's fields and the camera window's are alike");

// A text as the dialog reads it from a field: cut to 127 characters.
static void CopyField(char (&field)[SettingsFieldSize], const char* text) {
  snprintf(field, sizeof field, "%s", text ? text : "");
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

double LeadingDecimalNumber(const char* text) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Only a number that starts with a digit or a point and a digit: no
  // "inf", "nan" or hexadecimal text.
  if (!IsDigit(p[0]) && !(p[0] == '.' && IsDigit(p[1]))) return 0.0;
  double value = 0.0;
  std::from_chars_result r = std::from_chars(p, p + strlen(p), value, std::chars_format::general);
  if (r.ec != std::errc()) return 0.0;
  return negative ? -value : value;
}

int FormatOffsetText(char (&text)[SettingsFieldSize], double value) {
  int n = snprintf(text, sizeof text, "%f", value);
  // An offset too large for six decimals in the field is shown with an
  // exponent, so that OK reads back the same value instead of a cut text.
  if (n < 0 || size_t(n) >= sizeof text) n = snprintf(text, sizeof text, "%e", value);
  UsePointAsDecimalMark(text);
  return int(strlen(text));
}

int FormatWholeNumberText(char (&text)[SettingsFieldSize], int32_t value) {
  snprintf(text, sizeof text, "%d", int(value));
  return int(strlen(text));
}

SettingsEntryResult CheckSettingsEntries(const char* offsetX, const char* offsetY, const char* gap,
                                         const char* speed) {
  SettingsEntryResult result = {SettingsEntryCheck::MoreThanOneDelimiter, false, 0, 0.0, 0.0, 0};
  char field[SettingsFieldSize];

  CopyField(field, offsetX);
  if (!CountDelimiters(field)) return result;
  result.offsetX = LeadingDecimalNumber(field);

  CopyField(field, offsetY);
  if (!CountDelimiters(field)) return result;
  result.offsetY = LeadingDecimalNumber(field);

  CopyField(field, gap);
  result.gapRead = true;
  result.gap = field[0] ? DecimalValue(field) : 0;

  CopyField(field, speed);
  result.check = SettingsEntryCheck::InvalidSpeed;
  if (!field[0]) return result;
  int32_t v = DecimalValue(field);
  if (v < LowestFeedSpeed || v > HighestFeedSpeed) return result;
  result.speed = v;
  result.check = SettingsEntryCheck::Accepted;
  return result;
}
