// The camera window: its template, the opening with the stand-in camera,
// the capture requests in their order, the failure ends, the driver's
// dialogs, the sizing, the closing with its store and the overlay controls.
#include <windows.h>
#include <cderr.h>
#include <colordlg.h>
#include <commctrl.h>
#include <commdlg.h>
#include <vfw.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialog_template.h"
#include "harness.h"
#include "imports.h"
#include "overlay_util.h"

namespace {

// The camera window's caption, compared whole against the opened window and written as the last
// line of the language report in both locales.
const char* const Title = "Velk3 Camera Plugin V2.06.00  www.lumatek.de";

// Reads a control's text with the ANSI call into a 256-byte buffer, so at most 255 characters come
// back. The 200-digit texts of the entry test are checked only after the window has written back a
// short value.
std::string ControlText(HWND window, int id) {
  char text[256] = {};
  GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

// Same as ControlText, for a top-level window's caption or a child's own text.
std::string WindowText(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// The registered class name. Callers compare it without regard to case, because the template may
// spell a class differently from how the system reports it.
std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// A control's rectangle in the camera window's client coordinates.
RECT ClientRectOf(HWND camera, HWND control) {
  // The window rectangle comes back in screen coordinates. Mapping with a null source converts
  // both corners, read as two POINTs, into the camera window's client area, so a control at the
  // client origin gives left 0 and top 0.
  RECT r = {};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, camera, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Sends the notification a control would send to its parent, with the control's handle in lParam.
// The call is sent, so the window has handled it when this returns. Callers pass EN_CHANGE or
// STN_CLICKED to act as an entry field or a swatch instead of a button.
void Click(HWND camera, int id, int code = BN_CLICKED) {
  SendMessageA(camera, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(camera, id)));
}

// Sends WM_VSCROLL for a trackbar or colour bar. The position only matters for thumb codes; page
// and line codes leave it 0.
void Scroll(HWND camera, int id, int code, int position = 0) {
  SendMessageA(camera, WM_VSCROLL, MAKEWPARAM(code, position), LPARAM(GetDlgItem(camera, id)));
}

// The trackbar's thumb position, read straight from the control rather than from the read-out.
LRESULT TrackbarPos(HWND camera, int id) { return SendDlgItemMessageA(camera, id, TBM_GETPOS, 0, 0); }

// Copies the requests the simulated capture driver has recorded so far, in the order they arrived.
// The vector is a snapshot, so later requests need a new call.
std::vector<SimCamRequest> Requests() {
  std::vector<SimCamRequest> all;
  for (int i = 0; i < SimCam().RequestCount(); ++i) {
    SimCamRequest r = {};
    SimCam().GetRequest(i, &r);
    all.push_back(r);
  }
  return all;
}

// Only the message of each recorded request, for comparing whole sequences.
std::vector<UINT> RequestMessages() {
  std::vector<UINT> messages;
  for (const SimCamRequest& r : Requests()) messages.push_back(r.message);
  return messages;
}

// Adding the bool counts one for each matching message, so a message sent twice counts 2.
int CountRequests(UINT message) {
  int n = 0;
  for (const SimCamRequest& r : Requests()) n += r.message == message;
  return n;
}

// Position of the first occurrence of a message, or -1 if it was never sent.
int IndexOf(const std::vector<UINT>& messages, UINT message) {
  for (size_t i = 0; i < messages.size(); ++i)
    if (messages[i] == message) return int(i);
  return -1;
}

// Stores a REG_DWORD under the plug-in's settings key. Tests call it before Open, because the
// opening reads these values.
void WriteDword(const char* name, DWORD value) {
  reg::WriteValue(reg::SettingsKey, name, REG_DWORD, &value, sizeof value);
}

// Fixture whose Open can be called several times in one test, for reopening after a close or a
// failure.
class CameraWindowTest : public PluginTest {
 protected:
  // Starts the plug-in and picks its menu item; the open window or nulls.
  CameraWindows Open() {
    // The plug-in is started only once per test. A second Open just repeats the menu command on
    // the running plug-in.
    if (!started_) Start();
    simhost::SendPluginMenuCommand();
    // Lets the messages posted during the opening be handled before the windows are looked up.
    // Twenty passes are assumed to be enough.
    simhost::PumpMessages(20);
    // Null handles mean the opening ended without a window; the failure tests rely on this.
    return FindCameraWindows();
  }
};

// ---------------------------------------------------------------- template

struct ControlRow {
  // Dialog control id, or -1 for labels the window never looks up by id.
  int id;
  const char* cls;
  DWORD style;  // the whole style word but WS_CHILD and WS_VISIBLE
  // Position and size in dialog units, as the template stores them; MapDialogRect turns them into
  // pixels.
  short x, y, cx, cy;
  const wchar_t* text;  // the template's text, or null where it is relabelled
};

// These style sets leave out WS_CHILD and WS_VISIBLE. The template comparison adds both to every
// row, so each row states only its own bits.
const DWORD Trackbar = TBS_VERT | TBS_AUTOTICKS | TBS_NOTICKS | WS_TABSTOP;
const DWORD Entry = ES_CENTER | WS_BORDER | ES_WANTRETURN | ES_AUTOHSCROLL | WS_TABSTOP;
const DWORD Swatch = WS_BORDER | SS_NOTIFY;
const DWORD Check = BS_AUTOCHECKBOX | WS_TABSTOP;
const DWORD Push = BS_PUSHBUTTON | WS_TABSTOP;
// A text label of the template (the resource compiler's LTEXT) starts a
// group, as labels do for the keyboard.
const DWORD Label = SS_LEFT | WS_GROUP;

// The 38 controls of template 962 in template order.
const ControlRow Controls[] = {
    {789, "msctls_trackbar32", Trackbar, 463, 31, 17, 70, nullptr},
    {2344, "msctls_trackbar32", Trackbar, 499, 31, 17, 70, nullptr},
    {2345, "msctls_trackbar32", Trackbar, 533, 31, 17, 70, nullptr},
    {2352, "Static", Label, 461, 17, 16, 8, nullptr},
    {2360, "Static", Label, 495, 17, 22, 8, nullptr},
    {2361, "Static", Label, 525, 17, 36, 8, nullptr},
    {2356, "RichEdit20A", Entry | ES_NUMBER, 458, 101, 26, 14, L""},
    {2357, "RichEdit20A", Entry, 494, 101, 26, 14, L""},
    {2358, "Static", SS_CENTER | WS_BORDER, 532, 101, 20, 11, L""},
    {-1, "Static", Label, 556, 102, 10, 8, L"ms"},
    {2380, "Button", Check, 454, 119, 85, 10, nullptr},
    {564, "Button", Check, 454, 135, 85, 10, nullptr},
    {565, "Button", Check, 27, 349, 99, 10, nullptr},
    {2362, "Button", BS_GROUPBOX, 451, 151, 55, 95, nullptr},
    {2363, "Button", BS_GROUPBOX, 515, 150, 55, 95, nullptr},
    {-1, "Static", Label, 461, 161, 8, 8, L"R"},
    {-1, "Static", Label, 477, 161, 8, 8, L"G"},
    {-1, "Static", Label, 491, 161, 8, 8, L"B"},
    {-1, "Static", Label, 519, 161, 8, 8, L"R"},
    {-1, "Static", Label, 533, 161, 8, 8, L"G"},
    {-1, "Static", Label, 547, 161, 8, 8, L"B"},
    {2346, "ScrollBar", SBS_VERT, 461, 172, 10, 54, nullptr},
    {2347, "ScrollBar", SBS_VERT, 477, 172, 10, 54, nullptr},
    {2348, "ScrollBar", SBS_VERT, 491, 172, 10, 54, nullptr},
    {2349, "ScrollBar", SBS_VERT, 519, 172, 10, 54, nullptr},
    {2350, "ScrollBar", SBS_VERT, 533, 172, 10, 54, nullptr},
    {2351, "ScrollBar", SBS_VERT, 547, 172, 10, 54, nullptr},
    {2353, "Static", Swatch, 469, 229, 31, 12, L""},
    {2355, "Static", Swatch, 523, 229, 31, 12, L""},
    {2369, "Button", Push, 453, 252, 69, 14, nullptr},
    {2359, "Button", Push, 453, 273, 59, 14, L"Einstellugen"},
    {2393, "Button", Push, 534, 252, 58, 33, nullptr},
    {2399, "Button", BS_GROUPBOX, 450, 294, 139, 40, nullptr},
    {2400, "Static", Label, 458, 310, 20, 8, nullptr},
    {2401, "Static", Label, 460, 324, 18, 8, nullptr},
    {2402, "Static", Label, 493, 310, 33, 8, L"0"},
    {2403, "Static", Label, 493, 324, 33, 8, L"0"},
    {595, "Button", Push, 535, 310, 50, 14, L"\u00e4ndern"},
};

// The German template 962.
bool ReadCameraTemplate(DialogTemplate* out) {
  // Loads dialog resource 962 in the German (Germany) language from the plug-in module and parses
  // it. It returns false when no such resource is found in that language.
  return ReadDialogTemplate(simhost::PluginModule(), 962, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), out);
}

// Widens one byte per character. That is correct only for ASCII, which holds for every class name
// in Controls.
std::wstring Wide(const char* text) { return std::wstring(text, text + strlen(text)); }

TEST_F(CameraWindowTest, TemplateIsGermanWithItsStyleSizeTitleAndControls) {
  DialogTemplate t;
  ASSERT_TRUE(ReadCameraTemplate(&t));
  EXPECT_EQ(t.style, DWORD(DS_SETFONT | DS_FIXEDSYS | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
  EXPECT_EQ(t.cx, 608);
  EXPECT_EQ(t.cy, 366);
  EXPECT_EQ(t.title, L"RuzAze Einstellungen");
  EXPECT_EQ(t.points, 8);
  EXPECT_EQ(t.face, L"MS Shell Dlg");
  // The counts must match before the loop, because Controls is indexed by the template item's
  // position.
  ASSERT_EQ(t.items.size(), sizeof Controls / sizeof Controls[0]);
  for (size_t i = 0; i < t.items.size(); ++i) {
    const ControlRow& row = Controls[i];
    const TemplateItem& item = t.items[i];
    SCOPED_TRACE(testing::Message() << "control " << i << " id " << row.id);
    EXPECT_EQ(item.id, DWORD(row.id));
    EXPECT_EQ(_wcsicmp(item.cls.c_str(), Wide(row.cls).c_str()), 0);  // class names ignore case
    // The whole style word: a bit too many (a disabled or read-only field,
    // a trackbar with tool tips) is as wrong as one too few.
    EXPECT_EQ(item.style, row.style | WS_CHILD | WS_VISIBLE) << std::hex << item.style;
    EXPECT_EQ(item.x, row.x);
    EXPECT_EQ(item.y, row.y);
    EXPECT_EQ(item.cx, row.cx);
    EXPECT_EQ(item.cy, row.cy);
    // Rows with null text are relabelled when the window opens, so their template text is left
    // unchecked.
    if (row.text) EXPECT_EQ(item.text, row.text);
  }
  // No control 2392 in the template, and nothing left of x 450 but 565.
  for (const TemplateItem& item : t.items) {
    // 2392 is the report flag box; later tests create it by hand because the template does not
    // carry it.
    EXPECT_NE(item.id, 2392u);
    // Only control 565, the interrupted-crosshair box, may sit left of x 450, the area the picture
    // covers.
    if (item.id != 565) EXPECT_GE(item.x, 450);
  }
}

TEST_F(CameraWindowTest, OpensWithTheTemplatesControlsInTheTemplateSize) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  for (const ControlRow& row : Controls) {
    if (row.id == -1) continue;
    SCOPED_TRACE(row.id);
    HWND control = GetDlgItem(w.camera, row.id);
    ASSERT_NE(control, nullptr);
    EXPECT_STRCASEEQ(ClassOf(control).c_str(), row.cls);
    // The template rectangle in dialog units. MapDialogRect converts it with the opened window's
    // own font, so the expectation follows whatever font the system picks. Only left and top are
    // compared below.
    RECT expected = {row.x, row.y, row.x + row.cx, row.y + row.cy};
    MapDialogRect(w.camera, &expected);
    RECT got = ClientRectOf(w.camera, control);
    EXPECT_EQ(got.left, expected.left);
    EXPECT_EQ(got.top, expected.top);
  }
  // The client area must also be the template's 608 x 366 dialog units, converted the same way.
  RECT client;
  GetClientRect(w.camera, &client);
  RECT size = {0, 0, 608, 366};
  MapDialogRect(w.camera, &size);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
}

// ---------------------------------------------------------------- opening

TEST_F(CameraWindowTest, OpensInEnglishWithTitleReadoutsAndThePicture) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  ASSERT_NE(w.capture, nullptr);
  // The capture window found in the dialog is the last one the simulated driver saw created.
  EXPECT_EQ(w.capture, SimCam().LastWindow());
  EXPECT_EQ(WindowText(w.camera), Title);

  // Wine's keyboard layout is not German (Germany).
  const struct {
    int id;
    const char* text;
  } labels[] = {
      {2352, "Circle"}, {2360, "Angle"}, {2361, "Framerate"}, {2362, "Circle"},
      {2363, "Crosshair"}, {2359, "Settings"}, {2393, "close"}, {2369, "calc offset"},
      {2380, "Show coordinates"}, {564, "Crosshair changeable"}, {565, "Crosshair interrupted"},
      {2399, "Picture size"}, {2400, "Width"}, {2401, "Height"}, {595, "Change"},
  };
  // Each label is expected in English, because the locale of the normal run does not give the
  // German (Germany) layout.
  for (auto& l : labels) EXPECT_EQ(ControlText(w.camera, l.id), l.text) << l.id;

  // The default format is 640 x 480, written into the width and height read-outs.
  EXPECT_EQ(ControlText(w.camera, 2402), "640");
  EXPECT_EQ(ControlText(w.camera, 2403), "480");
  EXPECT_EQ(ControlText(w.camera, 2356), "50");
  // The angle trackbar counts tenths of a degree, so position 1800 reads "180.0".
  EXPECT_EQ(ControlText(w.camera, 2357), "180.0");
  // The refresh read-out is the divider times 100 ms: position 1 reads "100", and 3 reads "300" in
  // the trackbar test.
  EXPECT_EQ(ControlText(w.camera, 2358), "100");

  // The capture window: 640 x 480 at the client origin, the style and id.
  RECT r = ClientRectOf(w.camera, w.capture);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  EXPECT_EQ(DWORD(GetWindowLongA(w.capture, GWL_STYLE)), 0x50040000u);  // child, visible, sizing border
  EXPECT_EQ(GetDlgCtrlID(w.capture), 40001);
  EXPECT_EQ(WindowText(w.capture), "Camera");

  // Trackbar and colour bar ranges and positions.
  EXPECT_EQ(SendDlgItemMessageA(w.camera, 789, TBM_GETRANGEMIN, 0, 0), 10);
  EXPECT_EQ(SendDlgItemMessageA(w.camera, 789, TBM_GETRANGEMAX, 0, 0), 1000);
  EXPECT_EQ(SendDlgItemMessageA(w.camera, 2344, TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessageA(w.camera, 2344, TBM_GETRANGEMAX, 0, 0), 1800);
  EXPECT_EQ(SendDlgItemMessageA(w.camera, 2345, TBM_GETRANGEMIN, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessageA(w.camera, 2345, TBM_GETRANGEMAX, 0, 0), 10);
  EXPECT_EQ(TrackbarPos(w.camera, 789), 50);
  EXPECT_EQ(TrackbarPos(w.camera, 2344), 1800);
  EXPECT_EQ(TrackbarPos(w.camera, 2345), 1);
  // The bar ids and their defaults are paired by index: red of the circle group, then green and
  // blue, then the same three for the crosshair group. Both reds start at 255.
  const int bars[] = {2346, 2347, 2348, 2349, 2350, 2351};
  const int defaults[] = {255, 0, 0, 255, 0, 0};
  for (int i = 0; i < 6; ++i) {
    int low = -1, high = -1;
    GetScrollRange(GetDlgItem(w.camera, bars[i]), SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 255);
    EXPECT_EQ(GetScrollPos(GetDlgItem(w.camera, bars[i]), SB_CTL), defaults[i]) << bars[i];
  }
  EXPECT_EQ(IsDlgButtonChecked(w.camera, 2380), 0u);
  EXPECT_EQ(IsDlgButtonChecked(w.camera, 564), 0u);
  // The interrupted box stays hidden while "Crosshair changeable" (564) is unchecked.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(w.camera, 565)));
  // A normal opening shows no message box at all.
  EXPECT_TRUE(boxes::All().empty());
}

TEST_F(CameraWindowTest, OneDriverIsConnectedAndAskedInOrder) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  std::vector<SimCamRequest> r = Requests();
  // The opening's first seven requests with a single driver: connect, preview rate, format size
  // question, format read, capabilities, scaling off, and one grab.
  const UINT expected[] = {WM_CAP_DRIVER_CONNECT, WM_CAP_SET_PREVIEWRATE, WM_CAP_GET_VIDEOFORMAT,
                           WM_CAP_GET_VIDEOFORMAT, WM_CAP_DRIVER_GET_CAPS, WM_CAP_SET_SCALE,
                           WM_CAP_GRAB_FRAME};
  // Checked before indexing r[0] to r[6].
  ASSERT_GE(r.size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(r[i].message, expected[i]) << i;
  EXPECT_EQ(r[0].wParam, 0u);                                         // driver index 0
  EXPECT_EQ(r[1].wParam, 1u);                                         // 1 ms
  EXPECT_EQ(r[2].lParamSet, 0);                                       // the size question
  // The format is read with a buffer of exactly the size the first request returned.
  EXPECT_EQ(r[3].wParam, WPARAM(r[2].result));                        // a buffer of that size
  EXPECT_NE(r[3].lParamSet, 0);
  EXPECT_EQ(r[4].wParam, 44u);                                        // CAPDRIVERCAPS
  EXPECT_EQ(r[5].wParam, 0u);                                         // no scaling
  // With only one driver the source dialog is never asked for.
  EXPECT_EQ(CountRequests(WM_CAP_DLG_VIDEOSOURCE), 0);
  EXPECT_EQ(SimCam().ConnectedDriver(), 0);
  // One grab after the opening; further grabs come only from refresh passes or buttons.
  EXPECT_EQ(SimCam().GrabCount(), 1);
}

TEST_F(CameraWindowTest, FormatWithColourTableIsReadWhole) {
  // A format with a 1024-byte colour table after the header.
  SimCam().SetFormat(320, 240, 1024);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  std::vector<SimCamRequest> r = Requests();
  ASSERT_GE(r.size(), 4u);
  // 40 is the size of BITMAPINFOHEADER, so the size question answers 1064 and the read must ask
  // for all 1064 bytes, not the header alone.
  EXPECT_EQ(r[2].result, LRESULT(40 + 1024));
  EXPECT_EQ(r[3].wParam, WPARAM(40 + 1024));
  EXPECT_EQ(ControlText(w.camera, 2402), "320");
  EXPECT_EQ(ControlText(w.camera, 2403), "240");
  RECT c = ClientRectOf(w.camera, w.capture);
  EXPECT_EQ(c.right - c.left, 320);
  EXPECT_EQ(c.bottom - c.top, 240);
}

TEST_F(CameraWindowTest, TwoDriversAreConnectedInOrderAndTheSourceDialogComesFirst) {
  // The driver mask has bits 0 and 1 set, so driver indexes 0 and 1 exist.
  SimCam().SetDrivers(0x3);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  std::vector<SimCamRequest> r = Requests();
  std::vector<UINT> m = RequestMessages();
  ASSERT_GE(r.size(), 6u);
  // Each connect is followed by its preview rate. After the second driver the source dialog comes
  // before the format is read, and only once.
  EXPECT_EQ(m[0], UINT(WM_CAP_DRIVER_CONNECT));
  EXPECT_EQ(r[0].wParam, 0u);
  EXPECT_EQ(m[1], UINT(WM_CAP_SET_PREVIEWRATE));
  EXPECT_EQ(m[2], UINT(WM_CAP_DRIVER_CONNECT));
  EXPECT_EQ(r[2].wParam, 1u);
  EXPECT_EQ(m[3], UINT(WM_CAP_SET_PREVIEWRATE));
  EXPECT_EQ(m[4], UINT(WM_CAP_DLG_VIDEOSOURCE));
  EXPECT_EQ(m[5], UINT(WM_CAP_GET_VIDEOFORMAT));
  EXPECT_EQ(CountRequests(WM_CAP_DLG_VIDEOSOURCE), 1);
}

TEST_F(CameraWindowTest, EveryDescribedIndexIsConnectedAscending) {
  // Bits 2, 5 and 9: only these indexes exist, and each is connected in ascending order with one
  // preview-rate request per connect.
  SimCam().SetDrivers((1u << 2) | (1u << 5) | (1u << 9));
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  std::vector<WPARAM> connects;
  for (const SimCamRequest& r : Requests())
    if (r.message == WM_CAP_DRIVER_CONNECT) connects.push_back(r.wParam);
  EXPECT_EQ(connects, (std::vector<WPARAM>{2, 5, 9}));
  EXPECT_EQ(CountRequests(WM_CAP_SET_PREVIEWRATE), 3);
}

TEST_F(CameraWindowTest, FailedRequestsAreNotReportedByDefault) {
  // Preview rate, capabilities and grab fail. Reports are off by default, so the opening still
  // finishes without a box.
  SimCam().SetFailing(WM_CAP_SET_PREVIEWRATE, 1);
  SimCam().SetFailing(WM_CAP_DRIVER_GET_CAPS, 1);
  SimCam().SetFailing(WM_CAP_GRAB_FRAME, 1);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_TRUE(boxes::All().empty());
  // Without driver capabilities the format button does nothing.
  SimCam().ClearRequests();
  // Without the capabilities the format button sends no request at all, not even the dialog
  // request.
  Click(w.camera, 595);
  EXPECT_EQ(SimCam().RequestCount(), 0);
}

// ---------------------------------------------------------------- failure ends

TEST_F(CameraWindowTest, NoDriverShowsItsBoxAndLeavesNoWindow) {
  // No driver is reported, so the opening stops before any connect.
  SimCam().SetDrivers(0);
  CameraWindows w = Open();
  EXPECT_EQ(w.camera, nullptr);
  ASSERT_EQ(boxes::All().size(), 1u);
  const BoxRecord& box = boxes::All()[0];
  EXPECT_EQ(box.caption, "Direre VovOdo ERROR");
  EXPECT_EQ(box.text, "No camera driver found");
  EXPECT_EQ(box.icon, BoxIcon::Error);
  // A plain error box with only OK, no owner and not task-modal, unlike the "No camera found"
  // boxes.
  EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
  EXPECT_FALSE(box.hasOwner);
  EXPECT_FALSE(box.taskModal);
  // The capture window the opening created is gone as well.
  EXPECT_FALSE(IsWindow(SimCam().LastWindow()));
  EXPECT_EQ(CountRequests(WM_CAP_DRIVER_CONNECT), 0);
  // The window is closed: no refresh, Config is not refused.
  simhost::Tick(3);
  EXPECT_EQ(SimCam().GrabCount(), 0);

  // The menu command may try again.
  boxes::Clear();
  SimCam().SetDrivers(1);
  w = Open();
  EXPECT_NE(w.camera, nullptr);
  EXPECT_TRUE(boxes::All().empty());
}

TEST_F(CameraWindowTest, DriverWithoutFormatShowsNoCameraAndLeavesNoWindow) {
  // The driver connects but has no format to report.
  SimCam().SetNoFormat();
  CameraWindows w = Open();
  EXPECT_EQ(w.camera, nullptr);
  ASSERT_EQ(boxes::All().size(), 1u);
  const BoxRecord& box = boxes::All()[0];
  EXPECT_EQ(box.caption, "Direre VovOdo ERROR");
  EXPECT_EQ(box.text, "No camera found");
  EXPECT_EQ(box.icon, BoxIcon::Error);
  // This box is task-modal, unlike the no-driver box.
  EXPECT_TRUE(box.taskModal);
  EXPECT_FALSE(box.hasOwner);
  EXPECT_FALSE(IsWindow(SimCam().LastWindow()));
  // The failed end sends no disconnect and reads no format.
  EXPECT_EQ(CountRequests(WM_CAP_DRIVER_DISCONNECT), 0);
  // The single format request is the size question. The read is never sent, and no grab follows.
  EXPECT_EQ(CountRequests(WM_CAP_GET_VIDEOFORMAT), 1);
  EXPECT_EQ(CountRequests(WM_CAP_GRAB_FRAME), 0);

  boxes::Clear();
  SimCam().SetFormat(640, 480, 0);
  EXPECT_NE(Open().camera, nullptr);
}

TEST_F(CameraWindowTest, NoCaptureWindowEndsTheOpeningWithNoCameraFound) {
  // Creating the capture window fails, which ends the opening with the same "No camera found" box.
  SimCam().SetCreateFails(1);
  CameraWindows w = Open();
  EXPECT_EQ(w.camera, nullptr);
  ASSERT_EQ(boxes::All().size(), 1u);
  EXPECT_EQ(boxes::All()[0].text, "No camera found");
}

// ---------------------------------------------------------------- driver dialogs

TEST_F(CameraWindowTest, FormatButtonAsksTheDriverAndResizesThePicture) {
  // When either driver dialog is shown, the driver's format becomes 320 x 240.
  SimCam().SetDialogEffect(SimCamDialogSetsFormat, 320, 240, 0);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  SimCam().ClearRequests();
  Click(w.camera, 595);
  std::vector<UINT> m = RequestMessages();
  // The format button's sequence: the dialog, the size question and the read of the new format,
  // then one grab.
  EXPECT_EQ(m, (std::vector<UINT>{WM_CAP_DLG_VIDEOFORMAT, WM_CAP_GET_VIDEOFORMAT, WM_CAP_GET_VIDEOFORMAT,
                                  WM_CAP_GRAB_FRAME}));
  // The read-outs and the picture follow the new 320 x 240 format, and the picture stays at the
  // client origin.
  EXPECT_EQ(ControlText(w.camera, 2402), "320");
  EXPECT_EQ(ControlText(w.camera, 2403), "240");
  RECT r = ClientRectOf(w.camera, w.capture);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 320);
  EXPECT_EQ(r.bottom, 240);
  EXPECT_TRUE(boxes::All().empty());
}

TEST_F(CameraWindowTest, FormatButtonIsInertWithoutAFormatDialog) {
  // The driver reports no format dialog, so the button does nothing and the size stays 640.
  SimCam().SetFormatDialog(0);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  SimCam().ClearRequests();
  Click(w.camera, 595);
  EXPECT_EQ(CountRequests(WM_CAP_DLG_VIDEOFORMAT), 0);
  EXPECT_EQ(SimCam().RequestCount(), 0);
  EXPECT_EQ(ControlText(w.camera, 2402), "640");
}

TEST_F(CameraWindowTest, SourceButtonTakesTheNewSizeWithoutAGrab) {
  SimCam().SetDialogEffect(SimCamDialogSetsFormat, 800, 600, 0);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  SimCam().ClearRequests();
  Click(w.camera, 2359);
  // Same as the format button's sequence but without a grab at the end.
  EXPECT_EQ(RequestMessages(),
            (std::vector<UINT>{WM_CAP_DLG_VIDEOSOURCE, WM_CAP_GET_VIDEOFORMAT, WM_CAP_GET_VIDEOFORMAT}));
  EXPECT_EQ(ControlText(w.camera, 2402), "800");
  EXPECT_EQ(ControlText(w.camera, 2403), "600");
  RECT r = ClientRectOf(w.camera, w.capture);
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 600);
}

TEST_F(CameraWindowTest, SourceWithoutFormatEndsTheWindowUnsaved) {
  // After the source dialog the driver reports no format.
  SimCam().SetDialogEffect(SimCamDialogRemovesFormat, 0, 0, 0);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  // Deleted so that its absence afterwards shows the ending did not save the settings.
  reg::DeleteValue(reg::SettingsKey, "Show coords");
  Click(w.camera, 2359);
  // Both the camera window and its capture window are destroyed.
  EXPECT_FALSE(IsWindow(w.camera));
  EXPECT_FALSE(IsWindow(w.capture));
  ASSERT_EQ(boxes::All().size(), 1u);
  EXPECT_EQ(boxes::All()[0].text, "No camera found");
  EXPECT_TRUE(boxes::All()[0].taskModal);
  DWORD type;
  std::vector<unsigned char> data;
  // The ReadValue call fails because nothing wrote "Show coords".
  EXPECT_FALSE(reg::ReadValue(reg::SettingsKey, "Show coords", &type, &data));
  // Closed: the menu command opens it again.
  boxes::Clear();
  SimCam().SetFormat(640, 480, 0);
  EXPECT_NE(Open().camera, nullptr);
}

TEST_F(CameraWindowTest, ReportFlagShowsFailedRequestsUntilTheNextOpening) {
  // Every grab fails from now on. The opening's grab fails without a box, because reports are off
  // at the opening.
  SimCam().SetFailing(WM_CAP_GRAB_FRAME, 1);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_TRUE(boxes::All().empty());
  // The template has no box 2392; one made here sends its command.
  HWND report = CreateWindowA("Button", "report", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, w.camera,
                              HMENU(2392), nullptr, nullptr);
  ASSERT_NE(report, nullptr);
  CheckDlgButton(w.camera, 2392, BST_CHECKED);
  // Checking alone sends nothing; the click makes the window read the box and switch the report
  // flag on.
  Click(w.camera, 2392);
  // The format button's grab fails and is now reported, with the API name in the text.
  Click(w.camera, 595);
  ASSERT_EQ(boxes::All().size(), 1u);
  EXPECT_EQ(boxes::All()[0].text, "Error capGrabFrame");
  EXPECT_EQ(boxes::All()[0].caption, "Direre VovOdo ERROR");
  EXPECT_EQ(boxes::All()[0].icon, BoxIcon::Error);
  // The report boxes of the buttons are not task-modal.
  EXPECT_FALSE(boxes::All()[0].taskModal);

  // Closing and reopening clears the flag, so the same failing grab shows no box.
  Click(w.camera, 2393);
  boxes::Clear();
  w = Open();
  ASSERT_NE(w.camera, nullptr);
  Click(w.camera, 595);
  EXPECT_TRUE(boxes::All().empty());
}

// The opening reads the format's size, then the format; a driver that
// answers the size but fails the read leaves the picture as it was created
// (the host's client size), the read-outs at the template's "0", and the
// opening goes on to the capabilities, the scaling and the grab.
TEST_F(CameraWindowTest, OpeningSkipsAFailedFormatReadAndGoesOn) {
  // The size question answers, but the read of the format fails.
  SimCam().SetFormatReadFails(1);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  std::vector<SimCamRequest> r = Requests();
  const UINT expected[] = {WM_CAP_DRIVER_CONNECT, WM_CAP_SET_PREVIEWRATE, WM_CAP_GET_VIDEOFORMAT,
                           WM_CAP_GET_VIDEOFORMAT, WM_CAP_DRIVER_GET_CAPS, WM_CAP_SET_SCALE,
                           WM_CAP_GRAB_FRAME};
  ASSERT_GE(r.size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(r[i].message, expected[i]) << i;
  // Without a colour table the size is the header alone.
  EXPECT_EQ(r[2].result, LRESULT(sizeof(BITMAPINFOHEADER)));
  EXPECT_NE(r[3].lParamSet, 0);
  EXPECT_EQ(r[3].result, 0);
  // The read-outs keep the template's "0", because no size was ever read.
  EXPECT_EQ(ControlText(w.camera, 2402), "0");
  EXPECT_EQ(ControlText(w.camera, 2403), "0");
  // The capture window keeps the size it was created with, the host's client size, since the
  // failed read gave no format to resize it to.
  RECT host = {}, capture = {};
  GetClientRect(simhost::MainWindow(), &host);
  GetWindowRect(w.capture, &capture);
  EXPECT_EQ(capture.right - capture.left, host.right);
  EXPECT_EQ(capture.bottom - capture.top, host.bottom);
  EXPECT_TRUE(boxes::All().empty()) << "reports are off at every opening";
  EXPECT_EQ(SimCam().GrabCount(), 1);
}

// Each driver request behind the two buttons failing on its own, with the
// report flag on: the report, the requests that still follow, and the
// picture size afterwards. Confirming either dialog would switch the driver
// to 320 x 240.
TEST_F(CameraWindowTest, EachFailedDriverRequestOfTheButtonsIsReportedAndTheHandlerGoesOn) {
  // Short names for the rows below.
  const UINT Dialog = WM_CAP_DLG_VIDEOFORMAT, Source = WM_CAP_DLG_VIDEOSOURCE, Format = WM_CAP_GET_VIDEOFORMAT,
             Grab = WM_CAP_GRAB_FRAME;
  const struct Row {
    const char* what;
    int button;
    UINT failing;          // a request that fails whole, or 0
    bool formatReadFails;  // the read fails, the size question answers
    const char* report;    // null: none
    std::vector<UINT> requests;
    const char* width;  // 2402 afterwards
  } rows[] = {
      {"format dialog", 595, Dialog, false, "Error capDlgVideoFormat", {Dialog, Format, Format, Grab}, "640"},
      {"format size", 595, Format, false, "Error capGetVideoFormat", {Dialog, Format, Grab}, "640"},
      {"format read after 595", 595, 0, true, nullptr, {Dialog, Format, Format, Grab}, "640"},
      {"source dialog", 2359, Source, false, "Error capDlgVideoSource", {Source, Format, Format}, "640"},
      {"format read after 2359", 2359, 0, true, "Error capGetVideoFormat", {Source, Format, Format}, "640"},
      {"nothing", 595, 0, false, nullptr, {Dialog, Format, Format, Grab}, "320"},
  };
  // Each row gets a fresh window with the report flag on. For example, in "format size" the size
  // question fails, so no read is sent and the grab still follows; the driver keeps 640. Only the
  // "nothing" row lets the dialog's 320 x 240 through.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Clears the driver's earlier settings, so the failure of the previous row does not carry
    // over; the dialog effect is then set again.
    SimCam().Reset();
    SimCam().SetDialogEffect(SimCamDialogSetsFormat, 320, 240, 0);
    CameraWindows w = Open();
    ASSERT_NE(w.camera, nullptr);
    HWND report = CreateWindowA("Button", "report", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, w.camera,
                                HMENU(2392), nullptr, nullptr);
    ASSERT_NE(report, nullptr);
    CheckDlgButton(w.camera, 2392, BST_CHECKED);
    Click(w.camera, 2392);
    // Boxes and requests from the opening and the flag click are dropped, so only the button's own
    // effects are counted.
    boxes::Clear();
    SimCam().ClearRequests();
    if (row.failing) SimCam().SetFailing(row.failing, 1);
    SimCam().SetFormatReadFails(row.formatReadFails);

    Click(w.camera, row.button);

    EXPECT_EQ(RequestMessages(), row.requests);
    if (row.report) {
      ASSERT_EQ(boxes::All().size(), 1u);
      EXPECT_EQ(boxes::All()[0].text, row.report);
      EXPECT_EQ(boxes::All()[0].caption, "Direre VovOdo ERROR");
      EXPECT_EQ(boxes::All()[0].icon, BoxIcon::Error);
      EXPECT_FALSE(boxes::All()[0].taskModal);
    } else {
      EXPECT_TRUE(boxes::All().empty());
    }
    ASSERT_TRUE(IsWindow(w.camera)) << "the window stays";
    EXPECT_EQ(ControlText(w.camera, 2402), row.width);
    RECT c = ClientRectOf(w.camera, w.capture);
    // The picture's width must match the read-out, so a failed request leaves both at the old
    // size.
    EXPECT_EQ(c.right - c.left, atoi(row.width));
    // Closing ends the row, so the next Open makes a new window.
    Click(w.camera, 2393);
  }
}

// ---------------------------------------------------------------- closing

TEST_F(CameraWindowTest, ClosingSavesDisconnectsAndReopeningReloads) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  CheckDlgButton(w.camera, 2380, BST_CHECKED);
  // The click makes the window record the checked state before closing.
  Click(w.camera, 2380);
  // Deleted so that the value read after closing must have been written by the close, 5 being what
  // it stores.
  reg::DeleteValue(reg::SettingsKey, "Crosshair gap");
  SimCam().ClearRequests();

  EXPECT_EQ(SendMessageA(w.camera, WM_COMMAND, MAKEWPARAM(2393, BN_CLICKED), 0), 0);  // DefDlgProc's answer
  EXPECT_FALSE(IsWindow(w.camera));
  EXPECT_FALSE(IsWindow(w.capture));
  // The close sends nothing but the disconnect.
  EXPECT_EQ(RequestMessages(), std::vector<UINT>{WM_CAP_DRIVER_DISCONNECT});
  // -1: no driver connected.
  EXPECT_EQ(SimCam().ConnectedDriver(), -1);
  EXPECT_EQ(reg::ReadDword("Show coords"), 1u);
  EXPECT_EQ(reg::ReadDword("Crosshair gap"), 5u);
  simhost::Tick(3);
  // Still the one disconnect: ticks after the close grab nothing.
  EXPECT_EQ(SimCam().RequestCount(), 1);  // nothing grabbed while closed

  // The registry decides the next opening.
  WriteDword("Show coords", 0);
  WriteDword("Crosshair changeable", 1);
  WriteDword("Crosshair broken", 1);
  w = Open();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(w.camera, 2380), 0u);
  EXPECT_EQ(IsDlgButtonChecked(w.camera, 564), 1u);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(w.camera, 565)));
  EXPECT_EQ(IsDlgButtonChecked(w.camera, 565), 1u);
  EXPECT_TRUE(boxes::All().empty());
}

