// The overlay as the operator sees it: pixels read back from the capture
// window after refresh passes driven by host ticks, over the stand-in
// camera's uniform picture.
#include "harness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "canvas.h"
#include "imports.h"

namespace {

const COLORREF Background = RGB(32, 64, 96);
const COLORREF CrosshairColour = RGB(250, 10, 20);
const COLORREF CircleColour = RGB(10, 240, 30);
const COLORREF White = RGB(255, 255, 255);

std::string Hex(COLORREF c) {
  char text[16];
  snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(c));
  return text;
}

// The Arc of a circle of size 50 around the integer centre (cx, cy): box
// (cx - 25, cy - 25)-(cx + 25, cy + 25), so an outline about 25 pixels from
// the box's middle.
bool OnCircleOutline(int x, int y, int cx, int cy) {
  double d = std::hypot(x - (cx - 0.5), y - (cy - 0.5));
  return d >= 23.0 && d <= 26.5;
}

// Crosshair at 0 degrees with a gap of 5 pixels in an area whose centre
// truncates to (cx, cy); in 640 x 480: segments (960,240)->(325,240),
// (315,240)->(-320,240), (320,880)->(320,245), (320,235)->(320,-400), each
// without its last pixel.
std::function<bool(int, int)> BrokenCrosshair(int cx, int cy) {
  return [cx, cy](int x, int y) {
    return (y == cy && (x <= cx - 5 || x >= cx + 6)) || (x == cx && (y <= cy - 5 || y >= cy + 6));
  };
}
const std::function<bool(int, int)> OnBrokenCrosshair = BrokenCrosshair(320, 240);

// At 45 degrees in 640 x 480: (772,692)->(-132,-212) and (-132,692)->(772,-212).
bool OnCrosshairAt45(int x, int y) { return y == x - 80 || y == 560 - x; }

class OverlayTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    cam_.SetPicture(SimCamUniform, Background);
    reg::WriteOverlayColours(CrosshairColour, CircleColour);
    reg::WriteDword("Crosshair broken", 1);
    reg::WriteDword("Crosshair gap", 5);
  }

  void Open() {
    w_ = OpenCameraWindow();
    ASSERT_NE(w_.camera, nullptr) << "no camera window";
    ASSERT_NE(w_.capture, nullptr) << "no capture window";
  }

  // Ticks until a pass has grabbed a fresh frame (which wipes everything
  // drawn before) and drawn over it: the circle, drawn last, is back.
  void RunPassWithGrab(int cx = 320, int cy = 240) {
    LONG before = cam_.GrabCount();
    for (int i = 0; i < 4 && cam_.GrabCount() == before; ++i) {
      simhost::Tick();
      WaitUntil([&] { return cam_.GrabCount() != before; }, 1000);
    }
    ASSERT_GT(cam_.GrabCount(), before) << "no tick-driven grab";
    auto circleBack = [&] { return AnyPixelOfColour(w_.capture, cx - 22, cy - 22, cx - 12, cy - 12, CircleColour); };
    ASSERT_TRUE(WaitUntil(circleBack)) << "the pass drew no circle over its frame";
    simhost::PumpMessages(20);
  }

  // Only the part of the capture window that shows (width x height from its
  // client origin) is looked at.
  void ExpectOverlay(const std::function<bool(int, int)>& onCrosshair, COLORREF crosshair, int cx = 320,
                     int cy = 240, int shownWidth = 640, int shownHeight = 480) {
    ClientPixels p = ReadClientPixels(w_.capture);
    ASSERT_GT(p.width, 400);
    ASSERT_GT(p.height, 300);
    int width = p.width < shownWidth ? p.width : shownWidth;
    int height = p.height < shownHeight ? p.height : shownHeight;
    int wrong = 0, circlePixels = 0;
    std::string firstWrong;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        COLORREF c = p.At(x, y);
        bool ok;
        if (c == CircleColour) {
          ok = OnCircleOutline(x, y, cx, cy);
          ++circlePixels;
        } else if (onCrosshair(x, y)) {
          ok = c == crosshair;
        } else {
          ok = c == Background;
        }
        if (!ok && wrong++ < 8)
          firstWrong += " (" + std::to_string(x) + "," + std::to_string(y) + ")=" + Hex(c);
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels not as drawn:" << firstWrong;
    EXPECT_GT(circlePixels, 100) << "the circle's outline is missing";
  }

  const SimCamApi& cam_ = SimCam();  // reset by PluginTest::SetUp
  CameraWindows w_;
};

