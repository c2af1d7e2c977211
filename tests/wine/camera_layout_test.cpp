// The camera window with the cameras of today (1280x720, 1920x1080) as well
// as the old ones: every control beside the picture and answering a click,
// in the capture window's display and in the composed one, after a new
// format from the driver's dialog too; a 640x480 window exactly as before;
// the composed picture never larger than the work area, its sizing border
// inside the window and the column following it; "Fit" showing the whole
// frame with the crosshair on the frame point it marks at 1x.
#include <windows.h>
#include <vfw.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"
#include "overlay/composed_logic.h"
#include "popup_menu.h"

namespace {

const COLORREF CrosshairColour = RGB(250, 10, 200);
const COLORREF CircleColour = RGB(10, 240, 200);
const char* const PictureWindowClass = "WebCamSteadyPicture";

// The controls an operator uses, each answering a click (statics and group
// boxes let clicks through to the window).
const int ClickableControls[] = {
    IDC_CIRCLE_SIZE_BAR, IDC_ANGLE_BAR,     IDC_REFRESH_BAR,       IDC_CIRCLE_SIZE_EDIT,  IDC_ANGLE_EDIT,
    IDC_SHOW_COORDS,     IDC_CROSSHAIR_CHANGEABLE, IDC_CIRCLE_RED, IDC_CIRCLE_GREEN,      IDC_CIRCLE_BLUE,
    IDC_CROSSHAIR_RED,   IDC_CROSSHAIR_GREEN, IDC_CROSSHAIR_BLUE,  IDC_CIRCLE_SWATCH,     IDC_CROSSHAIR_SWATCH,
    IDC_CALC_OFFSET,     IDC_VIDEO_SOURCE,  IDC_CLOSE,             IDC_VIDEO_FORMAT,      IDC_CROSSHAIR_BROKEN,
};
// Every control of the column with its template rectangle, for the one that
// must not move by a pixel.
const struct {
  int id;
  RECT units;  // x, y, width, height in dialog units
} TemplateControls[] = {
    {IDC_CIRCLE_SIZE_BAR, {463, 31, 17, 70}}, {IDC_SHOW_COORDS, {454, 119, 85, 10}},
    {IDC_CIRCLE_RED, {461, 172, 10, 54}},     {IDC_CROSSHAIR_SWATCH, {523, 229, 31, 12}},
    {IDC_CALC_OFFSET, {453, 252, 69, 14}},    {IDC_CLOSE, {534, 252, 58, 33}},
    {IDC_PICTURE_GROUP, {450, 294, 139, 40}}, {IDC_VIDEO_FORMAT, {535, 310, 50, 14}},
};

// The grid's frame point that a shown pixel of it tells (SimCamGrid).
POINT GridPoint(COLORREF c) {
  return {LONG(GetRValue(c)) + 256 * LONG(GetBValue(c) >> 4), LONG(GetGValue(c)) + 256 * LONG(GetBValue(c) & 0x0F)};
}

RECT WorkAreaOf(HWND window) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

RECT DialogUnits(HWND dialog, RECT units) {
  RECT r = {units.left, units.top, units.left + units.right, units.top + units.bottom};
  MapDialogRect(dialog, &r);
  return r;
}

class CameraLayout : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    SimCam().SetPicture(SimCamGrid, 0);
    reg::WriteOverlayColours(CrosshairColour, CircleColour);
    // The interrupted-crosshair box shown, below the picture.
    reg::WriteDword("Crosshair changeable", 1);
  }

  void Open() {
    w_ = OpenCameraWindow();
    ASSERT_NE(w_.camera, nullptr) << "no camera window";
    SetForegroundWindow(w_.camera);
    simhost::Tick();
    simhost::PumpMessages(100);
  }

  void Pass() {
    const LONG before = SimCam().GrabCount();
    simhost::Tick();
    EXPECT_TRUE(WaitUntil([before] { return SimCam().GrabCount() > before; })) << "no grab";
    simhost::PumpMessages(60);
  }

  void Close() {
    SendCommand(w_.camera, IDC_CLOSE);
    simhost::PumpMessages(20);
  }

  HWND PictureWindow() const { return FindWindowExA(w_.camera, nullptr, PictureWindowClass, nullptr); }
  // What shows the frame: the picture window, or the capture window.
  HWND Shown() const {
    HWND picture = PictureWindow();
    return picture && IsWindowVisible(picture) ? picture : w_.capture;
  }

  // Every control visible inside the window and on the screen, and the
  // window at its centre is the control itself (or a part of it): a click
  // there reaches it, not the picture.
  ::testing::AssertionResult EveryControlAnswers() {
    RECT client;
    GetClientRect(w_.camera, &client);
    MapWindowPoints(w_.camera, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT work = WorkAreaOf(w_.camera);
    for (int id : ClickableControls) {
      HWND control = GetDlgItem(w_.camera, id);
      if (!control || !IsWindowVisible(control)) return ::testing::AssertionFailure() << "control " << id << " hidden";
      RECT r;
      GetWindowRect(control, &r);
      const POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      if (!PtInRect(&client, centre) || !PtInRect(&work, centre))
        return ::testing::AssertionFailure() << "control " << id << " outside the window or the screen";
      HWND hit = WindowFromPoint(centre);
      if (hit != control && !IsChild(control, hit)) {
        char name[64] = "";
        if (hit) GetClassNameA(hit, name, sizeof name);
        return ::testing::AssertionFailure() << "a click at control " << id << "'s centre reaches " << name;
      }
    }
    return ::testing::AssertionSuccess();
  }

  // The picture's edges that can be dragged lie inside the camera window.
  ::testing::AssertionResult PictureEdgesInside() {
    RECT client, picture;
    GetClientRect(w_.camera, &client);
    MapWindowPoints(w_.camera, nullptr, reinterpret_cast<POINT*>(&client), 2);
    GetWindowRect(Shown(), &picture);
    if (picture.right > client.right || picture.bottom > client.bottom)
      return ::testing::AssertionFailure() << "the picture reaches beyond the window";
    return ::testing::AssertionSuccess();
  }

  CameraWindows w_;
};

