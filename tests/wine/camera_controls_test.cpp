// The overlay's controls on the camera window: the three trackbars and
// their read-outs, their ends, and the two entry fields with their checks
// of what is typed.
#include <windows.h>
#include <commctrl.h>
#include <vfw.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"
#include "imports.h"

namespace {

class CameraControls : public PluginTest {};

TEST_F(CameraControls, TrackbarsSetTheirReadouts) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  DragThumb(w.camera, IDC_ANGLE_BAR, 455);
  EXPECT_EQ(ControlText(w.camera, IDC_ANGLE_EDIT), "45.5");
  DragThumb(w.camera, IDC_CIRCLE_SIZE_BAR, 120);
  EXPECT_EQ(ControlText(w.camera, IDC_CIRCLE_SIZE_EDIT), "120");
  DragThumb(w.camera, IDC_REFRESH_BAR, 3);
  EXPECT_EQ(ControlText(w.camera, IDC_REFRESH_READOUT), "300");

  // Page clicks move by exactly one and set the thumb.
  const struct {
    int bar, code, readout;
    const char* text;
    LRESULT position;
  } clicks[] = {
      {IDC_ANGLE_BAR, TB_PAGEDOWN, IDC_ANGLE_EDIT, "45.6", 456},
      {IDC_ANGLE_BAR, TB_PAGEUP, IDC_ANGLE_EDIT, "45.5", 455},
      {IDC_ANGLE_BAR, TB_PAGEUP, IDC_ANGLE_EDIT, "45.4", 454},
      {IDC_CIRCLE_SIZE_BAR, TB_PAGEDOWN, IDC_CIRCLE_SIZE_EDIT, "121", 121},
      {IDC_REFRESH_BAR, TB_PAGEUP, IDC_REFRESH_READOUT, "200", 2},
      {IDC_REFRESH_BAR, TB_PAGEDOWN, IDC_REFRESH_READOUT, "300", 3},
      {IDC_REFRESH_BAR, TB_PAGEDOWN, IDC_REFRESH_READOUT, "400", 4},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.text);
    SendVScroll(w.camera, click.bar, click.code);
    EXPECT_EQ(ControlText(w.camera, click.readout), click.text);
    EXPECT_EQ(TrackbarPosition(w.camera, click.bar), click.position);
  }
  // Other codes are not followed.
  SendVScroll(w.camera, IDC_CIRCLE_SIZE_BAR, TB_LINEDOWN, 0);
  SendVScroll(w.camera, IDC_CIRCLE_SIZE_BAR, TB_THUMBPOSITION, 900);
  EXPECT_EQ(ControlText(w.camera, IDC_CIRCLE_SIZE_EDIT), "121");

  // The frame bar's thumb stands at its value at the next opening.
  SendCommand(w.camera, IDC_CLOSE);
  w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_REFRESH_BAR), 4);
  EXPECT_EQ(ControlText(w.camera, IDC_REFRESH_READOUT), "400");
  EXPECT_EQ(ControlText(w.camera, IDC_CIRCLE_SIZE_EDIT), "121");
  EXPECT_EQ(ControlText(w.camera, IDC_ANGLE_EDIT), "45.4");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_ANGLE_BAR), 454);
}

// Paging down at the top of a trackbar's range leaves the value, its
// read-out and the thumb where they are: the circle at 1000 pixels, the
// angle at 180.0 degrees, the refresh period at 10 ticks (1000 ms).
TEST_F(CameraControls, PageDownStopsAtTheTopOfEachTrackbar) {
  const struct {
    int bar, readout, top;
    const char* belowTop;  // the read-out one step below the top
    const char* atTop;
  } rows[] = {
      {IDC_CIRCLE_SIZE_BAR, IDC_CIRCLE_SIZE_EDIT, 1000, "1000", "1000"},
      {IDC_ANGLE_BAR, IDC_ANGLE_EDIT, 1800, "180.0", "180.0"},
      {IDC_REFRESH_BAR, IDC_REFRESH_READOUT, 10, "1000", "1000"},
  };
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bar);
    DragThumb(w.camera, row.bar, row.top - 1);
    SendVScroll(w.camera, row.bar, TB_PAGEDOWN);
    EXPECT_EQ(ControlText(w.camera, row.readout), row.belowTop);
    EXPECT_EQ(TrackbarPosition(w.camera, row.bar), row.top);
    for (int i = 0; i < 3; ++i) SendVScroll(w.camera, row.bar, TB_PAGEDOWN);
    EXPECT_EQ(ControlText(w.camera, row.readout), row.atTop);
    EXPECT_EQ(TrackbarPosition(w.camera, row.bar), row.top);
  }
  // The refresh period the ticks follow is the one the slider shows: one
  // refresh pass per ten ticks (thirteen would give at most eight).
  SimCam().ClearRequests();
  for (int i = 0; i < 100; ++i) {
    simhost::Tick();
    simhost::PumpMessages(5);
  }
  int grabs = CountCaptureRequests(WM_CAP_GRAB_FRAME);
  EXPECT_GE(grabs, 9);
  EXPECT_LE(grabs, 10);
}

