// The two colour groups of the camera window, circle and crosshair: the
// colour bars saved at once, the swatches filled with the group's colour,
// and the system's colour chooser behind each swatch, answered, cancelled
// or failing.
#include <windows.h>
#include <cderr.h>
#include <colordlg.h>
#include <commdlg.h>

#include <cstring>

#include "camera/camera_ids.h"
#include "harness.h"
#include "imports.h"

namespace {

class CameraColours : public PluginTest {};

// The centre pixel of a swatch after the window has repainted.
COLORREF SwatchColour(HWND camera, int swatch) {
  InvalidateRect(camera, nullptr, TRUE);
  UpdateWindow(camera);
  simhost::PumpMessages(20);
  ClientPixels p = ReadClientPixels(GetDlgItem(camera, swatch));
  return p.width > 2 && p.height > 2 ? p.At(p.width / 2, p.height / 2) : CLR_INVALID;
}

// A group's colour as its three registry values and its three bars show it.
struct ColourGroup {
  const char* red;
  const char* green;
  const char* blue;
  int redBar, greenBar, blueBar;
};
const ColourGroup Circle = {"Color value red circle", "Color value green circle", "Color value blue circle",
                            IDC_CIRCLE_RED, IDC_CIRCLE_GREEN, IDC_CIRCLE_BLUE};

void ExpectGroupColour(HWND camera, const ColourGroup& group, COLORREF colour) {
  EXPECT_EQ(reg::ReadDword(group.red), DWORD(GetRValue(colour)));
  EXPECT_EQ(reg::ReadDword(group.green), DWORD(GetGValue(colour)));
  EXPECT_EQ(reg::ReadDword(group.blue), DWORD(GetBValue(colour)));
  EXPECT_EQ(ScrollPosition(camera, group.redBar), GetRValue(colour));
  EXPECT_EQ(ScrollPosition(camera, group.greenBar), GetGValue(colour));
  EXPECT_EQ(ScrollPosition(camera, group.blueBar), GetBValue(colour));
}

TEST_F(CameraColours, ColourBarsSaveAtOnceAndFillTheSwatch) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  DragThumb(w.camera, IDC_CIRCLE_GREEN, 128);
  EXPECT_EQ(reg::ReadDword("Color value green circle"), 128u);
  EXPECT_EQ(ScrollPosition(w.camera, IDC_CIRCLE_GREEN), 128);
  DragThumb(w.camera, IDC_CROSSHAIR_BLUE, 200);
  EXPECT_EQ(reg::ReadDword("Color value blue crosshair"), 200u);
  // Page clicks on colour bars are not followed.
  SendVScroll(w.camera, IDC_CROSSHAIR_BLUE, SB_PAGEDOWN);
  EXPECT_EQ(reg::ReadDword("Color value blue crosshair"), 200u);

  simhost::PumpMessages(50);
  InvalidateRect(w.camera, nullptr, TRUE);
  UpdateWindow(w.camera);
  simhost::PumpMessages(50);
  ClientPixels circle = ReadClientPixels(GetDlgItem(w.camera, IDC_CIRCLE_SWATCH));
  ClientPixels crosshair = ReadClientPixels(GetDlgItem(w.camera, IDC_CROSSHAIR_SWATCH));
  ASSERT_GT(circle.width, 4);
  ASSERT_GT(crosshair.width, 4);
  EXPECT_EQ(circle.At(circle.width / 2, circle.height / 2), RGB(255, 128, 0));
  EXPECT_EQ(crosshair.At(crosshair.width / 2, crosshair.height / 2), RGB(255, 0, 200));

  // Every repaint of the window writes both colour groups.
  reg::Delete("Color value red circle");
  reg::Delete("Color value blue crosshair");
  InvalidateRect(w.camera, nullptr, TRUE);
  UpdateWindow(w.camera);
  EXPECT_EQ(reg::ReadDword("Color value red circle"), 255u);
  EXPECT_EQ(reg::ReadDword("Color value blue crosshair"), 200u);
}

// ---------------------------------------------------------------- the colour chooser

// Answers the colour dialog owned by `owner` with `button`, after typing
// `colour` into its red, green and blue fields unless it is CLR_INVALID.
struct ColourDialogAnswer {
  HWND owner;
  int button;
  COLORREF colour;
};