// 640x480 and every format that fits: the window and its controls exactly
// where the template puts them.
TEST_F(CameraLayout, FittingFormatsChangeNothing) {
  RECT before = {};
  for (const auto& size : {std::make_pair(640, 480), std::make_pair(320, 240), std::make_pair(672, 500)}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    SimCam().SetFormat(size.first, size.second, 0);
    Open();
    RECT window, client;
    GetWindowRect(w_.camera, &window);
    GetClientRect(w_.camera, &client);
    const RECT whole = DialogUnits(w_.camera, {0, 0, 608, 366});
    EXPECT_EQ(client.right, whole.right);
    EXPECT_EQ(client.bottom, whole.bottom);
    if (size.first == 640) before = window;
    EXPECT_TRUE(EqualRect(&window, &before)) << "the window moved or was sized";
    for (const auto& c : TemplateControls) {
      const RECT want = DialogUnits(w_.camera, c.units);
      const RECT got = RectInClient(w_.camera, GetDlgItem(w_.camera, c.id));
      EXPECT_EQ(got.left, want.left) << "control " << c.id;
      EXPECT_EQ(got.top, want.top) << "control " << c.id;
    }
    EXPECT_TRUE(EveryControlAnswers());
    Close();
  }
  EXPECT_TRUE(BoxesShown({}));
}

