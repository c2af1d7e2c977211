// StopPlug waits for the refresh thread only so long. A thread stuck past
// that bound (here in a host DRO callback that blocks) must not have the
// library unloaded under it: the host's FreeLibrary after StopPlug leaves the
// library in place, and the thread finishes cleanly once the callback
// returns. The library then stays loaded in this process for good, so this
// program holds this one test.
#include <windows.h>

#include "harness.h"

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

HANDLE OpenRefreshThread() {
  for (const ThreadInfo& t : OtherThreads())
    if (t.priority == THREAD_PRIORITY_TIME_CRITICAL) return OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, t.id);
  return nullptr;
}

TEST_F(StuckRefreshThread, StopPlugReturnsAndUnloadLeavesTheLibraryUntilTheThreadHasEnded) {
  reg::WriteDword("Show coords", 1);
  reg::WriteDword("Show pos of axis X", 1);
  Start();
  HANDLE thread = OpenRefreshThread();
  ASSERT_NE(thread, nullptr);
  ASSERT_NE(OpenCameraWindow().camera, nullptr);

  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  simhost::BlockOtherThreadsDroReads(release);
  ASSERT_TRUE(WaitUntil([] {
    simhost::Tick();
    return simhost::BlockedDroReads() > 0;
  })) << "the refresh thread never read a position";

  DWORD start = GetTickCount();
  simhost::StopPlugin();
  stopped_ = true;
  DWORD waited = GetTickCount() - start;
  EXPECT_GE(waited, 4500u) << "StopPlug waits for the thread up to its bound";
  EXPECT_LT(waited, 9000u) << "and no longer";

  simhost::UnloadPlugin();  // the host's FreeLibrary
  EXPECT_NE(GetModuleHandleA("webcam.dll"), nullptr) << "unloaded under a live thread";

  // The callback returns: the thread finishes its pass (its last messages
  // go to windows of this thread) and ends.
  SetEvent(release);
  bool ended = WaitUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 10000);
  EXPECT_TRUE(ended);
  DWORD code = STILL_ACTIVE;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(boxes::All().empty());
  simhost::BlockOtherThreadsDroReads(nullptr);
  CloseHandle(thread);
  CloseHandle(release);
}

}  // namespace
