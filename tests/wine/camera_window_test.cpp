// The camera window's life: closing with its save and disconnect, the
// opening read from the registry, the menu command and Config while it is
// open, its placement and size remembered, and the "Crosshair interrupted"
// box that follows "Crosshair changeable" below the picture.
#include <windows.h>
#include <vfw.h>

#include <map>
#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"
#include "imports.h"

namespace {

class CameraWindow : public PluginTest {};

// The window's rectangle for the next opening, remembered.
void RememberRectangle(DWORD left, DWORD top, DWORD width, DWORD height) {
  reg::WriteDword("Remember window position", 1);
  reg::WriteDword("Dlg camera left", left);
  reg::WriteDword("Dlg camera top", top);
  reg::WriteDword("Dlg camera width", width);
  reg::WriteDword("Dlg camera height", height);
}

// ---------------------------------------------------------------- closing

TEST_F(CameraWindow, ClosingSavesDisconnectsAndReopeningReloads) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  CheckDlgButton(w.camera, IDC_SHOW_COORDS, BST_CHECKED);
  SendCommand(w.camera, IDC_SHOW_COORDS);
  reg::Delete("Crosshair gap");
  SimCam().ClearRequests();

  // DefDlgProc's answer to the close button's command.
  EXPECT_EQ(SendMessageA(w.camera, WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED), 0), 0);
  EXPECT_FALSE(IsWindow(w.camera));
  EXPECT_FALSE(IsWindow(w.capture));
  EXPECT_TRUE(SameSequence(CaptureRequests(), {{WM_CAP_DRIVER_DISCONNECT}}));
  EXPECT_EQ(SimCam().ConnectedDriver(), -1);
  EXPECT_EQ(reg::ReadDword("Show coords"), 1u);
  EXPECT_EQ(reg::ReadDword("Crosshair gap"), 5u);
  simhost::Tick(3);
  EXPECT_EQ(SimCam().RequestCount(), 1);  // nothing grabbed while closed

  // The registry decides the next opening.
  reg::WriteDword("Show coords", 0);
  reg::WriteDword("Crosshair changeable", 1);
  reg::WriteDword("Crosshair broken", 1);
  w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(w.camera, IDC_SHOW_COORDS), 0u);
  EXPECT_EQ(IsDlgButtonChecked(w.camera, IDC_CROSSHAIR_CHANGEABLE), 1u);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(w.camera, IDC_CROSSHAIR_BROKEN)));
  EXPECT_EQ(IsDlgButtonChecked(w.camera, IDC_CROSSHAIR_BROKEN), 1u);
  EXPECT_TRUE(boxes::All().empty());
}

TEST_F(CameraWindow, WmCloseClosesLikeTheButton) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  reg::Delete("F speed");
  SendMessageA(w.camera, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w.camera));
  EXPECT_EQ(SimCam().ConnectedDriver(), -1);
  EXPECT_EQ(reg::ReadDword("F speed"), 10u);
  EXPECT_NE(OpenCameraWindow().camera, nullptr);
}

TEST_F(CameraWindow, MenuCommandWhileOpenChangesNothing) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  SimCam().ClearRequests();
  EXPECT_EQ(OpenCameraWindow().camera, w.camera);
  EXPECT_EQ(SimCam().RequestCount(), 0);
}

TEST_F(CameraWindow, ConfigWhileOpenWarnsAndShowsNoDialog) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  simhost::Plugin().Config();
  EXPECT_TRUE(BoxesShown({{"Direre VovOdo warning", "Camera window must be closed", BoxIcon::Warning, {IDOK},
                           BoxModality::Application}}));
  EXPECT_TRUE(IsWindow(w.camera));
}

TEST_F(CameraWindow, ClosingRightAfterRefreshSignalsIsSafe) {
  Start();
  for (int i = 0; i < 15; ++i) {
    CameraWindows w = OpenCameraWindow();
    ASSERT_NE(w.camera, nullptr) << i;
    simhost::Tick(1 + i % 3);
    SendCommand(w.camera, IDC_CLOSE);
    EXPECT_FALSE(IsWindow(w.camera));
    simhost::Tick(2);
  }
  simhost::PumpMessages(50);
  EXPECT_EQ(FindCameraWindows().camera, nullptr);
  EXPECT_EQ(SimCam().ConnectedDriver(), -1);
  EXPECT_TRUE(boxes::All().empty());
}

// ---------------------------------------------------------------- destroyed by the host

// Ticks until a pass has grabbed a frame, or four ticks have gone by.
bool TicksGrabFrames() {
  LONG before = SimCam().GrabCount();
  for (int i = 0; i < 4 && SimCam().GrabCount() == before; ++i) {
    simhost::Tick();
    WaitUntil([&] { return SimCam().GrabCount() != before; }, 1000);
  }
  return SimCam().GrabCount() > before;
}

