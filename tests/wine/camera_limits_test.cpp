// Limits of the camera window's controls: page clicks never take a value
// past the end of its trackbar, and the interrupted-crosshair box sits below
// a tall picture from the moment the window opens.
#include <windows.h>
#include <commctrl.h>
#include <vfw.h>

#include <string>

#include "camera/camera_ids.h"
#include "harness.h"
#include "overlay_util.h"

namespace {

class CameraLimits : public PluginTest {
 protected:
  CameraWindows Open() {
    Start();
    simhost::SendPluginMenuCommand();
    return FindCameraWindows();
  }
};

std::string ControlText(HWND window, int id) {
  char text[64] = {};
  GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

void PageDown(HWND camera, int id) {
  SendMessageA(camera, WM_VSCROLL, MAKEWPARAM(TB_PAGEDOWN, 0), LPARAM(GetDlgItem(camera, id)));
}

// Paging down at the top of a trackbar's range leaves the value, its
// read-out and the thumb where they are: the circle at 1000 pixels, the
// angle at 180.0 degrees, the refresh period at 10 ticks (1000 ms).
TEST_F(CameraLimits, PageDownStopsAtTheTopOfEachTrackbar) {
  struct Case {
    int bar, readout, top;
    const char* belowTop;  // the read-out one step below the top
    const char* atTop;
  } cases[] = {
      {IDC_CIRCLE_SIZE_BAR, IDC_CIRCLE_SIZE_EDIT, 1000, "1000", "1000"},
      {IDC_ANGLE_BAR, IDC_ANGLE_EDIT, 1800, "180.0", "180.0"},
      {IDC_REFRESH_BAR, IDC_REFRESH_READOUT, 10, "1000", "1000"},
  };
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    DragThumb(w.camera, c.bar, c.top - 1);
    PageDown(w.camera, c.bar);
    EXPECT_EQ(ControlText(w.camera, c.readout), c.belowTop);
    EXPECT_EQ(SendDlgItemMessageA(w.camera, c.bar, TBM_GETPOS, 0, 0), c.top);
    for (int i = 0; i < 3; ++i) PageDown(w.camera, c.bar);
    EXPECT_EQ(ControlText(w.camera, c.readout), c.atTop);
    EXPECT_EQ(SendDlgItemMessageA(w.camera, c.bar, TBM_GETPOS, 0, 0), c.top);
  }
  // The refresh period the ticks follow is the one the slider shows: one
  // refresh pass per ten ticks (thirteen would give at most eight).
  SimCam().ClearRequests();
  for (int i = 0; i < 100; ++i) {
    simhost::Tick();
    simhost::PumpMessages(5);
  }
  int grabs = 0;
  for (int i = 0; i < SimCam().RequestCount(); ++i) {
    SimCamRequest r = {};
    SimCam().GetRequest(i, &r);
    if (r.message == WM_CAP_GRAB_FRAME) ++grabs;
  }
  EXPECT_GE(grabs, 9);
  EXPECT_LE(grabs, 10);
}

// With "Crosshair changeable" on, a picture taller than the template's box
// position pushes the box below it at the opening already.
TEST_F(CameraLimits, InterruptedBoxOpensBelowATallPicture) {
  DWORD on = 1;
  reg::WriteValue(reg::SettingsKey, "Crosshair changeable", REG_DWORD, &on, 4);
  SimCam().SetFormat(640, 720, 0);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  HWND box = GetDlgItem(w.camera, IDC_CROSSHAIR_BROKEN);
  ASSERT_TRUE(IsWindowVisible(box));
  RECT b, p, client;
  GetWindowRect(box, &b);
  GetWindowRect(w.capture, &p);
  MapWindowPoints(nullptr, w.camera, reinterpret_cast<POINT*>(&b), 2);
  MapWindowPoints(nullptr, w.camera, reinterpret_cast<POINT*>(&p), 2);
  GetClientRect(w.camera, &client);
  EXPECT_EQ(p.bottom - p.top, 720);
  EXPECT_EQ(b.left, p.left);
  EXPECT_GE(b.top, p.bottom) << "the box is covered by the picture";
  EXPECT_LE(b.bottom, client.bottom) << "the window grew to hold it";
}

}  // namespace
