// The decisions of one update tick. The host calls Update about ten times a
// second; each call is one tick, and every rate of the plug-in counts ticks.
#pragma once
#include <cstdint>

struct UpdateTickState {
  int32_t RepaintTickCount;
  int32_t OffsetMovePending;
  int32_t MoveSettleCount;
};

// What the tick sees. The host data block fields are only looked at while
// the camera window is open.
struct UpdateTickInputs {
  int32_t RefreshTicks;
  bool CameraWindowOpen;
  bool RefreshBusy;
  uint8_t MoveForbidden;   // host byte 0x289DF
  int32_t QueueWord1;      // host words 0x28000, 0x28004
  int32_t QueueWord2;
};

enum class ButtonChange { None, EnableIfDisabled, DisableIfEnabled };

struct UpdateTickDecision {
  bool SignalRefresh;       // set RefreshEvent
  ButtonChange Permission;  // calc offset button, from the forbid byte
  bool DisableForMove;      // afterwards: keep the button disabled while a move is pending
  bool RestoreFeedRate;     // SetDRO(818, SavedFeedRate)
};

UpdateTickDecision DecideUpdateTick(UpdateTickState& state, const UpdateTickInputs& in);

// One host Update call: the decisions above, applied to the refresh thread,
// the calc offset button and the host's feed rate (update_tick_win.cpp).
void UpdateTick();
