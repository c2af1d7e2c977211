// The camera window's context menu, opened the operator's ways with real
// input: a right click on the picture or elsewhere in the window, the menu
// key and Shift+F10 (the menu then stands at the picture's top-left corner).
// Its items, their order, ids, greying and texts in both languages, built
// afresh at each opening.
#include <windows.h>

#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"
#include "popup_menu.h"

namespace {

const MenuItemRow Separator = {MenuSeparator, "", false};

// The menu of an opening where no spindle position has been taken.
std::vector<MenuItemRow> FreshMenu() {
  return {{IDM_TAKE_SPINDLE_POSITION, "Take spindle position", false},
          {IDM_SET_OFFSET_FROM_CROSSHAIR, "Set offset from crosshair", true},
          Separator,
          {IDM_SAVE_PICTURE, "Save picture...", false},
          {IDM_COPY_PICTURE, "Copy picture", false},
          Separator,
          {IDM_STEADY_PICTURE, "Steady picture", false},
          {MenuSubmenu, "Zoom", false},
          Separator,
          {IDM_CALIBRATE_PICTURE, "Calibrate picture...", false},
          {IDM_MOVE_HERE, "Move here", true},
          {IDM_MEASURE, "Measure", true}};
}

// The menu once the spindle position (X 25, Y 25) has been taken.
std::vector<MenuItemRow> MenuWithSpindlePosition() {
  return {{IDM_TAKE_SPINDLE_POSITION, "Take spindle position (X 25.0000 Y 25.0000)", false},
          {IDM_SET_OFFSET_FROM_CROSSHAIR, "Set offset from crosshair", false},
          Separator,
          {IDM_SAVE_PICTURE, "Save picture...", false},
          {IDM_COPY_PICTURE, "Copy picture", false},
          Separator,
          {IDM_STEADY_PICTURE, "Steady picture", false},
          {MenuSubmenu, "Zoom", false},
          Separator,
          {IDM_CALIBRATE_PICTURE, "Calibrate picture...", false},
          {IDM_MOVE_HERE, "Move here", true},
          {IDM_MEASURE, "Measure", true}};
}

POINT CentreOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT ClientOrigin(HWND window) {
  POINT p = {0, 0};
  ClientToScreen(window, &p);
  return p;
}

class ContextMenu : public PluginTest {
 protected:
  // The camera window in front, with the machine standing at X 25, Y 25.
  void Open() {
    simhost::SetDro(800, 25.0);
    simhost::SetDro(801, 25.0);
    w_ = OpenCameraWindow();
    ASSERT_NE(w_.camera, nullptr);
    SetForegroundWindow(w_.camera);
    simhost::PumpMessages(20);
    boxes::Clear();
  }
  // A real right click at a screen point; the menu looked at and closed,
  // with `pick` clicked (0: none).
  PopupMenuSeen RightClick(POINT at, UINT pick = 0) {
    return simhost::UsePopupMenu([at] { simhost::ClickAt(at, true); }, pick);
  }
  PopupMenuSeen RightClickOnPicture(UINT pick = 0) { return simhost::RightClickMenu(w_.capture, pick); }
  CameraWindows w_;
};

// The share of a window's pixels in a colour, read through the window's own
// device context as a screenshot of the thread's windows reads them.
double ShareOfColour(HWND window, COLORREF colour) {
  RECT r;
  GetWindowRect(window, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return 0.0;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  HDC dc = GetWindowDC(window);
  BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  ReleaseDC(window, dc);
  GdiFlush();
  const DWORD want = (DWORD(GetRValue(colour)) << 16) | (DWORD(GetGValue(colour)) << 8) | GetBValue(colour);
  size_t same = 0;
  for (int i = 0; i < w * h; ++i) same += (static_cast<const DWORD*>(bits)[i] & 0xFFFFFF) == want;
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  return double(same) / double(w * h);
}

TEST_F(ContextMenu, RightClickOnThePictureOpensItAtThePointer) {
  Open();
  POINT at = CentreOf(w_.capture);
  // While it stands open the menu is a visible window of this thread,
  // painted: what a screenshot of the thread's windows (the demo's) shows.
  double menuColour = 0.0;
  bool visible = false;
  PopupMenuSeen seen = simhost::UsePopupMenu([at] { simhost::ClickAt(at, true); }, 0,
                                             [&](const PopupMenuSeen& open) {
                                               visible = IsWindowVisible(open.menuWindow) != FALSE &&
                                                         GetWindowThreadProcessId(open.menuWindow, nullptr) ==
                                                             GetCurrentThreadId();
                                               menuColour = ShareOfColour(open.menuWindow, GetSysColor(COLOR_MENU));
                                             });
  ASSERT_TRUE(seen.opened);
  EXPECT_TRUE(visible);
  EXPECT_GT(menuColour, 0.5) << "the open menu is painted in the menu colour";
  EXPECT_EQ(seen.owner, w_.camera);
  EXPECT_TRUE(SameSequence(seen.items, FreshMenu()));
  EXPECT_EQ(seen.screenRect.left, at.x);
  EXPECT_EQ(seen.screenRect.top, at.y);
  // Closed with no pick: nothing happened.
  EXPECT_TRUE(boxes::All().empty());
  EXPECT_TRUE(simhost::HostThreadDroReads().empty());
  EXPECT_TRUE(IsWindow(w_.camera));
}

// Anywhere in the client area: on a control, on the empty part beside the
// picture. The caption keeps the system's own menu: a right click there
// opens the window's system menu, with none of the plug-in's items.
TEST_F(ContextMenu, RightClickAnywhereInTheClientArea) {
  Open();
  struct Place {
    const char* name;
    POINT at;
  } places[] = {
      {"calc offset button", CentreOf(GetDlgItem(w_.camera, IDC_CALC_OFFSET))},
      {"circle size trackbar", CentreOf(GetDlgItem(w_.camera, IDC_CIRCLE_SIZE_BAR))},
      {"picture size group", CentreOf(GetDlgItem(w_.camera, IDC_PICTURE_GROUP))},
  };
  RECT client;
  GetClientRect(w_.camera, &client);
  POINT corner = {client.right - 3, client.bottom - 3};
  ClientToScreen(w_.camera, &corner);
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    PopupMenuSeen seen = RightClick(p.at);
    ASSERT_TRUE(seen.opened);
    EXPECT_TRUE(SameSequence(seen.items, FreshMenu()));
    EXPECT_EQ(seen.screenRect.left, p.at.x);
    EXPECT_EQ(seen.screenRect.top, p.at.y);
  }
  {
    SCOPED_TRACE("empty corner of the client area");
    PopupMenuSeen seen = RightClick(corner);
    ASSERT_TRUE(seen.opened);
    EXPECT_TRUE(SameSequence(seen.items, FreshMenu()));
  }
  RECT frame;
  GetWindowRect(w_.camera, &frame);
  POINT caption = {(frame.left + frame.right) / 2, frame.top + GetSystemMetrics(SM_CYFRAME) +
                                                     GetSystemMetrics(SM_CYCAPTION) / 2};
  PopupMenuSeen seen = simhost::UsePopupMenu([caption] { simhost::ClickAt(caption, true); }, 0, nullptr, 1000);
  SCOPED_TRACE("on the caption");
  ASSERT_TRUE(seen.opened) << "no menu opened";
  // The camera window's system menu: its commands, none of ours.
  EXPECT_EQ(seen.owner, w_.camera);
  bool close = false, move = false;
  for (const PopupMenuItem& item : seen.items) {
    close |= item.id == SC_CLOSE;
    move |= item.id == SC_MOVE;
    EXPECT_TRUE(item.id == 0 || (item.id & 0xF000) == 0xF000) << "not a system command: " << item.id << " " << item.text;
  }
  EXPECT_TRUE(close) << "no Close item";
  EXPECT_TRUE(move) << "no Move item";
  EXPECT_TRUE(boxes::All().empty());
}

// From the keyboard the menu stands at the picture's top-left corner,
// whichever control has the focus.
TEST_F(ContextMenu, KeyboardOpensItAtThePicturesTopLeftCorner) {
  Open();
  struct Keys {
    const char* name;
    std::vector<WORD> keys;
    int focus;
  } rows[] = {
      {"Shift+F10 on the circle size trackbar", {VK_SHIFT, VK_F10}, IDC_CIRCLE_SIZE_BAR},
      {"menu key on the circle size trackbar", {VK_APPS}, IDC_CIRCLE_SIZE_BAR},
      {"menu key on the calc offset button", {VK_APPS}, IDC_CALC_OFFSET},
      {"Shift+F10 on the angle bar", {VK_SHIFT, VK_F10}, IDC_ANGLE_BAR},
  };
  POINT origin = ClientOrigin(w_.capture);
  for (const Keys& row : rows) {
    SCOPED_TRACE(row.name);
    SetFocus(GetDlgItem(w_.camera, row.focus));
    std::vector<WORD> keys = row.keys;
    PopupMenuSeen seen = simhost::UsePopupMenu([keys] { simhost::PressKeys(keys); });
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.owner, w_.camera);
    EXPECT_TRUE(SameSequence(seen.items, FreshMenu()));
    EXPECT_EQ(seen.screenRect.left, origin.x);
    EXPECT_EQ(seen.screenRect.top, origin.y);
  }
}

