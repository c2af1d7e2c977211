// The host calls Update about ten times a second; each call runs one tick.
#include "camera/camera_ids.h"
#include "camera/camera_window.h"
#include "camera/motion_sequence.h"
#include "camera/refresh_thread.h"
#include "camera/update_tick.h"
#include "host/host_link.h"
#include "store/settings.h"

void UpdateTick() {
  UpdateTickInputs in = {};
  in.RefreshTicks = WebCamSettings.RefreshTicks;
  in.CameraWindowOpen = CameraWindowOpen != 0;
  in.RefreshBusy = RefreshThreadBusy();
  // The host's data block is only read while the camera window is open.
  if (in.CameraWindowOpen && HostDataBlock) {
    in.MoveForbidden = HostDataBlock[HostMoveForbidden];
    in.QueueWord1 = ReadHostInt32(HostDataBlock, HostQueueWord1);
    in.QueueWord2 = ReadHostInt32(HostDataBlock, HostQueueWord2);
  }

  UpdateTickState state = {RepaintTickCount, OffsetMovePending, MoveSettleCount};
  UpdateTickDecision d = DecideUpdateTick(state, in);
  RepaintTickCount = state.RepaintTickCount;
  const bool dropped = OffsetMovePending && !state.OffsetMovePending && !d.RestoreFeedRate;
  OffsetMovePending = state.OffsetMovePending;
  MoveSettleCount = state.MoveSettleCount;
  if (dropped) OnMotionDropped();

  if (d.SignalRefresh) SignalRefreshThread();

  HWND button = CameraWindow ? GetDlgItem(CameraWindow, IDC_CALC_OFFSET) : nullptr;
  if (button) {
    bool enabled = IsWindowEnabled(button) != FALSE;
    if (d.Permission == ButtonChange::DisableIfEnabled && enabled) EnableWindow(button, FALSE);
    if (d.Permission == ButtonChange::EnableIfDisabled && !enabled && !d.DisableForMove)
      EnableWindow(button, TRUE);
    if (d.DisableForMove && IsWindowEnabled(button)) EnableWindow(button, FALSE);
  }
  // The machine stands after the sequence's leg: its next leg, or the
  // feed rate back.
  if (d.RestoreFeedRate) OnMotionStood();
}
