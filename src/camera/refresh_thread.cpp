// The refresh thread. The first wake-up after start only draws.
#include "camera/refresh_thread.h"

#include <vfw.h>

#include "camera/capture.h"
#include "overlay/overlay.h"
#include "store/settings.h"

// How long StopPlug waits for the refresh thread's last pass, and how much
// longer once the thread is already sending its last message.
static const DWORD RefreshThreadStopTimeoutMs = 5000;
static const DWORD RefreshThreadLastMessageTimeoutMs = 2000;

namespace {

// Where a thread stands at its end. The thread and StopPlug each try to
// move it on from Running; whoever does decides: Ending, the thread sends
// its session's last messages; Abandoned, StopPlug gave up waiting, the
// session is over and the thread leaves the capture window and the driver
// flag alone, since a later session may own them by then.
enum : LONG { Running = 0, Ending = 1, Abandoned = 2 };

// One refresh thread's own objects. The host's thread and the thread hold a
// reference each; the one that lets go last closes the event and frees it.
struct RefreshWorker {
  HANDLE refreshEvent = nullptr;  // manual reset; set by the tick and StopPlug
  volatile LONG references = 1;   // the host's, and the thread's once it runs
  volatile LONG stopRequested = 0;
  volatile LONG refreshBusy = 0;  // 1 from the thread's wake-up until it waits again
  volatile LONG phase = Running;
  volatile LONG retired = 0;      // 1 once abandoned: its passes draw nothing more
};

void ReleaseWorker(RefreshWorker* w) {
  if (InterlockedDecrement(&w->references) != 0) return;
  if (w->refreshEvent) CloseHandle(w->refreshEvent);
  delete w;
}

}  // namespace

int32_t RepaintTickCount = 0;
// This session's thread and its handle.
static RefreshWorker* worker = nullptr;
static HANDLE RefreshThreadHandle = nullptr;

void RestartRefreshPacing() { RepaintTickCount = 0; }

bool RefreshThreadBusy() { return worker && worker->refreshBusy != 0; }

static DWORD WINAPI RefreshThread(LPVOID parameter) {
  RefreshWorker* w = static_cast<RefreshWorker*>(parameter);
  WaitForSingleObject(w->refreshEvent, INFINITE);
  for (;;) {
    DrawOverlay(WebCamSettings.ShowCoords != 0, &w->retired);
    ResetEvent(w->refreshEvent);
    InterlockedExchange(&w->refreshBusy, 0);
    if (w->stopRequested) break;
    WaitForSingleObject(w->refreshEvent, INFINITE);
    InterlockedExchange(&w->refreshBusy, 1);
    // The grab is answered by the host's thread; no lock is held across it.
    HWND capture = CaptureWindow;
    if (capture && IsWindow(capture)) SendMessageA(capture, WM_CAP_GRAB_FRAME, 0, 0);
  }
  if (InterlockedCompareExchange(&w->phase, Ending, Running) == Running) {
    HWND capture = CaptureWindow;
    if (capture && IsWindow(capture)) SendMessageA(capture, WM_CAP_DRIVER_DISCONNECT, 0, 0);
    InterlockedExchange(&DriverConnected, 0);
  }
  ReleaseWorker(w);
  return 0;
}

RefreshStart StartRefreshThread() {
  RefreshThreadHandle = nullptr;
  worker = new RefreshWorker();
  worker->refreshEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!worker->refreshEvent) return RefreshStart::EventFailed;
  DWORD threadId = 0;
  InterlockedIncrement(&worker->references);  // the thread's
  RefreshThreadHandle = CreateThread(nullptr, 0, RefreshThread, worker, 0, &threadId);
  if (!RefreshThreadHandle) {
    InterlockedDecrement(&worker->references);  // no thread took it
    return RefreshStart::ThreadFailed;
  }
  if (!SetThreadPriority(RefreshThreadHandle, THREAD_PRIORITY_TIME_CRITICAL)) return RefreshStart::PriorityFailed;
  return RefreshStart::Started;
}

void SignalRefreshThread() {
  if (worker && worker->refreshEvent) SetEvent(worker->refreshEvent);
}

// Its last pass sends messages to windows of this thread (the grab, the
// disconnect), so sent messages are dispatched while waiting.
static bool WaitForRefreshThread(HANDLE thread, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) return false;
    DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, timeoutMs - elapsed, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0) return true;
    if (r != WAIT_OBJECT_0 + 1) return false;
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

bool AskRefreshThreadToEnd() {
  RefreshWorker* w = worker;
  if (!w) return true;
  InterlockedExchange(&w->stopRequested, 1);
  if (w->refreshEvent) SetEvent(w->refreshEvent);
  if (!RefreshThreadHandle) return true;
  if (WaitForRefreshThread(RefreshThreadHandle, RefreshThreadStopTimeoutMs)) return true;
  if (InterlockedCompareExchange(&w->phase, Abandoned, Running) == Running) {
    // From here on its passes draw nothing; it ends on its own.
    InterlockedExchange(&w->retired, 1);
    return false;
  }
  // It is past its passes and sending its last message to a window of this
  // thread: dispatching a little longer sees it end.
  return WaitForRefreshThread(RefreshThreadHandle, RefreshThreadLastMessageTimeoutMs);
}

void CloseRefreshThread() {
  if (RefreshThreadHandle) {
    CloseHandle(RefreshThreadHandle);
    RefreshThreadHandle = nullptr;
  }
  // A thread that did not end in time keeps its event open until it ends.
  if (worker) ReleaseWorker(worker);
  worker = nullptr;
}
