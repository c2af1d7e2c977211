// "Measure" through real input: the item, two left clicks on the stand-in
// camera's workpiece (0.1 mm a pixel), and the line with its length and
// angle on the screen, in the copied picture and at 2x zoom; the item greyed
// without a calibration, Escape ending it, a third click starting over.
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"
#include "popup_menu.h"

namespace {

const COLORREF CrosshairColour = RGB(250, 10, 20);

// Pixels of a picture, top row first.
struct Pixels {
  int width = 0, height = 0;
  std::vector<COLORREF> at;
  COLORREF At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? CLR_INVALID : at[size_t(y) * width + x];
  }
};

Pixels FromClient(const ClientPixels& c) { return {c.width, c.height, c.pixels}; }

// The label as the overlay writes it (the GUI font, no background): which
// pixels of its box the text covers.
Pixels TextMask(const std::string& text) {
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(mem, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size = {};
  GetTextExtentPoint32A(mem, text.c_str(), int(text.size()), &size);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = size.cx;
  bi.bmiHeader.biHeight = -size.cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(mem, dib);
  RECT all = {0, 0, size.cx, size.cy};
  FillRect(mem, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, CrosshairColour);
  TextOutA(mem, 0, 0, text.c_str(), int(text.size()));
  GdiFlush();
  Pixels mask;
  mask.width = size.cx;
  mask.height = size.cy;
  for (int i = 0; i < size.cx * size.cy; ++i) {
    const DWORD p = static_cast<const DWORD*>(bits)[i] & 0xFFFFFF;
    mask.at.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  }
  SelectObject(mem, oldBitmap);
  SelectObject(mem, oldFont);
  DeleteObject(dib);
  DeleteDC(mem);
  return mask;
}

// Whether the picture shows the label at (x, y): every pixel the text
// covers in the crosshair's colour, and no other pixel of its box in it.
testing::AssertionResult ShowsLabel(const Pixels& picture, int x, int y, const std::string& text) {
  const Pixels mask = TextMask(text);
  int covered = 0, missing = 0, stray = 0;
  for (int my = 0; my < mask.height; ++my)
    for (int mx = 0; mx < mask.width; ++mx) {
      const bool text = mask.At(mx, my) == CrosshairColour;
      const bool shown = picture.At(x + mx, y + my) == CrosshairColour;
      covered += text;
      missing += text && !shown;
      stray += !text && shown;
    }
  if (covered > 20 && missing == 0 && stray == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "label \"" << text << "\" at " << x << "," << y << ": " << covered
                                     << " text pixels, " << missing << " not shown, " << stray << " stray";
}

// Whether any pixel of [x0, x1) x [y0, y1) has the colour.
bool AnyPixelOfColourIn(const Pixels& picture, int x0, int y0, int x1, int y1, COLORREF colour) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (picture.At(x, y) == colour) return true;
  return false;
}

// Whether any pixel within one of (x, y) is in the crosshair's colour.
bool MarkedNear(const Pixels& picture, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (picture.At(x + dx, y + dy) == CrosshairColour) return true;
  return false;
}

class Measure : public PluginTest {
 protected:
  void StoreCalibration() {
    reg::WriteDouble("Picture units per pixel", 0.1);
    reg::WriteDouble("Picture rotation", 0.0);
    reg::WriteDword("Picture mirrored", 0);
    reg::WriteDword("Picture calibration width", 640);
    reg::WriteDword("Picture calibration height", 480);
  }
  void Open(bool calibrated = true) {
    if (calibrated) StoreCalibration();
    reg::WriteDword("Color value red crosshair", GetRValue(CrosshairColour));
    reg::WriteDword("Color value green crosshair", GetGValue(CrosshairColour));
    reg::WriteDword("Color value blue crosshair", GetBValue(CrosshairColour));
    SimCam().SetPicture(SimCamWorkpiece, 0);
    simhost::SetDro(800, 12.5);
    simhost::SetDro(801, 12.5);
    w_ = OpenCameraWindow();
    ASSERT_NE(w_.camera, nullptr);
    SetForegroundWindow(w_.camera);
    simhost::PumpMessages(50);
    boxes::Clear();
  }
  HWND Shown() {
    HWND picture = GetDlgItem(w_.camera, IDC_PICTURE_WINDOW);
    return picture && IsWindowVisible(picture) ? picture : w_.capture;
  }
  PopupMenuSeen Menu(UINT pick = 0) {
    POINT at = {30, 30};
    ClientToScreen(Shown(), &at);
    return simhost::UsePopupMenu([at] { simhost::ClickAt(at, true); }, pick);
  }
  const PopupMenuItem* Item(const PopupMenuSeen& seen, UINT id) {
    for (const PopupMenuItem& item : seen.items)
      if (item.id == id) return &item;
    return nullptr;
  }
  // The operator's left click at a client point of the shown picture.
  void LeftClick(POINT client) {
    ClientToScreen(Shown(), &client);
    simhost::ClickAt(client, false);
    simhost::PumpMessages(100);
  }
  // The picture after a refresh pass has grabbed a new frame and drawn
  // the overlay over it.
  Pixels ShownNow() {
    const LONG before = SimCam().GrabCount();
    EXPECT_TRUE(WaitUntil([&] {
      simhost::Tick();
      return SimCam().GrabCount() > before;
    })) << "no refresh pass";
    simhost::PumpMessages(100);
    return FromClient(ReadClientPixels(Shown()));
  }
  CameraWindows w_;
};

// 80 right and 60 down: 100 pixels, 10 mm at 0.1 mm a pixel; down in the
// picture is -Y on the machine. The line and its label lie left of and
// below the crosshair's lines.
const POINT A = {20, 260}, B = {100, 320};
const char* const Label = "Length 10.0000, angle -36.87\xB0";

TEST_F(Measure, LengthAndLineOnTheScreenAndInTheCopiedPicture) {
  Open();
  PopupMenuSeen seen = Menu(IDM_MEASURE);
  ASSERT_TRUE(seen.opened);
  const PopupMenuItem* item = Item(seen, IDM_MEASURE);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text, "Measure");
  EXPECT_FALSE(item->grayed);
  EXPECT_FALSE(item->checked);
  LeftClick(A);
  LeftClick(B);
  const Pixels screen = ShownNow();
  EXPECT_TRUE(ShowsLabel(screen, B.x + 8, B.y + 8, Label));
  for (double t : {0.25, 0.5, 0.75})
    EXPECT_TRUE(MarkedNear(screen, int(A.x + t * (B.x - A.x)), int(A.y + t * (B.y - A.y)))) << "line at " << t;
  // Checked while on; nothing moved, no box.
  seen = Menu(0);
  item = Item(seen, IDM_MEASURE);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->checked);
  EXPECT_TRUE(boxes::All().empty());
  EXPECT_TRUE(simhost::GCodeLines().empty());

  // The copied picture shows it as well.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  SendCommand(w_.camera, IDM_COPY_PICTURE);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_DIB);
  ASSERT_NE(data, nullptr);
  const BITMAPINFOHEADER* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
  Pixels copied;
  if (h && h->biBitCount == 24 && h->biHeight > 0) {
    copied.width = h->biWidth;
    copied.height = h->biHeight;
    const size_t stride = (size_t(h->biWidth) * 3 + 3) & ~size_t(3);
    const unsigned char* bits = reinterpret_cast<const unsigned char*>(h + 1);
    for (int y = 0; y < copied.height; ++y)
      for (int x = 0; x < copied.width; ++x) {
        const unsigned char* p = bits + size_t(copied.height - 1 - y) * stride + size_t(x) * 3;
        copied.at.push_back(RGB(p[2], p[1], p[0]));
      }
  }
  GlobalUnlock(data);
  CloseClipboard();
  ASSERT_EQ(copied.width, 640);
  EXPECT_TRUE(ShowsLabel(copied, B.x + 8, B.y + 8, Label));
  EXPECT_TRUE(MarkedNear(copied, (A.x + B.x) / 2, (A.y + B.y) / 2));

  // The command again ends it: the line goes.
  Menu(IDM_MEASURE);
  const Pixels after = ShownNow();
  EXPECT_FALSE(ShowsLabel(after, B.x + 8, B.y + 8, Label));
  EXPECT_FALSE(MarkedNear(after, (A.x + B.x) / 2, (A.y + B.y) / 2));
}

