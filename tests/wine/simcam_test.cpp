// The stand-in camera on its own: driver descriptions, connects, the video
// format, the driver caps and dialogs, failing requests, the frame on screen
// and the request log. No plug-in is loaded here.
#include <windows.h>
#include <vfw.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <cmath>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"
#include "simcam.h"

namespace {

typedef HWND(WINAPI* CreateCaptureWindowFn)(LPCSTR, DWORD, int, int, int, int, HWND, int);
typedef BOOL(WINAPI* DriverDescriptionFn)(UINT, LPSTR, int, LPSTR, int);

const COLORREF Black = RGB(0, 0, 0);
const COLORREF Slate = RGB(32, 64, 96);

class SimCamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = LoadSimCamApi();
    ASSERT_TRUE(api_.complete) << "our avicap32.dll was not loaded (avicap32=n override?)";
    createWindow_ = reinterpret_cast<CreateCaptureWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(api_.module, "capCreateCaptureWindowA")));
    description_ = reinterpret_cast<DriverDescriptionFn>(
        reinterpret_cast<void*>(GetProcAddress(api_.module, "capGetDriverDescriptionA")));
    ASSERT_TRUE(createWindow_ && description_);
    api_.Reset();
    parent_ = CreateWindowExA(0, "STATIC", "SimCam test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 900, 700, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(parent_);
    // No sizing border here, so that the client area is the window's size.
    capture_ = createWindow_("Camera", WS_CHILD | WS_VISIBLE, 0, 0, 700, 520, parent_, IDC_CAPTURE_WINDOW);
    ASSERT_TRUE(capture_);
  }

  void TearDown() override {
    if (parent_) DestroyWindow(parent_);
    if (api_.complete) api_.Reset();
  }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(capture_, message, wParam, lParam);
  }

  COLORREF PixelAt(int x, int y) {
    HDC dc = GetDC(capture_);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(capture_, dc);
    return colour;
  }

  SimCamApi api_ = {};
  CreateCaptureWindowFn createWindow_ = nullptr;
  DriverDescriptionFn description_ = nullptr;
  HWND parent_ = nullptr;
  HWND capture_ = nullptr;
};

TEST_F(SimCamTest, CaptureWindowIsTheChildAsAsked) {
  char title[32] = {};
  GetWindowTextA(capture_, title, sizeof title);
  EXPECT_STREQ("Camera", title);
  EXPECT_EQ(parent_, GetParent(capture_));
  EXPECT_EQ(IDC_CAPTURE_WINDOW, GetDlgCtrlID(capture_));
  EXPECT_EQ(capture_, api_.LastWindow());
  RECT client;
  GetClientRect(capture_, &client);
  EXPECT_EQ(700, client.right);
  EXPECT_EQ(520, client.bottom);

  api_.SetCreateFails(1);
  EXPECT_EQ(nullptr, createWindow_("Camera", WS_CHILD, 0, 0, 10, 10, parent_, 40002));
}

TEST_F(SimCamTest, DriversFollowTheMask) {
  const unsigned masks[] = {0x000, 0x001, 0x205, 0x3FF};
  for (unsigned mask : masks) {
    api_.SetDrivers(mask);
    for (UINT index = 0; index <= 10; ++index) {
      SCOPED_TRACE("mask " + std::to_string(mask) + " index " + std::to_string(index));
      const bool present = index < 10 && (mask & (1u << index));
      char name[128] = "unchanged";
      char version[128] = "unchanged";
      EXPECT_EQ(present, description_(index, name, sizeof name, version, sizeof version) != FALSE);
      EXPECT_EQ(present ? "SimCam Driver " + std::to_string(index) : std::string("unchanged"), name);
      EXPECT_STREQ(present ? "1.0" : "unchanged", version);
      const int before = api_.ConnectedDriver();
      EXPECT_EQ(present, Send(WM_CAP_DRIVER_CONNECT, index) != 0);
      EXPECT_EQ(present ? int(index) : before, api_.ConnectedDriver());
    }
  }
  EXPECT_TRUE(Send(WM_CAP_DRIVER_DISCONNECT));
  EXPECT_EQ(-1, api_.ConnectedDriver());

  // A short buffer gets what fits, terminated.
  char shortName[7];
  std::memset(shortName, 'x', sizeof shortName);
  EXPECT_TRUE(description_(0, shortName, sizeof shortName, nullptr, 0));
  EXPECT_STREQ("SimCam", shortName);
}

