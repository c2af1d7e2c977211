#include "camera/update_tick.h"

UpdateTickDecision DecideUpdateTick(UpdateTickState& state, const UpdateTickInputs& in) {
  UpdateTickDecision d = {false, ButtonChange::None, false, false};

  // Refresh pacing: a tick that falls into a running pass is dropped.
  state.RepaintTickCount += 1;
  if (state.RepaintTickCount >= in.RefreshTicks) {
    d.SignalRefresh = in.CameraWindowOpen && !in.RefreshBusy;
    state.RepaintTickCount = 0;
  }
  if (!in.CameraWindowOpen) return d;

  if (in.MoveForbidden != 0) {
    d.Permission = ButtonChange::DisableIfEnabled;
    state.OffsetMovePending = 0;  // the feed-rate restore is dropped
  } else {
    d.Permission = ButtonChange::EnableIfDisabled;
  }
  if (!state.OffsetMovePending) return d;

  d.DisableForMove = true;
  if (in.QueueWord1 != in.QueueWord2) return d;

  // Equal queue words count as settled ticks; unequal ones neither count
  // nor reset. The fourth settled tick restores the feed rate.
  state.MoveSettleCount += 1;
  if (state.MoveSettleCount > 3) {
    d.RestoreFeedRate = true;
    state.OffsetMovePending = 0;
  }
  return d;
}