// ---------------------------------------------------------------- entry fields

// The beeps the plug-in sounds, as Beep's arguments: the test stands in for
// the library's import of Beep.
using Beeps = std::vector<std::pair<DWORD, DWORD>>;
Beeps beeps;

BOOL WINAPI RecordBeep(DWORD frequency, DWORD duration) {
  beeps.emplace_back(frequency, duration);
  return TRUE;
}

const std::pair<DWORD, DWORD> LimitBeep(200, 400);

// The camera window's EN_CHANGE reports from one entry field, counted
// while `action` runs.
int changeReportsFrom = 0;
int changeReports = 0;
WNDPROC cameraProc = nullptr;

LRESULT CALLBACK CountChangeReports(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == changeReportsFrom) ++changeReports;
  return CallWindowProcA(cameraProc, window, message, wParam, lParam);
}

int ChangeReports(HWND camera, int id, const std::function<void()>& action) {
  changeReportsFrom = id;
  changeReports = 0;
  cameraProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(camera, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountChangeReports)));
  action();
  SetWindowLongPtrA(camera, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(cameraProc));
  return changeReports;
}

// The checks of typed text answer with a plain box: no icon, OK only.
BoxExpectation EntryBox(const char* text) {
  return {"Direre VovOdo ERROR", text, BoxIcon::None, {IDOK}, BoxModality::Application};
}

