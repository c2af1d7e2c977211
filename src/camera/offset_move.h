// The "calc offset" button of the camera window: moves the mill head from
// its current X/Y position by the stored camera-to-spindle offset, as two
// rapid moves handed to the host. The update tick restores the host's feed
// rate once the host has carried the move out.
#pragma once
#include <windows.h>


// The move goes through the motion sequence (motion_sequence.h), which
// holds it until the feed rate is back.
void OnCalcOffset(HWND window);