TEST_F(SimCamTest, VideoFormatSizeAndRead) {
  struct Row {
    int width, height, extra;
  };
  const Row rows[] = {{640, 480, 0}, {1920, 1080, 1024}, {33, 17, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height) + "+" + std::to_string(row.extra));
    api_.SetFormat(row.width, row.height, row.extra);
    const LRESULT size = Send(WM_CAP_GET_VIDEOFORMAT);
    ASSERT_EQ(LRESULT(sizeof(BITMAPINFOHEADER) + row.extra), size);

    std::vector<unsigned char> buffer(size_t(size) + 16, 0xEE);
    EXPECT_EQ(size, Send(WM_CAP_GET_VIDEOFORMAT, WPARAM(size), LPARAM(buffer.data())));
    BITMAPINFOHEADER header;
    std::memcpy(&header, buffer.data(), sizeof header);
    EXPECT_EQ(sizeof header, header.biSize);
    EXPECT_EQ(row.width, header.biWidth);
    EXPECT_EQ(row.height, header.biHeight);
    EXPECT_EQ(24, header.biBitCount);
    EXPECT_EQ(DWORD((row.width * 3 + 3) / 4 * 4 * row.height), header.biSizeImage);
    for (int k = 0; k < row.extra; ++k) ASSERT_EQ(k & 0xFF, buffer[sizeof header + k]) << k;
    for (size_t k = size_t(size); k < buffer.size(); ++k) ASSERT_EQ(0xEE, buffer[k]) << "written past the end";

    // A smaller buffer gets only what fits.
    std::vector<unsigned char> part(24, 0xEE);
    EXPECT_EQ(20, Send(WM_CAP_GET_VIDEOFORMAT, 20, LPARAM(part.data())));
    EXPECT_EQ(0, std::memcmp(part.data(), buffer.data(), 20));
    EXPECT_EQ(0xEE, part[20]);
  }
  api_.SetNoFormat();
  EXPECT_EQ(0, Send(WM_CAP_GET_VIDEOFORMAT));
  unsigned char buffer[64];
  EXPECT_EQ(0, Send(WM_CAP_GET_VIDEOFORMAT, sizeof buffer, LPARAM(buffer)));
  EXPECT_FALSE(Send(WM_CAP_GRAB_FRAME));
}

TEST_F(SimCamTest, CapsAndDialogs) {
  for (int present = 0; present <= 1; ++present) {
    SCOPED_TRACE(present);
    api_.SetFormatDialog(present);
    unsigned char buffer[sizeof(CAPDRIVERCAPS) + 8];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_TRUE(Send(WM_CAP_DRIVER_GET_CAPS, sizeof(CAPDRIVERCAPS), LPARAM(buffer)));
    CAPDRIVERCAPS caps;
    std::memcpy(&caps, buffer, sizeof caps);
    EXPECT_EQ(present, caps.fHasDlgVideoFormat);
    EXPECT_EQ(0xEE, buffer[44]);
    EXPECT_EQ(present, Send(WM_CAP_DLG_VIDEOFORMAT));
  }
  // Confirming a dialog switches to the configured format, or to none.
  api_.SetDialogEffect(SimCamDialogSetsFormat, 320, 240, 8);
  EXPECT_EQ(LRESULT(sizeof(BITMAPINFOHEADER)), Send(WM_CAP_GET_VIDEOFORMAT));
  EXPECT_TRUE(Send(WM_CAP_DLG_VIDEOFORMAT));
  EXPECT_EQ(LRESULT(sizeof(BITMAPINFOHEADER) + 8), Send(WM_CAP_GET_VIDEOFORMAT));
  api_.SetDialogEffect(SimCamDialogRemovesFormat, 0, 0, 0);
  EXPECT_TRUE(Send(WM_CAP_DLG_VIDEOSOURCE));
  EXPECT_EQ(0, Send(WM_CAP_GET_VIDEOFORMAT));
}

