// The refresh thread as the host drives it: grabs paced by Update ticks,
// ticks that fall into a running pass, the thread's end at StopPlug and the
// library's unload, and many openings and closings while it runs.
#include "harness.h"

#include <vfw.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "camera/camera_ids.h"
#include "overlay_util.h"
#include "simcam.h"

namespace {

bool Contains(const std::vector<ThreadInfo>& threads, DWORD id) {
  return std::any_of(threads.begin(), threads.end(), [id](const ThreadInfo& t) { return t.id == id; });
}

class RefreshTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    cam_ = LoadSimCamApi();
    ASSERT_TRUE(cam_.complete) << "the stand-in camera's avicap32.dll did not load";
    cam_.Reset();
    baseline_ = OtherThreads();
  }

  void OpenCamera() {
    simhost::SendPluginMenuCommand();
    w_ = FindCameraWindows();
    ASSERT_NE(w_.camera, nullptr) << "no camera window";
    ASSERT_NE(w_.capture, nullptr) << "no capture window";
  }

  void CloseCamera() {
    SendMessageA(w_.camera, WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED), LPARAM(GetDlgItem(w_.camera, IDC_CLOSE)));
    w_ = CameraWindows();
  }

  // One host tick, then time for the pass it may start to finish.
  void TickAndSettle() {
    simhost::Tick();
    simhost::PumpMessages(50);
  }

  // Grabs counted after each of n ticks, from the count before the first.
  std::vector<LONG> GrabsPerTick(int n) {
    std::vector<LONG> counts;
    LONG start = cam_.GrabCount();
    for (int i = 0; i < n; ++i) {
      TickAndSettle();
      counts.push_back(cam_.GrabCount() - start);
    }
    return counts;
  }

  // Threads started since SetUp running at time-critical priority.
  std::vector<DWORD> NewTimeCriticalThreads() {
    std::vector<DWORD> ids;
    for (const ThreadInfo& t : OtherThreads())
      if (!Contains(baseline_, t.id) && t.priority == THREAD_PRIORITY_TIME_CRITICAL) ids.push_back(t.id);
    return ids;
  }

  SimCamApi cam_ = {};
  CameraWindows w_;
  std::vector<ThreadInfo> baseline_;
};

TEST_F(RefreshTest, GrabsFollowRefreshTicksOneThenThree) {
  Start();
  OpenCamera();
  simhost::PumpMessages(50);
  LONG openingGrabs = cam_.GrabCount();
  EXPECT_EQ(openingGrabs, 1) << "the opening grabs the first frame";
  cam_.ClearRequests();

  // The thread's first wake-up only draws; every later one grabs first.
  EXPECT_EQ(GrabsPerTick(5), (std::vector<LONG>{0, 1, 2, 3, 4}));

  DragThumb(w_.camera, IDC_FRAME_BAR, 3);
  EXPECT_EQ(GrabsPerTick(9), (std::vector<LONG>{0, 0, 1, 1, 1, 2, 2, 2, 3}));

  // Every grab was sent by the refresh thread, not the host's thread.
  int grabs = 0;
  for (int i = 0; i < cam_.RequestCount(); ++i) {
    SimCamRequest r = {};
    ASSERT_TRUE(cam_.GetRequest(i, &r));
    if (r.message != WM_CAP_GRAB_FRAME) continue;
    ++grabs;
    EXPECT_TRUE(r.fromOtherThread) << "grab " << grabs;
  }
  EXPECT_EQ(grabs, 7);
}

TEST_F(RefreshTest, TicksDuringARunningPassAreDropped) {
  Start();
  OpenCamera();
  TickAndSettle();  // the first pass, which only draws
  LONG start = cam_.GrabCount();

  // The pass's grab is sent to the capture window of this thread, so it
  // waits for as long as this thread does not take messages: the pass is
  // running meanwhile and the ticks fall into it.
  simhost::Plugin().Update();
  Sleep(100);
  EXPECT_EQ(cam_.GrabCount(), start) << "the grab was answered without this thread";
  for (int i = 0; i < 5; ++i) {
    simhost::Plugin().Update();
    Sleep(20);
  }
  simhost::PumpMessages(150);
  EXPECT_EQ(cam_.GrabCount(), start + 1) << "ticks during the pass caused passes of their own";
  simhost::PumpMessages(150);
  EXPECT_EQ(cam_.GrabCount(), start + 1);

  // The next tick after the pass is followed again.
  TickAndSettle();
  EXPECT_EQ(cam_.GrabCount(), start + 2);
}

TEST_F(RefreshTest, StopPlugWhileTickingEndsTheThreadAndTheLibraryUnloads) {
  Start();
  std::vector<DWORD> refresh = NewTimeCriticalThreads();
  ASSERT_EQ(refresh.size(), 1u) << "one refresh thread at time-critical priority";
  OpenCamera();
  LONG grabs = cam_.GrabCount();
  simhost::StartUpdateTimer(10);
  simhost::PumpMessages(300);
  EXPECT_GT(cam_.GrabCount(), grabs + 3) << "the timer's ticks did not refresh";
  cam_.ClearRequests();

  Stop();  // stops the timer, then StopPlug with the camera window open

  EXPECT_FALSE(Contains(OtherThreads(), refresh[0])) << "the refresh thread still runs after StopPlug";
  EXPECT_TRUE(NewTimeCriticalThreads().empty());
  // Its last pass disconnected the driver from the refresh thread.
  bool disconnected = false;
  for (int i = 0; i < cam_.RequestCount(); ++i) {
    SimCamRequest r = {};
    ASSERT_TRUE(cam_.GetRequest(i, &r));
    if (r.message == WM_CAP_DRIVER_DISCONNECT && r.fromOtherThread) disconnected = true;
  }
  EXPECT_TRUE(disconnected);
  EXPECT_EQ(cam_.ConnectedDriver(), -1);

  // The host's windows go, then the library: nothing of it may still run.
  simhost::DestroyMainWindow();
  simhost::UnloadPlugin();
  EXPECT_EQ(GetModuleHandleA("webcam.dll"), nullptr);
  simhost::PumpMessages(50);
  EXPECT_TRUE(NewTimeCriticalThreads().empty());
}

