// Registering the offset from the camera window: "Take spindle position"
// keeps where the spindle stands over a feature, "Set offset from
// crosshair" reads where the crosshair stands on the same feature, asks, and
// stores the difference as the offset "calc offset" moves by. Both are
// commands of the camera window (context menu or WM_COMMAND) on the host's
// thread.
#pragma once
#include <windows.h>

#include "camera/offset_registration_logic.h"

// Command 2601: reads DRO 800 and 801 and keeps them for this opening of
// the camera window; refused with an error box while the machine moves, an
// offset move is pending or a position is not a number. Both commands do
// nothing while a question of the plug-in is open (QuestionOpen).
void OnTakeSpindlePosition();
// Command 2602: reads DRO 800 and 801 again, computes the offset, asks,
// and on Yes stores and saves it, then forgets the spindle position.
void OnSetOffsetFromCrosshair();

// Whether the machine stands so that positions may be read and a move may
// start: the host hands positions over, its queue words are equal and no
// move of the plug-in waits for its feed rate.
RegistrationRefusal MachineStandsNow();

// The spindle position taken in this opening, or null.
const MachinePosition* TakenSpindlePosition();
// The camera window's opening and closing forget the spindle position.
void ForgetSpindlePosition();
