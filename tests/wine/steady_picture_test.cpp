// The composed picture of the camera window ("Steady picture", "Picture
// zoom"), switched with WM_COMMAND and the context menu: the picture on the
// screen equal pixel for pixel to the capture window's own display (frames
// of 24 and 32 bits, which are copied, and of 16, which the system draws),
// the zoom against a grid whose every pixel is known, a part of the picture
// the window did not show composed once shown and in a copy, the two
// registry values, switching while the host ticks, a frame nobody can draw
// and a driver that never hands its frames over, closing and StopPlug while
// it is on, and a crosshair pixel sampled from another thread that is never
// missing.
#include <windows.h>
#include <vfw.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"
#include "overlay/composed_logic.h"
#include "popup_menu.h"

namespace {

// Colours no grid pixel has (its blue is at most 0x33).
const COLORREF CrosshairColour = RGB(250, 10, 200);
const COLORREF CircleColour = RGB(10, 240, 200);
const char* const ErrorCaption = "Direre VovOdo ERROR";
const char* const PictureWindowClass = "WebCamSteadyPicture";

// The grid's pixel at x, y (SimCamGrid).
COLORREF GridPixel(int x, int y) {
  return RGB(x & 0xFF, y & 0xFF, (((x >> 8) & 0x0F) << 4) | ((y >> 8) & 0x0F));
}

// The first pixel that differs, or "" when all agree.
std::string FirstDifference(const ClientPixels& got, const ClientPixels& want) {
  if (got.width != want.width || got.height != want.height)
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + " instead of " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x)
      if (got.At(x, y) != want.At(x, y)) {
        char text[128];
        snprintf(text, sizeof text, "pixel %d,%d is %06lX instead of %06lX", x, y, (unsigned long)got.At(x, y),
                 (unsigned long)want.At(x, y));
        return text;
      }
  return "";
}

// The top-left width x height of the clipboard's picture, a 640x480 24-bit
// CF_DIB; nothing (0x0) when the clipboard holds no such picture.
ClientPixels ClipboardPicturePart(int width, int height) {
  ClientPixels part;
  if (!OpenClipboard(nullptr)) return part;
  HANDLE data = GetClipboardData(CF_DIB);
  const BITMAPINFOHEADER* h = data ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(data)) : nullptr;
  if (h && h->biWidth == 640 && h->biHeight == 480 && h->biBitCount == 24 && width <= 640 && height <= 480) {
    const unsigned char* bits = reinterpret_cast<const unsigned char*>(h + 1);
    part.width = width;
    part.height = height;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned char* p = bits + size_t(479 - y) * 1920 + size_t(x) * 3;
        part.pixels.push_back(RGB(p[2], p[1], p[0]));
      }
  }
  if (h) GlobalUnlock(data);
  CloseClipboard();
  return part;
}

void EmptyTheClipboard() {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
}

class SteadyPicture : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    SimCam().SetPicture(SimCamGrid, 0);
    reg::WriteOverlayColours(CrosshairColour, CircleColour);
  }

  void Open() {
    w_ = OpenCameraWindow();
    ASSERT_NE(w_.camera, nullptr) << "no camera window";
    ASSERT_NE(w_.capture, nullptr) << "no capture window";
    SetForegroundWindow(w_.camera);
    // The refresh thread's first wake-up only draws.
    simhost::Tick();
    simhost::PumpMessages(100);
  }

  // A value as the window takes it: a missing one is its default.
  static DWORD Stored(const char* name, DWORD missing) {
    return reg::Read(name).present ? reg::ReadDword(name) : missing;
  }

  void Command(int id) { SendCommand(w_.camera, id, 0); }

  HWND PictureWindow() const { return FindWindowExA(w_.camera, nullptr, PictureWindowClass, nullptr); }

  // One tick, its grab and the pass drawn after it.
  void Pass() {
    const LONG before = SimCam().GrabCount();
    simhost::Tick();
    EXPECT_TRUE(WaitUntil([before] { return SimCam().GrabCount() > before; })) << "no grab";
    simhost::PumpMessages(60);
  }

  // The composed picture stands in the capture window's place, with the
  // same sizing border, the capture window hidden.
  ::testing::AssertionResult Composed() {
    HWND picture = PictureWindow();
    if (!picture || !IsWindowVisible(picture)) return ::testing::AssertionFailure() << "no picture window shown";
    if (IsWindowVisible(w_.capture)) return ::testing::AssertionFailure() << "the capture window is still shown";
    if (!(GetWindowLongA(picture, GWL_STYLE) & WS_THICKFRAME))
      return ::testing::AssertionFailure() << "the picture window has no sizing border";
    RECT p, c, pc, cc;
    GetWindowRect(picture, &p);
    GetWindowRect(w_.capture, &c);
    GetClientRect(picture, &pc);
    GetClientRect(w_.capture, &cc);
    POINT po = {0, 0}, co = {0, 0};
    ClientToScreen(picture, &po);
    ClientToScreen(w_.capture, &co);
    if (!EqualRect(&p, &c) || !EqualRect(&pc, &cc) || po.x != co.x || po.y != co.y)
      return ::testing::AssertionFailure() << "the picture window is not at the capture window's place";
    return ::testing::AssertionSuccess();
  }
  // The capture window's own display, as without the composed picture.
  ::testing::AssertionResult Plain() {
    if (PictureWindow()) return ::testing::AssertionFailure() << "a picture window is there";
    if (!IsWindowVisible(w_.capture)) return ::testing::AssertionFailure() << "the capture window is hidden";
    return ::testing::AssertionSuccess();
  }

  CameraWindows w_;
};

