// The camera window and its capture driver: the requests of the opening in
// their order, the ends of an opening that finds no driver or no camera, the
// driver's format and source dialogs behind their buttons, the reports of
// failed requests, a driver that reports an absurd format size, and the
// disconnect at closing.
#include <windows.h>
#include <vfw.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"
#include "imports.h"

namespace {

const char* const ErrorCaption = "Direre VovOdo ERROR";
const LRESULT HeaderSize = sizeof(BITMAPINFOHEADER);

class CameraCapture : public PluginTest {};

// The opening's requests to the one driver at index 0 whose format takes
// formatSize bytes: connect, preview rate, the format's size, then the
// format read into a buffer of that size, the capabilities, no scaling,
// the first frame.
std::vector<CaptureRequestRow> OpeningRequests(LRESULT formatSize) {
  return {
      {WM_CAP_DRIVER_CONNECT, 0},                           // driver index 0
      {WM_CAP_SET_PREVIEWRATE, 1},                          // 1 ms
      {WM_CAP_GET_VIDEOFORMAT, std::nullopt, false, formatSize},  // the size question
      {WM_CAP_GET_VIDEOFORMAT, WPARAM(formatSize), true},   // a buffer of that size
      {WM_CAP_DRIVER_GET_CAPS, sizeof(CAPDRIVERCAPS)},
      {WM_CAP_SET_SCALE, 0},
      {WM_CAP_GRAB_FRAME},
  };
}

// The template has no "report capture errors" box; one made here sends the
// command the plug-in would get from it, checked.
void TurnOnCaptureReports(HWND camera) {
  HWND report = CreateWindowA("Button", "report", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, camera,
                              HMENU(IDC_REPORT_CAPTURE_ERRORS), nullptr, nullptr);
  ASSERT_NE(report, nullptr);
  CheckDlgButton(camera, IDC_REPORT_CAPTURE_ERRORS, BST_CHECKED);
  SendCommand(camera, IDC_REPORT_CAPTURE_ERRORS);
}

// The picture's size as the read-outs show it and as the capture window has it.
void ExpectPictureSize(const CameraWindows& w, int width, int height) {
  EXPECT_EQ(ControlText(w.camera, IDC_PICTURE_WIDTH), std::to_string(width));
  EXPECT_EQ(ControlText(w.camera, IDC_PICTURE_HEIGHT), std::to_string(height));
  RECT r = RectInClient(w.camera, w.capture);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, width);
  EXPECT_EQ(r.bottom, height);
}

// An opening that read no format: the read-outs say 0 and the capture
// window keeps the host's client size it was made with.
void ExpectNoFormatRead(const CameraWindows& w) {
  EXPECT_EQ(ControlText(w.camera, IDC_PICTURE_WIDTH), "0");
  EXPECT_EQ(ControlText(w.camera, IDC_PICTURE_HEIGHT), "0");
  RECT host = {}, capture = {};
  GetClientRect(simhost::MainWindow(), &host);
  GetWindowRect(w.capture, &capture);
  EXPECT_EQ(capture.right - capture.left, host.right);
  EXPECT_EQ(capture.bottom - capture.top, host.bottom);
}

// ---------------------------------------------------------------- opening

TEST_F(CameraCapture, OneDriverIsConnectedAndAskedInOrder) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_TRUE(SameSequence(CaptureRequests(), OpeningRequests(HeaderSize)));
  EXPECT_EQ(SimCam().ConnectedDriver(), 0);
  EXPECT_EQ(SimCam().GrabCount(), 1);
}

TEST_F(CameraCapture, FormatWithColourTableIsReadWhole) {
  SimCam().SetFormat(320, 240, 1024);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_TRUE(SameSequence(CaptureRequests(), OpeningRequests(HeaderSize + 1024)));
  ExpectPictureSize(w, 320, 240);
}

TEST_F(CameraCapture, TwoDriversAreConnectedInOrderAndTheSourceDialogComesFirst) {
  SimCam().SetDrivers(0x3);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_TRUE(SameSequence(CaptureRequests(), {
                                                  {WM_CAP_DRIVER_CONNECT, 0},
                                                  {WM_CAP_SET_PREVIEWRATE},
                                                  {WM_CAP_DRIVER_CONNECT, 1},
                                                  {WM_CAP_SET_PREVIEWRATE},
                                                  {WM_CAP_DLG_VIDEOSOURCE},
                                                  {WM_CAP_GET_VIDEOFORMAT},
                                                  {WM_CAP_GET_VIDEOFORMAT},
                                                  {WM_CAP_DRIVER_GET_CAPS},
                                                  {WM_CAP_SET_SCALE},
                                                  {WM_CAP_GRAB_FRAME},
                                              }));
}

