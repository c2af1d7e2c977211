// The refresh thread. The first wake-up after start only draws.
#include "camera/refresh_thread.h"

#include <vfw.h>

#include "camera/capture.h"
#include "overlay/overlay.h"
#include "store/settings.h"

// How long StopPlug waits for the refresh thread's last pass.
static const DWORD RefreshThreadStopTimeoutMs = 5000;

int32_t RepaintTickCount = 0;
static HANDLE RefreshEvent = nullptr;
static HANDLE RefreshThreadHandle = nullptr;
static volatile LONG StopRequested = 0;
static volatile LONG refreshBusy = 0;
static bool threadEnded = true;
volatile const LONG& RefreshBusy = refreshBusy;

void RestartRefreshPacing() { RepaintTickCount = 0; }

static DWORD WINAPI RefreshThread(LPVOID) {
  WaitForSingleObject(RefreshEvent, INFINITE);
  for (;;) {
    DrawOverlay(WebCamSettings.ShowCoords != 0);
    ResetEvent(RefreshEvent);
    InterlockedExchange(&refreshBusy, 0);
    if (StopRequested) break;
    WaitForSingleObject(RefreshEvent, INFINITE);
    InterlockedExchange(&refreshBusy, 1);
    // The grab is answered by the host's thread; no lock is held across it.
    HWND capture = CaptureWindow;
    if (capture && IsWindow(capture)) SendMessageA(capture, WM_CAP_GRAB_FRAME, 0, 0);
  }
  HWND capture = CaptureWindow;
  if (capture && IsWindow(capture)) SendMessageA(capture, WM_CAP_DRIVER_DISCONNECT, 0, 0);
  InterlockedExchange(&DriverConnected, 0);
  return 0;
}

RefreshStart StartRefreshThread() {
  StopRequested = 0;
  RefreshThreadHandle = nullptr;
  threadEnded = true;
  RefreshEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!RefreshEvent) return RefreshStart::EventFailed;
  DWORD threadId = 0;
  RefreshThreadHandle = CreateThread(nullptr, 0, RefreshThread, nullptr, 0, &threadId);
  if (!RefreshThreadHandle) return RefreshStart::ThreadFailed;
  if (!SetThreadPriority(RefreshThreadHandle, THREAD_PRIORITY_TIME_CRITICAL)) return RefreshStart::PriorityFailed;
  return RefreshStart::Started;
}

void SignalRefreshThread() {
  if (RefreshEvent) SetEvent(RefreshEvent);
}

// Its last pass sends messages to windows of this thread (the grab, the
// disconnect), so sent messages are dispatched while waiting.
static bool WaitForRefreshThread(HANDLE thread) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= RefreshThreadStopTimeoutMs) return false;
    DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, RefreshThreadStopTimeoutMs - elapsed, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0) return true;
    if (r != WAIT_OBJECT_0 + 1) return false;
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

bool AskRefreshThreadToEnd() {
  StopRequested = 1;
  if (RefreshEvent) SetEvent(RefreshEvent);
  threadEnded = RefreshThreadHandle ? WaitForRefreshThread(RefreshThreadHandle) : true;
  return threadEnded;
}

void CloseRefreshThread() {
  if (RefreshThreadHandle) {
    CloseHandle(RefreshThreadHandle);
    RefreshThreadHandle = nullptr;
  }
  // A thread that did not end in time may still wait on the event: it is
  // left open rather than closed under the thread.
  if (RefreshEvent && threadEnded) {
    CloseHandle(RefreshEvent);
    RefreshEvent = nullptr;
  }
}
