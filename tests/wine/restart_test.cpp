// A host that stops its plug-ins and loads them again within one run. When
// StopPlug had to give up waiting for a refresh thread stuck in the host's
// DRO callback, the library pins itself and is still loaded, with all its
// state, when the host starts it again. The camera window must not outlive
// StopPlug (it goes unsaved), and each new session must work as after a
// fresh load: the menu command opens a new camera window whose ticks grab
// and draw, "calc offset" moves even with a move left pending before,
// and a thread left over from before ends on its own without touching the
// new session's capture window or driver. The library stays loaded in this
// process for good, so this program holds this one test.
#include <windows.h>
#include <vfw.h>

#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"

namespace {

const COLORREF Background = RGB(32, 64, 96);
const double OperatorFeed = 1234.5;

class Restart : public PluginTest {
 protected:
  // The library is pinned: the fixture's check that FreeLibrary unloaded it
  // does not apply here.
  void TearDown() override {
    Stop();
    simhost::DestroyMainWindow();
    simhost::UnloadPlugin();
    simhost::RevokeAutomation();
    debugout::Stop();
    boxes::Uninstall();
  }

  // The host loads the library again and runs its start-up exports.
  void StartAgain() {
    ASSERT_TRUE(simhost::LoadPlugin((ProgramDir() + "\\webcam.dll").c_str())) << simhost::LastLoadError();
    Start();
  }

  // Session's end with the refresh thread stuck in the DRO callback (the
  // read-out is on): StopPlug gives up after its bound, FreeLibrary leaves
  // the library loaded. Returns the stuck thread, opened for waiting.
  HANDLE StopWithTheThreadStuck(HANDLE release) {
    HANDLE thread = nullptr;
    for (const ThreadInfo& t : OtherThreads())
      if (t.priority == THREAD_PRIORITY_TIME_CRITICAL) thread = OpenThread(SYNCHRONIZE, FALSE, t.id);
    EXPECT_NE(thread, nullptr);
    simhost::BlockOtherThreadsDroReads(release);
    EXPECT_TRUE(WaitUntil([] {
      simhost::Tick();
      return simhost::BlockedDroReads() > 0;
    })) << "the refresh thread never read a position";
    simhost::StopPlugin();
    stopped_ = true;
    simhost::UnloadPlugin();
    EXPECT_NE(GetModuleHandleA("webcam.dll"), nullptr) << "the library did not stay loaded";
    return thread;
  }

  // The operator's story in a session: the menu opens the camera window,
  // ticks grab frames and draw the circle over them, and "calc offset"
  // sends its two lines and restores the feed rate once the move settled.
  void SessionWorks(CameraWindows* opened) {
    simhost::ResetRecords();
    simhost::SetMachineTravel(0);
    simhost::SetDro(800, 10.0);
    simhost::SetDro(801, 5.0);
    simhost::SetDro(818, OperatorFeed);
    CameraWindows w = OpenCameraWindow();
    ASSERT_NE(w.camera, nullptr) << "the menu command opened no camera window";
    *opened = w;
    EXPECT_EQ(GetWindow(w.camera, GW_OWNER), simhost::MainWindow());
    EXPECT_TRUE(PassesDraw(w.capture)) << "the ticks grab and draw nothing";

    HWND button = GetDlgItem(w.camera, IDC_CALC_OFFSET);
    simhost::Tick();
    ASSERT_TRUE(IsWindowEnabled(button)) << "calc offset is disabled";
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(SameSequence(simhost::GCodeLines(), {"F10 G0 X12.5000", "F10 G0 Y3.7500"}));
    for (int i = 0; i < 12 && simhost::SetDroCalls().empty(); ++i) simhost::Tick();
    ASSERT_EQ(simhost::SetDroCalls().size(), 1u) << "the feed rate was not restored";
    EXPECT_EQ(simhost::SetDroCalls()[0], DroWrite(818, OperatorFeed));
    simhost::Tick();
    EXPECT_TRUE(IsWindowEnabled(button));
  }

  // Ticks until a pass has grabbed a frame and drawn the default circle
  // (red, size 50 around the middle of the 640 x 480 picture) over it.
  static bool PassesDraw(HWND capture) {
    LONG before = SimCam().GrabCount();
    for (int i = 0; i < 4 && SimCam().GrabCount() == before; ++i) {
      simhost::Tick();
      WaitUntil([&] { return SimCam().GrabCount() != before; }, 1000);
    }
    return SimCam().GrabCount() > before &&
           WaitUntil([&] { return AnyPixelOfColour(capture, 298, 218, 308, 228, RGB(255, 0, 0)); });
  }
};

TEST_F(Restart, SessionsStartedAgainInAPinnedLibraryWorkAsAfterAFreshLoad) {
  reg::WriteDouble("Offset X", 2.5);
  reg::WriteDouble("Offset Y", 1.25);
  reg::WriteDword("Offset X add", 1);
  reg::WriteDword("Offset Y add", 0);
  reg::WriteDword("F speed", 10);
  reg::WriteDword("Show warning", 0);
  reg::WriteDword("Show pos of axis X", 1);
  reg::WriteDword("Crosshair gap", 5);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);