// Frames of every size, in both displays: the column beside the picture (or,
// where the two are wider than the work area, at the window's right edge over
// the picture's right part), every control answering a click, the
// interrupted-crosshair box below the picture, and a real click on "Show
// coordinates" and on the close button doing what they do.
TEST_F(CameraLayout, EveryControlAnswersForEveryFormat) {
  const RECT work = WorkAreaOf(GetDesktopWindow());
  for (const auto& size : {std::make_pair(640, 480), std::make_pair(800, 600), std::make_pair(1280, 720),
                           std::make_pair(1920, 1080)}) {
    for (DWORD steady : {0u, 1u}) {
      SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second) + (steady ? " steady" : ""));
      SimCam().SetFormat(size.first, size.second, 0);
      reg::WriteDword("Steady picture", steady);
      reg::WriteDword("Show coords", 0);
      Open();
      Pass();
      ASSERT_EQ(steady != 0, Shown() == PictureWindow());
      EXPECT_TRUE(EveryControlAnswers());

      RECT window, picture, column;
      GetWindowRect(w_.camera, &window);
      const RECT shown = RectInClient(w_.camera, Shown());
      picture = shown;
      column = RectInClient(w_.camera, GetDlgItem(w_.camera, IDC_PICTURE_GROUP));
      const RECT area = DialogUnits(w_.camera, {0, 0, 450, 366});
      RECT client;
      GetClientRect(w_.camera, &client);
      const int columnWidth = DialogUnits(w_.camera, {0, 0, 608, 366}).right - area.right;
      const int frameWidth = (window.right - window.left) - client.right;
      const bool tooWide = size.first + columnWidth + frameWidth > work.right - work.left;
      if (steady) {
        // Never larger than the work area; the picture then smaller than the frame.
        EXPECT_GE(window.left, work.left);
        EXPECT_GE(window.top, work.top);
        EXPECT_LE(window.right, work.right);
        EXPECT_LE(window.bottom, work.bottom);
        EXPECT_TRUE(PictureEdgesInside());
        EXPECT_GE(column.left, picture.right) << "the column beside the picture";
      } else if (!tooWide) {
        EXPECT_TRUE(PictureEdgesInside());
        EXPECT_EQ(picture.right - picture.left, size.first) << "the picture keeps its size";
        EXPECT_EQ(column.left, size.first > area.right ? picture.right : area.right) << "the column beside the picture";
      } else {
        // At the work area's width, the column at the right edge.
        EXPECT_EQ(window.right - window.left, work.right - work.left);
        const RECT closeButton = RectInClient(w_.camera, GetDlgItem(w_.camera, IDC_CLOSE));
        const RECT templateClose = DialogUnits(w_.camera, {534, 252, 58, 33});
        EXPECT_EQ(client.right - closeButton.left, DialogUnits(w_.camera, {0, 0, 608, 366}).right - templateClose.left);
        EXPECT_EQ(picture.right - picture.left, size.first) << "the picture keeps its size";
      }
      // The interrupted-crosshair box below the picture, inside the window
      // (over the picture's bottom only where the screen is not tall enough).
      const RECT box = RectInClient(w_.camera, GetDlgItem(w_.camera, IDC_CROSSHAIR_BROKEN));
      GetClientRect(w_.camera, &client);
      if (picture.bottom + (box.bottom - box.top) < client.bottom) EXPECT_GE(box.top, picture.bottom);
      EXPECT_LE(box.bottom, client.bottom);

      // Real clicks: "Show coordinates" ticks, the close button closes.
      RECT r;
      GetWindowRect(GetDlgItem(w_.camera, IDC_SHOW_COORDS), &r);
      simhost::ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      EXPECT_TRUE(WaitUntil([this] { return IsDlgButtonChecked(w_.camera, IDC_SHOW_COORDS) == BST_CHECKED; }));
      GetWindowRect(GetDlgItem(w_.camera, IDC_CLOSE), &r);
      simhost::ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      HWND camera = w_.camera;
      EXPECT_TRUE(WaitUntil([camera] { return !IsWindow(camera); })) << "the close button did not close";
      if (IsWindow(camera)) Close();
      EXPECT_EQ(1u, reg::ReadDword("Show coords"));
    }
  }
  EXPECT_TRUE(BoxesShown({}));
}