TEST_F(OverlayTest, TickDrivenPassDrawsBrokenCrosshairAndCircleInTheStoredColours) {
  Open();
  RunPassWithGrab();
  ExpectOverlay(OnBrokenCrosshair, CrosshairColour);

  // The ends of the segments: LineTo leaves the last pixel unset.
  ClientPixels p = ReadClientPixels(w_.capture);
  struct {
    int x, y;
    COLORREF colour;
  } ends[] = {
      {326, 240, CrosshairColour}, {325, 240, Background}, {320, 240, Background},
      {316, 240, Background},      {315, 240, CrosshairColour}, {320, 246, CrosshairColour},
      {320, 245, Background},      {320, 236, Background},      {320, 235, CrosshairColour},
      {0, 240, CrosshairColour},   {320, 0, CrosshairColour},
  };
  for (auto& e : ends) EXPECT_EQ(p.At(e.x, e.y), e.colour) << e.x << "," << e.y;
}

TEST_F(OverlayTest, AngleDragTurnsTheCrosshairAndTheGapIsOnlyDrawnAtZero) {
  Open();
  DragThumb(w_.camera, IDC_ANGLE_BAR, 450);  // 45.0 degrees
  RunPassWithGrab();
  ExpectOverlay(OnCrosshairAt45, CrosshairColour);

  DragThumb(w_.camera, IDC_ANGLE_BAR, 0);
  RunPassWithGrab();
  ExpectOverlay(OnBrokenCrosshair, CrosshairColour);
}

TEST_F(OverlayTest, ColourBarReplacesThePenForTheNextPass) {
  Open();
  DragThumb(w_.camera, IDC_CROSSHAIR_GREEN, 200);
  RunPassWithGrab();
  ExpectOverlay(OnBrokenCrosshair, RGB(250, 200, 20));
}

// The host's thread turns the angle and the colour while ticks keep the
// refresh thread drawing: both draw into one device context with pens that
// are replaced under them.
TEST_F(OverlayTest, DrawingFromBothThreadsWhilePensAreReplaced) {
  Open();
  RunPassWithGrab();
  LiveCounts before = CountLiveObjects();
  LONG grabs = cam_.GrabCount();
  simhost::StartUpdateTimer(5);
  for (int i = 0; i < 400; ++i) {
    DragThumb(w_.camera, IDC_ANGLE_BAR, (i * 37) % 1801);
    DragThumb(w_.camera, IDC_CROSSHAIR_RED, i % 256);
    DragThumb(w_.camera, IDC_CIRCLE_BLUE, (i * 7) % 256);
    simhost::PumpMessages(1);
  }
  simhost::StopUpdateTimer();
  EXPECT_GT(cam_.GrabCount(), grabs + 10) << "the refresh thread hardly ran";

  DragThumb(w_.camera, IDC_ANGLE_BAR, 0);
  DragThumb(w_.camera, IDC_CROSSHAIR_RED, GetRValue(CrosshairColour));
  DragThumb(w_.camera, IDC_CIRCLE_BLUE, GetBValue(CircleColour));
  simhost::PumpMessages(100);
  RunPassWithGrab();
  ExpectOverlay(OnBrokenCrosshair, CrosshairColour);

  LiveCounts after = CountLiveObjects();
  EXPECT_EQ(after.pens, before.pens);
  EXPECT_EQ(after.brushes, before.brushes);
  // Every swatch fill takes a device context and must give it back; Wine's
  // cache of window device contexts keeps one of its own now and then, a
  // leak per fill would show as hundreds.
  EXPECT_LE(std::abs(after.dcs - before.dcs), 2) << before.dcs << " device contexts before, " << after.dcs << " after";
}