  // Session 1 ends with its camera window open and its thread stuck; the
  // thread then runs out before the host starts again.
  reg::WriteDword("Show coords", 1);
  Start();
  CameraWindows first = OpenCameraWindow();
  ASSERT_NE(first.camera, nullptr);
  // Changed behind the window's back: a save would write the window's 5.
  reg::WriteDword("Crosshair gap", 9);
  HANDLE thread = StopWithTheThreadStuck(release);
  ASSERT_NE(thread, nullptr);
  // The host keeps its main window, but the camera window went at StopPlug,
  // unsaved, the driver let go by the host's thread (the thread is stuck).
  EXPECT_FALSE(IsWindow(first.camera)) << "the camera window outlived StopPlug";
  EXPECT_FALSE(IsWindow(first.capture));
  EXPECT_EQ(SimCam().ConnectedDriver(), -1);
  EXPECT_EQ(reg::ReadDword("Crosshair gap"), 9u) << "the camera window saved the settings at StopPlug";
  SetEvent(release);
  simhost::BlockOtherThreadsDroReads(nullptr);
  EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 10000));
  CloseHandle(thread);

  {
    SCOPED_TRACE("session 2, started after the old thread ended");
    reg::WriteDword("Show coords", 0);
    SimCam().ClearRequests();
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    EXPECT_EQ(SimCam().RequestCount(), 0) << "the start-up sent capture requests";
    reg::WriteDword("Crosshair gap", 5);
    CameraWindows second;
    ASSERT_NO_FATAL_FAILURE(SessionWorks(&second));

    // A move left pending at the session's end (the machine still on its
    // way) and the thread stuck again, now with the read-out switched on in
    // the window.
    simhost::SetMachineTravel(1000);
    SendMessageA(GetDlgItem(second.camera, IDC_CALC_OFFSET), BM_CLICK, 0, 0);
    EXPECT_EQ(simhost::GCodeLines().size(), 4u);
    CheckDlgButton(second.camera, IDC_SHOW_COORDS, BST_CHECKED);
    SendCommand(second.camera, IDC_SHOW_COORDS);
    ResetEvent(release);
    thread = StopWithTheThreadStuck(release);
    ASSERT_NE(thread, nullptr);
  }

  {
    SCOPED_TRACE("session 3, started while the old thread is still stuck");
    reg::WriteDword("Show coords", 0);
    SimCam().SetPicture(SimCamUniform, Background);
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    CameraWindows third;
    ASSERT_NO_FATAL_FAILURE(SessionWorks(&third));
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_TIMEOUT)) << "the old thread was let go too early";

    // The old thread is let go: it finishes its pass and ends, drawing
    // nothing into the new capture window (its read-out would stand at the
    // top left) and sending nothing to it. The new session's own pass of the
    // last tick is let finish its grab first.
    simhost::PumpMessages(300);
    SimCam().ClearRequests();
    SetEvent(release);
    simhost::BlockOtherThreadsDroReads(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 10000));
    CloseHandle(thread);
    simhost::PumpMessages(100);
    std::vector<SimCamRequest> late = CaptureRequests();
    EXPECT_TRUE(late.empty()) << late.size() << " capture requests, the first " << DescribeRow(late[0]);
    EXPECT_EQ(SimCam().ConnectedDriver(), 0);
    EXPECT_FALSE(AnyPixelOfColour(third.capture, 10, 10, 60, 24, RGB(255, 255, 255)))
        << "the old thread drew its read-out into the new window";
    EXPECT_TRUE(PassesDraw(third.capture)) << "the new session's ticks stopped after the old thread ended";

    // The host destroys its main window with the camera window open, then
    // a new main window's menu command opens a camera window that works.
    reg::WriteDword("Crosshair gap", 9);
    simhost::DestroyMainWindow();
    EXPECT_FALSE(IsWindow(third.camera));
    EXPECT_EQ(reg::ReadDword("Crosshair gap"), 9u) << "saved when the host destroyed the window";
    ASSERT_NE(simhost::CreateMainWindow(), nullptr);
    CameraWindows fourth;
    ASSERT_NO_FATAL_FAILURE(SessionWorks(&fourth));
  }
  EXPECT_TRUE(boxes::All().empty());
  CloseHandle(release);
}

}  // namespace