DWORD WINAPI AnswerColourDialog(LPVOID param) {
  auto* answer = static_cast<ColourDialogAnswer*>(param);
  for (int i = 0; i < 100; ++i) {
    Sleep(50);
    HWND dialog = FindWindowExA(nullptr, nullptr, "#32770", nullptr);
    for (; dialog; dialog = FindWindowExA(nullptr, dialog, "#32770", nullptr)) {
      if (GetWindow(dialog, GW_OWNER) == answer->owner && IsWindowVisible(dialog)) {
        if (answer->colour != CLR_INVALID) {
          SetDlgItemInt(dialog, COLOR_RED, GetRValue(answer->colour), FALSE);
          SetDlgItemInt(dialog, COLOR_GREEN, GetGValue(answer->colour), FALSE);
          SetDlgItemInt(dialog, COLOR_BLUE, GetBValue(answer->colour), FALSE);
        }
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(answer->button, BN_CLICKED), 0);
        return 1;
      }
    }
  }
  return 0;
}

// Whether the dialog came and was answered.
bool ClickSwatchAndAnswer(HWND camera, int swatch, int button, COLORREF colour = CLR_INVALID) {
  ColourDialogAnswer answer = {camera, button, colour};
  HANDLE thread = CreateThread(nullptr, 0, AnswerColourDialog, &answer, 0, nullptr);
  SendCommand(camera, swatch, STN_CLICKED);
  WaitForSingleObject(thread, 10000);
  DWORD answered = 0;
  GetExitCodeThread(thread, &answered);
  CloseHandle(thread);
  return answered == 1;
}

// Whether the circle's outline at its upper left (default size 50 around
// the middle of a 640 x 480 picture) shows `colour` after a refresh pass
// has grabbed a fresh frame and drawn over it.
bool CircleDrawnIn(HWND capture, COLORREF colour) {
  // The refresh thread's first wake-up only draws; every later one grabs.
  LONG grabs = SimCam().GrabCount();
  for (int i = 0; i < 4 && SimCam().GrabCount() == grabs; ++i) {
    simhost::Tick();
    WaitUntil([&] { return SimCam().GrabCount() != grabs; }, 1000);
  }
  if (SimCam().GrabCount() == grabs) return false;
  return WaitUntil([&] { return AnyPixelOfColour(capture, 298, 218, 308, 228, colour); });
}

// The colour dialog answered with a colour of the operator's: the group's
// fields, bars, swatch, pen and registry values all take it.
TEST_F(CameraColours, ColourChooserTakesTheChosenColourForPenSwatchBarsAndRegistry) {
  const COLORREF chosen = RGB(17, 200, 90);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  ASSERT_TRUE(CircleDrawnIn(w.capture, RGB(255, 0, 0))) << "the default circle colour first";

  ASSERT_TRUE(ClickSwatchAndAnswer(w.camera, IDC_CIRCLE_SWATCH, IDOK, chosen)) << "no colour dialog";
  EXPECT_TRUE(boxes::All().empty());
  ExpectGroupColour(w.camera, Circle, chosen);
  EXPECT_EQ(SwatchColour(w.camera, IDC_CIRCLE_SWATCH), chosen);
  EXPECT_EQ(SwatchColour(w.camera, IDC_CROSSHAIR_SWATCH), RGB(255, 0, 0)) << "the other group is untouched";
  EXPECT_EQ(reg::ReadDword("Color value red crosshair"), 255u);

  EXPECT_TRUE(CircleDrawnIn(w.capture, chosen)) << "the pass did not draw with the new pen";
  EXPECT_FALSE(AnyPixelOfColour(w.capture, 298, 218, 308, 228, RGB(255, 0, 0))) << "the old pen is still drawn";
}

// What the plug-in hands the colour dialog, and how a failed dialog is
// answered: the test stands in for ChooseColorA and CommDlgExtendedError.
struct ColourDialogCall {
  int calls = 0;
  CHOOSECOLORA record = {};
  COLORREF custom[16] = {};
  bool customGiven = false;
  DWORD error = 0;
};
ColourDialogCall colourDialogCall;

BOOL WINAPI FailingChooseColor(CHOOSECOLORA* choose) {
  ++colourDialogCall.calls;
  colourDialogCall.record = *choose;
  colourDialogCall.customGiven = choose->lpCustColors != nullptr;
  if (choose->lpCustColors) memcpy(colourDialogCall.custom, choose->lpCustColors, sizeof colourDialogCall.custom);
  return FALSE;
}

DWORD WINAPI GivenCommDlgError() { return colourDialogCall.error; }