TEST_F(CameraWindowTest, DriverThatNeverConnectedIsNotDisconnected) {
  // The connect fails. The format still answers, so the window opens.
  SimCam().SetFailing(WM_CAP_DRIVER_CONNECT, 1);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);  // the format still answers
  EXPECT_TRUE(boxes::All().empty());
  SimCam().ClearRequests();
  Click(w.camera, 2393);
  EXPECT_FALSE(IsWindow(w.camera));
  // The close does not disconnect a driver that was never connected.
  EXPECT_EQ(CountRequests(WM_CAP_DRIVER_DISCONNECT), 0);
}

TEST_F(CameraWindowTest, WmCloseClosesLikeTheButton) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  // Deleted so that the 10 read afterwards proves WM_CLOSE ran the same saving as the close
  // button.
  reg::DeleteValue(reg::SettingsKey, "F speed");
  SendMessageA(w.camera, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w.camera));
  EXPECT_EQ(SimCam().ConnectedDriver(), -1);
  EXPECT_EQ(reg::ReadDword("F speed"), 10u);
  EXPECT_NE(Open().camera, nullptr);
}

TEST_F(CameraWindowTest, MenuCommandWhileOpenChangesNothing) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  SimCam().ClearRequests();
  // A second menu command neither opens another window nor sends any driver request.
  simhost::SendPluginMenuCommand();
  EXPECT_EQ(FindCameraWindows().camera, w.camera);
  EXPECT_EQ(SimCam().RequestCount(), 0);
}

