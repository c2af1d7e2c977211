// Pure parts of the settings dialog: the checks OK makes on the entry fields
// and the texts the fields are filled with.
#pragma once
#include <cstddef>
#include <cstdint>

// Every field is read into a buffer of this size: at most 127 characters, a
// longer text is cut.
constexpr size_t SettingsFieldSize = 128;

// The feed rate of the offset move that OK accepts.
constexpr int32_t LowestFeedSpeed = 10;
constexpr int32_t HighestFeedSpeed = 1000;

enum class SettingsEntryCheck { Accepted, MoreThanOneDelimiter, InvalidSpeed };

struct SettingsEntryResult {
  SettingsEntryCheck check;
  // The gap field is read after both offsets passed; its value is stored
  // then, even when the speed is refused afterwards.
  bool gapRead;
  int32_t gap;
  // Valid when Accepted.
  double offsetX, offsetY;
  int32_t speed;
};

// OK's checks on the texts of the two offset fields, the gap field and the
// speed field, in that order; the first failure ends them. An offset may use
// a point or a comma as its one decimal mark; its leading number counts and
// the rest is ignored ("12.5mm" is 12.5, a text without a number 0.0). An
// empty gap is 0. The speed must not be empty and must lie in 10..1000.
SettingsEntryResult CheckSettingsEntries(const char* offsetX, const char* offsetY, const char* gap,
                                         const char* speed);

// The leading decimal number of a text (blanks, a sign, digits with one
// point, an exponent), always read with the point as decimal mark whatever
// the C library's locale says. No number, or one beyond the range of a
// double, gives 0.0.
double LeadingDecimalNumber(const char* text);

// "%f" of an offset (six decimals) and "%d" of a whole number, with a point
// as decimal mark whatever the C library's locale says. The text's length.
int FormatOffsetText(char (&text)[SettingsFieldSize], double value);
int FormatWholeNumberText(char (&text)[SettingsFieldSize], int32_t value);