// The overlay's lock, seen from outside: the refresh thread is held inside
// a GDI call of its drawing (the test stands in for the library's import of
// Arc, drawn last of crosshair and circle, or of TextOutA, the read-out),
// which it makes while it holds the lock. Meanwhile the host's thread
// draws, or replaces a pen and its swatch; that must wait until the
// refresh thread is let go.
struct HeldDrawing {
  DWORD hostThread = 0;
  LONG armed = 0;
  HANDLE entered = nullptr;
  HANDLE release = nullptr;
  volatile LONG released = 0;
  const char* heldIn = "";
  const char* holdOnlyIn = nullptr;  // null: the first call armed
};
HeldDrawing held;
decltype(&Arc) realArc = nullptr;
decltype(&TextOutA) realTextOut = nullptr;

// On the refresh thread, once armed: tells the test and waits to be let go.
void HoldRefreshThread(const char* function) {
  if (GetCurrentThreadId() == held.hostThread) return;
  if (held.holdOnlyIn && strcmp(function, held.holdOnlyIn) != 0) return;
  if (!InterlockedExchange(&held.armed, 0)) return;
  held.heldIn = function;
  SetEvent(held.entered);
  WaitForSingleObject(held.release, 5000);
}

BOOL WINAPI HeldArc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  HoldRefreshThread("Arc");
  return realArc(dc, left, top, right, bottom, x1, y1, x2, y2);
}

BOOL WINAPI HeldTextOut(HDC dc, int x, int y, LPCSTR text, int length) {
  HoldRefreshThread("TextOutA");
  return realTextOut(dc, x, y, text, length);
}

DWORD WINAPI LetGoLater(LPVOID) {
  Sleep(300);
  InterlockedExchange(&held.released, 1);
  SetEvent(held.release);
  return 0;
}

TEST_F(OverlayTest, HostsDrawingWaitsWhileTheRefreshThreadDraws) {
  reg::WriteDword("Show coords", 1);
  reg::WriteDword("Show pos of axis X", 1);
  Open();
  RunPassWithGrab();
  ImportPatch arc(simhost::PluginModule(), "gdi32.dll", "Arc", reinterpret_cast<const void*>(HeldArc));
  ImportPatch text(simhost::PluginModule(), "gdi32.dll", "TextOutA", reinterpret_cast<const void*>(HeldTextOut));
  ASSERT_TRUE(arc.applied() && text.applied());
  realArc = arc.original<decltype(&Arc)>();
  realTextOut = text.original<decltype(&TextOutA)>();
  held.hostThread = GetCurrentThreadId();
  held.entered = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  held.release = CreateEventA(nullptr, TRUE, FALSE, nullptr);

  // With the read-out on, its TextOutA comes first and holds the thread;
  // without it, the circle's Arc does.
  const struct {
    const char* heldIn;
    const char* hostAction;
    int control, position;
    bool showCoords;
  } rows[] = {
      {"Arc", "angle drag draws", IDC_ANGLE_BAR, 450, false},
      {"Arc", "colour drag replaces the pen", IDC_CROSSHAIR_RED, 100, false},
      {"TextOutA", "angle drag draws", IDC_ANGLE_BAR, 900, true},
      {"TextOutA", "colour drag replaces the pen", IDC_CIRCLE_GREEN, 100, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("held in ") + row.heldIn + ", " + row.hostAction);
    CheckDlgButton(w_.camera, IDC_SHOW_COORDS, row.showCoords ? BST_CHECKED : BST_UNCHECKED);
    SendCommand(w_.camera, IDC_SHOW_COORDS);
    ResetEvent(held.release);
    held.released = 0;
    InterlockedExchange(&held.armed, 1);
    simhost::Tick();
    ASSERT_TRUE(WaitUntil([] { return WaitForSingleObject(held.entered, 0) == WAIT_OBJECT_0; }))
        << "the refresh thread did not draw";
    EXPECT_STREQ(held.heldIn, row.heldIn);

    HANDLE letGo = CreateThread(nullptr, 0, LetGoLater, nullptr, 0, nullptr);
    DWORD start = GetTickCount();
    DragThumb(w_.camera, row.control, row.position);
    DWORD waited = GetTickCount() - start;
    EXPECT_EQ(held.released, 1) << "the host's thread went on after " << waited << " ms while the refresh thread drew";
    WaitForSingleObject(letGo, 5000);
    CloseHandle(letGo);
    simhost::PumpMessages(50);
  }

  // The picture's rectangle, which each pass reads to centre the overlay,
  // is replaced by the source button's new format only once the pass is
  // done with it.
  {
    SCOPED_TRACE("held in Arc, the source button replaces the picture rectangle");
    CheckDlgButton(w_.camera, IDC_SHOW_COORDS, BST_UNCHECKED);
    SendCommand(w_.camera, IDC_SHOW_COORDS);
    ResetEvent(held.release);
    held.released = 0;
    InterlockedExchange(&held.armed, 1);
    simhost::Tick();
    ASSERT_TRUE(WaitUntil([] { return WaitForSingleObject(held.entered, 0) == WAIT_OBJECT_0; }));
    HANDLE letGo = CreateThread(nullptr, 0, LetGoLater, nullptr, 0, nullptr);
    SendCommand(w_.camera, IDC_VIDEO_SOURCE);
    EXPECT_EQ(held.released, 1) << "the picture rectangle was written while the refresh thread drew";
    WaitForSingleObject(letGo, 5000);
    CloseHandle(letGo);
    simhost::PumpMessages(50);
  }
  held.armed = 0;
  SetEvent(held.release);
  CloseHandle(held.entered);
  CloseHandle(held.release);
}