// At 2x the clicks land on frame points half as far apart: 5 mm; the line
// is drawn where the magnified picture shows them.
TEST_F(Measure, AtTwiceTheZoom) {
  Open();
  SendCommand(w_.camera, IDM_ZOOM_2X);
  ASSERT_TRUE(WaitUntil([&] { return Shown() != w_.capture; }));
  Menu(IDM_MEASURE);
  LeftClick(A);
  LeftClick(B);
  const Pixels screen = ShownNow();
  EXPECT_TRUE(ShowsLabel(screen, B.x + 8, B.y + 8, "Length 5.0000, angle -36.87\xB0"));
  EXPECT_TRUE(MarkedNear(screen, (A.x + B.x) / 2, (A.y + B.y) / 2));
}

// B near the picture's bottom right corner: the label stands left of and
// above it, whole, on the screen and in the steady picture.
TEST_F(Measure, LabelNearTheCornerStaysInsideThePicture) {
  const POINT from = {220, 470}, to = {620, 470};  // 400 pixels along the bottom
  const std::string text = "Length 40.0000, angle 0.00\xB0";
  const Pixels mask = TextMask(text);
  for (bool steady : {false, true}) {
    SCOPED_TRACE(steady ? "steady picture" : "plain display");
    Open();
    if (steady) {
      SendCommand(w_.camera, IDM_STEADY_PICTURE);
      ASSERT_TRUE(WaitUntil([&] { return Shown() != w_.capture; }));
    }
    Menu(IDM_MEASURE);
    LeftClick(from);
    LeftClick(to);
    EXPECT_TRUE(ShowsLabel(ShownNow(), to.x - 8 - mask.width, to.y - 8 - mask.height, text));
    SendMessageA(w_.camera, WM_CLOSE, 0, 0);
  }
}