// A picked item comes back as the window's command; the menu is built
// afresh at each opening and shows what the command did.
TEST_F(ContextMenu, PickedItemRunsItsCommandAndTheNextMenuShowsIt) {
  Open();
  PopupMenuSeen seen = RightClickOnPicture(IDM_TAKE_SPINDLE_POSITION);
  ASSERT_TRUE(seen.opened);
  EXPECT_TRUE(SameSequence(simhost::HostThreadDroReads(), {800, 801}));
  EXPECT_TRUE(boxes::All().empty());
  EXPECT_TRUE(SameSequence(RightClickOnPicture().items, MenuWithSpindlePosition()));

  // A greyed item does nothing when clicked.
  simhost::ResetRecords();
  SendMessageA(w_.camera, WM_CLOSE, 0, 0);
  Open();
  seen = RightClickOnPicture(IDM_SET_OFFSET_FROM_CROSSHAIR);
  ASSERT_TRUE(seen.opened);
  EXPECT_TRUE(boxes::All().empty());
  EXPECT_TRUE(simhost::HostThreadDroReads().empty());
}

// The spindle position belongs to one opening of the window: closing it,
// with the button or WM_CLOSE, forgets it.
TEST_F(ContextMenu, ClosingTheWindowForgetsTheSpindlePosition) {
  for (bool button : {true, false}) {
    SCOPED_TRACE(button ? "close button" : "WM_CLOSE");
    Open();
    SendCommand(w_.camera, IDM_TAKE_SPINDLE_POSITION, 0);
    EXPECT_TRUE(SameSequence(RightClickOnPicture().items, MenuWithSpindlePosition()));
    if (button)
      SendCommand(w_.camera, IDC_CLOSE);
    else
      SendMessageA(w_.camera, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(w_.camera));
    Open();
    EXPECT_TRUE(SameSequence(RightClickOnPicture().items, FreshMenu()));
    SendCommand(w_.camera, IDM_SET_OFFSET_FROM_CROSSHAIR, 0);
    EXPECT_TRUE(BoxesShown({{"Direre VovOdo ERROR", "The offset was not set.\nNo spindle position has been taken.",
                             BoxIcon::Error, {IDOK}, BoxModality::Application}}));
    SendMessageA(w_.camera, WM_CLOSE, 0, 0);
  }
}