// With neither value stored nothing changes: no frame callback, no picture
// window, the capture window shown, and neither value written by the
// opening, the passes or the closing.
TEST_F(SteadyPicture, MissingValuesChangeNothing) {
  Open();
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_TRUE(Plain());
  EXPECT_EQ(0, CountCaptureRequests(WM_CAP_SET_CALLBACK_FRAME));
  SendCommand(w_.camera, IDC_CLOSE);
  simhost::PumpMessages(20);
  EXPECT_FALSE(reg::Read("Steady picture").present);
  EXPECT_FALSE(reg::Read("Picture zoom").present);
  EXPECT_TRUE(BoxesShown({}));
}

// A stored zoom other than 0 (fit), 1, 2 or 4 is 1.
TEST_F(SteadyPicture, StoredValuesAsTheWindowTakesThem) {
  const struct {
    DWORD steady, zoom;
    bool composed;
  } rows[] = {{0, 1, false}, {0, 3, false}, {0, 0, true}, {0, 2, true}, {0, 4, true}, {1, 7, true}, {1, 1, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE("steady " + std::to_string(r.steady) + " zoom " + std::to_string(r.zoom));
    reg::WriteDword("Steady picture", r.steady);
    reg::WriteDword("Picture zoom", r.zoom);
    Open();
    Pass();
    EXPECT_TRUE(r.composed ? Composed() : Plain());
    SendCommand(w_.camera, IDC_CLOSE);
    simhost::PumpMessages(20);
    // Closing writes the whole set, which leaves both as they were.
    EXPECT_EQ(r.steady, reg::ReadDword("Steady picture"));
    EXPECT_EQ(r.zoom, reg::ReadDword("Picture zoom"));
  }
  EXPECT_TRUE(BoxesShown({}));
}

// The steady picture on the screen is the capture window's display, frame
// and overlay, pixel for pixel; the frames reach the plug-in through the
// frame callback while the capture window gets the same grabs.
TEST_F(SteadyPicture, EqualToThePlainDisplayPixelForPixel) {
  Open();
  Pass();
  const ClientPixels plain = ReadScreenOverClient(w_.capture);
  ASSERT_GT(plain.width, 600);

  SimCam().ClearRequests();
  Command(IDM_STEADY_PICTURE);
  EXPECT_TRUE(Composed());
  EXPECT_TRUE(SameSequence(CaptureRequests(), {{WM_CAP_GET_VIDEOFORMAT, 0},
                                               {WM_CAP_GET_VIDEOFORMAT},
                                               {WM_CAP_SET_CALLBACK_FRAME, 0, true},
                                               {WM_CAP_GRAB_FRAME}}));
  SimCam().ClearRequests();
  Pass();
  Pass();
  EXPECT_TRUE(SameSequence(CaptureRequests(), {{WM_CAP_GRAB_FRAME, 0, false, TRUE, true},
                                               {WM_CAP_GRAB_FRAME, 0, false, TRUE, true}}));
  const ClientPixels steady = ReadScreenOverClient(PictureWindow());
  EXPECT_EQ("", FirstDifference(steady, plain));
  int crosshair = 0;
  for (COLORREF c : steady.pixels) crosshair += c == CrosshairColour;
  EXPECT_GT(crosshair, 600) << "the crosshair is drawn";

  // Off again: the capture window's display, the callback taken off.
  SimCam().ClearRequests();
  Command(IDM_STEADY_PICTURE);
  EXPECT_TRUE(Plain());
  EXPECT_TRUE(SameSequence(CaptureRequests(), {{WM_CAP_SET_CALLBACK_FRAME, 0, false}}));
  Pass();
  EXPECT_EQ("", FirstDifference(ReadScreenOverClient(w_.capture), plain));
  EXPECT_TRUE(BoxesShown({}));
}

// Frames of other formats: 32 bits a pixel, copied as they are, and 16
// (5 bits a colour), which the system's frame drawing converts. Unzoomed,
// the picture equals the capture window's display; at 2x each pixel that
// is not the overlay's is the displayed frame's pixel ZoomedSource away.
TEST_F(SteadyPicture, FramesOfOtherFormatsAsTheDisplayShowsThem) {
  const struct {
    int delivery;
    const char* name;
  } formats[] = {{SimCamDeliver32Bits, "32 bits"}, {SimCamDeliver16Bits, "16 bits"}};
  for (const auto& format : formats) {
    SCOPED_TRACE(format.name);
    reg::WriteDword("Steady picture", 0);
    reg::WriteDword("Picture zoom", 1);
    SimCam().SetFrameDelivery(format.delivery);
    Open();
    Pass();
    const ClientPixels plain = ReadScreenOverClient(w_.capture);
    ASSERT_GT(plain.width, 600);
    ASSERT_EQ(SimCam().FramePixel(5, 7), plain.At(5, 7)) << "the capture window shows the frame";
    Command(IDM_STEADY_PICTURE);
    Pass();
    EXPECT_TRUE(Composed());
    EXPECT_EQ("", FirstDifference(ReadScreenOverClient(PictureWindow()), plain));

    Command(IDM_ZOOM_2X);
    Pass();
    const ClientPixels twice = ReadScreenOverClient(PictureWindow());
    const auto overlay = [](COLORREF c) { return c == CrosshairColour || c == CircleColour; };
    int compared = 0, wrong = 0;
    std::string first;
    for (int y = 0; y < plain.height; ++y)
      for (int x = 0; x < plain.width; ++x) {
        const COLORREF source = plain.At(ZoomedSource(x, 320, 2, 640), ZoomedSource(y, 240, 2, 480));
        if (overlay(twice.At(x, y)) || overlay(source)) continue;
        ++compared;
        if (twice.At(x, y) != source && wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      }
    EXPECT_GT(compared, 250000);
    EXPECT_EQ(0, wrong) << "first at " << first;
    SendCommand(w_.camera, IDC_CLOSE);
    simhost::PumpMessages(20);
  }
  EXPECT_TRUE(BoxesShown({}));
}

// Zoomed, every pixel that is not the overlay's is the grid's pixel
// ZoomedSource away from the crosshair's centre, which keeps its own grid
// pixel; crosshair and circle stand where and as large as at 1x.
TEST_F(SteadyPicture, ZoomMagnifiesAroundTheCrosshairsCentre) {
  Open();
  Command(IDM_STEADY_PICTURE);
  Pass();
  // The picture window shows the capture window's client area: the frame
  // less the sizing border.
  const ClientPixels one = ReadScreenOverClient(PictureWindow());
  ASSERT_GT(one.width, 600);
  ASSERT_GT(one.height, 440);
  const int width = one.width, height = one.height;
  std::vector<bool> overlay(one.pixels.size());
  int overlayPixels = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      overlay[size_t(y) * width + x] = one.At(x, y) != GridPixel(x, y);
      overlayPixels += overlay[size_t(y) * width + x];
    }
  ASSERT_GT(overlayPixels, 600);

  const struct {
    int id, zoom;
  } zooms[] = {{IDM_ZOOM_2X, 2}, {IDM_ZOOM_4X, 4}, {IDM_ZOOM_1X, 1}};
  for (const auto& z : zooms) {
    SCOPED_TRACE("zoom " + std::to_string(z.zoom));
    Command(z.id);
    Pass();
    EXPECT_TRUE(Composed());
    const ClientPixels shown = ReadScreenOverClient(PictureWindow());
    ASSERT_EQ(width, shown.width);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const COLORREF want = overlay[size_t(y) * width + x]
                                  ? one.At(x, y)
                                  : GridPixel(ZoomedSource(x, 320, z.zoom, 640), ZoomedSource(y, 240, z.zoom, 480));
        if (shown.At(x, y) != want && wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      }
    EXPECT_EQ(0, wrong) << "first at " << first;
    // The workpiece point one pixel right of and ten below the centre stands
    // z and 10 z pixels away from it.
    EXPECT_EQ(GridPixel(321, 250), shown.At(320 + z.zoom, 240 + 10 * z.zoom)) << "the point 1, 10 off the centre";
    EXPECT_EQ(DWORD(z.zoom), reg::ReadDword("Picture zoom"));
  }
  EXPECT_TRUE(BoxesShown({}));
}

// The grid point a grid pixel shows (GridPixel backwards), as "x,y".
std::string GridPlace(COLORREF c) {
  const int x = GetRValue(c) | ((GetBValue(c) >> 4) << 8);
  const int y = GetGValue(c) | ((GetBValue(c) & 0x0F) << 8);
  return std::to_string(x) + "," + std::to_string(y);
}
std::string Place(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The crosshair's centre in a picture: the row and the column holding the
// most crosshair pixels (the crosshair stands at 0 degrees).
POINT CrosshairCentre(const ClientPixels& p) {
  std::vector<int> rows(size_t(p.height)), columns(size_t(p.width));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y) == CrosshairColour) {
        ++rows[size_t(y)];
        ++columns[size_t(x)];
      }
  POINT c = {0, 0};
  for (int x = 1; x < p.width; ++x)
    if (columns[size_t(x)] > columns[size_t(c.x)]) c.x = x;
  for (int y = 1; y < p.height; ++y)
    if (rows[size_t(y)] > rows[size_t(c.y)]) c.y = y;
  return c;
}

