// The "calc offset" button of the camera window: moves the mill head from
// its current X/Y position by the stored camera-to-spindle offset, as two
// rapid moves handed to the host. The update tick restores the host's feed
// rate once the host has carried the move out.
#pragma once
#include <windows.h>

#include <cstdint>

// The move in hand, written by the command and by the update tick only.
extern int32_t OffsetMovePending;  // the lines went out; the feed rate is still to be restored
extern int32_t MoveSettleCount;    // ticks since then with the host's queue words equal
extern double SavedFeedRate;       // DRO 818 as it was before the lines

void OnCalcOffset(HWND window);
// A new session in a library that stayed loaded: no move in hand.
void ForgetOffsetMove();
