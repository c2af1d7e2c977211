// The refresh thread: woken through RefreshEvent every RefreshTicks host
// ticks, it grabs one frame into the capture window and draws the overlay
// over it. The first wake-up after start only draws.
#include "overlay/refresh_thread.h"

#include <vfw.h>

#include "camera/camera_window.h"
#include "overlay/overlay.h"
#include "plugin/plugin_state.h"
#include "store/settings.h"

DWORD WINAPI RefreshThread(LPVOID) {
  WaitForSingleObject(RefreshEvent, INFINITE);
  for (;;) {
    DrawOverlay(WebCamSettings.ShowCoords != 0);
    ResetEvent(RefreshEvent);
    InterlockedExchange(&RefreshBusy, 0);
    if (StopRequested) break;
    WaitForSingleObject(RefreshEvent, INFINITE);
    InterlockedExchange(&RefreshBusy, 1);
    // The grab is answered by the host's thread; no lock is held across it.
    HWND capture = CaptureWindow;
    if (capture && IsWindow(capture)) SendMessageA(capture, WM_CAP_GRAB_FRAME, 0, 0);
  }
  HWND capture = CaptureWindow;
  if (capture && IsWindow(capture)) SendMessageA(capture, WM_CAP_DRIVER_DISCONNECT, 0, 0);
  InterlockedExchange(&DriverConnected, 0);
  return 0;
}