TEST_F(CameraCapture, EveryDescribedIndexIsConnectedAscending) {
  SimCam().SetDrivers((1u << 2) | (1u << 5) | (1u << 9));
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  std::vector<WPARAM> connects;
  for (const SimCamRequest& r : CaptureRequests())
    if (r.message == WM_CAP_DRIVER_CONNECT) connects.push_back(r.wParam);
  EXPECT_TRUE(SameSequence(connects, {WPARAM(2), WPARAM(5), WPARAM(9)}));
  EXPECT_EQ(CountCaptureRequests(WM_CAP_SET_PREVIEWRATE), 3);
}

TEST_F(CameraCapture, FailedRequestsAreNotReportedByDefault) {
  SimCam().SetFailing(WM_CAP_SET_PREVIEWRATE, 1);
  SimCam().SetFailing(WM_CAP_DRIVER_GET_CAPS, 1);
  SimCam().SetFailing(WM_CAP_GRAB_FRAME, 1);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_TRUE(boxes::All().empty());
  // Without driver capabilities the format button does nothing.
  SimCam().ClearRequests();
  SendCommand(w.camera, IDC_VIDEO_FORMAT);
  EXPECT_EQ(SimCam().RequestCount(), 0);
}

// The opening reads the format's size, then the format; a driver that
// answers the size but fails the read leaves the picture as it was created
// (the host's client size), the read-outs at the template's "0", and the
// opening goes on to the capabilities, the scaling and the grab.
TEST_F(CameraCapture, OpeningSkipsAFailedFormatReadAndGoesOn) {
  SimCam().SetFormatReadFails(1);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  std::vector<CaptureRequestRow> expected = OpeningRequests(HeaderSize);
  expected[3].result = 0;  // the read failed
  EXPECT_TRUE(SameSequence(CaptureRequests(), expected));
  ExpectNoFormatRead(w);
  EXPECT_TRUE(boxes::All().empty()) << "reports are off at every opening";
  EXPECT_EQ(SimCam().GrabCount(), 1);
}

// ---------------------------------------------------------------- failure ends

TEST_F(CameraCapture, NoDriverShowsItsBoxAndLeavesNoWindow) {
  SimCam().SetDrivers(0);
  CameraWindows w = OpenCameraWindow();
  EXPECT_EQ(w.camera, nullptr);
  EXPECT_TRUE(BoxesShown({{ErrorCaption, "No camera driver found", BoxIcon::Error, {IDOK}, BoxModality::Application}}));
  EXPECT_FALSE(IsWindow(SimCam().LastWindow()));
  EXPECT_EQ(CountCaptureRequests(WM_CAP_DRIVER_CONNECT), 0);
  // The window is closed: no refresh, Config is not refused.
  simhost::Tick(3);
  EXPECT_EQ(SimCam().GrabCount(), 0);

  // The menu command may try again.
  boxes::Clear();
  SimCam().SetDrivers(1);
  w = OpenCameraWindow();
  EXPECT_NE(w.camera, nullptr);
  EXPECT_TRUE(boxes::All().empty());
}

TEST_F(CameraCapture, DriverWithoutFormatShowsNoCameraAndLeavesNoWindow) {
  SimCam().SetNoFormat();
  CameraWindows w = OpenCameraWindow();
  EXPECT_EQ(w.camera, nullptr);
  EXPECT_TRUE(BoxesShown({{ErrorCaption, "No camera found", BoxIcon::Error, {IDOK}, BoxModality::Task}}));
  EXPECT_FALSE(IsWindow(SimCam().LastWindow()));
  // The failed end sends no disconnect and reads no format.
  EXPECT_EQ(CountCaptureRequests(WM_CAP_DRIVER_DISCONNECT), 0);
  EXPECT_EQ(CountCaptureRequests(WM_CAP_GET_VIDEOFORMAT), 1);
  EXPECT_EQ(CountCaptureRequests(WM_CAP_GRAB_FRAME), 0);

  boxes::Clear();
  SimCam().SetFormat(640, 480, 0);
  EXPECT_NE(OpenCameraWindow().camera, nullptr);
}