// A calibration of another video format: the picture asks for a new one in
// its bottom left corner (plain and steady), Measure and Move here are
// greyed; a calibration of the format in use, or none, shows no note.
TEST_F(Measure, CalibrationOfAnotherFormatAsksToCalibrateAgain) {
  const std::string note = "calibrate again";
  const Pixels mask = TextMask(note);
  for (bool steady : {false, true}) {
    SCOPED_TRACE(steady ? "steady picture" : "plain display");
    reg::WriteDword("Steady picture", steady ? 1 : 0);
    StoreCalibration();
    reg::WriteDword("Picture calibration width", 320);
    reg::WriteDword("Picture calibration height", 240);
    Open(false);
    // Whole, within a few pixels of the shown picture's bottom left corner.
    RECT client;
    GetClientRect(Shown(), &client);
    const Pixels shown = ShownNow();
    bool found = false;
    for (int y = client.bottom - mask.height - 12; y <= client.bottom - mask.height && !found; ++y)
      for (int x = 0; x <= 12 && !found; ++x) found = ShowsLabel(shown, x, y, note);
    EXPECT_TRUE(found) << "no \"" << note << "\" in the bottom left corner";
    const PopupMenuSeen seen = Menu(0);
    for (UINT id : {IDM_MEASURE, IDM_MOVE_HERE}) {
      const PopupMenuItem* item = Item(seen, id);
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(item->grayed) << id;
    }
    SendMessageA(w_.camera, WM_CLOSE, 0, 0);

    Open(true);  // calibrated at 640x480, the format in use
    EXPECT_FALSE(AnyPixelOfColourIn(ShownNow(), 0, client.bottom - 40, 120, client.bottom, CrosshairColour));
    SendMessageA(w_.camera, WM_CLOSE, 0, 0);
    for (const char* name : {"Picture units per pixel", "Picture rotation", "Picture mirrored",
                             "Picture calibration width", "Picture calibration height"})
      reg::Delete(name);
    Open(false);
    EXPECT_FALSE(AnyPixelOfColourIn(ShownNow(), 0, client.bottom - 40, 120, client.bottom, CrosshairColour));
    SendMessageA(w_.camera, WM_CLOSE, 0, 0);
  }
}

TEST_F(Measure, GreyedWithoutCalibration) {
  Open(false);
  const PopupMenuSeen seen = Menu(IDM_MEASURE);
  const PopupMenuItem* item = Item(seen, IDM_MEASURE);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->grayed);
  // A command that comes anyway does nothing: clicks set no points.
  SendCommand(w_.camera, IDM_MEASURE);
  LeftClick(A);
  LeftClick(B);
  const Pixels screen = ShownNow();
  EXPECT_FALSE(MarkedNear(screen, (A.x + B.x) / 2, (A.y + B.y) / 2));
}

TEST_F(Measure, EscapeEndsIt) {
  Open();
  Menu(IDM_MEASURE);
  LeftClick(A);
  LeftClick(B);
  ASSERT_TRUE(ShowsLabel(ShownNow(), B.x + 8, B.y + 8, Label));
  simhost::PressKeys({VK_ESCAPE});
  simhost::PumpMessages(100);
  const Pixels screen = ShownNow();
  EXPECT_FALSE(MarkedNear(screen, (A.x + B.x) / 2, (A.y + B.y) / 2));
  EXPECT_TRUE(IsWindow(w_.camera)) << "Escape ends measuring, not the window";
  const PopupMenuSeen seen = Menu(0);
  const PopupMenuItem* item = Item(seen, IDM_MEASURE);
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->checked);
}

TEST_F(Measure, ThirdClickStartsOver) {
  Open();
  Menu(IDM_MEASURE);
  LeftClick(A);
  LeftClick(B);
  const POINT C = {60, 400}, D = {60, 300};
  LeftClick(C);
  Pixels screen = ShownNow();
  EXPECT_FALSE(ShowsLabel(screen, B.x + 8, B.y + 8, Label)) << "the old label is gone";
  EXPECT_FALSE(MarkedNear(screen, A.x + (B.x - A.x) / 4, A.y + (B.y - A.y) / 4)) << "the old line is gone";
  EXPECT_TRUE(MarkedNear(screen, C.x + 3, C.y)) << "the mark at the new A";
  LeftClick(D);
  screen = ShownNow();
  EXPECT_TRUE(ShowsLabel(screen, D.x + 8, D.y + 8, "Length 10.0000, angle 90.00\xB0"));
}

}  // namespace
