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
  for (auto& c : cases) {
    BrokenBoxPlace p = PlaceBrokenBox(c.preview, c.clientHeight, c.windowHeight, c.boxHeight);
    EXPECT_EQ(p.growWindow, c.grow);
    EXPECT_EQ(p.windowHeight, c.newWindowHeight);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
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