TEST_F(CameraColours, FailedColourDialogIsReportedAndTheColourKept) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  DragThumb(w.camera, IDC_CROSSHAIR_GREEN, 70);  // crosshair 255, 70, 0
  ImportPatch choose(simhost::PluginModule(), "comdlg32.dll", "ChooseColorA",
                     reinterpret_cast<const void*>(FailingChooseColor));
  ImportPatch error(simhost::PluginModule(), "comdlg32.dll", "CommDlgExtendedError",
                    reinterpret_cast<const void*>(GivenCommDlgError));
  ASSERT_TRUE(choose.applied() && error.applied());

  const struct {
    DWORD code;
    const char* text;  // null: no report
  } rows[] = {
      {0, nullptr},  // cancelled
      {CDERR_STRUCTSIZE, "Choosecolor CDERR_STRUCTSIZE"},
      {CDERR_INITIALIZATION, "Choosecolor CDERR_INITIALIZITATION"},
      {CDERR_LOCKRESFAILURE, "Choosecolor CDERR_LOCKRESFAILURE"},
      {9, "Choosecolor unknown error nmb:9"},
      {CDERR_MEMLOCKFAILURE, "Choosecolor CDERR_MEMLOCKFAILURE"},
      {CDERR_NOHOOK, "Choosecolor CDERR_NOHOOK"},
      {CDERR_REGISTERMSGFAIL, "Choosecolor unknown error nmb:12"},
      {CCERR_CHOOSECOLORCODES, "Choosecolor unknown error nmb:20480"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    colourDialogCall = ColourDialogCall();
    colourDialogCall.error = row.code;
    boxes::Clear();
    reg::Delete("Color value green crosshair");
    SendCommand(w.camera, IDC_CROSSHAIR_SWATCH, STN_CLICKED);

    ASSERT_EQ(colourDialogCall.calls, 1);
    const CHOOSECOLORA& r = colourDialogCall.record;
    EXPECT_EQ(r.lStructSize, 36u);
    EXPECT_EQ(r.hwndOwner, w.camera);
    EXPECT_EQ(r.hInstance, nullptr);
    EXPECT_EQ(r.rgbResult, RGB(255, 70, 0));
    EXPECT_EQ(r.Flags, DWORD(CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR));
    EXPECT_EQ(r.lpfnHook, nullptr);
    EXPECT_EQ(r.lpTemplateName, nullptr);
    ASSERT_TRUE(colourDialogCall.customGiven);
    for (COLORREF c : colourDialogCall.custom) EXPECT_EQ(c, RGB(0, 0, 0));

    if (row.text)
      EXPECT_TRUE(BoxesShown({{"Direre VovOdo ERROR", row.text, BoxIcon::Error, {IDOK}, BoxModality::Task}}));
    else
      EXPECT_TRUE(boxes::All().empty());
    // The colour stays, and the swatch painter stores it again.
    EXPECT_EQ(reg::ReadDword("Color value green crosshair"), 70u);
    EXPECT_EQ(ScrollPosition(w.camera, IDC_CROSSHAIR_GREEN), 70);
  }
  EXPECT_EQ(SwatchColour(w.camera, IDC_CROSSHAIR_SWATCH), RGB(255, 70, 0));
}

TEST_F(CameraColours, ColourChooserKeepsTheColourWhenCancelledAndStoresIt) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  DragThumb(w.camera, IDC_CIRCLE_GREEN, 40);  // circle 255, 40, 0
  reg::Delete("Color value green circle");
  reg::Delete("Color value red crosshair");
  boxes::Clear();

  ASSERT_TRUE(ClickSwatchAndAnswer(w.camera, IDC_CIRCLE_SWATCH, IDCANCEL));
  // The only dialog was the colour dialog itself: no error report.
  EXPECT_TRUE(boxes::All().empty());
  EXPECT_EQ(reg::ReadDword("Color value green circle"), 40u);
  EXPECT_EQ(ScrollPosition(w.camera, IDC_CIRCLE_GREEN), 40);

  ASSERT_TRUE(ClickSwatchAndAnswer(w.camera, IDC_CROSSHAIR_SWATCH, IDOK));  // the colour it started with
  EXPECT_EQ(reg::ReadDword("Color value red crosshair"), 255u);
  EXPECT_EQ(ScrollPosition(w.camera, IDC_CROSSHAIR_RED), 255);
  EXPECT_TRUE(IsWindow(w.camera));
}

}  // namespace
