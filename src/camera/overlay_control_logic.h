// Pure parts of the overlay controls: how a scroll message moves a trackbar's
// value, and the checks of the two entry fields (circle size, angle).
#pragma once
#include <cstddef>
#include <cstdint>

// Scroll codes (low word of WM_VSCROLL's wParam) the overlay controls follow;
// every other code is ignored.
constexpr int ScrollPageUp = 2;
constexpr int ScrollPageDown = 3;
constexpr int ScrollThumbTrack = 5;

enum class OverlayTrackbar { CircleSize, Angle, RefreshTicks };

// The trackbars' ranges: circle size in pixels, angle in tenths of a degree,
// refresh period in host ticks.
constexpr int32_t CircleSizeMin = 10, CircleSizeMax = 1000;
constexpr int32_t AngleMin = 0, AngleMax = 1800;
constexpr int32_t RefreshTicksMin = 1, RefreshTicksMax = 10;

struct TrackbarStep {
  bool handled;   // one of the three codes
  int32_t value;  // the value after the step
  bool setThumb;  // the thumb is set to the value (page clicks)
};

// A page click moves the value by exactly 1, whatever page size the
// trackbar used. Paging down stops at the top of the trackbar's range
// (1000, 1800, 10), so that the crosshair, the circle and the pacing never
// run past what the slider shows; paging up stops at 0 (circle, angle) and
// at 1 (refresh period). Thumb tracking takes the position.
TrackbarStep StepTrackbar(OverlayTrackbar bar, int code, uint16_t position, int32_t value);

constexpr size_t EntryTextSize = 128;

// True when every character is a digit, or, with allowDelimiters, '.' or ','.
// An empty text is true.
bool IsNumberText(const char* text, bool allowDelimiters);
// Turns every ',' into '.' in place; true when the text then holds at most
// one '.'. No other character is looked at.
bool CountDelimiters(char* text);
// Rewrites a number text with at most one '.' into an integer text in tenths,
// in place: one decimal place is kept (further places are dropped), a
// missing one becomes 0 ("45" -> "450", "45.57" -> "455", "45." -> "450",
// ".5" -> "5"). False when the text does not fit the buffer afterwards.
bool ToTenths(char (&text)[EntryTextSize]);

// The leading decimal number of a text (blanks, a sign, digits), limited to
// the 32-bit range instead of overflowing. No digits give 0.
int32_t DecimalValue(const char* text);

enum class EntryCheck { Accepted, InvalidCharacter, MoreThanOneDelimiter, AboveLimit };
struct EntryResult {
  EntryCheck check;
  int32_t value;  // the new value when Accepted
};

constexpr int32_t CircleSizeEntryLimit = 1000;
constexpr int32_t AngleEntryLimit = 1800;  // tenths of a degree

// The circle size field after a change. On InvalidCharacter the text's last
// character has been cut (the caller writes the text back).
EntryResult CheckCircleSizeEntry(char (&text)[EntryTextSize]);
// The angle field after a change, in tenths of a degree. On InvalidCharacter
// the text's last character has been cut; otherwise the text is unchanged.
EntryResult CheckAngleEntry(char (&text)[EntryTextSize]);

// A key at the camera window commits the focused field: the circle size is
// at least 10; the angle's digits up to the first other character are whole
// degrees.
int32_t CommittedCircleSize(const char* text);
int32_t CommittedAngleTenths(const char* text);

// The report of a failed common dialog, for CommDlgExtendedError's code.
void FormatCommonDialogError(char (&text)[EntryTextSize], const char* name, unsigned long code);

// The C library writes numbers with the decimal mark of its current locale
// (the host's process may have set a German one, with a comma); the numbers
// the plug-in shows and sends always have a point. Replaces the first mark
// in a text that one printf-style number was written into.
void UsePointAsDecimalMark(char* text);