TEST_F(SimCamTest, FailingRequestsAnswerZero) {
  CAPDRIVERCAPS caps = {};
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } rows[] = {
      {WM_CAP_DRIVER_CONNECT, 0, 0},   {WM_CAP_DRIVER_DISCONNECT, 0, 0},
      {WM_CAP_SET_PREVIEWRATE, 1, 0},  {WM_CAP_GET_VIDEOFORMAT, 0, 0},
      {WM_CAP_DRIVER_GET_CAPS, sizeof caps, LPARAM(&caps)},
      {WM_CAP_SET_SCALE, 0, 0},        {WM_CAP_GRAB_FRAME, 0, 0},
      {WM_CAP_DLG_VIDEOFORMAT, 0, 0},  {WM_CAP_DLG_VIDEOSOURCE, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message - WM_CAP_START);
    const LONG grabs = api_.GrabCount();
    api_.SetFailing(row.message, 1);
    EXPECT_EQ(0, Send(row.message, row.wParam, row.lParam));
    EXPECT_EQ(grabs, api_.GrabCount());
    api_.SetFailing(row.message, 0);
    EXPECT_NE(0, Send(row.message, row.wParam, row.lParam));
  }
  // Only the grab that was not failing counts.
  EXPECT_EQ(1, api_.GrabCount());
}

TEST_F(SimCamTest, FormatReadCanFailAloneWhileTheSizeAnswers) {
  BYTE buffer[64] = {};
  api_.SetFormatReadFails(1);
  EXPECT_EQ(LRESULT(sizeof(BITMAPINFOHEADER)), Send(WM_CAP_GET_VIDEOFORMAT));
  memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(0, Send(WM_CAP_GET_VIDEOFORMAT, sizeof buffer, LPARAM(buffer)));
  EXPECT_EQ(0xEE, buffer[0]) << "a failed read copies nothing";
  EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME)) << "only the read fails";
  api_.SetFormatReadFails(0);
  EXPECT_EQ(LRESULT(sizeof(BITMAPINFOHEADER)), Send(WM_CAP_GET_VIDEOFORMAT, sizeof buffer, LPARAM(buffer)));
  api_.SetFormatReadFails(1);
  api_.Reset();
  EXPECT_EQ(LRESULT(sizeof(BITMAPINFOHEADER)), Send(WM_CAP_GET_VIDEOFORMAT, sizeof buffer, LPARAM(buffer)))
      << "the reset clears it";
}

// A driver that reports an absurd size for its format: the size question
// answers it, a read still copies only the format's own bytes, and the
// reset puts the format's own size back.
TEST_F(SimCamTest, ReportedFormatSizeCanDifferFromTheFormat) {
  const LRESULT Header = sizeof(BITMAPINFOHEADER);
  BYTE buffer[64] = {};
  const struct {
    LRESULT reported;
    LRESULT answered;
  } rows[] = {
      {0x7FFFFFFF, 0x7FFFFFFF},
      {256 << 20, 256 << 20},
      {16385, 16385},
      {0, Header},  // the own size back
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reported);
    api_.SetReportedFormatSize(row.reported);
    EXPECT_EQ(row.answered, Send(WM_CAP_GET_VIDEOFORMAT));
    memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(Header, Send(WM_CAP_GET_VIDEOFORMAT, sizeof buffer, LPARAM(buffer)));
    EXPECT_EQ(0xEE, buffer[Header]) << "nothing beyond the format";
    EXPECT_EQ(640, reinterpret_cast<BITMAPINFOHEADER*>(buffer)->biWidth);
  }
  api_.SetReportedFormatSize(0x7FFFFFFF);
  api_.SetNoFormat();
  EXPECT_EQ(0, Send(WM_CAP_GET_VIDEOFORMAT)) << "no format: no size";
  api_.Reset();
  EXPECT_EQ(Header, Send(WM_CAP_GET_VIDEOFORMAT)) << "the reset clears it";
}

