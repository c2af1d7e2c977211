// Update ticks against the real camera window: the calc offset button
// follows the host's forbid byte, and with the window closed a tick touches
// neither the button nor the host's data block.
#include "camera/camera_ids.h"
#include "harness.h"

namespace {

BOOL CALLBACK CountCameraWindows(HWND window, LPARAM count) {
  char title[128];
  GetWindowTextA(window, title, sizeof title);
  if (strncmp(title, "Velk3 Camera Plugin", 19) == 0) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

class Ticks : public PluginTest {};

TEST_F(Ticks, ClosedWindowTicksLeaveTheDataBlockAlone) {
  Start();
  simhost::ProtectDataBlock(true);  // any read of it would fault
  simhost::Tick(12);
  simhost::ProtectDataBlock(false);
  EXPECT_TRUE(boxes::All().empty());
}

TEST_F(Ticks, ForbidByteDisablesAndReleasesTheCalcOffsetButton) {
  Start();
  HWND window = OpenCameraWindow().camera;
  ASSERT_NE(window, nullptr);
  HWND button = GetDlgItem(window, IDC_CALC_OFFSET);
  ASSERT_NE(button, nullptr);

  simhost::Tick();
  EXPECT_TRUE(IsWindowEnabled(button));
  simhost::SetMoveForbidden(true);
  simhost::Tick();
  EXPECT_FALSE(IsWindowEnabled(button));
  simhost::Tick(3);
  EXPECT_FALSE(IsWindowEnabled(button));
  simhost::SetMoveForbidden(false);
  simhost::Tick();
  EXPECT_TRUE(IsWindowEnabled(button));
  // The host's forbid byte alone never restores a feed rate.
  EXPECT_TRUE(simhost::SetDroCalls().empty());

  // A window that was closed is no longer touched by the ticks.
  SendMessageA(window, WM_CLOSE, 0, 0);
  simhost::PumpMessages();
  EXPECT_FALSE(IsWindow(window));
  simhost::SetMoveForbidden(true);
  simhost::ProtectDataBlock(true);
  simhost::Tick(4);
  simhost::ProtectDataBlock(false);
}

TEST_F(Ticks, NotifyAppliesTheCaptionBarSetting) {
  struct Case {
    DWORD noSystemMenuBar;
    bool caption;
  } cases[] = {{0, true}, {1, false}};
  Start();
  for (const Case& c : cases) {
    reg::WriteDword("No system menu bar", c.noSystemMenuBar);
    HWND window = OpenCameraWindow().camera;
    ASSERT_NE(window, nullptr);
    DWORD style = DWORD(GetWindowLongA(window, GWL_STYLE));
    EXPECT_EQ((style & WS_DLGFRAME) != 0, c.caption) << c.noSystemMenuBar;
    EXPECT_TRUE(style & WS_THICKFRAME) << "the sizing border stays";
    // Only the caption bar's bit follows the setting; the rest is the
    // template's style as the system keeps it for a shown top-level dialog
    // (which always gets the 3-D look).
    DWORD expected = DS_SETFONT | DS_FIXEDSYS | DS_CENTER | DS_3DLOOK | WS_POPUP | WS_BORDER | WS_SYSMENU |
                     WS_THICKFRAME | WS_CLIPSIBLINGS | WS_VISIBLE | (c.caption ? WS_DLGFRAME : 0);
    EXPECT_EQ(style, expected) << std::hex << style;
    EXPECT_TRUE(IsWindowVisible(window));
    // A second menu command while the window is open changes nothing.
    simhost::SendPluginMenuCommand();
    int windows = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountCameraWindows, LPARAM(&windows));
    EXPECT_EQ(windows, 1);
    SendMessageA(window, WM_CLOSE, 0, 0);
    simhost::PumpMessages();
  }
}

}  // namespace