// Whether the passes draw: the default circle's outline (red, size 50
// around the middle of the 640 x 480 picture) over a freshly grabbed frame.
bool PassesDrawTheCircle(HWND capture) {
  return TicksGrabFrames() && WaitUntil([&] { return AnyPixelOfColour(capture, 298, 218, 308, 228, RGB(255, 0, 0)); });
}

// The host destroys its main window, and with it the camera window it owns,
// while the camera window is open: nobody closed it, so nothing is saved,
// but the driver is let go and the capture window goes with it, and the
// ticks grab nothing. A new main window's menu command then opens a camera
// window that works.
TEST_F(CameraWindow, HostDestroyingItsMainWindowEndsTheCameraWindowUnsavedAndTheMenuOpensANewOne) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  ASSERT_TRUE(TicksGrabFrames());
  reg::Delete("Crosshair gap");
  SimCam().ClearRequests();

  simhost::DestroyMainWindow();
  EXPECT_FALSE(IsWindow(w.camera));
  EXPECT_FALSE(IsWindow(w.capture));
  EXPECT_TRUE(SameSequence(CaptureRequests(), {{WM_CAP_DRIVER_DISCONNECT, std::nullopt, std::nullopt, std::nullopt,
                                                false}}));
  EXPECT_EQ(SimCam().ConnectedDriver(), -1);
  EXPECT_FALSE(reg::Read("Crosshair gap").present) << "the settings were saved";
  simhost::Tick(3);
  simhost::PumpMessages(50);
  EXPECT_EQ(SimCam().RequestCount(), 1) << "requests after the window was gone";

  ASSERT_NE(simhost::CreateMainWindow(), nullptr);
  w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr) << "the menu command opened no camera window";
  EXPECT_EQ(GetWindow(w.camera, GW_OWNER), simhost::MainWindow());
  EXPECT_EQ(SimCam().ConnectedDriver(), 0);
  EXPECT_TRUE(PassesDrawTheCircle(w.capture)) << "the new window's ticks grab and draw nothing";
  EXPECT_TRUE(boxes::All().empty());

  // It closes as any camera window does.
  SendCommand(w.camera, IDC_CLOSE);
  EXPECT_FALSE(IsWindow(w.camera));
  EXPECT_EQ(reg::ReadDword("Crosshair gap"), 5u);
}