// "Size view window relative" with the camera window narrower and lower
// than the frame: the overlay's area, and so the crosshair's centre, is not
// the frame's centre. Zoomed, the frame point under the crosshair's centre
// is the one under it at 1x, and its neighbours stand zoom pixels away.
TEST_F(SteadyPicture, ZoomKeepsThePointUnderTheCrosshairInAWindowRelativeArea) {
  const int frameWidth = 640, frameHeight = 480;
  SimCam().SetFormat(frameWidth, frameHeight, 0);
  reg::WriteDword("Size view window relative", 1);
  Open();
  SetWindowPos(w_.camera, nullptr, 0, 0, 520, 420, SWP_NOMOVE | SWP_NOZORDER);
  simhost::PumpMessages(50);
  Command(IDM_STEADY_PICTURE);
  Pass();
  ASSERT_TRUE(Composed());
  const ClientPixels one = ReadScreenOverClient(PictureWindow());
  const POINT c = CrosshairCentre(one);
  ASSERT_LT(c.x, frameWidth / 2 - 10) << "the crosshair's centre is not left of the frame's";
  ASSERT_LT(c.y, frameHeight / 2 - 10) << "the crosshair's centre is not above the frame's";
  // At 1x the picture shows the frame from its top-left corner on.
  ASSERT_EQ(Place(c.x + 1, c.y + 1), GridPlace(one.At(c.x + 1, c.y + 1)));

  for (const auto& z : {std::make_pair(IDM_ZOOM_2X, 2), std::make_pair(IDM_ZOOM_4X, 4)}) {
    SCOPED_TRACE("zoom " + std::to_string(z.second));
    Command(z.first);
    Pass();
    EXPECT_TRUE(Composed());
    const ClientPixels shown = ReadScreenOverClient(PictureWindow());
    const POINT zc = CrosshairCentre(shown);
    EXPECT_EQ(Place(c.x, c.y), Place(zc.x, zc.y)) << "the crosshair stands where it stood";
    // The crosshair covers its centre's own pixel; the pixels right of and
    // below it, up to zoom - 1 away, show the same frame pixel.
    EXPECT_EQ(Place(c.x, c.y), GridPlace(shown.At(c.x + 1, c.y + 1))) << "under the crosshair's centre";
    EXPECT_EQ(Place(c.x, c.y), GridPlace(shown.At(c.x + z.second - 1, c.y + z.second - 1)));
    EXPECT_EQ(Place(c.x - 1, c.y - 1), GridPlace(shown.At(c.x - 1, c.y - 1))) << "the neighbour up left";
    EXPECT_EQ(Place(c.x + 1, c.y + 1), GridPlace(shown.At(c.x + z.second + 1, c.y + z.second + 1)))
        << "the neighbour down right, zoom pixels away";
  }
  EXPECT_TRUE(BoxesShown({}));
}

