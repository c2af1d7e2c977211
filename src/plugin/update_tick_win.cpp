// The host calls Update about ten times a second; each call runs one tick.
#include "plugin/plugin_state.h"
#include "plugin/update_tick.h"
#include "store/settings.h"

// Gathers inputs from the settings, the shared flags and the host's data block, lets
// DecideUpdateTick choose, then carries out its decision.
void UpdateTick() {
  UpdateTickInputs in = {};
  in.RefreshTicks = WebCamSettings.RefreshTicks;
  in.CameraWindowOpen = CameraWindowOpen != 0;
  in.RefreshBusy = RefreshBusy != 0;
  // The host's data block is only read while the camera window is open.
  if (in.CameraWindowOpen && HostDataBlock) {
    in.MoveForbidden = HostDataBlock[HostMoveForbidden];
    in.QueueWord1 = ReadHostInt32(HostDataBlock, HostQueueWord1);
    in.QueueWord2 = ReadHostInt32(HostDataBlock, HostQueueWord2);
  }

  // The counters go in and are written back, so their changes persist to the next tick.
  UpdateTickState state = {RepaintTickCount, OffsetMovePending, MoveSettleCount};
  UpdateTickDecision d = DecideUpdateTick(state, in);
  RepaintTickCount = state.RepaintTickCount;
  OffsetMovePending = state.OffsetMovePending;
  MoveSettleCount = state.MoveSettleCount;

  if (d.SignalRefresh && RefreshEvent) SetEvent(RefreshEvent);

  HWND button = CameraWindow ? GetDlgItem(CameraWindow, CalcOffsetButton) : nullptr;
  if (button) {
    bool enabled = IsWindowEnabled(button) != FALSE;
    if (d.Permission == ButtonChange::DisableIfEnabled && enabled) EnableWindow(button, FALSE);
    if (d.Permission == ButtonChange::EnableIfDisabled && !enabled && !d.DisableForMove)
      EnableWindow(button, TRUE);
    // Runs after the permission change, so a pending move leaves the button disabled whatever
    // Permission asked.
    if (d.DisableForMove && IsWindowEnabled(button)) EnableWindow(button, FALSE);
  }
  // Puts the saved feed rate back only when the host supplied the setter.
  if (d.RestoreFeedRate && HostCallbacks.SetDRO) HostCallbacks.SetDRO(DroFeedRate, SavedFeedRate);
}