TEST_F(RefreshTest, StopPlugWithTheCameraNeverOpenedEndsTheThreadWithoutDisconnect) {
  Start();
  std::vector<DWORD> refresh = NewTimeCriticalThreads();
  ASSERT_EQ(refresh.size(), 1u);
  simhost::Tick(3);  // counted only: the camera window is not open
  Stop();
  EXPECT_FALSE(Contains(OtherThreads(), refresh[0]));
  EXPECT_EQ(cam_.GrabCount(), 0);
  EXPECT_EQ(cam_.RequestCount(), 0) << "no capture request without a capture window";
  simhost::DestroyMainWindow();
  simhost::UnloadPlugin();
  EXPECT_EQ(GetModuleHandleA("webcam.dll"), nullptr);
}

TEST_F(RefreshTest, OpenCloseCyclesWhileTickingLeaveNothingBehind) {
  Start();
  // Warm-up: the first openings load the rich-edit library and fill caches.
  for (int i = 0; i < 2; ++i) {
    OpenCamera();
    TickAndSettle();
    CloseCamera();
    TickAndSettle();
  }
  simhost::PumpMessages(50);
  LiveCounts before = CountLiveObjects();
  LONG grabs = cam_.GrabCount();

  const int cycles = 200;
  for (int i = 0; i < cycles; ++i) {
    OpenCamera();
    // Ticks without waiting: closing may meet a pass at any point.
    simhost::Tick(1 + i % 3);
    if (i % 4 == 0) simhost::PumpMessages(2);
    CloseCamera();
    simhost::Tick(1);
    ASSERT_FALSE(HasFatalFailure()) << "cycle " << i;
  }
  simhost::PumpMessages(100);
  LiveCounts after = CountLiveObjects();

  EXPECT_GE(cam_.GrabCount() - grabs, cycles) << "the cycles did not grab";
  EXPECT_EQ(FindCameraWindows().camera, nullptr);
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_EQ(after.kernelHandles, before.kernelHandles);
  EXPECT_EQ(after.pens, before.pens);
  EXPECT_EQ(after.brushes, before.brushes);
  EXPECT_EQ(after.fonts, before.fonts);
  EXPECT_EQ(after.bitmaps, before.bitmaps);
  // Wine's cache of window device contexts keeps a region or a context of
  // its own now and then; a leak per cycle would show as hundreds.
  EXPECT_LE(std::abs(after.regions - before.regions), 2);
  EXPECT_LE(std::abs(after.dcs - before.dcs), 2);
  EXPECT_LE(std::abs(after.gdiAll - before.gdiAll), 4);
}

// The host's whole run, from load to unload, many times in one process: the
// library leaves no thread, window, handle, pen, brush or font behind.
TEST_F(RefreshTest, LoadRunStopUnloadCyclesLeaveNothingBehind) {
  // Each cycle brings its own host window and library. The system libraries
  // the plug-in pulls in stay loaded, as they would in the host (Wine's print
  // spooler behind the common dialogs leaves handles at each unload).
  ASSERT_NE(LoadLibraryA("comdlg32.dll"), nullptr);
  simhost::DestroyMainWindow();
  simhost::UnloadPlugin();
  auto hostRun = [this] {
    ASSERT_NE(simhost::CreateMainWindow(), nullptr);
    ASSERT_TRUE(simhost::LoadPlugin((ProgramDir() + "\\webcam.dll").c_str())) << simhost::LastLoadError();
    simhost::StartPlugin("");
    OpenCamera();
    TickAndSettle();
    TickAndSettle();
    simhost::StopPlugin();
    simhost::DestroyMainWindow();
    simhost::UnloadPlugin();
    ASSERT_EQ(GetModuleHandleA("webcam.dll"), nullptr);
  };
  for (int i = 0; i < 2; ++i) hostRun();
  simhost::PumpMessages(50);
  LiveCounts before = CountLiveObjects();
  size_t threads = OtherThreads().size();

  const int runs = 20;
  for (int i = 0; i < runs; ++i) {
    hostRun();
    ASSERT_FALSE(HasFatalFailure()) << "run " << i;
  }
  simhost::PumpMessages(100);
  LiveCounts after = CountLiveObjects();

  EXPECT_EQ(OtherThreads().size(), threads);
  EXPECT_TRUE(NewTimeCriticalThreads().empty());
  EXPECT_EQ(after.windows, before.windows);
  // The compiler's own runtime, linked statically into any DLL of this
  // toolchain, leaves one semaphore per unload under Wine; the plug-in's
  // event and thread handles would add two more per run.
  EXPECT_LE(after.kernelHandles - before.kernelHandles, runs + 2);
  EXPECT_EQ(after.pens, before.pens);
  EXPECT_EQ(after.brushes, before.brushes);
  EXPECT_EQ(after.fonts, before.fonts) << "the read-out font outlives the library";
  EXPECT_LE(std::abs(after.gdiAll - before.gdiAll), 4);
}

}  // namespace