// "Show coords": the read-out lines stand in the steady picture on the
// screen as on the capture window's display, at every zoom at their normal
// size and place (Save and Copy draw the picture by their own way).
TEST_F(SteadyPicture, ReadoutOnTheScreenAsOnThePlainDisplay) {
  reg::WriteDword("Show coords", 1);
  reg::WriteDword("Show pos of axis X", 1);
  reg::WriteDword("Show pos of axis Y", 1);
  simhost::SetDro(800, 12.5);
  simhost::SetDro(801, -3.25);
  Open();
  Pass();
  const ClientPixels plain = ReadScreenOverClient(w_.capture);
  // The read-out's white boxes (no grid pixel is white) and their bounds.
  RECT box = {plain.width, plain.height, 0, 0};
  int white = 0;
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x)
      if (plain.At(x, y) == RGB(255, 255, 255)) {
        ++white;
        box = {std::min(box.left, LONG(x)), std::min(box.top, LONG(y)), std::max(box.right, LONG(x + 1)),
               std::max(box.bottom, LONG(y + 1))};
      }
  ASSERT_GT(white, 200) << "no read-out on the capture window's display";
  ASSERT_LT(box.right, 200);
  ASSERT_LT(box.bottom, 100);
  int text = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x)
      text += GetRValue(plain.At(x, y)) + GetGValue(plain.At(x, y)) + GetBValue(plain.At(x, y)) < 3 * 128;
  ASSERT_GT(text, 20) << "no text in the read-out's boxes";

  for (const auto& z : {std::make_pair(IDM_STEADY_PICTURE, 1), std::make_pair(IDM_ZOOM_2X, 2),
                        std::make_pair(IDM_ZOOM_4X, 4)}) {
    SCOPED_TRACE("zoom " + std::to_string(z.second));
    Command(z.first);
    Pass();
    EXPECT_TRUE(Composed());
    const ClientPixels shown = ReadScreenOverClient(PictureWindow());
    // The read-out's own pixels, those of the plain display that are not
    // the grid's (around the shorter lines' boxes the picture shows,
    // magnified when zoomed).
    int compared = 0, wrong = 0;
    std::string first;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        if (plain.At(x, y) == GridPixel(x, y)) continue;
        ++compared;
        if (shown.At(x, y) != plain.At(x, y) && wrong++ == 0) first = Place(x, y);
      }
    EXPECT_GE(compared, white);
    EXPECT_EQ(0, wrong) << "of " << compared << " read-out pixels unlike the plain display's, first at " << first;
  }
  EXPECT_TRUE(BoxesShown({}));
}