TEST_F(CameraWindowTest, ConfigWhileOpenWarnsAndShowsNoDialog) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  // The plug-in's configuration is refused with a warning box while the camera window is open.
  simhost::Plugin().Config();
  ASSERT_EQ(boxes::All().size(), 1u);
  const BoxRecord& box = boxes::All()[0];
  EXPECT_EQ(box.caption, "Direre VovOdo warning");
  EXPECT_EQ(box.text, "Camera window must be closed");
  EXPECT_EQ(box.icon, BoxIcon::Warning);
  EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
  EXPECT_TRUE(IsWindow(w.camera));
}

// ---------------------------------------------------------------- sizing

TEST_F(CameraWindowTest, RememberedRectanglePlacesTheWindowAndResizingStoresIt) {
  // Position remembering on, with a stored rectangle the opening must use for its window
  // rectangle.
  WriteDword("Remember window position", 1);
  WriteDword("Dlg camera left", 40);
  WriteDword("Dlg camera top", 30);
  WriteDword("Dlg camera width", 1100);
  WriteDword("Dlg camera height", 700);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  RECT r;
  GetWindowRect(w.camera, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right - r.left, 1100);
  EXPECT_EQ(r.bottom - r.top, 700);
  // The opening's own placement has not overwritten the stored rectangle.
  EXPECT_EQ(reg::ReadDword("Dlg camera width"), 1100u);

  // The move and resize store the new rectangle at once; the values are read right after the call.
  SetWindowPos(w.camera, nullptr, 50, 60, 1000, 720, SWP_NOZORDER);
  EXPECT_EQ(reg::ReadDword("Dlg camera left"), 50u);
  EXPECT_EQ(reg::ReadDword("Dlg camera top"), 60u);
  EXPECT_EQ(reg::ReadDword("Dlg camera width"), 1000u);
  EXPECT_EQ(reg::ReadDword("Dlg camera height"), 720u);
  RECT preview;
  GetWindowRect(w.capture, &preview);
  // On resize the preview is stored in screen coordinates, from its window rectangle, with its own
  // 640 x 480 size.
  EXPECT_EQ(reg::ReadDword("Wnd view left"), DWORD(preview.left));
  EXPECT_EQ(reg::ReadDword("Wnd view top"), DWORD(preview.top));
  EXPECT_EQ(reg::ReadDword("Wnd view width"), 640u);
  EXPECT_EQ(reg::ReadDword("Wnd view height"), 480u);

  // Closing stores the preview relative to the client origin.
  Click(w.camera, 2393);
  EXPECT_EQ(reg::ReadDword("Wnd view width"), 640u);
  EXPECT_EQ(reg::ReadDword("Wnd view height"), 480u);
  // The close stores the preview's position relative to the window: the window's left 50 and frame
  // width are taken away, and from the top the window's top 60, the caption height and the frame
  // metric.
  EXPECT_EQ(reg::ReadDword("Wnd view left"), DWORD(preview.left - 50 - GetSystemMetrics(SM_CXFRAME)));
  EXPECT_EQ(reg::ReadDword("Wnd view top"),
            DWORD(preview.top - 60 - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CXFRAME)));

  // The next opening's placement, before its capture window exists, stores
  // the window but leaves the preview rectangle as the closing stored it.
  DWORD left = reg::ReadDword("Wnd view left");
  DWORD top = reg::ReadDword("Wnd view top");
  w = Open();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_EQ(reg::ReadDword("Wnd view left"), left);
  EXPECT_EQ(reg::ReadDword("Wnd view top"), top);
  EXPECT_EQ(reg::ReadDword("Dlg camera width"), 1000u);
  GetWindowRect(w.camera, &r);
  // The reopened window stands at the rectangle the resize stored, 50 and 60.
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 60);
}