// A new format through the driver's dialog: the column follows the picture
// there and back, in both displays.
TEST_F(CameraLayout, NewFormatThroughTheDialog) {
  for (DWORD steady : {0u, 1u}) {
    SCOPED_TRACE(steady ? "steady" : "capture window's display");
    reg::WriteDword("Steady picture", steady);
    SimCam().SetFormat(640, 480, 0);
    Open();
    const RECT templateColumn = RectInClient(w_.camera, GetDlgItem(w_.camera, IDC_CALC_OFFSET));
    for (const auto& size : {std::make_pair(1280, 720), std::make_pair(640, 480)}) {
      SimCam().SetDialogEffect(SimCamDialogSetsFormat, size.first, size.second, 0);
      SendCommand(w_.camera, IDC_VIDEO_FORMAT);
      Pass();
      EXPECT_TRUE(EveryControlAnswers()) << size.first;
      EXPECT_TRUE(PictureEdgesInside()) << size.first;
      const RECT calc = RectInClient(w_.camera, GetDlgItem(w_.camera, IDC_CALC_OFFSET));
      const RECT picture = RectInClient(w_.camera, Shown());
      const int shift = size.first == 640 ? 0 : picture.right - DialogUnits(w_.camera, {0, 0, 450, 366}).right;
      EXPECT_EQ(calc.left, templateColumn.left + shift) << size.first;
    }
    Close();
  }
  EXPECT_TRUE(BoxesShown({}));
}