TEST_F(SimCamTest, GrabShowsTheFrameAndBlackBeyondIt) {
  // Something to paint over: the client area white first.
  HDC dc = GetDC(capture_);
  RECT all = {0, 0, 700, 520};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(capture_, dc);

  EXPECT_EQ(-1, api_.LastFrameIndex());
  EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
  EXPECT_EQ(1, api_.GrabCount());
  EXPECT_EQ(0, api_.LastFrameIndex());
  const struct {
    int x, y;
    COLORREF colour;
  } points[] = {{0, 0, Slate},     {639, 479, Slate}, {320, 240, Slate}, {640, 0, Black},
                {699, 519, Black}, {0, 480, Black},   {639, 519, Black}};
  for (const auto& p : points) EXPECT_EQ(p.colour, PixelAt(p.x, p.y)) << p.x << "," << p.y;
  EXPECT_EQ(Slate, api_.FramePixel(639, 479));
  EXPECT_EQ(CLR_INVALID, api_.FramePixel(640, 0));

  // WM_PAINT brings the last frame back.
  dc = GetDC(capture_);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(capture_, dc);
  InvalidateRect(capture_, nullptr, FALSE);
  UpdateWindow(capture_);
  EXPECT_EQ(Slate, PixelAt(100, 100));
  EXPECT_EQ(Black, PixelAt(650, 100));

  // The test pattern: bars, and the marker one step on per frame.
  api_.SetPicture(SimCamTestPattern, 0);
  EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
  EXPECT_EQ(1, api_.LastFrameIndex());
  EXPECT_EQ(RGB(255, 255, 255), PixelAt(10, 10));
  EXPECT_EQ(RGB(0, 255, 255), PixelAt(2 * 80 + 10, 10));
  EXPECT_EQ(RGB(0, 0, 255), PixelAt(6 * 80 + 10, 359));
  EXPECT_EQ(RGB(255, 255, 255), PixelAt(16, 368));
  EXPECT_EQ(Black, PixelAt(0, 368));
}

// What the frame callback received, as a driver hands it over.
struct DeliveredFrame {
  HWND window = nullptr;
  std::vector<unsigned char> data;
  DWORD flags = 0;
  int calls = 0;
} Delivered;

LRESULT CALLBACK OnFrame(HWND window, LPVIDEOHDR header) {
  Delivered.window = window;
  Delivered.data.assign(header->lpData, header->lpData + header->dwBytesUsed);
  Delivered.flags = header->dwFlags;
  ++Delivered.calls;
  return TRUE;
}

// While a frame callback is set, each grab hands it the frame in the video
// format (24 bits, bottom row first, rows padded to four bytes): the very
// pixels the window shows. Without one, nothing is called.
TEST_F(SimCamTest, GrabHandsTheFrameToTheFrameCallbackInTheVideoFormat) {
  api_.SetFormat(318, 240, 0);  // rows of 954 bytes, padded to 956
  api_.SetPicture(SimCamTestPattern, 0);
  Delivered = DeliveredFrame();
  EXPECT_TRUE(Send(WM_CAP_SET_CALLBACK_FRAME, 0, LPARAM(OnFrame)));
  EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
  EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));  // the marker moves on
  ASSERT_EQ(2, Delivered.calls);
  EXPECT_EQ(capture_, Delivered.window);
  EXPECT_EQ(DWORD(VHDR_DONE | VHDR_KEYFRAME), Delivered.flags);
  const size_t stride = 956;
  ASSERT_EQ(stride * 240, Delivered.data.size());
  const ClientPixels shown = ReadClientPixels(capture_);
  ASSERT_GE(shown.width, 318);
  ASSERT_GE(shown.height, 240);
  int wrong = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 318; ++x) {
      const unsigned char* p = Delivered.data.data() + size_t(239 - y) * stride + size_t(x) * 3;
      const COLORREF delivered = RGB(p[2], p[1], p[0]);
      if (delivered != shown.At(x, y) || delivered != api_.FramePixel(x, y)) ++wrong;
    }
  }
  EXPECT_EQ(0, wrong) << "delivered pixels that differ from the shown frame";

  EXPECT_TRUE(Send(WM_CAP_SET_CALLBACK_FRAME, 0, 0));
  EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
  EXPECT_EQ(2, Delivered.calls);
}

double CallbackX = 0, CallbackY = 0;
std::vector<int> CallbackDros;
double __cdecl ReadDro(int dro) {
  CallbackDros.push_back(dro);
  return dro == 800 ? CallbackX : CallbackY;
}

TEST_F(SimCamTest, WorkpiecePansWithTheMachine) {
  api_.SetPicture(SimCamWorkpiece, 0);
  const COLORREF Fiducial = RGB(200, 120, 60), Hole = RGB(16, 16, 16), Table = RGB(40, 40, 48);
  const struct {
    double x, y;
    COLORREF centre;
  } rows[] = {{0, 0, Fiducial}, {25, 0, Hole}, {50, 75, Hole}, {-100, 0, Table}};
  for (const auto& row : rows) {
    api_.SetMachinePosition(row.x, row.y);
    EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
    EXPECT_EQ(row.centre, PixelAt(320, 240)) << row.x << "," << row.y;
  }
  // Between holes: plate, neither hole nor table.
  api_.SetMachinePosition(12.5, 12.5);
  EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
  const COLORREF plate = PixelAt(320, 240);
  EXPECT_NE(Hole, plate);
  EXPECT_NE(Table, plate);
  EXPECT_NE(Fiducial, plate);

  // The callback's answers replace the set position.
  CallbackDros.clear();
  CallbackX = 25;
  CallbackY = 25;
  api_.SetPositionCallback(ReadDro);
  EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
  EXPECT_EQ(Hole, PixelAt(320, 240));
  EXPECT_EQ((std::vector<int>{800, 801}), CallbackDros);
}

