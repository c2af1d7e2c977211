#include "camera/camera_logic.h"

#include <gtest/gtest.h>

#include <climits>

TEST(CameraLogic, ReadoutFormats) {
  char text[CameraTextSize];
  struct {
    int32_t value;
    const char* integer;
    const char* tenths;
    const char* period;
  } cases[] = {
      {640, "640", "64.0", "64000"},
      {480, "480", "48.0", "48000"},
      {50, "50", "5.0", "5000"},
      {1800, "1800", "180.0", "180000"},
      {455, "455", "45.5", "45500"},
      {1, "1", "0.1", "100"},
      {3, "3", "0.3", "300"},
      {0, "0", "0.0", "0"},
      {-7, "-7", "-0.7", "-700"},
      {INT_MAX, "2147483647", "214748364.7", "214748364700"},
  };
  for (auto& c : cases) {
    FormatInteger(text, c.value);
    EXPECT_STREQ(text, c.integer);
    FormatAngleTenths(text, c.value);
    EXPECT_STREQ(text, c.tenths);
    FormatRefreshPeriod(text, c.value);
    EXPECT_STREQ(text, c.period);
  }
  // The angle read-out of a dragged thumb: single precision degrees.
  FormatAngleDegrees(text, float(455 / 10.0));
  EXPECT_STREQ(text, "45.5");
  FormatAngleDegrees(text, float(1 / 10.0));
  EXPECT_STREQ(text, "0.1");
}

TEST(CameraLogic, WindowTitleHasTwoBlanksBeforeTheWebAddress) {
  char text[CameraTextSize];
  FormatCameraWindowTitle(text, "Velk3 Camera Plugin", "V2.06.00", MakerWebAddress);
  EXPECT_STREQ(text, "Velk3 Camera Plugin V2.06.00  www.lumatek.de");
  // Too long for the buffer: cut at the buffer, still terminated.
  std::string longName(200, 'x');
  FormatCameraWindowTitle(text, longName.c_str(), "V", "w");
  EXPECT_EQ(std::string(text), std::string(CameraTextSize - 1, 'x'));
}

TEST(CameraLogic, SmallStoredPreviewSizeBecomes50) {
  struct {
    int32_t width, height, newWidth, newHeight;
  } cases[] = {
      {0, 0, 0, 0},       {0, 5, 0, 5},        {5, 0, 5, 0},         // a zero leaves both alone
      {1, 1, 50, 50},     {19, 19, 50, 50},    {20, 20, 20, 20},     // below 20 only
      {19, 300, 50, 300}, {640, 10, 640, 50},  {640, 480, 640, 480},
      {-5, 10, -5, 50},   {-1, -1, -1, -1},                          // compared unsigned
  };
  for (auto& c : cases) {
    int32_t w = c.width, h = c.height;
    RaiseSmallPreviewSize(w, h);
    EXPECT_EQ(w, c.newWidth) << c.width << "x" << c.height;
    EXPECT_EQ(h, c.newHeight) << c.width << "x" << c.height;
  }
}

TEST(CameraLogic, StoredRectangles) {
  StoredRect r = ToStoredRect({100, 50, 740, 530});
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.width, 640);
  EXPECT_EQ(r.height, 480);

  struct {
    bool noSystemMenuBar;
    int32_t left, top;
  } cases[] = {
      {false, 200 - 100 - 4, 150 - 50 - 19 - 4},
      {true, 200 - 100 - 4, 150 - 50 - 4},
  };
  for (auto& c : cases) {
    StoredRect p = PreviewRectInCameraWindow({200, 150, 840, 630}, 100, 50, 4, 19, c.noSystemMenuBar);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.top, c.top);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
  }
}