// The host stops the plug-in with the camera window open and unloads the
// library while its own main window lives on (a host that loads its
// plug-ins again within one run). The window must not outlive StopPlug: its
// window procedure is the library's code. It goes as when the host destroys
// it, unsaved, and the host's window goes on working without the library.
TEST_F(CameraWindow, StopPlugEndsAnOpenCameraWindowUnsavedBeforeTheLibraryCanGo) {
  reg::WriteDword("Crosshair gap", 5);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  reg::WriteDword("Crosshair gap", 9);  // a save would write the window's 5

  Stop();
  ASSERT_FALSE(IsWindow(w.camera)) << "the camera window outlived StopPlug";
  EXPECT_FALSE(IsWindow(w.capture));
  EXPECT_EQ(SimCam().ConnectedDriver(), -1);
  EXPECT_EQ(reg::ReadDword("Crosshair gap"), 9u) << "saved at StopPlug";

  simhost::UnloadPlugin();
  EXPECT_EQ(GetModuleHandleA("webcam.dll"), nullptr);
  RedrawWindow(simhost::MainWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  simhost::PumpMessages(50);
  EXPECT_TRUE(IsWindow(simhost::MainWindow()));
  EXPECT_TRUE(boxes::All().empty());
}

// Every device context the plug-in takes with GetDC goes back with
// ReleaseDC, to the window it came from, however the camera window ends.
// Counted through the library's imports: Wine reclaims a destroyed
// window's device context itself, so counting live ones cannot tell.
struct DcLog {
  CRITICAL_SECTION lock;
  std::map<HDC, HWND> taken;       // not yet given back
  int gets = 0, releases = 0;
  std::vector<std::string> faults;  // releases of a context not taken, or to another window
};
DcLog dcLog;
decltype(&GetDC) realGetDC = nullptr;
decltype(&ReleaseDC) realReleaseDC = nullptr;

HDC WINAPI CountedGetDC(HWND window) {
  HDC dc = realGetDC(window);
  EnterCriticalSection(&dcLog.lock);
  ++dcLog.gets;
  if (dc) dcLog.taken[dc] = window;
  LeaveCriticalSection(&dcLog.lock);
  return dc;
}

int WINAPI CountedReleaseDC(HWND window, HDC dc) {
  EnterCriticalSection(&dcLog.lock);
  ++dcLog.releases;
  auto it = dcLog.taken.find(dc);
  if (it == dcLog.taken.end())
    dcLog.faults.push_back("ReleaseDC of a context not taken");
  else if (it->second != window)
    dcLog.faults.push_back("ReleaseDC to another window than GetDC's");
  else
    dcLog.taken.erase(it);
  LeaveCriticalSection(&dcLog.lock);
  return realReleaseDC(window, dc);
}

TEST_F(CameraWindow, EveryDeviceContextTakenIsGivenBackOverEachOpenCloseCycle) {
  Start();
  ImportPatch get(simhost::PluginModule(), "user32.dll", "GetDC", reinterpret_cast<const void*>(CountedGetDC));
  ImportPatch release(simhost::PluginModule(), "user32.dll", "ReleaseDC",
                      reinterpret_cast<const void*>(CountedReleaseDC));
  ASSERT_TRUE(get.applied() && release.applied());
  realGetDC = get.original<decltype(&GetDC)>();
  realReleaseDC = release.original<decltype(&ReleaseDC)>();
  InitializeCriticalSection(&dcLog.lock);

  const struct {
    const char* ending;
    void (*end)(HWND camera);
  } cycles[] = {
      {"close button", [](HWND camera) { SendCommand(camera, IDC_CLOSE); }},
      {"WM_CLOSE", [](HWND camera) { SendMessageA(camera, WM_CLOSE, 0, 0); }},
      {"the host destroys its main window",
       [](HWND) {
         simhost::DestroyMainWindow();
         simhost::CreateMainWindow();
       }},
  };
  for (const auto& cycle : cycles) {
    SCOPED_TRACE(cycle.ending);
    EnterCriticalSection(&dcLog.lock);
    dcLog.taken.clear();
    dcLog.gets = dcLog.releases = 0;
    dcLog.faults.clear();
    LeaveCriticalSection(&dcLog.lock);

    CameraWindows w = OpenCameraWindow();
    ASSERT_NE(w.camera, nullptr);
    ASSERT_TRUE(TicksGrabFrames());
    DragThumb(w.camera, IDC_CROSSHAIR_GREEN, 90);  // the swatch is filled through a context of its own
    DragThumb(w.camera, IDC_CIRCLE_BLUE, 60);
    simhost::Tick(2);
    simhost::PumpMessages(50);
    cycle.end(w.camera);
    simhost::PumpMessages(50);
    ASSERT_FALSE(IsWindow(w.camera));

    EnterCriticalSection(&dcLog.lock);
    EXPECT_GE(dcLog.gets, 3) << "the capture window's and both swatches' contexts";
    EXPECT_EQ(dcLog.releases, dcLog.gets);
    EXPECT_TRUE(dcLog.taken.empty()) << dcLog.taken.size() << " of " << dcLog.gets
                                     << " contexts taken with GetDC were never given back";
    EXPECT_TRUE(dcLog.faults.empty()) << dcLog.faults.front();
    LeaveCriticalSection(&dcLog.lock);
  }
  DeleteCriticalSection(&dcLog.lock);
}

// ---------------------------------------------------------------- sizing

TEST_F(CameraWindow, RememberedRectanglePlacesTheWindowAndResizingStoresIt) {
  RememberRectangle(40, 30, 1100, 700);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  RECT r;
  GetWindowRect(w.camera, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right - r.left, 1100);
  EXPECT_EQ(r.bottom - r.top, 700);
  // The opening's own placement has not overwritten the stored rectangle.
  EXPECT_EQ(reg::ReadDword("Dlg camera width"), 1100u);

  SetWindowPos(w.camera, nullptr, 50, 60, 1000, 720, SWP_NOZORDER);
  EXPECT_EQ(reg::ReadDword("Dlg camera left"), 50u);
  EXPECT_EQ(reg::ReadDword("Dlg camera top"), 60u);
  EXPECT_EQ(reg::ReadDword("Dlg camera width"), 1000u);
  EXPECT_EQ(reg::ReadDword("Dlg camera height"), 720u);
  RECT preview;
  GetWindowRect(w.capture, &preview);
  EXPECT_EQ(reg::ReadDword("Wnd view left"), DWORD(preview.left));
  EXPECT_EQ(reg::ReadDword("Wnd view top"), DWORD(preview.top));
  EXPECT_EQ(reg::ReadDword("Wnd view width"), 640u);
  EXPECT_EQ(reg::ReadDword("Wnd view height"), 480u);

  // Closing stores the preview relative to the client origin.
  SendCommand(w.camera, IDC_CLOSE);
  EXPECT_EQ(reg::ReadDword("Wnd view width"), 640u);
  EXPECT_EQ(reg::ReadDword("Wnd view height"), 480u);
  EXPECT_EQ(reg::ReadDword("Wnd view left"), DWORD(preview.left - 50 - GetSystemMetrics(SM_CXFRAME)));
  EXPECT_EQ(reg::ReadDword("Wnd view top"),
            DWORD(preview.top - 60 - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CXFRAME)));

  // The next opening's placement, before its capture window exists, stores
  // the window but leaves the preview rectangle as the closing stored it.
  DWORD left = reg::ReadDword("Wnd view left");
  DWORD top = reg::ReadDword("Wnd view top");
  w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_EQ(reg::ReadDword("Wnd view left"), left);
  EXPECT_EQ(reg::ReadDword("Wnd view top"), top);
  EXPECT_EQ(reg::ReadDword("Dlg camera width"), 1000u);
  GetWindowRect(w.camera, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 60);
}

