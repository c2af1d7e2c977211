// Pure parts of registering the offset from the camera window's context
// menu: the operator takes the spindle's position over a feature, jogs the
// crosshair onto the same feature and sets the offset from the two. Here:
// the checks, the arithmetic, and the texts of the menu item and the
// question, always with a point as decimal mark.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/texts.h"

// An X/Y position as the host's DROs 800 and 801 give it.
struct MachinePosition {
  double x, y;
};

enum class RegistrationRefusal {
  None,
  NoMachinePosition,  // no DRO callback or no data block from the host
  MachineMoving,      // the host's queue words differ
  OffsetMoveUnderWay, // "calc offset" is still waiting for the feed-rate restore
  NoSpindlePosition,  // set from the crosshair before a spindle position was taken
  NotFinite,          // a position read is not a finite number
  TooLarge,           // the offset does not fit the settings dialog's field
};

// Why the registration was refused, as the error box's second line.
TextId RefusalText(RegistrationRefusal why);

// Whether a position may be read now: the host gives positions and its
// state, the machine stands (queue words 0x28000 and 0x28004 equal) and no
// offset move waits for its restore.
struct MachineState {
  bool hostGivesPositions;
  int32_t queueWord1, queueWord2;
  bool offsetMovePending;
};
RegistrationRefusal CheckMachineStands(const MachineState& machine);

// NotFinite unless both coordinates are finite numbers.
RegistrationRefusal CheckPosition(MachinePosition position);

// An offset in the settings dialog's terms: a size and "Add" or "Sub".
struct RegisteredOffset {
  double x;
  bool xAdd;
  double y;
  bool yAdd;
};

// The offset "calc offset" adds to the crosshair's position to bring the
// spindle onto the feature: d = spindle - crosshair per axis, stored as |d|
// with "Add" for d >= 0 and "Sub" below. Refused when an offset is not
// finite or too large for the settings dialog's field.
struct OffsetRegistration {
  RegistrationRefusal refusal;
  RegisteredOffset offset;  // valid when refusal is None
};
OffsetRegistration RegisterOffset(MachinePosition spindle, MachinePosition crosshair);

// Whether the settings dialog shows the offset whole in its field ("%f" in
// at most 127 characters) and so reads back the same value at its OK.
constexpr size_t OffsetFieldSize = 128;
bool FitsOffsetField(double offset);

// "%.4f" with a point as decimal mark whatever the C locale says; a number
// too long for the buffer (one that no registration stores, read from the
// registry) is written with an exponent instead of being cut.
constexpr size_t NumberTextSize = 128;
void FormatFourDecimals(char (&text)[NumberTextSize], double value);

// "X 3.0000 Add, Y 2.0000 Sub".
constexpr size_t OffsetTermsSize = 2 * NumberTextSize + 32;
void FormatOffsetTerms(char (&text)[OffsetTermsSize], const RegisteredOffset& offset);

// The first menu item: the label alone, or once a spindle position is
// taken, "Take spindle position (X 25.0000 Y 25.0000)".
constexpr size_t MenuItemTextSize = 2 * NumberTextSize + 96;
void FormatTakeSpindleItem(char (&text)[MenuItemTextSize], const char* label, const MachinePosition* taken);

// The question before a registered offset is stored: `format` is the
// language's TxtSetOffsetQuestion, with the new offset's terms and the
// replaced offset's terms in its two "%s".
constexpr size_t QuestionTextSize = 2 * OffsetTermsSize + 256;
void FormatSetOffsetQuestion(char (&text)[QuestionTextSize], const char* format, const RegisteredOffset& next,
                             const RegisteredOffset& replaced);