// Replacing a colour group's pen and swatch brush while the refresh thread
// is inside its drawing with them: the thread is held inside LineTo (the
// crosshair's pen is selected) or Arc (the circle's), a colour bar of that
// group is dragged on the host's thread, and the host's thread's pen and
// brush calls are recorded in order with the moment the thread is let go.
// No pen or brush may be made or deleted before that moment.
struct GdiLog {
  CRITICAL_SECTION lock;
  std::vector<std::string> events;
  bool recording = false;
};
GdiLog gdiLog;
decltype(&LineTo) realLineTo = nullptr;
decltype(&CreatePen) realCreatePen = nullptr;
decltype(&CreateSolidBrush) realCreateSolidBrush = nullptr;
decltype(&DeleteObject) realDeleteObject = nullptr;

void LogGdi(const std::string& event) {
  EnterCriticalSection(&gdiLog.lock);
  if (gdiLog.recording) gdiLog.events.push_back(event);
  LeaveCriticalSection(&gdiLog.lock);
}

BOOL WINAPI HeldLineTo(HDC dc, int x, int y) {
  HoldRefreshThread("LineTo");
  return realLineTo(dc, x, y);
}

HPEN WINAPI LoggedCreatePen(int style, int width, COLORREF colour) {
  if (GetCurrentThreadId() == held.hostThread) LogGdi("CreatePen");
  return realCreatePen(style, width, colour);
}

HBRUSH WINAPI LoggedCreateSolidBrush(COLORREF colour) {
  if (GetCurrentThreadId() == held.hostThread) LogGdi("CreateSolidBrush");
  return realCreateSolidBrush(colour);
}

BOOL WINAPI LoggedDeleteObject(HGDIOBJ object) {
  DWORD type = GetObjectType(object);
  if (GetCurrentThreadId() == held.hostThread && (type == OBJ_PEN || type == OBJ_BRUSH))
    LogGdi(type == OBJ_PEN ? "DeleteObject pen" : "DeleteObject brush");
  return realDeleteObject(object);
}

DWORD WINAPI LetGoLaterLogged(LPVOID) {
  Sleep(300);
  LogGdi("refresh thread let go");
  InterlockedExchange(&held.released, 1);
  SetEvent(held.release);
  return 0;
}