// The frame pixel whose centre shows the machine point (wx, wy), from the
// view's meaning: solve machine = position + s * R(r) * (du, v) for du and
// v, then dv = v (mirrored: -v); the point (320 + du, 240 - dv) of the
// 640 x 480 frame lies in the pixel below.
POINT FramePixelOf(double s, double r, bool mirrored, double mx, double my, double wx, double wy) {
  const double a = r * 3.14159265358979323846 / 180.0;
  const double ox = (wx - mx) / s, oy = (wy - my) / s;
  const double du = ox * std::cos(a) + oy * std::sin(a);
  const double v = -ox * std::sin(a) + oy * std::cos(a);
  const double dv = mirrored ? -v : v;
  return POINT{LONG(std::floor(320 + du)), LONG(std::floor(240 - dv))};
}

// The view turns, scales and mirrors the workpiece as the picture model
// says: the centre of a hole lands where the model puts it, and the same
// view mirrored the other way does not show the hole there.
TEST_F(SimCamTest, WorkpieceViewFollowsThePictureModel) {
  api_.SetPicture(SimCamWorkpiece, 0);
  const COLORREF Hole = RGB(16, 16, 16);
  const struct {
    double s, r;
    bool mirrored;
    double mx, my;   // machine position
    double hx, hy;   // a hole's centre (4 mm radius)
  } rows[] = {
      {0.1, 30, false, 12.5, 12.5, 25, 25},
      {0.1, 30, true, 12.5, 12.5, 25, 25},
      {0.05, -20, false, 20, 6, 25, 0},
      {0.05, -20, true, 20, 6, 25, 0},
      {0.02, 90, false, 22, -2, 25, 0},
      {0.2, -135, true, 3, -1, 25, -25},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.s << " " << row.r << (row.mirrored ? " mirrored" : ""));
    api_.SetMachinePosition(row.mx, row.my);
    api_.SetWorkpieceView(row.s, row.r, row.mirrored, 0, 0);
    EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
    const POINT p = FramePixelOf(row.s, row.r, row.mirrored, row.mx, row.my, row.hx, row.hy);
    ASSERT_TRUE(p.x >= 0 && p.x < 640 && p.y >= 0 && p.y < 480) << p.x << "," << p.y;
    EXPECT_EQ(Hole, PixelAt(p.x, p.y)) << p.x << "," << p.y;
    api_.SetWorkpieceView(row.s, row.r, !row.mirrored, 0, 0);
    EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
    EXPECT_NE(Hole, PixelAt(p.x, p.y)) << "the mirrored view shows the hole at the same place";
  }
}