TEST_F(CameraWindow, ZeroStoredSizeOpensCentredInTheTemplateSize) {
  RememberRectangle(40, 0, 0, 700);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_TRUE(ClientSizeInDialogUnits(w.camera, 608, 366));
}

TEST_F(CameraWindow, WithoutRememberingResizingStoresNothingAndSmallPreviewSizesBecome50) {
  reg::WriteDword("Wnd view width", 10);
  reg::WriteDword("Wnd view height", 300);
  reg::WriteDword("Dlg camera width", 777);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  SetWindowPos(w.camera, nullptr, 0, 0, 1000, 720, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(reg::ReadDword("Dlg camera width"), 777u);
  SendCommand(w.camera, IDC_CLOSE);
  EXPECT_EQ(reg::ReadDword("Dlg camera width"), 777u);
  EXPECT_EQ(reg::ReadDword("Wnd view width"), 50u);
  EXPECT_EQ(reg::ReadDword("Wnd view height"), 300u);
}

// ---------------------------------------------------------------- the "Crosshair interrupted" box

// Where the box stands: at the picture's left edge, below it, inside the
// client area (the window grew to hold it).
void ExpectBelowThePicture(const CameraWindows& w, HWND box) {
  RECT b = RectInClient(w.camera, box);
  RECT p = RectInClient(w.camera, w.capture);
  RECT client;
  GetClientRect(w.camera, &client);
  EXPECT_EQ(b.left, p.left);
  EXPECT_GE(b.top, p.bottom) << "the box is covered by the picture";
  EXPECT_LE(b.bottom, client.bottom) << "the window did not grow to hold it";
}

TEST_F(CameraWindow, InterruptedBoxFollowsChangeableAndSitsBelowThePicture) {
  SimCam().SetFormat(640, 600, 0);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  HWND box = GetDlgItem(w.camera, IDC_CROSSHAIR_BROKEN);
  EXPECT_FALSE(IsWindowVisible(box));
  CheckDlgButton(w.camera, IDC_CROSSHAIR_CHANGEABLE, BST_CHECKED);
  SendCommand(w.camera, IDC_CROSSHAIR_CHANGEABLE);
  EXPECT_TRUE(IsWindowVisible(box));
  ExpectBelowThePicture(w, box);

  CheckDlgButton(w.camera, IDC_CROSSHAIR_BROKEN, BST_CHECKED);
  SendCommand(w.camera, IDC_CROSSHAIR_BROKEN);
  CheckDlgButton(w.camera, IDC_CROSSHAIR_CHANGEABLE, BST_UNCHECKED);
  SendCommand(w.camera, IDC_CROSSHAIR_CHANGEABLE);
  EXPECT_FALSE(IsWindowVisible(box));
  SendCommand(w.camera, IDC_CLOSE);
  EXPECT_EQ(reg::ReadDword("Crosshair changeable"), 0u);
  EXPECT_EQ(reg::ReadDword("Crosshair broken"), 0u);
}

// With "Crosshair changeable" on, a picture taller than the template's box
// position pushes the box below it at the opening already.
TEST_F(CameraWindow, InterruptedBoxOpensBelowATallPicture) {
  reg::WriteDword("Crosshair changeable", 1);
  SimCam().SetFormat(640, 720, 0);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  HWND box = GetDlgItem(w.camera, IDC_CROSSHAIR_BROKEN);
  ASSERT_TRUE(IsWindowVisible(box));
  RECT p = RectInClient(w.camera, w.capture);
  EXPECT_EQ(p.bottom - p.top, 720);
  ExpectBelowThePicture(w, box);
}

}  // namespace
