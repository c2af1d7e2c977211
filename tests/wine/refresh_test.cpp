// The refresh thread as the host drives it: grabs paced by Update ticks,
// ticks that fall into a running pass, the thread's end at StopPlug and the
// library's unload, and many openings and closings while it runs.
#include "harness.h"

#include <vfw.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "camera/camera_ids.h"

namespace {

bool Contains(const std::vector<ThreadInfo>& threads, DWORD id) {
  return std::any_of(threads.begin(), threads.end(), [id](const ThreadInfo& t) { return t.id == id; });
}

class RefreshTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    baseline_ = OtherThreads();
  }

  void OpenCamera() {
    w_ = OpenCameraWindow();
    ASSERT_NE(w_.camera, nullptr) << "no camera window";
    ASSERT_NE(w_.capture, nullptr) << "no capture window";
  }

  void CloseCamera() {
    SendCommand(w_.camera, IDC_CLOSE);
    w_ = CameraWindows();
  }

  // One host tick, then time for a pass it may start to finish.
  void TickAndSettle() {
    simhost::Tick();
    simhost::PumpMessages(50);
  }

  // Grabs the refresh thread sent (the host's thread sends one at opening,
  // and the tests wipe the overlay with grabs of their own).
  int RefreshThreadGrabs() {
    std::vector<SimCamRequest> requests = CaptureRequests();
    return int(std::count_if(requests.begin(), requests.end(), [](const SimCamRequest& r) {
      return r.message == WM_CAP_GRAB_FRAME && r.fromOtherThread;
    }));
  }

  // The circle, which each pass draws last, in the default red at its upper
  // left, away from the crosshair's lines.
  bool CircleShown() { return AnyPixelOfColour(w_.capture, 298, 218, 308, 228, RGB(255, 0, 0)); }

  struct TickEffect {
    bool drawn;  // a pass drew over the wiped frame
    int grabs;   // refresh-thread grabs so far
    bool operator==(const TickEffect& o) const { return drawn == o.drawn && grabs == o.grabs; }
    friend void PrintTo(const TickEffect& e, std::ostream* os) {
      *os << (e.drawn ? "drawn" : "none") << "/" << e.grabs;
    }
  };

  // Ticks over a frame wiped just before each tick, waiting for the pass
  // where one is expected and a while where none is.
  std::vector<TickEffect> TickEffects(const std::vector<TickEffect>& expected) {
    std::vector<TickEffect> seen;
    int start = RefreshThreadGrabs();
    for (const TickEffect& e : expected) {
      SendMessageA(w_.capture, WM_CAP_GRAB_FRAME, 0, 0);
      EXPECT_FALSE(CircleShown()) << "the grab did not wipe the overlay";
      simhost::Tick();
      if (e.drawn)
        WaitUntil([this] { return CircleShown(); });
      else
        simhost::PumpMessages(60);
      simhost::PumpMessages(10);
      seen.push_back({CircleShown(), RefreshThreadGrabs() - start});
    }
    return seen;
  }

  // Threads started since SetUp running at time-critical priority.
  std::vector<DWORD> NewTimeCriticalThreads() {
    std::vector<DWORD> ids;
    for (const ThreadInfo& t : OtherThreads())
      if (!Contains(baseline_, t.id) && t.priority == THREAD_PRIORITY_TIME_CRITICAL) ids.push_back(t.id);
    return ids;
  }

  const SimCamApi& cam_ = SimCam();  // reset by PluginTest::SetUp
  CameraWindows w_;
  std::vector<ThreadInfo> baseline_;
};

TEST_F(RefreshTest, PassesFollowRefreshTicksOneThenThree) {
  Start();
  OpenCamera();
  simhost::PumpMessages(50);
  EXPECT_EQ(cam_.GrabCount(), 1) << "the opening grabs the first frame";
  EXPECT_EQ(RefreshThreadGrabs(), 0);

  // The thread's first wake-up only draws; every later one grabs first.
  const std::vector<TickEffect> everyTick = {{true, 0}, {true, 1}, {true, 2}, {true, 3}, {true, 4}};
  EXPECT_EQ(TickEffects(everyTick), everyTick);

  DragThumb(w_.camera, IDC_REFRESH_BAR, 3);
  const std::vector<TickEffect> everyThird = {{false, 0}, {false, 0}, {true, 1}, {false, 1}, {false, 1},
                                              {true, 2},  {false, 2}, {false, 2}, {true, 3}};
  EXPECT_EQ(TickEffects(everyThird), everyThird);
}

TEST_F(RefreshTest, TicksDuringARunningPassAreDropped) {
  Start();
  OpenCamera();
  ASSERT_EQ(TickEffects({{true, 0}}), (std::vector<TickEffect>{{true, 0}})) << "the first pass only draws";
  int start = RefreshThreadGrabs();

  // The pass's grab is sent to the capture window of this thread, so it
  // waits for as long as this thread takes no messages: the pass is running
  // (RefreshBusy) and the ticks below fall into it.
  SendMessageA(w_.capture, WM_CAP_GRAB_FRAME, 0, 0);
  simhost::Plugin().Update();
  DWORD waited = GetTickCount();
  while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && GetTickCount() - waited < 3000) Sleep(1);
  ASSERT_TRUE(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) << "the pass sent no grab";
  for (int i = 0; i < 5; ++i) {
    simhost::Plugin().Update();
    Sleep(5);
  }
  EXPECT_EQ(RefreshThreadGrabs(), start) << "the grab was answered without this thread";

  // Taking messages again lets the pass finish: one grab, one drawing.
  EXPECT_TRUE(WaitUntil([this] { return CircleShown(); }));
  simhost::PumpMessages(20);
  EXPECT_EQ(RefreshThreadGrabs(), start + 1);
  // No pass was queued behind it.
  SendMessageA(w_.capture, WM_CAP_GRAB_FRAME, 0, 0);
  simhost::PumpMessages(150);
  EXPECT_FALSE(CircleShown()) << "a tick during the pass caused a pass of its own";
  EXPECT_EQ(RefreshThreadGrabs(), start + 1);

  // The next tick after the pass is followed again.
  EXPECT_EQ(TickEffects({{true, 1}}), (std::vector<TickEffect>{{true, 1}}));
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
  std::vector<SimCamRequest> requests = CaptureRequests();
  EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const SimCamRequest& r) {
    return r.message == WM_CAP_DRIVER_DISCONNECT && r.fromOtherThread;
  }));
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
    Start();
    OpenCamera();
    TickAndSettle();
    TickAndSettle();
    Stop();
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