TEST_F(CameraWindowTest, ZeroStoredSizeOpensCentredInTheTemplateSize) {
  WriteDword("Remember window position", 1);
  WriteDword("Dlg camera left", 40);
  // A stored width of 0 makes the opening ignore the stored rectangle and use the template size
  // instead.
  WriteDword("Dlg camera width", 0);
  WriteDword("Dlg camera height", 700);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  RECT client;
  GetClientRect(w.camera, &client);
  RECT size = {0, 0, 608, 366};
  MapDialogRect(w.camera, &size);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
}

TEST_F(CameraWindowTest, WithoutRememberingResizingStoresNothingAndSmallPreviewSizesBecome50) {
  // A stored preview width below 50 is written back as 50 at the close, while the height 300 is
  // kept as stored.
  WriteDword("Wnd view width", 10);
  WriteDword("Wnd view height", 300);
  WriteDword("Dlg camera width", 777);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  // Without "Remember window position" a resize stores nothing, and neither does the close: the
  // stored width stays 777.
  SetWindowPos(w.camera, nullptr, 0, 0, 1000, 720, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(reg::ReadDword("Dlg camera width"), 777u);
  Click(w.camera, 2393);
  EXPECT_EQ(reg::ReadDword("Dlg camera width"), 777u);
  EXPECT_EQ(reg::ReadDword("Wnd view width"), 50u);
  EXPECT_EQ(reg::ReadDword("Wnd view height"), 300u);
}

TEST_F(CameraWindowTest, InterruptedBoxFollowsChangeableAndSitsBelowThePicture) {
  // A 600-pixel-high picture reaches below the template's box position, so showing the box must
  // move it.
  SimCam().SetFormat(640, 600, 0);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  HWND box = GetDlgItem(w.camera, 565);
  EXPECT_FALSE(IsWindowVisible(box));
  CheckDlgButton(w.camera, 564, BST_CHECKED);
  // Checking "Crosshair changeable" shows the interrupted box.
  Click(w.camera, 564);
  EXPECT_TRUE(IsWindowVisible(box));
  RECT b = ClientRectOf(w.camera, box);
  RECT p = ClientRectOf(w.camera, w.capture);
  RECT client;
  GetClientRect(w.camera, &client);
  // The box lines up with the picture's left edge, below its bottom, and inside the client area.
  EXPECT_EQ(b.left, p.left);
  EXPECT_GE(b.top, p.bottom);
  EXPECT_LE(b.bottom, client.bottom);  // the window grew to hold it

  // Both boxes are checked and then changeable is cleared again, which hides the box.
  CheckDlgButton(w.camera, 565, BST_CHECKED);
  Click(w.camera, 565);
  CheckDlgButton(w.camera, 564, BST_UNCHECKED);
  Click(w.camera, 564);
  EXPECT_FALSE(IsWindowVisible(box));
  Click(w.camera, 2393);
  // The close stores 0 for both settings, "Crosshair broken" included, although that box had been
  // checked.
  EXPECT_EQ(reg::ReadDword("Crosshair changeable"), 0u);
  EXPECT_EQ(reg::ReadDword("Crosshair broken"), 0u);
}

// ---------------------------------------------------------------- overlay controls

TEST_F(CameraWindowTest, TrackbarsSetTheirReadouts) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  // 455 tenths read as "45.5".
  DragThumb(w.camera, 2344, 455);
  EXPECT_EQ(ControlText(w.camera, 2357), "45.5");
  DragThumb(w.camera, 789, 120);
  EXPECT_EQ(ControlText(w.camera, 2356), "120");
  // Divider 3 reads as 3 x 100 ms, "300".
  DragThumb(w.camera, 2345, 3);
  EXPECT_EQ(ControlText(w.camera, 2358), "300");

  // Page clicks move by exactly one and set the thumb.
  Scroll(w.camera, 2344, TB_PAGEDOWN);
  // A page click on a vertical trackbar moves the value by exactly one tenth here, 455 to 456, not
  // by the control's page size.
  EXPECT_EQ(ControlText(w.camera, 2357), "45.6");
  EXPECT_EQ(TrackbarPos(w.camera, 2344), 456);
  // Two page-ups from 456 give 454, "45.4".
  Scroll(w.camera, 2344, TB_PAGEUP);
  Scroll(w.camera, 2344, TB_PAGEUP);
  EXPECT_EQ(ControlText(w.camera, 2357), "45.4");
  Scroll(w.camera, 789, TB_PAGEDOWN);
  EXPECT_EQ(ControlText(w.camera, 2356), "121");
  EXPECT_EQ(TrackbarPos(w.camera, 789), 121);
  // The divider from 3 to 2 reads "200"; two page-downs then give 4, "400".
  Scroll(w.camera, 2345, TB_PAGEUP);
  EXPECT_EQ(ControlText(w.camera, 2358), "200");
  EXPECT_EQ(TrackbarPos(w.camera, 2345), 2);
  Scroll(w.camera, 2345, TB_PAGEDOWN);
  Scroll(w.camera, 2345, TB_PAGEDOWN);
  EXPECT_EQ(ControlText(w.camera, 2358), "400");
  // Other codes are not followed.
  Scroll(w.camera, 789, TB_LINEDOWN, 0);
  Scroll(w.camera, 789, TB_THUMBPOSITION, 900);
  EXPECT_EQ(ControlText(w.camera, 2356), "121");

  // The frame divider's thumb stands at its value at the next opening.
  Click(w.camera, 2393);
  w = Open();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_EQ(TrackbarPos(w.camera, 2345), 4);
  EXPECT_EQ(ControlText(w.camera, 2358), "400");
  EXPECT_EQ(ControlText(w.camera, 2356), "121");
  EXPECT_EQ(ControlText(w.camera, 2357), "45.4");
  EXPECT_EQ(TrackbarPos(w.camera, 2344), 454);
}