TEST_F(OverlayTest, PenAndBrushAreReplacedOnlyOnceTheRefreshThreadHasLetGo) {
  Open();
  RunPassWithGrab();
  HMODULE plugin = simhost::PluginModule();
  ImportPatch lineTo(plugin, "gdi32.dll", "LineTo", reinterpret_cast<const void*>(HeldLineTo));
  ImportPatch arc(plugin, "gdi32.dll", "Arc", reinterpret_cast<const void*>(HeldArc));
  ImportPatch pen(plugin, "gdi32.dll", "CreatePen", reinterpret_cast<const void*>(LoggedCreatePen));
  ImportPatch brush(plugin, "gdi32.dll", "CreateSolidBrush", reinterpret_cast<const void*>(LoggedCreateSolidBrush));
  ImportPatch deleteObject(plugin, "gdi32.dll", "DeleteObject", reinterpret_cast<const void*>(LoggedDeleteObject));
  ASSERT_TRUE(lineTo.applied() && arc.applied() && pen.applied() && brush.applied() && deleteObject.applied());
  realLineTo = lineTo.original<decltype(&LineTo)>();
  realArc = arc.original<decltype(&Arc)>();
  realCreatePen = pen.original<decltype(&CreatePen)>();
  realCreateSolidBrush = brush.original<decltype(&CreateSolidBrush)>();
  realDeleteObject = deleteObject.original<decltype(&DeleteObject)>();
  InitializeCriticalSection(&gdiLog.lock);
  held.hostThread = GetCurrentThreadId();
  held.entered = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  held.release = CreateEventA(nullptr, TRUE, FALSE, nullptr);

  const struct {
    const char* heldIn;
    int bar, position;
  } rows[] = {
      {"LineTo", IDC_CROSSHAIR_RED, 100},
      {"Arc", IDC_CIRCLE_GREEN, 100},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("held in ") + row.heldIn);
    ResetEvent(held.release);
    held.released = 0;
    held.holdOnlyIn = row.heldIn;
    InterlockedExchange(&held.armed, 1);
    simhost::Tick();
    ASSERT_TRUE(WaitUntil([] { return WaitForSingleObject(held.entered, 0) == WAIT_OBJECT_0; }))
        << "the refresh thread did not draw";
    EXPECT_STREQ(held.heldIn, row.heldIn);

    EnterCriticalSection(&gdiLog.lock);
    gdiLog.events.clear();
    gdiLog.recording = true;
    LeaveCriticalSection(&gdiLog.lock);
    HANDLE letGo = CreateThread(nullptr, 0, LetGoLaterLogged, nullptr, 0, nullptr);
    DragThumb(w_.camera, row.bar, row.position);
    WaitForSingleObject(letGo, 5000);
    CloseHandle(letGo);
    EnterCriticalSection(&gdiLog.lock);
    gdiLog.recording = false;
    std::vector<std::string> events = gdiLog.events;
    LeaveCriticalSection(&gdiLog.lock);
    EXPECT_TRUE(SameSequence(events, {"refresh thread let go", "DeleteObject pen", "DeleteObject brush", "CreatePen",
                                      "CreateSolidBrush"}));
    simhost::PumpMessages(50);
  }
  held.armed = 0;
  held.holdOnlyIn = nullptr;
  SetEvent(held.release);
  CloseHandle(held.entered);
  CloseHandle(held.release);
  DeleteCriticalSection(&gdiLog.lock);
}

// The read-out asks the host for the positions before it takes the
// painter's lock. A host whose DRO callback waits for the host's own thread
// would otherwise freeze: here the callback is blocked on the refresh
// thread, and the host's thread drags trackbars and colour bars, which draw
// and replace pens under the lock. Each must return at once. A watchdog
// lets the callback go after 3 s, so that a plug-in that waits for it
// fails rather than hangs.
DWORD WINAPI ReleaseAfterThreeSeconds(LPVOID release) {
  Sleep(3000);
  SetEvent(static_cast<HANDLE>(release));
  return 0;
}