// Save and Copy take the composed picture as it stands: zoomed, with its
// overlay.
TEST_F(SteadyPicture, CopiedPictureIsWhatTheWindowShows) {
  Open();
  Command(IDM_ZOOM_4X);
  Pass();
  const ClientPixels shown = ReadScreenOverClient(PictureWindow());
  EmptyTheClipboard();
  const LONG grabs = SimCam().GrabCount();
  Command(IDM_COPY_PICTURE);
  EXPECT_EQ(grabs, SimCam().GrabCount()) << "the picture as it stands, no grab of its own";
  // The window shows the frame less the capture window's sizing border.
  const ClientPixels copiedPart = ClipboardPicturePart(shown.width, shown.height);
  ASSERT_GT(copiedPart.width, 0) << "no 640x480 24-bit picture on the clipboard";
  EXPECT_EQ("", FirstDifference(copiedPart, shown));
  // The frame callback stays the composed picture's.
  Pass();
  EXPECT_TRUE(Composed());
  EXPECT_TRUE(BoxesShown({}));
}

// A pass composes only what is on the screen. Zoomed to 2x while the
// camera window, made smaller, shows only part of the picture: a copy is
// the whole 2x picture, and the part the window shows once made large
// again is the 2x picture as soon as it is painted, without a new frame.
TEST_F(SteadyPicture, HiddenPartComposedWhenShownAndCopiedWhole) {
  Open();
  Command(IDM_STEADY_PICTURE);
  Pass();
  const ClientPixels one = ReadScreenOverClient(PictureWindow());
  ASSERT_GT(one.width, 600);
  ASSERT_GT(one.height, 440);
  // The 2x picture: the overlay's pixels as at 1x, the grid's magnified.
  ClientPixels twice = one;
  for (int y = 0; y < one.height; ++y)
    for (int x = 0; x < one.width; ++x)
      if (one.At(x, y) == GridPixel(x, y))
        twice.pixels[size_t(y) * one.width + x] = GridPixel(ZoomedSource(x, 320, 2, 640), ZoomedSource(y, 240, 2, 480));

  RECT large = {};
  GetWindowRect(w_.camera, &large);
  SetWindowPos(w_.camera, nullptr, 0, 0, 300, 240, SWP_NOMOVE | SWP_NOZORDER);
  simhost::PumpMessages(50);
  Command(IDM_ZOOM_2X);
  Pass();

  EmptyTheClipboard();
  Command(IDM_COPY_PICTURE);
  const ClientPixels copied = ClipboardPicturePart(one.width, one.height);
  ASSERT_GT(copied.width, 0) << "no 640x480 24-bit picture on the clipboard";
  EXPECT_EQ("", FirstDifference(copied, twice)) << "the copy taken while the window showed part of it";

  // A pass after the copy composes the small part alone; then the window is
  // made large.
  Pass();
  const LONG grabs = SimCam().GrabCount();
  SetWindowPos(w_.camera, nullptr, 0, 0, large.right - large.left, large.bottom - large.top,
               SWP_NOMOVE | SWP_NOZORDER);
  simhost::PumpMessages(100);
  EXPECT_EQ(grabs, SimCam().GrabCount()) << "no new frame: the part shown again is composed from the last one";
  EXPECT_EQ("", FirstDifference(ReadScreenOverClient(PictureWindow()), twice)) << "the window made large again";
  EXPECT_TRUE(BoxesShown({}));
}