// The composed picture has the capture window's sizing border: dragged to
// another size the picture's view follows (the crosshair's frame point in
// the middle of a smaller picture), the hidden capture window takes the same
// rectangle, and the column moves beside it.
TEST_F(CameraLayout, SteadyPictureSizedByItsBorder) {
  reg::WriteDword("Steady picture", 1);
  SimCam().SetFormat(1280, 720, 0);
  Open();
  Pass();
  HWND picture = PictureWindow();
  ASSERT_NE(picture, nullptr);
  // The right and bottom edges and the corner can be dragged, inside the window.
  RECT p;
  GetWindowRect(picture, &p);
  const struct {
    POINT at;
    LRESULT hit;
  } edges[] = {{{p.right - 1, (p.top + p.bottom) / 2}, HTRIGHT},
               {{(p.left + p.right) / 2, p.bottom - 1}, HTBOTTOM},
               {{p.right - 1, p.bottom - 1}, HTBOTTOMRIGHT}};
  for (const auto& e : edges) {
    EXPECT_EQ(e.hit, SendMessageA(picture, WM_NCHITTEST, 0, MAKELPARAM(e.at.x, e.at.y)));
    EXPECT_EQ(picture, WindowFromPoint(e.at));
  }
  // What the system's sizing loop does when the operator lets go.
  const RECT before = RectInClient(w_.camera, picture);
  SetWindowPos(picture, nullptr, 0, 0, 1000, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  simhost::PumpMessages(50);
  Pass();
  const RECT after = RectInClient(w_.camera, picture);
  const RECT capture = RectInClient(w_.camera, w_.capture);
  EXPECT_TRUE(EqualRect(&after, &capture)) << "the capture window follows the picture";
  EXPECT_EQ(1000, after.right - after.left);
  EXPECT_LT(after.right, before.right);
  EXPECT_TRUE(EveryControlAnswers());
  const RECT calc = RectInClient(w_.camera, GetDlgItem(w_.camera, IDC_CALC_OFFSET));
  EXPECT_EQ(calc.left,
            DialogUnits(w_.camera, {453, 252, 69, 14}).left + 1000 - DialogUnits(w_.camera, {0, 0, 450, 366}).right);

  // A picture smaller than the frame shows the part around the crosshair,
  // the crosshair in its middle over the frame's middle pixel.
  RECT client;
  GetClientRect(picture, &client);
  const ClientPixels shown = ReadScreenOverClient(picture);
  const POINT middle = {client.right / 2, client.bottom / 2};
  const POINT frame = GridPoint(shown.At(middle.x + 3, middle.y + 3));
  EXPECT_EQ(640 + 3, frame.x);
  EXPECT_EQ(360 + 3, frame.y);
  EXPECT_EQ(CrosshairColour, shown.At(middle.x, middle.y + 20)) << "the vertical line through the middle";
  EXPECT_EQ(CrosshairColour, shown.At(middle.x + 20, middle.y)) << "the horizontal line through the middle";
  Close();
  EXPECT_TRUE(BoxesShown({}));
}

// "Fit": the whole frame in the picture, proportions kept; the crosshair at
// its normal size on the frame point it marks at 1x; copied pictures are
// what the window shows; dragged larger, the frame fills the new size.
TEST_F(CameraLayout, FitShowsTheWholeFrame) {
  reg::WriteDword("Picture zoom", 0);
  SimCam().SetFormat(1920, 1080, 0);
  Open();
  Pass();
  HWND picture = PictureWindow();
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(IsWindowVisible(picture));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "dragged smaller" : "as opened");
    RECT client;
    GetClientRect(picture, &client);
    const ClientPixels shown = ReadScreenOverClient(picture);
    // The frame's corners, scaled into the picture.
    int outside = 0, wrong = 0;
    const PictureView view = MakePictureView(ZoomFit, 1920, 1080, 960, 540, 0, 0, client.right, client.bottom);
    for (int y = 0; y < shown.height; y += 5)
      for (int x = 0; x < shown.width; x += 5) {
        const COLORREF c = shown.At(x, y);
        if (c == CrosshairColour || c == CircleColour) continue;
        const int32_t sx = ViewSource(view.x, x), sy = ViewSource(view.y, y);
        if (sx < 0 || sy < 0) {
          outside += c != RGB(0, 0, 0);
          continue;
        }
        const POINT f = GridPoint(c);
        wrong += f.x != sx || f.y != sy;
      }
    EXPECT_EQ(0, outside) << "black outside the frame";
    EXPECT_EQ(0, wrong) << "each pixel the frame pixel under it";
    // The frame's edges are in the picture (to a shown pixel's worth).
    const int32_t step = (view.x.den + view.x.num - 1) / view.x.num;
    int32_t lowX = 1920, highX = -1, lowY = 1080, highY = -1;
    for (int x = 0; x < client.right; ++x)
      if (ViewSource(view.x, x) >= 0) lowX = std::min(lowX, ViewSource(view.x, x)), highX = std::max(highX, ViewSource(view.x, x));
    for (int y = 0; y < client.bottom; ++y)
      if (ViewSource(view.y, y) >= 0) lowY = std::min(lowY, ViewSource(view.y, y)), highY = std::max(highY, ViewSource(view.y, y));
    EXPECT_LE(lowX, step);
    EXPECT_LE(lowY, step);
    EXPECT_GE(highX, 1919 - step);
    EXPECT_GE(highY, 1079 - step);
    // The crosshair through the shown frame point 960, 540; lines whole.
    const POINT centre = {view.x.shownCentre, view.y.shownCentre};
    EXPECT_LE(std::abs(GridPoint(shown.At(centre.x + 1, centre.y + 1)).x - 960), 2 * step);
    EXPECT_LE(std::abs(GridPoint(shown.At(centre.x + 1, centre.y + 1)).y - 540), 2 * step);
    int row = 0, column = 0;
    for (int x = 0; x < shown.width; ++x) row += shown.At(x, centre.y) == CrosshairColour;
    for (int y = 0; y < shown.height; ++y) column += shown.At(centre.x, y) == CrosshairColour;
    EXPECT_GT(row, shown.width * 9 / 10);
    EXPECT_GT(column, shown.height * 9 / 10);

    // Copy: what the window shows, 24 bits of its client's size.
    SendCommand(w_.camera, IDM_COPY_PICTURE, 0);
    simhost::PumpMessages(20);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_DIB);
    const BITMAPINFOHEADER* h = data ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(data)) : nullptr;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(client.right, h->biWidth);
    EXPECT_EQ(client.bottom, h->biHeight);
    EXPECT_EQ(24, h->biBitCount);
    const size_t stride = (size_t(h->biWidth) * 3 + 3) & ~size_t(3);
    const unsigned char* bits = reinterpret_cast<const unsigned char*>(h + 1);
    int differ = 0;
    for (int y = 0; y < shown.height && y < h->biHeight; y += 3)
      for (int x = 0; x < shown.width && x < h->biWidth; x += 3) {
        const unsigned char* px = bits + size_t(h->biHeight - 1 - y) * stride + size_t(x) * 3;
        differ += RGB(px[2], px[1], px[0]) != shown.At(x, y);
      }
    GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(0, differ) << "the copy is what the window shows";
    SetWindowPos(picture, nullptr, 0, 0, 800, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    simhost::PumpMessages(50);
    Pass();
  }
  Close();
  EXPECT_TRUE(BoxesShown({}));
}

}  // namespace