TEST_F(CameraWindowTest, ColourBarsSaveAtOnceAndFillTheSwatch) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  // A colour bar's value is stored as soon as the thumb moves.
  DragThumb(w.camera, 2347, 128);
  EXPECT_EQ(reg::ReadDword("Color value green circle"), 128u);
  EXPECT_EQ(GetScrollPos(GetDlgItem(w.camera, 2347), SB_CTL), 128);
  DragThumb(w.camera, 2351, 200);
  EXPECT_EQ(reg::ReadDword("Color value blue crosshair"), 200u);
  // Page clicks on colour bars are not followed.
  Scroll(w.camera, 2351, SB_PAGEDOWN);
  EXPECT_EQ(reg::ReadDword("Color value blue crosshair"), 200u);

  // Pending paints are handled before and after a forced repaint, so the swatches show the current
  // colours.
  simhost::PumpMessages(50);
  InvalidateRect(w.camera, nullptr, TRUE);
  UpdateWindow(w.camera);
  simhost::PumpMessages(50);
  ClientPixels circle = ReadClientPixels(GetDlgItem(w.camera, 2353));
  ClientPixels crosshair = ReadClientPixels(GetDlgItem(w.camera, 2355));
  ASSERT_GT(circle.width, 4);
  ASSERT_GT(crosshair.width, 4);
  // The circle group is red 255 by default with green now 128, so RGB(255, 128, 0); the crosshair
  // group has blue 200, so RGB(255, 0, 200).
  EXPECT_EQ(circle.At(circle.width / 2, circle.height / 2), RGB(255, 128, 0));
  EXPECT_EQ(crosshair.At(crosshair.width / 2, crosshair.height / 2), RGB(255, 0, 200));

  // Every repaint of the window writes both colour groups.
  reg::DeleteValue(reg::SettingsKey, "Color value red circle");
  reg::DeleteValue(reg::SettingsKey, "Color value blue crosshair");
  InvalidateRect(w.camera, nullptr, TRUE);
  UpdateWindow(w.camera);
  EXPECT_EQ(reg::ReadDword("Color value red circle"), 255u);
  EXPECT_EQ(reg::ReadDword("Color value blue crosshair"), 200u);
}