// ---------------------------------------------------------------- language

// Wine takes the keyboard layout from the Unix locale a process starts under,
// so this program runs again under another locale (localerun in the harness);
// that run opens the menu before and after taking a spindle position and
// reports the items, one "item=" line each, then the question of a
// registration (answered No) and a refusal.
const char* const MenuReportVariable = "WEBCAM_CONTEXT_MENU_LANGUAGE_REPORT";

class ContextMenuLanguageReport : public ContextMenu {};

std::string ItemLines(const std::vector<PopupMenuItem>& items) {
  std::string lines;
  for (const PopupMenuItem& item : items) {
    lines += "item=" + (item.submenu.empty() ? std::to_string(item.id) : std::string("submenu")) +
             (item.grayed && !item.separator ? " greyed " : " ") + (item.checked ? "checked " : "") + item.text + "\n";
    for (const PopupMenuItem& sub : item.submenu)
      lines += "  item=" + std::to_string(sub.id) + (sub.checked ? " checked " : " ") + sub.text + "\n";
  }
  return lines;
}

TEST_F(ContextMenuLanguageReport, WritesTheItems) {
  std::string path = localerun::RequestedReport(MenuReportVariable);
  if (path.empty()) GTEST_SKIP() << "run by ContextMenuLanguage.GermanTextsOnlyWithTheGermanLayout";
  Open();
  std::string report = ItemLines(RightClickOnPicture(IDM_TAKE_SPINDLE_POSITION).items);
  report += ItemLines(RightClickOnPicture().items);
  simhost::SetDro(800, 22.0);
  simhost::SetDro(801, 27.0);
  boxes::QueueAnswer(IDNO);
  SendCommand(w_.camera, IDM_SET_OFFSET_FROM_CROSSHAIR, 0);
  simhost::SetQueueWords(1, 2);
  SendCommand(w_.camera, IDM_SET_OFFSET_FROM_CROSSHAIR, 0);
  for (const BoxRecord& box : boxes::All()) report += "box=" + box.caption + "|" + box.text + "\n";
  ASSERT_TRUE(localerun::WriteReport(path, report));
}