// Noise changes from frame to frame within its levels and is the same for
// the same frame index; blur mixes a hole's edge with the plate; a reset
// brings the plain view back, pixel for pixel.
TEST_F(SimCamTest, WorkpieceViewNoiseBlurAndReset) {
  api_.SetPicture(SimCamWorkpiece, 0);
  api_.SetMachinePosition(12.5, 12.5);
  const auto grab = [&] {
    EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 480; y += 3)
      for (int x = 0; x < 640; x += 3) pixels.push_back(api_.FramePixel(x, y));
    return pixels;
  };
  const std::vector<COLORREF> plain = grab();
  api_.SetWorkpieceView(0.1, 0, 0, 4, 0);
  const std::vector<COLORREF> first = grab(), second = grab();
  int differing = 0, beyond = 0;
  for (size_t k = 0; k < plain.size(); ++k) {
    differing += first[k] != second[k];
    const int d = int(GetGValue(first[k])) - int(GetGValue(plain[k]));
    beyond += d < -4 || d > 4;
    EXPECT_EQ(int(GetRValue(first[k])) - int(GetRValue(plain[k])), d) << "noise differs between channels";
  }
  EXPECT_GT(differing, int(plain.size() / 2)) << "noise the same in two frames";
  EXPECT_EQ(0, beyond) << "noise beyond 4 levels";

  // A hole's edge: the hole at (25, 25) lies 125 pixels right of and above
  // the centre; its left rim at x = 320 + 125 - 40 = 405.
  api_.SetWorkpieceView(0.1, 0, 0, 0, 0);
  EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
  const COLORREF inside = api_.FramePixel(407, 115), outside = api_.FramePixel(403, 115);
  api_.SetWorkpieceView(0.1, 0, 0, 0, 3);
  EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
  const COLORREF blurredInside = api_.FramePixel(407, 115), blurredOutside = api_.FramePixel(403, 115);
  EXPECT_GT(GetGValue(blurredInside), GetGValue(inside)) << "the blur did not lighten the hole's rim";
  EXPECT_LT(GetGValue(blurredOutside), GetGValue(outside)) << "the blur did not darken the plate by the rim";

  // Out-of-range settings leave the view alone; a reset puts the plain one back.
  api_.SetWorkpieceView(0, 45, 1, 0, 0);
  api_.SetWorkpieceView(std::nan(""), 45, 1, 0, 0);
  EXPECT_TRUE(Send(WM_CAP_GRAB_FRAME));
  EXPECT_EQ(blurredInside, api_.FramePixel(407, 115));
  api_.SetWorkpieceView(0.05, 10, 1, 3, 2);
  api_.Reset();
  api_.SetPicture(SimCamWorkpiece, 0);
  api_.SetMachinePosition(12.5, 12.5);
  EXPECT_TRUE(plain == grab()) << "the reset's view is not the plain one";
}

DWORD WINAPI GrabFromOtherThread(LPVOID window) {
  return DWORD(SendMessageA(static_cast<HWND>(window), WM_CAP_GRAB_FRAME, 0, 0));
}

TEST_F(SimCamTest, LogKeepsOrderThreadsAndResults) {
  api_.SetFailing(WM_CAP_SET_PREVIEWRATE, 1);
  CAPDRIVERCAPS caps = {};
  Send(WM_CAP_DRIVER_CONNECT, 0);
  Send(WM_CAP_SET_PREVIEWRATE, 1);
  Send(WM_CAP_GET_VIDEOFORMAT);
  Send(WM_CAP_DRIVER_GET_CAPS, sizeof caps, LPARAM(&caps));
  Send(WM_CAP_SET_PREVIEW, TRUE);  // not answered, still logged

  // A grab sent by another thread runs on the window's thread.
  DWORD senderId = 0;
  HANDLE sender = CreateThread(nullptr, 0, GrabFromOtherThread, capture_, 0, &senderId);
  ASSERT_TRUE(sender);
  while (MsgWaitForMultipleObjects(1, &sender, FALSE, 5000, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  DWORD grabbed = 0;
  GetExitCodeThread(sender, &grabbed);
  CloseHandle(sender);
  EXPECT_EQ(1u, grabbed);

  const std::vector<CaptureRequestRow> expected = {
      {WM_CAP_DRIVER_CONNECT, 0, false, TRUE, false},
      {WM_CAP_SET_PREVIEWRATE, 1, false, 0, false},
      {WM_CAP_GET_VIDEOFORMAT, 0, false, LRESULT(sizeof(BITMAPINFOHEADER)), false},
      {WM_CAP_DRIVER_GET_CAPS, sizeof caps, true, TRUE, false},
      {WM_CAP_SET_PREVIEW, TRUE, false, 0, false},
      {WM_CAP_GRAB_FRAME, 0, false, TRUE, true},
  };
  const std::vector<SimCamRequest> log = CaptureRequests();
  ASSERT_TRUE(SameSequence(log, expected));
  // The log's flags are 0 or 1, and every request ran on the window's thread.
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].lParamSet, *expected[i].lParamSet ? 1 : 0);
    EXPECT_EQ(log[i].fromOtherThread, *expected[i].fromOtherThread ? 1 : 0);
    EXPECT_EQ(GetCurrentThreadId(), log[i].windowThread);
    EXPECT_EQ(capture_, log[i].window);
  }
  SimCamRequest outside;
  EXPECT_FALSE(api_.GetRequest(int(log.size()), &outside));
  api_.ClearRequests();
  EXPECT_EQ(0, api_.RequestCount());
  EXPECT_EQ(1, api_.GrabCount());
}

}  // namespace