// The beeps the plug-in sounds, as Beep's arguments: the test stands in for
// the library's import of Beep.
std::vector<std::pair<DWORD, DWORD>> beeps;

// Records each Beep call's frequency and duration and reports success.
BOOL WINAPI RecordBeep(DWORD frequency, DWORD duration) {
  beeps.emplace_back(frequency, duration);
  return TRUE;
}

using Beeps = std::vector<std::pair<DWORD, DWORD>>;
// Frequency 200 and duration 400, the arguments of the beep an over-limit value makes.
const std::pair<DWORD, DWORD> LimitBeep(200, 400);

// The camera window's EN_CHANGE reports from one entry field, counted
// while `action` runs.
int changeReportsFrom = 0;
// Counted EN_CHANGE notifications from the control id in changeReportsFrom.
int changeReports = 0;
// The camera window's procedure before subclassing, restored after the action.
WNDPROC cameraProc = nullptr;

LRESULT CALLBACK CountChangeReports(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only EN_CHANGE from the watched field is counted; every message is still passed on, so the
  // window works as usual.
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == changeReportsFrom) ++changeReports;
  return CallWindowProcA(cameraProc, window, message, wParam, lParam);
}

// Subclasses the camera window only while `action` runs and returns how many change reports
// reached it. The counters are globals, so calls must not nest.
int ChangeReports(HWND camera, int id, const std::function<void()>& action) {
  changeReportsFrom = id;
  changeReports = 0;
  cameraProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(camera, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountChangeReports)));
  action();
  SetWindowLongPtrA(camera, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(cameraProc));
  return changeReports;
}

TEST_F(CameraWindowTest, EntryFieldsCheckWhatIsTyped) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  HWND circle = GetDlgItem(w.camera, 2356);
  HWND angle = GetDlgItem(w.camera, 2357);
  beeps.clear();
  // Replaces the plug-in module's import of Beep with RecordBeep while `beep` lives.
  ImportPatch beep(simhost::PluginModule(), "kernel32.dll", "Beep", reinterpret_cast<const void*>(RecordBeep));
  ASSERT_TRUE(beep.applied());

  // Setting the text makes the field send EN_CHANGE, which the window takes as typed: the thumb
  // moves to 250.
  SetWindowTextA(circle, "250");
  EXPECT_EQ(TrackbarPos(w.camera, 789), 250);
  // An invalid character is cut and the cut text written back. Whether the
  // field then reports that write-back as a change of its own is the
  // control's affair (Wine's rich edit does not); without a second report
  // the value stays, with one the cut text counts as typed.
  int reports = ChangeReports(w.camera, 2356, [&] { SetWindowTextA(circle, "12a"); });
  // Each case below gets at least the report of the text "12a" itself.
  ASSERT_GE(reports, 1);
  EXPECT_EQ(ControlText(w.camera, 2356), "12");
  EXPECT_EQ(TrackbarPos(w.camera, 789), reports == 1 ? 250 : 12) << reports << " change reports";
  ASSERT_EQ(boxes::All().size(), 1u);
  EXPECT_EQ(boxes::All()[0].text, "Invalid character");
  EXPECT_EQ(boxes::All()[0].caption, "Direre VovOdo ERROR");
  // The invalid-character box carries no icon.
  EXPECT_EQ(boxes::All()[0].icon, BoxIcon::None);
  // The second report as a control that makes one sends it: "12" is taken,
  // and no second box.
  Click(w.camera, 2356, EN_CHANGE);
  EXPECT_EQ(ControlText(w.camera, 2356), "12");
  EXPECT_EQ(TrackbarPos(w.camera, 789), 12);
  EXPECT_EQ(boxes::All().size(), 1u);
  SetWindowTextA(circle, "250");
  // No beeps so far: invalid characters give a box, not a beep.
  EXPECT_TRUE(beeps.empty());
  // Above 1000: the field shows the value again, with the limit's beep.
  SetWindowTextA(circle, "1500");
  // 1500 is turned down: the field shows 250 again and the thumb stays.
  EXPECT_EQ(ControlText(w.camera, 2356), "250");
  EXPECT_EQ(TrackbarPos(w.camera, 789), 250);
  EXPECT_EQ(beeps, Beeps{LimitBeep});
  SetWindowTextA(circle, "1000");  // the limit itself is taken
  EXPECT_EQ(TrackbarPos(w.camera, 789), 1000);
  SetWindowTextA(circle, "250");
  // An empty field reads as 0, and the trackbar, whose range starts at 10, places its thumb at 10.
  // There is no beep, because only values above the limit beep.
  SetWindowTextA(circle, "");
  EXPECT_EQ(TrackbarPos(w.camera, 789), 10);  // CircleSize 0, the thumb at its lowest
  EXPECT_EQ(beeps.size(), 1u);

  boxes::Clear();
  // A comma is taken as the decimal point, 45.5 degrees or position 455, and the field keeps the
  // comma as typed.
  SetWindowTextA(angle, "45,5");
  EXPECT_EQ(TrackbarPos(w.camera, 2344), 455);
  EXPECT_EQ(ControlText(w.camera, 2357), "45,5");
  // Two separators give a box and change nothing; the field keeps the wrong text.
  SetWindowTextA(angle, "1.2.3");
  ASSERT_EQ(boxes::All().size(), 1u);
  EXPECT_EQ(boxes::All()[0].text, "More then 1 delimiter");
  EXPECT_EQ(ControlText(w.camera, 2357), "1.2.3");
  EXPECT_EQ(TrackbarPos(w.camera, 2344), 455);
  // 180 degrees is position 1800, the top of the range.
  SetWindowTextA(angle, "180");  // the limit itself is taken
  EXPECT_EQ(TrackbarPos(w.camera, 2344), 1800);
  SetWindowTextA(angle, "45,5");
  EXPECT_EQ(beeps.size(), 1u);
  // 181 is above the limit: the field is rewritten with a point, "45.5", not the comma typed
  // before, and a second beep sounds.
  SetWindowTextA(angle, "181");
  EXPECT_EQ(ControlText(w.camera, 2357), "45.5");
  EXPECT_EQ(TrackbarPos(w.camera, 2344), 455);
  EXPECT_EQ(beeps, (Beeps{LimitBeep, LimitBeep}));

  // A text longer than the field's buffer is not read cut off: "1." and 200
  // digits would read as 1.2 degrees.
  std::string longAngle = "1." + std::string(200, '2');
  // The long text does not fit the field's buffer. It is turned down as over the limit, not read
  // as 1.2.
  SetWindowTextA(angle, longAngle.c_str());
  EXPECT_EQ(ControlText(w.camera, 2357), "45.5");
  EXPECT_EQ(TrackbarPos(w.camera, 2344), 455);
  SetWindowTextA(circle, "250");
  std::string longCircle = std::string(200, '0') + "5000";  // cut off it would read 0
  // 200 zeros and then 5000, read whole, is 5000, above 1000; so the field is reset to 250 with a
  // beep.
  SetWindowTextA(circle, longCircle.c_str());
  EXPECT_EQ(ControlText(w.camera, 2356), "250");
  EXPECT_EQ(TrackbarPos(w.camera, 789), 250);
  // Both long texts were turned down as above the limit.
  EXPECT_EQ(beeps, (Beeps{LimitBeep, LimitBeep, LimitBeep, LimitBeep}));
}