std::string RunMenuLanguageReport(const char* locale) {
  return localerun::AwaitReport(localerun::Start(locale, MenuReportVariable, "ContextMenuLanguageReport.*"));
}

TEST(ContextMenuLanguage, GermanTextsOnlyWithTheGermanLayout) {
  EXPECT_EQ(RunMenuLanguageReport("de_DE.UTF-8"),
            "item=2601 Spindelposition \xFC" "bernehmen\n"
            "item=2602 greyed Offset aus Fadenkreuz setzen\n"
            "item=0 \n"
            "item=2603 Bild speichern...\n"
            "item=2604 Bild kopieren\n"
            "item=0 \n"
            "item=2605 Ruhiges Bild\n"
            "item=submenu Zoom\n"
            "  item=2613 Einpassen\n"
            "  item=2610 checked 1x\n"
            "  item=2611 2x\n"
            "  item=2612 4x\n"
            "item=0 \n"
            "item=2620 Bild einmessen...\n"
            "item=2621 greyed Hierher fahren\n"
            "item=2622 greyed Messen\n"
            "item=2601 Spindelposition \xFC" "bernehmen (X 25.0000 Y 25.0000)\n"
            "item=2602 Offset aus Fadenkreuz setzen\n"
            "item=0 \n"
            "item=2603 Bild speichern...\n"
            "item=2604 Bild kopieren\n"
            "item=0 \n"
            "item=2605 Ruhiges Bild\n"
            "item=submenu Zoom\n"
            "  item=2613 Einpassen\n"
            "  item=2610 checked 1x\n"
            "  item=2611 2x\n"
            "  item=2612 4x\n"
            "item=0 \n"
            "item=2620 Bild einmessen...\n"
            "item=2621 greyed Hierher fahren\n"
            "item=2622 greyed Messen\n"
            "box=Direre VovOdo Warnung|Offset auf X 3.0000 Add, Y 2.0000 Sub setzen?\n"
            "Dies ersetzt den Offset X 0.0000 Sub, Y 0.0000 Sub.\n"
            "box=Direre VovOdo FEHLER|Der Offset wurde nicht gesetzt.\nDie Maschine f\xE4" "hrt noch.\n");
  EXPECT_EQ(RunMenuLanguageReport("de_CH.UTF-8"),
            "item=2601 Take spindle position\n"
            "item=2602 greyed Set offset from crosshair\n"
            "item=0 \n"
            "item=2603 Save picture...\n"
            "item=2604 Copy picture\n"
            "item=0 \n"
            "item=2605 Steady picture\n"
            "item=submenu Zoom\n"
            "  item=2613 Fit\n"
            "  item=2610 checked 1x\n"
            "  item=2611 2x\n"
            "  item=2612 4x\n"
            "item=0 \n"
            "item=2620 Calibrate picture...\n"
            "item=2621 greyed Move here\n"
            "item=2622 greyed Measure\n"
            "item=2601 Take spindle position (X 25.0000 Y 25.0000)\n"
            "item=2602 Set offset from crosshair\n"
            "item=0 \n"
            "item=2603 Save picture...\n"
            "item=2604 Copy picture\n"
            "item=0 \n"
            "item=2605 Steady picture\n"
            "item=submenu Zoom\n"
            "  item=2613 Fit\n"
            "  item=2610 checked 1x\n"
            "  item=2611 2x\n"
            "  item=2612 4x\n"
            "item=0 \n"
            "item=2620 Calibrate picture...\n"
            "item=2621 greyed Move here\n"
            "item=2622 greyed Measure\n"
            "box=Direre VovOdo warning|Set the offset to X 3.0000 Add, Y 2.0000 Sub?\n"
            "This replaces the offset X 0.0000 Sub, Y 0.0000 Sub.\n"
            "box=Direre VovOdo ERROR|The offset was not set.\nThe machine is moving.\n");
}

}  // namespace