TEST_F(OverlayTest, BlockedDroCallbackOnTheRefreshThreadHoldsUpNothingOnTheHostsThread) {
  reg::WriteDword("Show coords", 1);
  reg::WriteDword("Show pos of axis X", 1);
  Open();
  RunPassWithGrab();
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  simhost::BlockOtherThreadsDroReads(release);
  ASSERT_TRUE(WaitUntil([] {
    simhost::Tick();
    return simhost::BlockedDroReads() > 0;
  })) << "the refresh thread never read a position";
  HANDLE watchdog = CreateThread(nullptr, 0, ReleaseAfterThreeSeconds, release, 0, nullptr);

  const struct {
    const char* action;
    int control, position;
  } rows[] = {
      {"angle drag", IDC_ANGLE_BAR, 450},
      {"circle size drag", IDC_CIRCLE_SIZE_BAR, 40},
      {"crosshair colour drag", IDC_CROSSHAIR_RED, 100},
      {"circle colour drag", IDC_CIRCLE_BLUE, 200},
  };
  for (const auto& row : rows) {
    DWORD start = GetTickCount();
    DragThumb(w_.camera, row.control, row.position);
    DWORD took = GetTickCount() - start;
    EXPECT_LT(took, 1000u) << "the " << row.action << " waited " << took
                           << " ms while the host's DRO callback was blocked on the refresh thread";
  }
  EXPECT_EQ(WaitForSingleObject(release, 0), DWORD(WAIT_TIMEOUT)) << "the callback was let go before the drags ended";
  EXPECT_EQ(simhost::BlockedDroReads(), 1) << "the refresh thread is still in its one blocked read";

  SetEvent(release);
  simhost::BlockOtherThreadsDroReads(nullptr);
  WaitForSingleObject(watchdog, 5000);
  CloseHandle(watchdog);
  CloseHandle(release);
  simhost::PumpMessages(50);
}

// "Size view window relative": the overlay is centred in the smaller of the
// capture window's and the camera window's client areas, here the camera
// window made smaller than the picture.
TEST_F(OverlayTest, WindowRelativeAreaCentresTheOverlayInTheSmallerClientArea) {
  reg::WriteDword("Size view window relative", 1);
  Open();
  SetWindowPos(w_.camera, nullptr, 0, 0, 520, 420, SWP_NOMOVE | SWP_NOZORDER);
  simhost::PumpMessages(50);
  RECT capture = {}, camera = {};
  GetClientRect(w_.capture, &capture);
  GetClientRect(w_.camera, &camera);
  ASSERT_LT(camera.right, capture.right);
  ASSERT_LT(camera.bottom, capture.bottom);
  const int cx = camera.right / 2, cy = camera.bottom / 2;

  RunPassWithGrab(cx, cy);
  // The capture window's client area starts inside its sizing border.
  POINT origin = {0, 0};
  MapWindowPoints(w_.capture, w_.camera, &origin, 1);
  ExpectOverlay(BrokenCrosshair(cx, cy), CrosshairColour, cx, cy, camera.right - origin.x,
                camera.bottom - origin.y);
}