// Where "Steady picture" stands in the menu (the zoom submenu follows it);
// the items' count when it is missing.
size_t SteadyRow(const simhost::PopupMenuSeen& seen) {
  for (size_t i = 0; i < seen.items.size(); ++i)
    if (seen.items[i].id == IDM_STEADY_PICTURE) return i;
  return seen.items.size();
}

// The menu's items, checked as the settings stand, picked with real input.
TEST_F(SteadyPicture, MenuItemsAndTheirChecks) {
  Open();
  // The separator before "Steady picture", the item, the zoom submenu.
  auto menuTail = [](const simhost::PopupMenuSeen& seen) {
    std::vector<PopupMenuItem> tail;
    const size_t at = SteadyRow(seen);
    if (at > 0 && at + 1 < seen.items.size()) tail.assign(seen.items.begin() + (at - 1), seen.items.begin() + (at + 2));
    return tail;
  };
  const MenuItemRow separator = {MenuSeparator, "", false};
  simhost::PopupMenuSeen seen = simhost::RightClickMenu(w_.capture, IDM_STEADY_PICTURE);
  ASSERT_TRUE(seen.opened);
  EXPECT_TRUE(SameSequence(menuTail(seen), {separator,
                                            {IDM_STEADY_PICTURE, "Steady picture", false, false},
                                            {MenuSubmenu, "Zoom", false, false}}));
  ASSERT_LT(SteadyRow(seen) + 1, seen.items.size());
  ASSERT_EQ(seen.items[SteadyRow(seen) + 1].submenu.size(), 4u);
  EXPECT_TRUE(SameSequence(seen.items[SteadyRow(seen) + 1].submenu, std::vector<MenuItemRow>{{IDM_ZOOM_FIT, "Fit", false, false},
                                                       {IDM_ZOOM_1X, "1x", false, true},
                                                       {IDM_ZOOM_2X, "2x", false, false},
                                                       {IDM_ZOOM_4X, "4x", false, false}}));
  EXPECT_TRUE(Composed());
  EXPECT_EQ(1u, reg::ReadDword("Steady picture"));

  // Right click on the picture window now: the same menu, checked.
  Command(IDM_ZOOM_2X);
  seen = simhost::RightClickMenu(PictureWindow());
  ASSERT_TRUE(seen.opened);
  EXPECT_TRUE(SameSequence(menuTail(seen), {separator,
                                            {IDM_STEADY_PICTURE, "Steady picture", false, true},
                                            {MenuSubmenu, "Zoom", false, false}}));
  EXPECT_TRUE(SameSequence(seen.items[SteadyRow(seen) + 1].submenu, std::vector<MenuItemRow>{{IDM_ZOOM_FIT, "Fit", false, false},
                                                       {IDM_ZOOM_1X, "1x", false, false},
                                                       {IDM_ZOOM_2X, "2x", false, true},
                                                       {IDM_ZOOM_4X, "4x", false, false}}));
  // Steady off, zoomed still: composed; zoom 1: plain.
  simhost::RightClickMenu(PictureWindow(), IDM_STEADY_PICTURE);
  EXPECT_EQ(0u, reg::ReadDword("Steady picture"));
  EXPECT_TRUE(Composed());
  Command(IDM_ZOOM_1X);
  EXPECT_TRUE(Plain());
  EXPECT_EQ(1u, reg::ReadDword("Picture zoom"));
  EXPECT_TRUE(BoxesShown({}));
}

// Switched on and off again and again while the host ticks on its timer:
// every switch takes effect at once, passes go on, nothing is shown.
TEST_F(SteadyPicture, SwitchedWhileTicking) {
  Open();
  simhost::StartUpdateTimer(30);
  for (int i = 0; i < 12; ++i) {
    Command(i % 3 == 2 ? IDM_ZOOM_4X : IDM_STEADY_PICTURE);
    const LONG grabs = SimCam().GrabCount();
    EXPECT_TRUE(WaitUntil([grabs] { return SimCam().GrabCount() >= grabs + 2; }));
    const bool wanted =
        ComposedPictureWanted(int32_t(Stored("Steady picture", 0)), int32_t(Stored("Picture zoom", 1)));
    EXPECT_TRUE(wanted ? Composed() : Plain()) << "switch " << i;
    if (i % 3 == 2) Command(IDM_ZOOM_1X);
  }
  simhost::StopUpdateTimer();
  EXPECT_TRUE(BoxesShown({}));
}