TEST_F(CameraCapture, NoCaptureWindowEndsTheOpeningWithNoCameraFound) {
  SimCam().SetCreateFails(1);
  CameraWindows w = OpenCameraWindow();
  EXPECT_EQ(w.camera, nullptr);
  EXPECT_TRUE(BoxesShown({{ErrorCaption, "No camera found", BoxIcon::Error, {IDOK}, BoxModality::Task}}));
}

// ---------------------------------------------------------------- driver dialogs

// The format button asks the driver's format dialog and grabs a frame in
// the new size; the source button asks the source dialog and takes the new
// size without a grab.
TEST_F(CameraCapture, DialogButtonsAskTheDriverAndTakeTheNewSize) {
  const struct {
    const char* what;
    int button;
    int width, height;  // what confirming the dialog switches the driver to
    std::vector<CaptureRequestRow> requests;
  } rows[] = {
      {"format button", IDC_VIDEO_FORMAT, 320, 240,
       {{WM_CAP_DLG_VIDEOFORMAT}, {WM_CAP_GET_VIDEOFORMAT}, {WM_CAP_GET_VIDEOFORMAT}, {WM_CAP_GRAB_FRAME}}},
      {"source button", IDC_VIDEO_SOURCE, 800, 600,
       {{WM_CAP_DLG_VIDEOSOURCE}, {WM_CAP_GET_VIDEOFORMAT}, {WM_CAP_GET_VIDEOFORMAT}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SimCam().Reset();
    SimCam().SetDialogEffect(SimCamDialogSetsFormat, row.width, row.height, 0);
    CameraWindows w = OpenCameraWindow();
    ASSERT_NE(w.camera, nullptr);
    SimCam().ClearRequests();
    SendCommand(w.camera, row.button);
    EXPECT_TRUE(SameSequence(CaptureRequests(), row.requests));
    ExpectPictureSize(w, row.width, row.height);
    EXPECT_TRUE(boxes::All().empty());
    SendCommand(w.camera, IDC_CLOSE);
  }
}

TEST_F(CameraCapture, FormatButtonIsInertWithoutAFormatDialog) {
  SimCam().SetFormatDialog(0);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  SimCam().ClearRequests();
  SendCommand(w.camera, IDC_VIDEO_FORMAT);
  EXPECT_EQ(SimCam().RequestCount(), 0);
  EXPECT_EQ(ControlText(w.camera, IDC_PICTURE_WIDTH), "640");
}

TEST_F(CameraCapture, SourceWithoutFormatEndsTheWindowUnsaved) {
  SimCam().SetDialogEffect(SimCamDialogRemovesFormat, 0, 0, 0);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  reg::Delete("Show coords");
  SendCommand(w.camera, IDC_VIDEO_SOURCE);
  EXPECT_FALSE(IsWindow(w.camera));
  EXPECT_FALSE(IsWindow(w.capture));
  EXPECT_TRUE(BoxesShown({{ErrorCaption, "No camera found", BoxIcon::Error, {IDOK}, BoxModality::Task}}));
  EXPECT_FALSE(reg::Read("Show coords").present);
  // Closed: the menu command opens it again.
  boxes::Clear();
  SimCam().SetFormat(640, 480, 0);
  EXPECT_NE(OpenCameraWindow().camera, nullptr);
}

TEST_F(CameraCapture, ReportFlagShowsFailedRequestsUntilTheNextOpening) {
  SimCam().SetFailing(WM_CAP_GRAB_FRAME, 1);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_TRUE(boxes::All().empty());
  TurnOnCaptureReports(w.camera);
  SendCommand(w.camera, IDC_VIDEO_FORMAT);
  EXPECT_TRUE(BoxesShown({{ErrorCaption, "Error capGrabFrame", BoxIcon::Error, {IDOK}, BoxModality::Application}}));

  SendCommand(w.camera, IDC_CLOSE);
  boxes::Clear();
  w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  SendCommand(w.camera, IDC_VIDEO_FORMAT);
  EXPECT_TRUE(boxes::All().empty());
}

// Each driver request behind the two buttons failing on its own, with the
// report flag on: the report, the requests that still follow, and the
// picture size afterwards. Confirming either dialog would switch the driver
// to 320 x 240.
TEST_F(CameraCapture, EachFailedDriverRequestOfTheButtonsIsReportedAndTheHandlerGoesOn) {
  const UINT Dialog = WM_CAP_DLG_VIDEOFORMAT, Source = WM_CAP_DLG_VIDEOSOURCE, Format = WM_CAP_GET_VIDEOFORMAT,
             Grab = WM_CAP_GRAB_FRAME;
  const struct Row {
    const char* what;
    int button;
    UINT failing;          // a request that fails whole, or 0
    bool formatReadFails;  // the read fails, the size question answers
    const char* report;    // null: none
    std::vector<CaptureRequestRow> requests;
    int width;  // of the picture afterwards
  } rows[] = {
      {"format dialog", IDC_VIDEO_FORMAT, Dialog, false, "Error capDlgVideoFormat", {{Dialog}, {Format}, {Format}, {Grab}}, 640},
      {"format size", IDC_VIDEO_FORMAT, Format, false, "Error capGetVideoFormat", {{Dialog}, {Format}, {Grab}}, 640},
      {"format read after the format dialog", IDC_VIDEO_FORMAT, 0, true, nullptr, {{Dialog}, {Format}, {Format}, {Grab}}, 640},
      {"source dialog", IDC_VIDEO_SOURCE, Source, false, "Error capDlgVideoSource", {{Source}, {Format}, {Format}}, 640},
      {"format read after the source dialog", IDC_VIDEO_SOURCE, 0, true, "Error capGetVideoFormat", {{Source}, {Format}, {Format}}, 640},
      {"nothing", IDC_VIDEO_FORMAT, 0, false, nullptr, {{Dialog}, {Format}, {Format}, {Grab}}, 320},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SimCam().Reset();
    SimCam().SetDialogEffect(SimCamDialogSetsFormat, 320, 240, 0);
    CameraWindows w = OpenCameraWindow();
    ASSERT_NE(w.camera, nullptr);
    TurnOnCaptureReports(w.camera);
    boxes::Clear();
    SimCam().ClearRequests();
    if (row.failing) SimCam().SetFailing(row.failing, 1);
    SimCam().SetFormatReadFails(row.formatReadFails);

    SendCommand(w.camera, row.button);

    EXPECT_TRUE(SameSequence(CaptureRequests(), row.requests));
    if (row.report)
      EXPECT_TRUE(BoxesShown({{ErrorCaption, row.report, BoxIcon::Error, {IDOK}, BoxModality::Application}}));
    else
      EXPECT_TRUE(boxes::All().empty());
    ASSERT_TRUE(IsWindow(w.camera)) << "the window stays";
    EXPECT_EQ(ControlText(w.camera, IDC_PICTURE_WIDTH), std::to_string(row.width));
    RECT c = RectInClient(w.camera, w.capture);
    EXPECT_EQ(c.right - c.left, row.width);
    SendCommand(w.camera, IDC_CLOSE);
  }
}

// ---------------------------------------------------------------- absurd format size

// Ticks until a refresh pass has grabbed a frame, or four ticks have gone by.
bool TicksGrabFrames() {
  const LONG before = SimCam().GrabCount();
  for (int i = 0; i < 4 && SimCam().GrabCount() == before; ++i) {
    simhost::Tick();
    WaitUntil([&] { return SimCam().GrabCount() != before; }, 1000);
  }
  return SimCam().GrabCount() > before;
}

// The largest block webcam.dll asked the C library for while the recorder
// was in its imports (the refresh thread's allocations included).
volatile LONG largestAllocation = 0;
decltype(&malloc) realMalloc = nullptr;
decltype(&calloc) realCalloc = nullptr;

void NoteAllocation(size_t bytes) {
  const LONG asked = bytes > size_t(LONG_MAX) ? LONG_MAX : LONG(bytes);
  LONG seen = largestAllocation;
  while (asked > seen) {
    const LONG before = InterlockedCompareExchange(&largestAllocation, asked, seen);
    if (before == seen) break;
    seen = before;
  }
}
void* __cdecl RecordingMalloc(size_t bytes) {
  NoteAllocation(bytes);
  return realMalloc(bytes);
}
void* __cdecl RecordingCalloc(size_t count, size_t bytes) {
  NoteAllocation(count && bytes > size_t(LONG_MAX) / count ? size_t(LONG_MAX) : count * bytes);
  return realCalloc(count, bytes);
}

// While it lives, webcam.dll's malloc and calloc go through the recorder.
struct AllocationRecorder {
  ImportPatch malloc_{simhost::PluginModule(), "msvcrt.dll", "malloc", reinterpret_cast<const void*>(RecordingMalloc)};
  ImportPatch calloc_{simhost::PluginModule(), "msvcrt.dll", "calloc", reinterpret_cast<const void*>(RecordingCalloc)};
  AllocationRecorder() {
    realMalloc = malloc_.original<decltype(&malloc)>();
    realCalloc = calloc_.original<decltype(&calloc)>();
    InterlockedExchange(&largestAllocation, 0);
  }
  bool applied() const { return malloc_.applied() && calloc_.applied(); }
};

// Sizes a driver might report for its format that no format has: just past
// the 16 KiB a format may take, a quarter of a gigabyte (which the C library
// would hand out) and the largest positive answer (which it would not).
const LRESULT AbsurdFormatSizes[] = {16 * 1024 + 1, 256 << 20, 0x7FFFFFFF};

// The opening with a driver that reports an absurd size: no buffer of that
// size and no read, the window opens as with a format it could not read
// (the host's client size, read-outs "0"), quietly (reports are off at every
// opening), and it works: the refresh passes grab.
TEST_F(CameraCapture, OpeningTakesAnAbsurdFormatSizeAsAFailedRead) {
  for (LRESULT reported : AbsurdFormatSizes) {
    SCOPED_TRACE(reported);
    SimCam().Reset();
    SimCam().SetReportedFormatSize(reported);
    AllocationRecorder allocations;
    ASSERT_TRUE(allocations.applied());
    boxes::Clear();
    CameraWindows w = OpenCameraWindow();
    ASSERT_NE(w.camera, nullptr);
    std::vector<CaptureRequestRow> expected = OpeningRequests(reported);
    expected.erase(expected.begin() + 3);  // the read
    EXPECT_TRUE(SameSequence(CaptureRequests(), expected));
    ExpectNoFormatRead(w);
    EXPECT_TRUE(boxes::All().empty()) << "reports are off at every opening";
    EXPECT_TRUE(TicksGrabFrames()) << "the refresh passes go on";
    EXPECT_LT(largestAllocation, LONG(reported) / 2) << "a buffer of the reported size";
    SendCommand(w.camera, IDC_CLOSE);
    EXPECT_FALSE(IsWindow(w.camera));
  }
}

// The two buttons with a driver that reports an absurd size after its
// dialog: no read, "Error capGetVideoFormat" only while reports are on, the
// picture as it was (640 x 480, the dialogs would switch to 320 x 240), and
// the handler goes on (the format button still grabs).
TEST_F(CameraCapture, ButtonsReportAnAbsurdFormatSizeAndKeepThePicture) {
  const UINT Dialog = WM_CAP_DLG_VIDEOFORMAT, Source = WM_CAP_DLG_VIDEOSOURCE, Format = WM_CAP_GET_VIDEOFORMAT,
             Grab = WM_CAP_GRAB_FRAME;
  const struct Row {
    const char* what;
    int button;
    bool reports;
    std::vector<UINT> requests;
  } rows[] = {
      {"format button, reports on", IDC_VIDEO_FORMAT, true, {Dialog, Format, Grab}},
      {"format button, reports off", IDC_VIDEO_FORMAT, false, {Dialog, Format, Grab}},
      {"source button, reports on", IDC_VIDEO_SOURCE, true, {Source, Format}},
      {"source button, reports off", IDC_VIDEO_SOURCE, false, {Source, Format}},
  };
  for (const Row& row : rows) {
    for (LRESULT reported : AbsurdFormatSizes) {
      SCOPED_TRACE(row.what);
      SCOPED_TRACE(reported);
      SimCam().Reset();
      SimCam().SetDialogEffect(SimCamDialogSetsFormat, 320, 240, 0);
      CameraWindows w = OpenCameraWindow();
      ASSERT_NE(w.camera, nullptr);
      if (row.reports) TurnOnCaptureReports(w.camera);
      boxes::Clear();
      SimCam().ClearRequests();
      SimCam().SetReportedFormatSize(reported);
      AllocationRecorder allocations;
      ASSERT_TRUE(allocations.applied());

      SendCommand(w.camera, row.button);

      std::vector<CaptureRequestRow> expected;
      for (UINT message : row.requests) expected.push_back({message});
      expected[1].result = reported;
      EXPECT_TRUE(SameSequence(CaptureRequests(), expected));
      if (row.reports)
        EXPECT_TRUE(BoxesShown(
            {{ErrorCaption, "Error capGetVideoFormat", BoxIcon::Error, {IDOK}, BoxModality::Application}}));
      else
        EXPECT_TRUE(boxes::All().empty());
      ASSERT_TRUE(IsWindow(w.camera)) << "the window stays";
      ExpectPictureSize(w, 640, 480);
      EXPECT_LT(largestAllocation, LONG(reported) / 2) << "a buffer of the reported size";
      EXPECT_TRUE(TicksGrabFrames()) << "the refresh passes go on";
      SendCommand(w.camera, IDC_CLOSE);
    }
  }
}

// The picture commands and the steady picture read the format quietly: an
// absurd size is no format, said as each says it, and the window goes on.
TEST_F(CameraCapture, PictureCommandsAndSteadyPictureTakeAnAbsurdFormatSizeAsNoFormat) {
  const struct Row {
    const char* what;
    int command;
    const char* box;
  } rows[] = {
      {"copy picture", IDM_COPY_PICTURE, "The picture was not copied to the clipboard.\nThe camera delivered no frame."},
      {"save picture", IDM_SAVE_PICTURE, "The picture was not saved.\nThe camera delivered no frame."},
      {"steady picture", IDM_STEADY_PICTURE,
       "The steady picture was switched off until the window is opened again; the window shows the camera's "
       "picture as usual.\nThe camera does not hand over its frames."},
  };
  for (const Row& row : rows) {
    for (LRESULT reported : AbsurdFormatSizes) {
      SCOPED_TRACE(row.what);
      SCOPED_TRACE(reported);
      SimCam().Reset();
      // The steady picture switched on by the command below, whatever the
      // row before left stored.
      reg::WriteDword("Steady picture", 0);
      CameraWindows w = OpenCameraWindow();
      ASSERT_NE(w.camera, nullptr);
      boxes::Clear();
      SimCam().ClearRequests();
      SimCam().SetReportedFormatSize(reported);
      AllocationRecorder allocations;
      ASSERT_TRUE(allocations.applied());

      SendCommand(w.camera, row.command, 0);
      simhost::PumpMessages(0);

      // The size question, and no read into a buffer.
      int asked = 0, reads = 0;
      for (const SimCamRequest& r : CaptureRequests()) {
        if (r.message != WM_CAP_GET_VIDEOFORMAT) continue;
        ++asked;
        reads += r.wParam != 0 || r.lParamSet;
      }
      EXPECT_EQ(asked, 1);
      EXPECT_EQ(reads, 0);
      EXPECT_TRUE(BoxesShown({{ErrorCaption, row.box, BoxIcon::Error, {IDOK}, BoxModality::Application}}));
      EXPECT_LT(largestAllocation, LONG(reported) / 2) << "a buffer of the reported size";
      ASSERT_TRUE(IsWindow(w.camera)) << "the window stays";
      ExpectPictureSize(w, 640, 480);
      EXPECT_TRUE(TicksGrabFrames()) << "the refresh passes go on";
      SendCommand(w.camera, IDC_CLOSE);
    }
  }
}

// ---------------------------------------------------------------- closing

TEST_F(CameraCapture, DriverThatNeverConnectedIsNotDisconnected) {
  SimCam().SetFailing(WM_CAP_DRIVER_CONNECT, 1);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);  // the format still answers
  EXPECT_TRUE(boxes::All().empty());
  SimCam().ClearRequests();
  SendCommand(w.camera, IDC_CLOSE);
  EXPECT_FALSE(IsWindow(w.camera));
  EXPECT_EQ(CountCaptureRequests(WM_CAP_DRIVER_DISCONNECT), 0);
}

}  // namespace