// The read-out font as the plug-in makes it from the default settings.
HFONT DefaultReadoutFont() {
  return CreateFontA(14, 5, 0, 0, 300, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

TEST_F(OverlayTest, ReadoutLinesStandInWhiteBoxesAtTheTopLeft) {
  reg::WriteDword("Show coords", 1);
  reg::WriteDword("Show pos of axis X", 1);
  reg::WriteDword("Show pos of axis Z", 1);
  simhost::SetDro(800, 12.5);
  simhost::SetDro(802, -3.14159);
  Open();
  RunPassWithGrab();

  // The lines' boxes as the same font measures them.
  HDC memory = CreateCompatibleDC(nullptr);
  HFONT font = DefaultReadoutFont();
  HGDIOBJ oldFont = SelectObject(memory, font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(memory, &tm);
  SIZE xSize = {}, zSize = {};
  GetTextExtentPoint32A(memory, "X  12.5000", 10, &xSize);
  GetTextExtentPoint32A(memory, "Z  -3.1416", 10, &zSize);
  SelectObject(memory, oldFont);
  DeleteObject(font);
  DeleteDC(memory);
  ASSERT_GT(tm.tmHeight, 5);
  const int h = tm.tmHeight;

  // X at (10, 10); Y is off, so Z stands one line lower at (10, 10 + h).
  struct Line {
    int top, width;
  } lines[] = {{10, xSize.cx}, {10 + h, zSize.cx}};
  ClientPixels p = ReadClientPixels(w_.capture);
  for (const Line& line : lines) {
    SCOPED_TRACE(line.top);
    int white = 0, dark = 0, other = 0;
    for (int y = line.top; y < line.top + h; ++y)
      for (int x = 10; x < 10 + line.width; ++x) {
        COLORREF c = p.At(x, y);
        if (c == White) ++white;
        else if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++dark;
        else ++other;
      }
    EXPECT_GT(dark, 20) << "no text";
    EXPECT_GT(white, dark) << "no white box";
    // Just outside the box: the picture.
    EXPECT_EQ(p.At(9, line.top + h / 2), Background);
    EXPECT_EQ(p.At(10 + line.width + 1, line.top + h / 2), Background);
  }
  EXPECT_EQ(p.At(10 + xSize.cx / 2, 10 + 2 * h), Background) << "a third line";
  EXPECT_EQ(p.At(10 + xSize.cx / 2, 9), Background);
  // The crosshair is drawn over the picture as without the read-out.
  EXPECT_EQ(p.At(326, 240), CrosshairColour);
  EXPECT_EQ(p.At(325, 240), Background);
}

// Each shown axis with a value whose line differs from every other line in
// length and digits, X hidden so that its row stays free. The rows are read
// back by drawing the expected lines the way the plug-in draws them (the
// same font, TextOutA at the same place with a fresh context's black text on
// white) over the picture's colour, and comparing pixel for pixel: a line
// from the wrong DRO, in another format or in another row does not match.
TEST_F(OverlayTest, ReadoutRowsShowEachShownAxisFromItsDroInItsFormat) {
  reg::WriteDword("Show coords", 1);
  const struct Axis {
    const char* setting;
    int dro;
    double value;
    const char* line;  // null: hidden
  } axes[] = {
      {"Show pos of axis X", 800, 5.5, nullptr},
      {"Show pos of axis Y", 801, 12.5, "Y  12.5000"},
      {"Show pos of axis Z", 802, -273.15, "Z  -273.1500"},
      {"Show pos of axis A", 803, 7.0, "A  7.0000"},
      {"Show pos of axis B", 804, -0.00004, nullptr},
      {"Show pos of axis C", 805, 98765.43214, "C  98765.4321"},
  };
  for (const Axis& a : axes) {
    reg::WriteDword(a.setting, a.line ? 1 : 0);
    simhost::SetDro(a.dro, a.value);
  }
  Open();
  RunPassWithGrab();

  // The same lines drawn by the test into a picture of the same colour.
  const int width = 240, height = 120;
  DibCanvas expected(width, height);
  ASSERT_TRUE(expected.ok());
  expected.Fill(Background);
  HFONT font = DefaultReadoutFont();
  HGDIOBJ oldFont = SelectObject(expected.dc(), font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(expected.dc(), &tm);
  const int h = tm.tmHeight;
  int y = 10, rows = 0;
  for (const Axis& a : axes) {
    if (a.dro != 800 && a.line) y += h;
    if (a.line) {
      TextOutA(expected.dc(), 10, y, a.line, int(strlen(a.line)));
      ++rows;
    }
  }
  SelectObject(expected.dc(), oldFont);
  DeleteObject(font);
  ASSERT_GT(h, 5);
  ASSERT_LE(10 + (rows + 1) * h, height);

  ClientPixels p = ReadClientPixels(w_.capture);
  ASSERT_GE(p.width, width);
  int wrong = 0, ink = 0;
  std::string firstWrong;
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) {
      COLORREF e = expected.At(x, row);
      if (e != Background && e != White) ++ink;
      if (p.At(x, row) != e && wrong++ < 8)
        firstWrong += " (" + std::to_string(x) + "," + std::to_string(row) + ")=" + Hex(p.At(x, row)) + "/" + Hex(e);
    }
  EXPECT_GT(ink, 100) << "the test drew no text";
  EXPECT_EQ(wrong, 0) << "read-out pixels (read/expected):" << firstWrong;
}

TEST_F(OverlayTest, NoReadoutWhileShowCoordsIsOff) {
  reg::WriteDword("Show pos of axis X", 1);
  simhost::SetDro(800, 12.5);
  Open();
  RunPassWithGrab();
  ExpectOverlay(OnBrokenCrosshair, CrosshairColour);
}

}  // namespace