// A frame nobody can draw and a driver that never calls back: the capture
// window's display at once and one box; later passes show no second box.
// A frame nobody can draw switches both settings off (stored); frames that
// did not come hold the picture off for this opening only: the stored
// choice stays, the menu shows what the window does, and the next opening
// tries again.
TEST_F(SteadyPicture, FailuresGoBackToThePlainDisplayWithOneBox) {
  const struct {
    int delivery;
    const char* off;
    const char* why;
    DWORD steady, zoom;  // stored afterwards
  } rows[] = {{SimCamDeliverUndrawable,
               "The steady picture was switched off; the window shows the camera's picture as usual.",
               "The camera's frame could not be drawn.", 0, 1},
              {SimCamDeliverNothing,
               "The steady picture was switched off until the window is opened again; the window shows the "
               "camera's picture as usual.",
               "The camera does not hand over its frames.", 1, 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    SimCam().SetFrameDelivery(r.delivery);
    reg::WriteDword("Steady picture", 1);
    reg::WriteDword("Picture zoom", 2);
    boxes::Clear();
    Open();
    for (int i = 0; i < MissedFramesAllowed + 3; ++i) Pass();
    EXPECT_TRUE(Plain());
    EXPECT_TRUE(BoxesShown({{ErrorCaption, std::string(r.off) + "\n" + r.why, BoxIcon::Error, {IDOK},
                             BoxModality::Application}}));
    EXPECT_EQ(r.steady, reg::ReadDword("Steady picture"));
    EXPECT_EQ(r.zoom, reg::ReadDword("Picture zoom"));
    // The capture window shows its frames with the overlay over them.
    EXPECT_TRUE(AnyPixelOfColour(w_.capture, 0, 0, 640, 480, CrosshairColour));
    // The menu shows what the window does: neither checked but 1x.
    simhost::PopupMenuSeen seen = simhost::RightClickMenu(w_.capture);
    ASSERT_TRUE(seen.opened);
    ASSERT_LT(SteadyRow(seen) + 1, seen.items.size());
    EXPECT_TRUE(RowMatches(seen.items[SteadyRow(seen)], {IDM_STEADY_PICTURE, "Steady picture", false, false}));
    EXPECT_TRUE(SameSequence(seen.items[SteadyRow(seen) + 1].submenu, std::vector<MenuItemRow>{{IDM_ZOOM_FIT, "Fit", false, false},
                                                         {IDM_ZOOM_1X, "1x", false, true},
                                                         {IDM_ZOOM_2X, "2x", false, false},
                                                         {IDM_ZOOM_4X, "4x", false, false}}));
    // Switched on again by hand: tried again, said again once.
    boxes::Clear();
    Command(IDM_STEADY_PICTURE);
    EXPECT_EQ(1u, reg::ReadDword("Steady picture"));
    for (int i = 0; i < MissedFramesAllowed + 1; ++i) Pass();
    EXPECT_TRUE(Plain());
    EXPECT_EQ(1u, boxes::All().size());
    SendCommand(w_.camera, IDC_CLOSE);
    simhost::PumpMessages(20);
  }
  // A camera that hands its frames over again: the next opening shows the
  // stored choice.
  SimCam().SetFrameDelivery(SimCamDeliverFrames);
  boxes::Clear();
  Open();
  Pass();
  EXPECT_TRUE(Composed());
  EXPECT_EQ(2u, reg::ReadDword("Picture zoom"));
  EXPECT_TRUE(BoxesShown({}));
}

// A new format from the driver's dialog while steady: the composed picture
// starts again at the new size, no frame of the new format drawn as one of
// the old (which a smaller frame would fail as undrawable).
TEST_F(SteadyPicture, NewFormatWhileSteady) {
  Open();
  Command(IDM_STEADY_PICTURE);
  Pass();
  ASSERT_TRUE(Composed());
  for (const auto& size : {std::make_pair(320, 240), std::make_pair(800, 600)}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    SimCam().SetDialogEffect(SimCamDialogSetsFormat, size.first, size.second, 0);
    SendCommand(w_.camera, IDC_VIDEO_FORMAT);
    Pass();
    Pass();
    EXPECT_TRUE(Composed());
    RECT client;
    GetClientRect(PictureWindow(), &client);
    EXPECT_EQ(size.first - 6, client.right) << "the capture window's client area, less its sizing border";
    const ClientPixels shown = ReadScreenOverClient(PictureWindow());
    int grid = 0;
    for (int y = 0; y < shown.height; y += 7)
      for (int x = 0; x < shown.width; x += 7) grid += shown.At(x, y) == GridPixel(x, y);
    EXPECT_GT(grid, (shown.width / 7) * (shown.height / 7) * 9 / 10) << "the new frame's grid";
  }
  EXPECT_TRUE(BoxesShown({}));
}

// Closing while steady takes the callback off and the picture window away;
// StopPlug with the window open and steady ends it as always.
TEST_F(SteadyPicture, ClosingAndStopPlugWhileSteady) {
  reg::WriteDword("Steady picture", 1);
  Open();
  Pass();
  ASSERT_TRUE(Composed());
  HWND picture = PictureWindow();
  SimCam().ClearRequests();
  SendCommand(w_.camera, IDC_CLOSE);
  simhost::PumpMessages(20);
  EXPECT_FALSE(IsWindow(picture));
  EXPECT_FALSE(IsWindow(w_.camera));
  const std::vector<SimCamRequest> requests = CaptureRequests();
  ASSERT_FALSE(requests.empty());
  EXPECT_TRUE(RowMatches(requests.front(), {WM_CAP_SET_CALLBACK_FRAME, 0, false}));

  Open();
  simhost::StartUpdateTimer(20);
  simhost::PumpMessages(200);
  picture = PictureWindow();
  EXPECT_TRUE(Composed());
  Stop();
  simhost::StopUpdateTimer();
  EXPECT_FALSE(IsWindow(picture));
  EXPECT_FALSE(IsWindow(w_.camera));
  EXPECT_TRUE(BoxesShown({}));
}

// One crosshair pixel read from the screen by another thread every half
// millisecond while the host ticks ten times a second: with the steady
// picture it is never missing. The plain display's count is printed beside
// it (the benchmark measures both over 20 s).
struct Sampler {
  POINT at;
  COLORREF colour;
  volatile LONG stop = 0;
  LONG samples = 0, missing = 0;
  COLORREF seen[4] = {};  // the first colours seen instead
  static DWORD WINAPI Run(LPVOID p) {
    Sampler& s = *static_cast<Sampler*>(p);
    HDC screen = GetDC(nullptr);
    LARGE_INTEGER frequency, last, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&last);
    while (!s.stop) {
      ++s.samples;
      const COLORREF c = GetPixel(screen, s.at.x, s.at.y);
      if (c != s.colour && s.missing < 4) s.seen[s.missing] = c;
      if (c != s.colour) ++s.missing;
      do {
        QueryPerformanceCounter(&now);
      } while (now.QuadPart - last.QuadPart < frequency.QuadPart / 2000 && !s.stop);
      last = now;
    }
    ReleaseDC(nullptr, screen);
    return 0;
  }
};

