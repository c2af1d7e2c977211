/*
 * Checks, arithmetic and texts of the offset registration. CheckMachineStands and CheckPosition
 * decide whether positions may be read, RegisterOffset turns the spindle and crosshair positions
 * into a size with Add or Sub per axis, and the Format functions build the menu item and the
 * question from FormatFourDecimals, with every number given a point as decimal mark.
 */
#include "camera/offset_registration_logic.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "camera/overlay_control_logic.h"

TextId RefusalText(RegistrationRefusal why) {
  switch (why) {
    case RegistrationRefusal::NoMachinePosition: return TxtNoMachinePosition;
    case RegistrationRefusal::MachineMoving: return TxtMachineMoving;
    case RegistrationRefusal::OffsetMoveUnderWay: return TxtOffsetMoveUnderWay;
    case RegistrationRefusal::NoSpindlePosition: return TxtNoSpindlePosition;
    case RegistrationRefusal::NotFinite: return TxtPositionNotFinite;
    case RegistrationRefusal::TooLarge:
    // TooLarge and None leave the switch and get the too-large text at the end.
    case RegistrationRefusal::None: break;
  }
  return TxtOffsetTooLarge;
}

// The first failing check wins: no positions, then a moving machine, then a pending offset move.
RegistrationRefusal CheckMachineStands(const MachineState& machine) {
  if (!machine.hostGivesPositions) return RegistrationRefusal::NoMachinePosition;
  if (machine.queueWord1 != machine.queueWord2) return RegistrationRefusal::MachineMoving;
  if (machine.offsetMovePending) return RegistrationRefusal::OffsetMoveUnderWay;
  return RegistrationRefusal::None;
}

RegistrationRefusal CheckPosition(MachinePosition position) {
  return std::isfinite(position.x) && std::isfinite(position.y) ? RegistrationRefusal::None
                                                                : RegistrationRefusal::NotFinite;
}

bool FitsOffsetField(double offset) {
  char field[OffsetFieldSize];
  // "%f" always writes six decimals, so 1e119 (120 digits plus ".000000", 127 characters) fits,
  // while 1e120 needs 128 and is refused.
  int n = snprintf(field, sizeof field, "%f", offset);
  return n >= 0 && size_t(n) < sizeof field;
}

OffsetRegistration RegisterOffset(MachinePosition spindle, MachinePosition crosshair) {
  // On a refusal the offset stays zero with Add on both axes.
  OffsetRegistration r = {RegistrationRefusal::None, {0.0, true, 0.0, true}};
  if (CheckPosition(spindle) != RegistrationRefusal::None || CheckPosition(crosshair) != RegistrationRefusal::None) {
    r.refusal = RegistrationRefusal::NotFinite;
    return r;
  }
  double dx = spindle.x - crosshair.x;
  double dy = spindle.y - crosshair.y;
  // Two finite positions far apart can still give an infinite difference.
  if (!std::isfinite(dx) || !std::isfinite(dy) || !FitsOffsetField(std::fabs(dx)) ||
      !FitsOffsetField(std::fabs(dy))) {
    r.refusal = RegistrationRefusal::TooLarge;
    return r;
  }
  // Spindle (25, 25) and crosshair (22, 27) give dx = 3 and dy = -2, so "X 3.0000 Add, Y 2.0000
  // Sub"; a difference of zero counts as Add.
  r.offset = {std::fabs(dx), dx >= 0.0, std::fabs(dy), dy >= 0.0};
  return r;
}

void FormatFourDecimals(char (&text)[NumberTextSize], double value) {
  int n = snprintf(text, sizeof text, "%.4f", value);
  // 1e130 needs more than 127 characters as "%.4f" and is written as "1.0000e+130" instead.
  if (n < 0 || size_t(n) >= sizeof text) snprintf(text, sizeof text, "%.4e", value);
  UsePointAsDecimalMark(text);
}

// Two numbers of under 128 characters each, plus the fixed words, fit the buffer of 2 * 128 + 32.
void FormatOffsetTerms(char (&text)[OffsetTermsSize], const RegisteredOffset& offset) {
  char x[NumberTextSize], y[NumberTextSize];
  FormatFourDecimals(x, offset.x);
  FormatFourDecimals(y, offset.y);
  snprintf(text, sizeof text, "X %s %s, Y %s %s", x, offset.xAdd ? "Add" : "Sub", y, offset.yAdd ? "Add" : "Sub");
}

void FormatTakeSpindleItem(char (&text)[MenuItemTextSize], const char* label, const MachinePosition* taken) {
  // With no position taken, the label is shown alone.
  if (!taken) {
    snprintf(text, sizeof text, "%s", label);
    return;
  }
  char x[NumberTextSize], y[NumberTextSize];
  FormatFourDecimals(x, taken->x);
  FormatFourDecimals(y, taken->y);
  snprintf(text, sizeof text, "%s (X %s Y %s)", label, x, y);
}

void FormatSetOffsetQuestion(char (&text)[QuestionTextSize], const char* format, const RegisteredOffset& next,
                             const RegisteredOffset& replaced) {
  char nextTerms[OffsetTermsSize], replacedTerms[OffsetTermsSize];
  FormatOffsetTerms(nextTerms, next);
  // The new offset fills the first "%s" and the replaced offset the second.
  FormatOffsetTerms(replacedTerms, replaced);
  // The format is one of the text table's constant pairs, with exactly two
  // "%s" (the unit tests check both languages).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  snprintf(text, sizeof text, format, nextTerms, replacedTerms);
#pragma GCC diagnostic pop
}
