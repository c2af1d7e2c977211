// StopPlug waits for the refresh thread only so long. A thread stuck past
// that bound (here in a host DRO callback that blocks) must not have the
// library unloaded under it: the host's FreeLibrary after StopPlug leaves the
// library in place, and the thread finishes cleanly once the callback
// returns, on handles that are still its own: every ResetEvent and
// WaitForSingleObject it makes after StopPlug, seen through the library's
// imports, succeeds on the event it used before. The library then stays
// loaded in this process for good, so this program holds this one test.
#include <windows.h>

#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"
#include "imports.h"

namespace {

class StuckRefreshThread : public PluginTest {
 protected:
  // The library is pinned: the fixture's check that FreeLibrary unloaded it
  // does not apply here.
  void TearDown() override {
    simhost::DestroyMainWindow();
    simhost::RevokeAutomation();
    debugout::Stop();
    boxes::Uninstall();
  }
};

HANDLE OpenRefreshThread(DWORD* id) {
  for (const ThreadInfo& t : OtherThreads())
    if (t.priority == THREAD_PRIORITY_TIME_CRITICAL) {
      *id = t.id;
      return OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, t.id);
    }
  return nullptr;
}

// The refresh thread's event calls, as the library makes them.
struct EventCall {
  std::string function;
  HANDLE handle;
  DWORD result;  // ResetEvent's BOOL, WaitForSingleObject's wait result
  DWORD error;   // GetLastError() after a failed call
  bool afterStop;
};
struct EventLog {
  CRITICAL_SECTION lock;
  DWORD threadId = 0;
  volatile LONG stopped = 0;
  std::vector<EventCall> calls;
} eventLog;
decltype(&ResetEvent) realResetEvent = nullptr;
decltype(&WaitForSingleObject) realWaitForSingleObject = nullptr;

void LogEventCall(const char* function, HANDLE handle, DWORD result, bool failed) {
  if (GetCurrentThreadId() != eventLog.threadId) return;
  DWORD error = failed ? GetLastError() : 0;
  EnterCriticalSection(&eventLog.lock);
  eventLog.calls.push_back({function, handle, result, error, eventLog.stopped != 0});
  LeaveCriticalSection(&eventLog.lock);
  SetLastError(error);
}

BOOL WINAPI LoggedResetEvent(HANDLE event) {
  BOOL ok = realResetEvent(event);
  LogEventCall("ResetEvent", event, DWORD(ok), !ok);
  return ok;
}

DWORD WINAPI LoggedWaitForSingleObject(HANDLE handle, DWORD timeout) {
  DWORD r = realWaitForSingleObject(handle, timeout);
  LogEventCall("WaitForSingleObject", handle, r, r == WAIT_FAILED);
  return r;
}

TEST_F(StuckRefreshThread, StopPlugReturnsAndUnloadLeavesTheLibraryUntilTheThreadHasEndedOnItsOwnEvent) {
  reg::WriteDword("Show pos of axis X", 1);
  Start();
  DWORD threadId = 0;
  HANDLE thread = OpenRefreshThread(&threadId);
  ASSERT_NE(thread, nullptr);
  InitializeCriticalSection(&eventLog.lock);
  eventLog.threadId = threadId;
  ImportPatch reset(simhost::PluginModule(), "kernel32.dll", "ResetEvent",
                    reinterpret_cast<const void*>(LoggedResetEvent));
  ImportPatch wait(simhost::PluginModule(), "kernel32.dll", "WaitForSingleObject",
                   reinterpret_cast<const void*>(LoggedWaitForSingleObject));
  ASSERT_TRUE(reset.applied() && wait.applied());
  realResetEvent = reset.original<decltype(&ResetEvent)>();
  realWaitForSingleObject = wait.original<decltype(&WaitForSingleObject)>();
  HWND camera = OpenCameraWindow().camera;
  ASSERT_NE(camera, nullptr);
  // Passes without the read-out first, each ending with its event reset.
  ASSERT_TRUE(WaitUntil([] {
    simhost::Tick();
    EnterCriticalSection(&eventLog.lock);
    size_t n = eventLog.calls.size();
    LeaveCriticalSection(&eventLog.lock);
    return n >= 3;
  })) << "the refresh thread made no passes";
  CheckDlgButton(camera, IDC_SHOW_COORDS, BST_CHECKED);
  SendCommand(camera, IDC_SHOW_COORDS);

  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  simhost::BlockOtherThreadsDroReads(release);
  ASSERT_TRUE(WaitUntil([] {
    simhost::Tick();
    return simhost::BlockedDroReads() > 0;
  })) << "the refresh thread never read a position";

  DWORD start = GetTickCount();
  simhost::StopPlugin();
  InterlockedExchange(&eventLog.stopped, 1);
  stopped_ = true;
  DWORD waited = GetTickCount() - start;
  EXPECT_GE(waited, 4500u) << "StopPlug waits for the thread up to its bound";
  EXPECT_LT(waited, 9000u) << "and no longer";

  simhost::UnloadPlugin();  // the host's FreeLibrary
  EXPECT_NE(GetModuleHandleA("webcam.dll"), nullptr) << "unloaded under a live thread";

  // The callback returns: the thread finishes its pass and ends.
  SetEvent(release);
  bool ended = WaitUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 10000);
  EXPECT_TRUE(ended);
  DWORD code = STILL_ACTIVE;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(boxes::All().empty());
  simhost::BlockOtherThreadsDroReads(nullptr);

  // Its event before StopPlug, and every event call after.
  EnterCriticalSection(&eventLog.lock);
  std::vector<EventCall> calls = eventLog.calls;
  LeaveCriticalSection(&eventLog.lock);
  HANDLE event = nullptr;
  for (const EventCall& c : calls)
    if (!c.afterStop && c.function == "ResetEvent") event = c.handle;
  ASSERT_NE(event, nullptr) << "no pass before StopPlug reset the event";
  int afterStop = 0;
  for (const EventCall& c : calls) {
    if (!c.afterStop) continue;
    ++afterStop;
    SCOPED_TRACE(c.function);
    EXPECT_EQ(c.handle, event) << "not the event the thread used before StopPlug";
    if (c.function == "ResetEvent")
      EXPECT_EQ(c.result, DWORD(TRUE)) << "ResetEvent after StopPlug failed with error " << c.error;
    else
      EXPECT_EQ(c.result, DWORD(WAIT_OBJECT_0)) << "WaitForSingleObject after StopPlug answered " << c.result
                                                << ", error " << c.error;
  }
  EXPECT_GE(afterStop, 1) << "the thread's last pass reset no event";
  CloseHandle(thread);
  CloseHandle(release);
}

}  // namespace