LONG SampleMissing(POINT at, DWORD ms, LONG* samples) {
  Sampler s;
  s.at = at;
  s.colour = CrosshairColour;
  HANDLE thread = CreateThread(nullptr, 0, Sampler::Run, &s, 0, nullptr);
  simhost::StartUpdateTimer(100);
  simhost::PumpMessages(ms);
  simhost::StopUpdateTimer();
  InterlockedExchange(&s.stop, 1);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  *samples = s.samples;
  for (LONG i = 0; i < s.missing && i < 4; ++i) printf("  seen %06lX\n", (unsigned long)s.seen[i]);
  return s.missing;
}

TEST_F(SteadyPicture, CrosshairNeverMissingWhileTicking) {
  Open();
  Pass();
  // A pixel of the crosshair's horizontal arm, away from the circle.
  POINT at = {0, 0};
  ClientToScreen(w_.capture, &at);
  const ClientPixels plain = ReadScreenOverClient(w_.capture);
  int armX = -1;
  for (int x = 20; x < 200 && armX < 0; ++x)
    if (plain.At(x, 240) == CrosshairColour) armX = x;
  ASSERT_GE(armX, 0) << "no crosshair pixel on the row through the centre";
  at.x += armX;
  at.y += 240;
  LONG plainSamples = 0, steadySamples = 0;
  const LONG plainMissing = SampleMissing(at, 3000, &plainSamples);
  Command(IDM_STEADY_PICTURE);
  ASSERT_TRUE(Composed());
  simhost::PumpMessages(100);
  const LONG steadyMissing = SampleMissing(at, 3000, &steadySamples);
  printf("crosshair pixel missing: plain %ld of %ld, steady %ld of %ld\n", long(plainMissing), long(plainSamples),
         long(steadyMissing), long(steadySamples));
  EXPECT_GT(steadySamples, 1000);
  EXPECT_EQ(0, steadyMissing);
  EXPECT_TRUE(BoxesShown({}));
}

}  // namespace