TEST_F(CameraWindowTest, AKeyCommitsTheFocusedEntryField) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  HWND circle = GetDlgItem(w.camera, 2356);
  HWND angle = GetDlgItem(w.camera, 2357);

  // 5 is below the trackbar's range, so the thumb stands at 10 while the field still shows "5".
  SetWindowTextA(circle, "5");
  EXPECT_EQ(TrackbarPos(w.camera, 789), 10);  // CircleSize 5, the thumb at its lowest
  SetFocus(circle);
  ASSERT_EQ(GetFocus(), circle);
  // Any character sent to the camera window while the circle field has focus commits it. 5 is
  // raised to the minimum 10, and the field is rewritten.
  SendMessageA(w.camera, WM_CHAR, 'x', 0);
  EXPECT_EQ(ControlText(w.camera, 2356), "10");  // at least 10
  EXPECT_EQ(TrackbarPos(w.camera, 789), 10);
  SetWindowTextA(circle, "640");
  // Return commits 640 unchanged, inside the range.
  SendMessageA(w.camera, WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(ControlText(w.camera, 2356), "640");
  EXPECT_EQ(TrackbarPos(w.camera, 789), 640);

  SetWindowTextA(angle, "45.5");
  EXPECT_EQ(TrackbarPos(w.camera, 2344), 455);
  SetFocus(angle);
  SendMessageA(w.camera, WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(ControlText(w.camera, 2357), "45.0");  // whole degrees up to the point
  // The commit leaves the thumb; the field's own change report of the new
  // text then sets it.
  EXPECT_EQ(TrackbarPos(w.camera, 2344), 450);

  // With the focus elsewhere a key changes nothing.
  SetFocus(GetDlgItem(w.camera, 2393));
  // With the close button focused the key is ignored, so "7" stays uncorrected and no box appears.
  SetWindowTextA(circle, "7");
  SendMessageA(w.camera, WM_CHAR, 'x', 0);
  EXPECT_EQ(ControlText(w.camera, 2356), "7");
  EXPECT_TRUE(boxes::All().empty());
}

// Answers the colour dialog owned by `owner` with `button`, after typing
// `colour` into its red, green and blue fields unless it is CLR_INVALID.
struct ColourDialogAnswer {
  // The camera window, which must own the colour dialog.
  HWND owner;
  // The button id posted to the dialog, IDOK or IDCANCEL.
  int button;
  // CLR_INVALID leaves the dialog's fields as they are.
  COLORREF colour;
};

// Runs on its own thread while the main thread is inside the modal colour dialog. It looks every
// 50 ms, up to 100 times, about five seconds, for a visible standard dialog window owned by the
// camera window.
DWORD WINAPI AnswerColourDialog(LPVOID param) {
  auto* answer = static_cast<ColourDialogAnswer*>(param);
  for (int i = 0; i < 100; ++i) {
    Sleep(50);
    HWND dialog = FindWindowExA(nullptr, nullptr, "#32770", nullptr);
    for (; dialog; dialog = FindWindowExA(nullptr, dialog, "#32770", nullptr)) {
      if (GetWindow(dialog, GW_OWNER) == answer->owner && IsWindowVisible(dialog)) {
        if (answer->colour != CLR_INVALID) {
          // The colour dialog's red, green and blue edit fields take the colour's three parts as
          // unsigned numbers.
          SetDlgItemInt(dialog, COLOR_RED, GetRValue(answer->colour), FALSE);
          SetDlgItemInt(dialog, COLOR_GREEN, GetGValue(answer->colour), FALSE);
          SetDlgItemInt(dialog, COLOR_BLUE, GetBValue(answer->colour), FALSE);
        }
        // Posted, so this thread does not wait for the dialog's thread to handle the click.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(answer->button, BN_CLICKED), 0);
        // Exit code 1 tells the caller the dialog was found and answered; 0 means it never
        // appeared.
        return 1;
      }
    }
  }
  return 0;
}

// Whether the dialog came and was answered.
bool ClickSwatchAndAnswer(HWND camera, int swatch, int button, COLORREF colour = CLR_INVALID) {
  // `answer` lives on this stack. The wait below keeps it alive while the thread normally reads
  // it.
  ColourDialogAnswer answer = {camera, button, colour};
  HANDLE thread = CreateThread(nullptr, 0, AnswerColourDialog, &answer, 0, nullptr);
  // The swatch click opens the colour dialog modally inside this sent message. It returns only
  // after the helper thread has answered.
  Click(camera, swatch, STN_CLICKED);
  // The wait is bounded at ten seconds, so a dialog that never comes fails the test instead of
  // hanging it.
  WaitForSingleObject(thread, 10000);
  DWORD answered = 0;
  GetExitCodeThread(thread, &answered);
  CloseHandle(thread);
  return answered == 1;
}

// The centre pixel of a swatch after the window has repainted.
COLORREF SwatchColour(HWND camera, int swatch) {
  // Forces a full repaint and handles the resulting messages before reading the swatch's pixels.
  InvalidateRect(camera, nullptr, TRUE);
  UpdateWindow(camera);
  simhost::PumpMessages(20);
  ClientPixels p = ReadClientPixels(GetDlgItem(camera, swatch));
  // CLR_INVALID when the swatch is too small to have a centre pixel inside its border.
  return p.width > 2 && p.height > 2 ? p.At(p.width / 2, p.height / 2) : CLR_INVALID;
}

// Whether the circle's outline at its upper left (default size 50 around
// the middle of a 640 x 480 picture) shows `colour` after a refresh pass
// has grabbed a fresh frame and drawn over it.
bool CircleDrawnIn(HWND capture, COLORREF colour) {
  // The refresh thread's first wake-up only draws; every later one grabs.
  LONG grabs = SimCam().GrabCount();
  // Up to four ticks, each waiting at most a second for a new grab. This needs more than one tick,
  // since a first wake-up may only draw.
  for (int i = 0; i < 4 && SimCam().GrabCount() == grabs; ++i) {
    simhost::Tick();
    WaitUntil([&] { return SimCam().GrabCount() != grabs; }, 1000);
  }
  if (SimCam().GrabCount() == grabs) return false;
  // The search box spans x 298 to 308 and y 218 to 228, up and to the left of the picture's centre
  // (320, 240) on the diagonal, where the circle's outline crosses.
  return WaitUntil([&] { return AnyPixelOfColour(capture, 298, 218, 308, 228, colour); });
}

// The colour dialog answered with a colour of the operator's: the group's
// fields, bars, swatch, pen and registry values all take it.
TEST_F(CameraWindowTest, ColourChooserTakesTheChosenColourForPenSwatchBarsAndRegistry) {
  // A colour unlike either default, so every place that shows it can be told apart.
  const COLORREF chosen = RGB(17, 200, 90);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  // The circle must be drawn in the default red before the change, so the later check sees a real
  // switch.
  ASSERT_TRUE(CircleDrawnIn(w.capture, RGB(255, 0, 0))) << "the default circle colour first";

  ASSERT_TRUE(ClickSwatchAndAnswer(w.camera, 2353, IDOK, chosen)) << "no colour dialog";
  EXPECT_TRUE(boxes::All().empty());
  // The chosen colour reaches the circle group's stored values and its three bars (2346 to 2348).
  EXPECT_EQ(reg::ReadDword("Color value red circle"), 17u);
  EXPECT_EQ(reg::ReadDword("Color value green circle"), 200u);
  EXPECT_EQ(reg::ReadDword("Color value blue circle"), 90u);
  EXPECT_EQ(GetScrollPos(GetDlgItem(w.camera, 2346), SB_CTL), 17);
  EXPECT_EQ(GetScrollPos(GetDlgItem(w.camera, 2347), SB_CTL), 200);
  EXPECT_EQ(GetScrollPos(GetDlgItem(w.camera, 2348), SB_CTL), 90);
  EXPECT_EQ(SwatchColour(w.camera, 2353), chosen);
  // The crosshair swatch and its stored red keep their defaults.
  EXPECT_EQ(SwatchColour(w.camera, 2355), RGB(255, 0, 0)) << "the other group is untouched";
  EXPECT_EQ(reg::ReadDword("Color value red crosshair"), 255u);

  EXPECT_TRUE(CircleDrawnIn(w.capture, chosen)) << "the pass did not draw with the new pen";
  // After a fresh pass no pixel of the old red is left where the circle is drawn.
  EXPECT_FALSE(AnyPixelOfColour(w.capture, 298, 218, 308, 228, RGB(255, 0, 0))) << "the old pen is still drawn";
}

// What the plug-in hands the colour dialog, and how a failed dialog is
// answered: the test stands in for ChooseColorA and CommDlgExtendedError.
struct ColourDialogCall {
  // How often the dialog call came.
  int calls = 0;
  // A copy of the structure the plug-in passed.
  CHOOSECOLORA record = {};
  // The 16 custom colours the pointer led to, copied at the call.
  COLORREF custom[16] = {};
  bool customGiven = false;
  // The code GivenCommDlgError returns after the failed call.
  DWORD error = 0;
};
// Global, because the replaced imports are plain functions without a context argument.
ColourDialogCall colourDialogCall;

// Records what the plug-in passed and fails every call. CommDlgExtendedError then tells a cancel
// (0) from an error.
BOOL WINAPI FailingChooseColor(CHOOSECOLORA* choose) {
  ++colourDialogCall.calls;
  colourDialogCall.record = *choose;
  colourDialogCall.customGiven = choose->lpCustColors != nullptr;
  // Copied at the call, because the array belongs to the plug-in.
  if (choose->lpCustColors) memcpy(colourDialogCall.custom, choose->lpCustColors, sizeof colourDialogCall.custom);
  return FALSE;
}

DWORD WINAPI GivenCommDlgError() { return colourDialogCall.error; }

TEST_F(CameraWindowTest, FailedColourDialogIsReportedAndTheColourKept) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  // Green crosshair to 70 makes the colour RGB(255, 70, 0), the start value the dialog must
  // receive.
  DragThumb(w.camera, 2350, 70);  // crosshair 255, 70, 0
  // Both comdlg32 imports of the plug-in module are replaced while these objects live.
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
  // Codes the window knows are shown by name. Others read "unknown error nmb:" with the decimal
  // code: CCERR_CHOOSECOLORCODES is 0x5000, so 20480. A 0 code counts as a cancel and shows
  // nothing.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    // A fresh record for each row, so calls and copied colours do not carry over.
    colourDialogCall = ColourDialogCall();
    colourDialogCall.error = row.code;
    boxes::Clear();
    // Deleted so the value read afterwards must have been written again after the failed dialog.
    reg::DeleteValue(reg::SettingsKey, "Color value green crosshair");
    Click(w.camera, 2355, STN_CLICKED);

    ASSERT_EQ(colourDialogCall.calls, 1);
    const CHOOSECOLORA& r = colourDialogCall.record;
    // 36 is the size of CHOOSECOLORA with 4-byte pointers.
    EXPECT_EQ(r.lStructSize, 36u);
    EXPECT_EQ(r.hwndOwner, w.camera);
    EXPECT_EQ(r.hInstance, nullptr);
    // The dialog starts from the crosshair group's current colour, with RGBINIT, full open and any
    // colour.
    EXPECT_EQ(r.rgbResult, RGB(255, 70, 0));
    EXPECT_EQ(r.Flags, DWORD(CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR));
    EXPECT_EQ(r.lpfnHook, nullptr);
    EXPECT_EQ(r.lpTemplateName, nullptr);
    ASSERT_TRUE(colourDialogCall.customGiven);
    // The custom colours handed over are all black.
    for (COLORREF c : colourDialogCall.custom) EXPECT_EQ(c, RGB(0, 0, 0));

    if (row.text) {
      ASSERT_EQ(boxes::All().size(), 1u);
      const BoxRecord& box = boxes::All()[0];
      EXPECT_EQ(box.text, row.text);
      EXPECT_EQ(box.caption, "Direre VovOdo ERROR");
      EXPECT_EQ(box.icon, BoxIcon::Error);
      EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
      // Error boxes of the colour dialog are task-modal, with no owner.
      EXPECT_TRUE(box.taskModal);
      EXPECT_FALSE(box.hasOwner);
    } else {
      EXPECT_TRUE(boxes::All().empty());
    }
    // The colour stays, and the swatch painter stores it again.
    EXPECT_EQ(reg::ReadDword("Color value green crosshair"), 70u);
    EXPECT_EQ(GetScrollPos(GetDlgItem(w.camera, 2350), SB_CTL), 70);
  }
  // After every failed or cancelled dialog the crosshair swatch still shows RGB(255, 70, 0).
  EXPECT_EQ(SwatchColour(w.camera, 2355), RGB(255, 70, 0));
}