TEST_F(CameraControls, EntryFieldsCheckWhatIsTyped) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  HWND circle = GetDlgItem(w.camera, IDC_CIRCLE_SIZE_EDIT);
  HWND angle = GetDlgItem(w.camera, IDC_ANGLE_EDIT);
  beeps.clear();
  ImportPatch beep(simhost::PluginModule(), "kernel32.dll", "Beep", reinterpret_cast<const void*>(RecordBeep));
  ASSERT_TRUE(beep.applied());

  SetWindowTextA(circle, "250");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_CIRCLE_SIZE_BAR), 250);
  // An invalid character is cut and the cut text written back. Whether the
  // field then reports that write-back as a change of its own is the
  // control's affair (Wine's rich edit does not); without a second report
  // the value stays, with one the cut text counts as typed.
  int reports = ChangeReports(w.camera, IDC_CIRCLE_SIZE_EDIT, [&] { SetWindowTextA(circle, "12a"); });
  ASSERT_GE(reports, 1);
  EXPECT_EQ(ControlText(w.camera, IDC_CIRCLE_SIZE_EDIT), "12");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_CIRCLE_SIZE_BAR), reports == 1 ? 250 : 12) << reports << " change reports";
  EXPECT_TRUE(BoxesShown({EntryBox("Invalid character")}));
  // The second report as a control that makes one sends it: "12" is taken,
  // and no second box.
  SendCommand(w.camera, IDC_CIRCLE_SIZE_EDIT, EN_CHANGE);
  EXPECT_EQ(ControlText(w.camera, IDC_CIRCLE_SIZE_EDIT), "12");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_CIRCLE_SIZE_BAR), 12);
  EXPECT_EQ(boxes::All().size(), 1u);
  SetWindowTextA(circle, "250");
  EXPECT_TRUE(beeps.empty());
  // Above 1000: the field shows the value again, with the limit's beep.
  SetWindowTextA(circle, "1500");
  EXPECT_EQ(ControlText(w.camera, IDC_CIRCLE_SIZE_EDIT), "250");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_CIRCLE_SIZE_BAR), 250);
  EXPECT_TRUE(SameSequence(beeps, {LimitBeep}));
  SetWindowTextA(circle, "1000");  // the limit itself is taken
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_CIRCLE_SIZE_BAR), 1000);
  SetWindowTextA(circle, "250");
  SetWindowTextA(circle, "");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_CIRCLE_SIZE_BAR), 10);  // circle size 0, the thumb at its lowest
  EXPECT_EQ(beeps.size(), 1u);

  boxes::Clear();
  SetWindowTextA(angle, "45,5");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_ANGLE_BAR), 455);
  EXPECT_EQ(ControlText(w.camera, IDC_ANGLE_EDIT), "45,5");
  SetWindowTextA(angle, "1.2.3");
  EXPECT_TRUE(BoxesShown({EntryBox("More then 1 delimiter")}));
  EXPECT_EQ(ControlText(w.camera, IDC_ANGLE_EDIT), "1.2.3");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_ANGLE_BAR), 455);
  SetWindowTextA(angle, "180");  // the limit itself is taken
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_ANGLE_BAR), 1800);
  SetWindowTextA(angle, "45,5");
  EXPECT_EQ(beeps.size(), 1u);
  SetWindowTextA(angle, "181");
  EXPECT_EQ(ControlText(w.camera, IDC_ANGLE_EDIT), "45.5");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_ANGLE_BAR), 455);
  EXPECT_TRUE(SameSequence(beeps, {LimitBeep, LimitBeep}));

  // A text longer than the field's buffer is not read cut off: "1." and 200
  // digits would read as 1.2 degrees.
  std::string longAngle = "1." + std::string(200, '2');
  SetWindowTextA(angle, longAngle.c_str());
  EXPECT_EQ(ControlText(w.camera, IDC_ANGLE_EDIT), "45.5");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_ANGLE_BAR), 455);
  SetWindowTextA(circle, "250");
  std::string longCircle = std::string(200, '0') + "5000";  // cut off it would read 0
  SetWindowTextA(circle, longCircle.c_str());
  EXPECT_EQ(ControlText(w.camera, IDC_CIRCLE_SIZE_EDIT), "250");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_CIRCLE_SIZE_BAR), 250);
  // Both long texts were turned down as above the limit.
  EXPECT_TRUE(SameSequence(beeps, {LimitBeep, LimitBeep, LimitBeep, LimitBeep}));
}

TEST_F(CameraControls, AKeyCommitsTheFocusedEntryField) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  HWND circle = GetDlgItem(w.camera, IDC_CIRCLE_SIZE_EDIT);
  HWND angle = GetDlgItem(w.camera, IDC_ANGLE_EDIT);

  SetWindowTextA(circle, "5");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_CIRCLE_SIZE_BAR), 10);  // circle size 5, the thumb at its lowest
  SetFocus(circle);
  ASSERT_EQ(GetFocus(), circle);
  SendMessageA(w.camera, WM_CHAR, 'x', 0);
  EXPECT_EQ(ControlText(w.camera, IDC_CIRCLE_SIZE_EDIT), "10");  // at least 10
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_CIRCLE_SIZE_BAR), 10);
  SetWindowTextA(circle, "640");
  SendMessageA(w.camera, WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(ControlText(w.camera, IDC_CIRCLE_SIZE_EDIT), "640");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_CIRCLE_SIZE_BAR), 640);

  SetWindowTextA(angle, "45.5");
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_ANGLE_BAR), 455);
  SetFocus(angle);
  SendMessageA(w.camera, WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(ControlText(w.camera, IDC_ANGLE_EDIT), "45.0");  // whole degrees up to the point
  // The commit leaves the thumb; the field's own change report of the new
  // text then sets it.
  EXPECT_EQ(TrackbarPosition(w.camera, IDC_ANGLE_BAR), 450);

  // With the focus elsewhere a key changes nothing.
  SetFocus(GetDlgItem(w.camera, IDC_CLOSE));
  SetWindowTextA(circle, "7");
  SendMessageA(w.camera, WM_CHAR, 'x', 0);
  EXPECT_EQ(ControlText(w.camera, IDC_CIRCLE_SIZE_EDIT), "7");
  EXPECT_TRUE(boxes::All().empty());
}

}  // namespace