TEST(CameraLogic, BrokenCheckBoxSitsBelowThePicture) {
  struct {
    PixelRect preview;
    int32_t clientHeight, windowHeight, boxHeight;
    bool grow;
    int32_t newWindowHeight, x, y;
  } cases[] = {
      // room enough: the window keeps its height
      {{0, 0, 640, 480}, 595, 625, 16, false, 625, 0, 482},
      // exactly enough: 480 + 2 + 16 + 2 = 500
      {{0, 0, 640, 480}, 500, 530, 16, false, 530, 0, 482},
      // one pixel short
      {{0, 0, 640, 480}, 499, 529, 16, true, 530, 0, 482},
      // a large picture: the window grows by what is missing
      {{10, 0, 1290, 960}, 595, 625, 16, true, 625 + 385, 10, 962},
  };
  // A window the screen kept short: the box inside, over the picture.
  EXPECT_EQ(BrokenBoxTopInside(482, 16, 595), 482);
  EXPECT_EQ(BrokenBoxTopInside(482, 16, 500), 482);
  EXPECT_EQ(BrokenBoxTopInside(1082, 16, 1065), 1047);
  EXPECT_EQ(BrokenBoxTopInside(1082, 16, 10), 0);
  for (auto& c : cases) {
    BrokenBoxPlace p = PlaceBrokenBox(c.preview, c.clientHeight, c.windowHeight, c.boxHeight);
    EXPECT_EQ(p.growWindow, c.grow);
    EXPECT_EQ(p.windowHeight, c.newWindowHeight);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

// The template of 608 x 366 dialog units at 1.5 x 1.625 pixels a unit: the
// picture area ends at 675, the client is 912 x 595; a sizing frame and
// caption of 8 x 31 pixels; 20 pixels below the picture for the box.
static const LayoutFrame Template = {675, 912, 595, 8, 31, 20};

TEST(CameraLogic, ControlColumnBesideThePicture) {
  const struct {
    const char* what;
    PixelRect picture;
    int32_t clientWidth, clientHeight, workWidth;
    WindowLayout expected;
  } rows[] = {
      // Pictures that fit change nothing, whatever size the window has.
      {"640x480", {0, 0, 640, 480}, 912, 595, 1920, {0, false, 912, 595}},
      {"exactly the area", {0, 0, 675, 480}, 912, 595, 1920, {0, false, 912, 595}},
      {"stored small window", {0, 0, 640, 480}, 500, 300, 1920, {0, false, 500, 300}},
      // Wider: the column moves by as much, the window widens by as much.
      {"800x600", {0, 0, 800, 600}, 912, 595, 1920, {125, false, 1037, 620}},
      {"1280x720", {0, 0, 1280, 720}, 912, 595, 1920, {605, false, 1517, 740}},
      {"stored wide window", {0, 0, 1280, 720}, 1600, 800, 1920, {605, false, 1600, 800}},
      // Too wide for the work area: the window takes its width, the column
      // stands at its right edge over the picture.
      {"1920x1080", {0, 0, 1920, 1080}, 912, 595, 1920, {1000, true, 1912, 1100}},
      {"narrow work area", {0, 0, 1280, 720}, 912, 595, 1024, {104, true, 1016, 740}},
      {"work area below the template", {0, 0, 1280, 720}, 912, 595, 800, {0, true, 912, 740}},
  };
  for (const auto& r : rows) {
    const WindowLayout got = LayOutCameraWindow(r.picture, r.clientWidth, r.clientHeight, Template, r.workWidth);
    EXPECT_EQ(got.shift, r.expected.shift) << r.what;
    EXPECT_EQ(got.overPicture, r.expected.overPicture) << r.what;
    EXPECT_EQ(got.clientWidth, r.expected.clientWidth) << r.what;
    EXPECT_EQ(got.clientHeight, r.expected.clientHeight) << r.what;
  }
}

TEST(CameraLogic, PictureSizedForTheWorkArea) {
  const struct {
    PictureSize frame;
    int32_t workWidth, workHeight;
    PictureSize expected;
  } rows[] = {
      {{640, 480}, 1920, 1080, {640, 480}},
      {{1280, 720}, 1920, 1080, {1280, 720}},
      // 1920 - 8 - (912 - 675) wide, 1080 - 31 - 20 high
      {{1920, 1080}, 1920, 1080, {1675, 1029}},
      {{1920, 1080}, 1024, 768, {779, 717}},
      {{1920, 1080}, 100, 50, {MinPictureSide, MinPictureSide}},
  };
  for (const auto& r : rows) {
    const PictureSize got = PictureSizeForWorkArea(r.frame, Template, r.workWidth, r.workHeight);
    EXPECT_EQ(got.width, r.expected.width) << r.frame.width << "x" << r.frame.height << " in " << r.workWidth;
    EXPECT_EQ(got.height, r.expected.height) << r.frame.width << "x" << r.frame.height << " in " << r.workWidth;
  }
}

TEST(CameraLogic, WindowKeptInsideTheWorkArea) {
  const PixelRect work = {0, 0, 1920, 1050};
  const struct {
    PixelRect window, expected;
  } rows[] = {
      {{500, 200, 1400, 800}, {500, 200, 1400, 800}},  // inside: stays
      {{500, 200, 2420, 1300}, {0, 0, 1920, 1100}},    // too large: left and top edges inside
      {{1500, 600, 2400, 1200}, {1020, 450, 1920, 1050}},
      {{-300, -20, 600, 500}, {0, 0, 900, 520}},
  };
  for (const auto& r : rows) {
    const PixelRect got = KeepInsideWorkArea(r.window, work);
    EXPECT_EQ(got.left, r.expected.left);
    EXPECT_EQ(got.top, r.expected.top);
    EXPECT_EQ(got.right, r.expected.right);
    EXPECT_EQ(got.bottom, r.expected.bottom);
  }
}

// The size a driver reports for its video format: 0 is "no format", below
// the header nothing to read, a header with a full colour table or codec
// bytes is read, and beyond 16 KiB the driver has erred.
TEST(CameraLogic, VideoFormatSizeIsBounded) {
  struct {
    int64_t reported;
    VideoFormatSize judged;
  } cases[] = {
      {0, VideoFormatSize::Missing},
      {-1, VideoFormatSize::TooShort},
      {INT32_MIN, VideoFormatSize::TooShort},
      {1, VideoFormatSize::TooShort},
      {39, VideoFormatSize::TooShort},
      {40, VideoFormatSize::Readable},                  // the header alone
      {40 + 3 * 4, VideoFormatSize::Readable},          // colour masks
      {40 + 256 * 4, VideoFormatSize::Readable},        // a full colour table
      {16384, VideoFormatSize::Readable},               // the bound itself
      {16385, VideoFormatSize::TooLarge},
      {1 << 20, VideoFormatSize::TooLarge},
      {256 << 20, VideoFormatSize::TooLarge},
      {INT32_MAX, VideoFormatSize::TooLarge},
      {int64_t(UINT32_MAX), VideoFormatSize::TooLarge},  // a 64-bit answer
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.reported);
    EXPECT_EQ(JudgeVideoFormatSize(c.reported), c.judged);
  }
}