TEST_F(CameraWindowTest, ColourChooserKeepsTheColourWhenCancelledAndStoresIt) {
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  // Circle green to 40, so the circle colour is RGB(255, 40, 0).
  DragThumb(w.camera, 2347, 40);  // circle 255, 40, 0
  // Deleted so the values read below must come from the dialog's handling.
  reg::DeleteValue(reg::SettingsKey, "Color value green circle");
  reg::DeleteValue(reg::SettingsKey, "Color value red crosshair");
  boxes::Clear();

  // A cancelled dialog keeps the colour, stores it again and shows no error.
  ASSERT_TRUE(ClickSwatchAndAnswer(w.camera, 2353, IDCANCEL));
  // The only dialog was the colour dialog itself: no error report.
  EXPECT_TRUE(boxes::All().empty());
  EXPECT_EQ(reg::ReadDword("Color value green circle"), 40u);
  EXPECT_EQ(GetScrollPos(GetDlgItem(w.camera, 2347), SB_CTL), 40);

  // OK without typing returns the start colour, which is stored and put on the bars unchanged.
  ASSERT_TRUE(ClickSwatchAndAnswer(w.camera, 2355, IDOK));  // the colour it started with
  EXPECT_EQ(reg::ReadDword("Color value red crosshair"), 255u);
  EXPECT_EQ(GetScrollPos(GetDlgItem(w.camera, 2349), SB_CTL), 255);
  EXPECT_TRUE(IsWindow(w.camera));
}

TEST_F(CameraWindowTest, ClosingRightAfterRefreshSignalsIsSafe) {
  // Started explicitly, so every Open in the loop only sends the menu command.
  Start();
  // Fifteen open-close cycles with one to three ticks before each close and two after, so closes
  // come right after refresh passes were started.
  for (int i = 0; i < 15; ++i) {
    CameraWindows w = Open();
    ASSERT_NE(w.camera, nullptr) << i;
    simhost::Tick(1 + i % 3);
    Click(w.camera, 2393);
    EXPECT_FALSE(IsWindow(w.camera));
    simhost::Tick(2);
  }
  // After the last cycle no window is left, no driver is connected, and no box was shown.
  simhost::PumpMessages(50);
  EXPECT_EQ(FindCameraWindows().camera, nullptr);
  EXPECT_EQ(SimCam().ConnectedDriver(), -1);
  EXPECT_TRUE(boxes::All().empty());
}

// ---------------------------------------------------------------- language

// Wine takes the keyboard layout from the Unix locale a process starts under,
// so this program runs again under another locale (localerun in the
// harness); that run (CameraLanguageReport below) opens the window once
// without a driver and once with one, and reports the box and the labels it
// saw, one "id=text" line each.
const char* const CameraReportVariable = "WEBCAM_CAMERA_LANGUAGE_REPORT";
// The relabelled controls in the order their lines appear in the report.
const int RelabelledIds[] = {2352, 2360, 2361, 2362, 2363, 2359, 2393, 2369, 2380, 564, 565, 2399, 2400, 2401, 595};

// Derived from CameraWindowTest for its repeatable Open.
class CameraLanguageReport : public CameraWindowTest {};

TEST_F(CameraLanguageReport, WritesTheBoxAndLabels) {
  // The path is empty in a normal run, so the test skips. Only the run started under another
  // locale writes the report.
  std::string path = localerun::RequestedReport(CameraReportVariable);
  if (path.empty()) GTEST_SKIP() << "run by CameraLanguage.GermanLabelsOnlyWithTheGermanLayout";
  std::string report;
  // No driver first, so the no-driver box shows its caption and text in that locale's language.
  SimCam().SetDrivers(0);
  Open();
  ASSERT_EQ(boxes::All().size(), 1u);
  report += "caption=" + boxes::All()[0].caption + "\n";
  report += "box=" + boxes::All()[0].text + "\n";
  SimCam().SetDrivers(1);
  CameraWindows w = Open();
  ASSERT_NE(w.camera, nullptr);
  // One "id=text" line for each relabelled control, in RelabelledIds order.
  for (int id : RelabelledIds) report += std::to_string(id) + "=" + ControlText(w.camera, id) + "\n";
  report += "title=" + WindowText(w.camera) + "\n";
  ASSERT_TRUE(localerun::WriteReport(path, report));
}

// Starts this program again under `locale`, running only the report test, and waits for the report
// file it writes.
std::string RunCameraLanguageReport(const char* locale) {
  return localerun::AwaitReport(localerun::Start(locale, CameraReportVariable, "CameraLanguageReport.*"));
}

TEST(CameraLanguage, GermanLabelsOnlyWithTheGermanLayout) {
  // The texts are compared as the ANSI bytes ControlText reads, so the German letters are written
  // as single-byte escapes.
  const std::string german =
      "caption=Direre VovOdo FEHLER\n"
      "box=Kein Kamera-Treiber gefunden\n"
      "2352=Kreis\n2360=Winkel\n2361=Abtastrate\n2362=Kreis\n2363=Fadenkreuz\n2359=Einstellungen\n"
      "2393=schlie\xDF" "en\n2369=Offset verrechnen\n2380=Koordinaten anzeigen\n"
      "564=Fadenkreuz \xE4" "nderbar\n565=Fadenkreuz unterbrochen\n2399=Bild Gr\xF6\xDF" "e\n"
      "2400=Breite\n2401=H\xF6" "he\n595=\xC4" "ndern\n"
      "title=Velk3 Camera Plugin V2.06.00  www.lumatek.de\n";
  const std::string english =
      "caption=Direre VovOdo ERROR\n"
      "box=No camera driver found\n"
      "2352=Circle\n2360=Angle\n2361=Framerate\n2362=Circle\n2363=Crosshair\n2359=Settings\n"
      "2393=close\n2369=calc offset\n2380=Show coordinates\n"
      "564=Crosshair changeable\n565=Crosshair interrupted\n2399=Picture size\n"
      "2400=Width\n2401=Height\n595=Change\n"
      "title=Velk3 Camera Plugin V2.06.00  www.lumatek.de\n";
  // Only the German (Germany) locale gives the German texts. German (Switzerland) gives the
  // English ones, caption and box included.
  EXPECT_EQ(RunCameraLanguageReport("de_DE.UTF-8"), german);
  EXPECT_EQ(RunCameraLanguageReport("de_CH.UTF-8"), english);
}

}  // namespace
