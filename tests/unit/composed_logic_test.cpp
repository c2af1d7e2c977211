#include "overlay/composed_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

// Only 2 and 4 magnify and 0 fits the frame in; every other stored value
// shows the frame as it is.
TEST(ComposedLogic, ZoomFromStoredValue) {
  const struct {
    int32_t stored;
    int zoom;
  } rows[] = {{1, 1}, {2, 2}, {4, 4}, {0, ZoomFit}, {3, 1}, {8, 1}, {-2, 1}, {INT32_MIN, 1}, {INT32_MAX, 1}};
  for (const auto& r : rows) EXPECT_EQ(EffectiveZoom(r.stored), r.zoom) << r.stored;
}

TEST(ComposedLogic, ComposedWhenSteadyOrZoomed) {
  EXPECT_FALSE(ComposedPictureWanted(0, 1));  // both values missing
  EXPECT_FALSE(ComposedPictureWanted(0, 3));  // a bad zoom is 1
  EXPECT_TRUE(ComposedPictureWanted(1, 1));
  EXPECT_TRUE(ComposedPictureWanted(7, 0));
  EXPECT_TRUE(ComposedPictureWanted(0, 2));
  EXPECT_TRUE(ComposedPictureWanted(0, 4));
  EXPECT_TRUE(ComposedPictureWanted(0, ZoomFit));
}

// The view of a frame in windows of several sizes: the shown picture's size,
// where the crosshair is shown, and which frame pixels some shown pixels show.
TEST(ComposedLogic, PictureViewsInWindowsOfEverySize) {
  const struct {
    const char* what;
    int zoom;
    int32_t frameW, frameH, cx, cy, windowW, windowH, clientW, clientH;
    int32_t width, height, shownX, shownY;
    bool identity;
    int32_t at[3], sourceX[3];  // along x
  } rows[] = {
      // A window of the frame's size shows it as the capture window does.
      {"640 at 1x", 1, 640, 480, 320, 240, 640, 480, 632, 472, 640, 480, 320, 240, true, {0, 320, 631}, {0, 320, 631}},
      {"640 at 2x", 2, 640, 480, 320, 240, 640, 480, 632, 472, 640, 480, 320, 240, false, {0, 320, 322}, {160, 320, 321}},
      // The crosshair where a window narrower than the frame puts it (window
      // relative): magnified around it, not around the frame's middle.
      {"off-centre at 2x", 2, 640, 480, 200, 240, 640, 480, 632, 472, 640, 480, 200, 240, false, {0, 200, 203}, {100, 200, 201}},
      // A window smaller than the frame: the crosshair in its middle.
      {"1080p at 1x, smaller", 1, 1920, 1080, 960, 540, 1500, 900, 1492, 892, 1492, 892, 746, 446, false,
       {0, 746, 1491}, {214, 960, 1705}},
      {"1080p at 4x, smaller", 4, 1920, 1080, 960, 540, 1500, 900, 1492, 892, 1492, 892, 746, 446, false,
       {0, 746, 750}, {773, 960, 961}},
      // ... as far as the frame's edge lets it.
      {"crosshair near the edge", 1, 1920, 1080, 100, 540, 1500, 900, 1492, 892, 1492, 892, 100, 446, false,
       {0, 100, 1491}, {0, 100, 1491}},
      {"crosshair near the far edge", 1, 1920, 1080, 1900, 540, 1500, 900, 1492, 892, 1492, 892, 1472, 446, false,
       {0, 1472, 1491}, {428, 1900, 1919}},
      // Fit: half the size exactly, then one that leaves bars above and below.
      {"fit by half", ZoomFit, 1920, 1080, 960, 540, 968, 548, 960, 540, 960, 540, 480, 270, false,
       {0, 480, 959}, {1, 961, 1919}},
      {"fit with bars", ZoomFit, 1920, 1080, 960, 540, 1008, 1008, 1000, 1000, 1000, 1000, 500, 500, false,
       {0, 500, 999}, {0, 960, 1919}},
      // Fit also enlarges a frame smaller than the picture.
      {"fit enlarged", ZoomFit, 320, 240, 160, 120, 648, 488, 640, 480, 640, 480, 321, 241, false,
       {0, 321, 639}, {0, 160, 319}},
  };
  for (const auto& r : rows) {
    const PictureView v =
        MakePictureView(r.zoom, r.frameW, r.frameH, r.cx, r.cy, r.windowW, r.windowH, r.clientW, r.clientH);
    EXPECT_EQ(v.width, r.width) << r.what;
    EXPECT_EQ(v.height, r.height) << r.what;
    EXPECT_EQ(v.x.shownCentre, r.shownX) << r.what;
    EXPECT_EQ(v.y.shownCentre, r.shownY) << r.what;
    EXPECT_EQ(v.identity, r.identity) << r.what;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ViewSource(v.x, r.at[i]), r.sourceX[i]) << r.what << ", at " << r.at[i];
  }
}

// Wherever the crosshair is, the shown pixel it is drawn on shows its frame
// pixel (fitted: one of the frame pixels that shown pixel covers), a smaller
// window shows only frame pixels (nothing repeated at the edges), and a
// fitted frame is black only outside it.
TEST(ComposedLogic, CrosshairKeepsItsFramePixel) {
  const int zooms[] = {1, 2, 4, ZoomFit};
  for (int zoom : zooms) {
    for (int32_t cx = 0; cx < 1920; cx += 37) {
      const PictureView v = MakePictureView(zoom, 1920, 1080, cx, 540, 1300, 800, 1292, 792);
      const int32_t source = ViewSource(v.x, v.x.shownCentre);
      const int32_t tolerance = zoom == ZoomFit ? (1920 + 1291) / 1292 : 0;
      EXPECT_LE(std::abs(source - cx), tolerance) << "zoom " << zoom << ", crosshair at " << cx;
      if (zoom == 1) {
        EXPECT_EQ(ViewSource(v.x, 1291) - ViewSource(v.x, 0), 1291) << "crosshair at " << cx;
      }
    }
  }
  // A fitted frame: its rows from the first to the last, none left out
  // between, and bars of equal height (within a row) above and below.
  const PictureView fit = MakePictureView(ZoomFit, 1920, 1080, 960, 540, 1300, 1300, 1292, 1292);
  int32_t first = -1, last = -1, previous = -1;
  for (int32_t y = 0; y < fit.height; ++y) {
    const int32_t source = ViewSource(fit.y, y);
    if (source < 0) continue;
    if (first < 0) first = y;
    EXPECT_TRUE(previous < 0 || source == previous + 1 || source == previous + 2) << "row " << y;
    EXPECT_TRUE(last < 0 || last == y - 1) << "row " << y;
    previous = source;
    last = y;
  }
  EXPECT_EQ(ViewSource(fit.y, first), 0);
  EXPECT_EQ(previous, 1079);
  EXPECT_LE(std::abs(first - (fit.height - 1 - last)), 1);
}

// The centre keeps its frame pixel; each frame pixel covers `zoom` picture
// pixels on both sides of it; the edges hold.
TEST(ComposedLogic, MagnifiedSourceAroundTheCentre) {
  const struct {
    int32_t at, centre;
    int zoom;
    int32_t size, source;
  } rows[] = {
      {320, 320, 2, 640, 320}, {321, 320, 2, 640, 320}, {322, 320, 2, 640, 321}, {319, 320, 2, 640, 319},
      {318, 320, 2, 640, 319}, {317, 320, 2, 640, 318}, {0, 320, 2, 640, 160},   {639, 320, 2, 640, 479},
      {240, 240, 4, 480, 240}, {243, 240, 4, 480, 240}, {244, 240, 4, 480, 241}, {239, 240, 4, 480, 239},
      {236, 240, 4, 480, 239}, {235, 240, 4, 480, 238}, {0, 240, 4, 480, 180},   {479, 240, 4, 480, 299},
      {17, 320, 1, 640, 17},   {0, 5, 4, 10, 3},        {9, 5, 4, 10, 6},        {100, 5, 1, 10, 9},
      {-3, 5, 1, 10, 0},       {0, 0, 4, 0, 0},
  };
  for (const auto& r : rows)
    EXPECT_EQ(ZoomedSource(r.at, r.centre, r.zoom, r.size), r.source)
        << "at " << r.at << " centre " << r.centre << " zoom " << r.zoom;
}

// Every frame pixel around the centre is shown exactly `zoom` times in a row.
TEST(ComposedLogic, EachFramePixelRepeatsZoomTimes) {
  for (int zoom : {2, 4}) {
    const int32_t size = 1920, centre = 960;
    int run = 0;
    int32_t last = ZoomedSource(0, centre, zoom, size);
    for (int32_t at = 1; at < size; ++at) {
      int32_t s = ZoomedSource(at, centre, zoom, size);
      ++run;
      if (s != last) {
        EXPECT_EQ(run, zoom) << "zoom " << zoom << " before " << at;
        EXPECT_EQ(s, last + 1);
        run = 0;
      }
      last = s;
    }
  }
}

// The frame picture keeps a driver's uncompressed 24 bits; everything else
// (32 bits, 16, compressed) is held in 32. Uncompressed 24 and 32 bits are
// copied as they are, the rest drawn.
TEST(ComposedLogic, FramePictureBitsFollowUncompressed24BitFrames) {
  const uint32_t yuy2 = 0x32595559, bitfields = 3;
  EXPECT_EQ(FramePictureBits(0, 24), 24);
  EXPECT_EQ(FramePictureBits(0, 32), 32);
  EXPECT_EQ(FramePictureBits(0, 16), 32);
  EXPECT_EQ(FramePictureBits(yuy2, 16), 32);
  EXPECT_EQ(FramePictureBits(bitfields, 24), 32);
  EXPECT_TRUE(FrameCopiedAsItIs(0, 24));
  EXPECT_TRUE(FrameCopiedAsItIs(0, 32));
  EXPECT_FALSE(FrameCopiedAsItIs(0, 16));
  EXPECT_FALSE(FrameCopiedAsItIs(yuy2, 16));
  EXPECT_FALSE(FrameCopiedAsItIs(bitfields, 32));
}

// A row of 24 or 32 bits becomes 0x00RRGGBB pixels, straight or through a
// column table, and nothing is written past the row.
TEST(ComposedLogic, ComposedRowsFromBothFrameDepths) {
  // Three pixels: blue, green, red bytes of (1, 2, 3), (4, 5, 6), (7, 8, 9).
  const unsigned char row24[] = {3, 2, 1, 6, 5, 4, 9, 8, 7, 0xEE, 0xEE, 0xEE};
  const unsigned char row32[] = {3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0};
  const int32_t columns[] = {1, -1, 2, 0};
  const struct {
    const unsigned char* in;
    int bits;
    const int32_t* columns;
    int32_t width;
    uint32_t expected[4];
  } rows[] = {
      {row24, 24, nullptr, 3, {0x010203, 0x040506, 0x070809, 0xDEAD}},
      {row32, 32, nullptr, 3, {0x010203, 0x040506, 0x070809, 0xDEAD}},
      {row24, 24, columns, 4, {0x040506, 0, 0x070809, 0x010203}},
      {row32, 32, columns, 4, {0x040506, 0, 0x070809, 0x010203}},
  };
  for (const auto& r : rows) {
    uint32_t out[4] = {0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD};
    ComposeRow(r.in, r.bits, r.columns, out, r.width);
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(out[x], r.expected[x]) << r.bits << " bits, " << (r.columns ? "columns" : "straight") << ", x " << x;
  }
}

// Rows of every width up to 13 pixels, so that the four-at-a-time copy and
// the pixels left after it are both covered; nothing is written past the row.
TEST(ComposedLogic, Straight24BitRowsOfEveryWidth) {
  for (int32_t width = 1; width <= 13; ++width) {
    unsigned char in[13 * 3 + 3];
    for (size_t i = 0; i < sizeof in; ++i) in[i] = static_cast<unsigned char>(i * 7 + 1);
    uint32_t out[14];
    for (uint32_t& o : out) o = 0xDEADBEEF;
    ComposeRow(in, 24, nullptr, out, width);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t expected = uint32_t(in[3 * x]) | uint32_t(in[3 * x + 1]) << 8 | uint32_t(in[3 * x + 2]) << 16;
      EXPECT_EQ(out[x], expected) << "width " << width << ", x " << x;
    }
    EXPECT_EQ(out[width], 0xDEADBEEFu) << "width " << width;
  }
}

// A mark drawn at a frame point lands on the shown pixel that shows that
// point: frame -> shown -> frame comes back within the shown pixel's share
// of a frame pixel, in every view, and the shown pixel's source is the
// point's frame pixel.
TEST(ComposedLogic, FramePointsDrawnWhereTheViewShowsThem) {
  const struct {
    const char* what;
    int zoom;
    int32_t frameW, frameH, cx, cy, windowW, windowH, clientW, clientH;
  } views[] = {
      {"640 at 1x", 1, 640, 480, 320, 240, 640, 480, 632, 472},
      {"640 at 2x", 2, 640, 480, 320, 240, 640, 480, 632, 472},
      {"640 at 4x", 4, 640, 480, 320, 240, 640, 480, 632, 472},
      {"1080p at 2x, smaller", 2, 1920, 1080, 960, 540, 1500, 900, 1492, 892},
      {"fit by half", ZoomFit, 1920, 1080, 960, 540, 968, 548, 960, 540},
      {"fit enlarged", ZoomFit, 320, 240, 160, 120, 648, 488, 640, 480},
  };
  const double points[] = {300.5, 320.0, 331.25, 200.75, 240.5};
  for (const auto& r : views) {
    const PictureView v =
        MakePictureView(r.zoom, r.frameW, r.frameH, r.cx, r.cy, r.windowW, r.windowH, r.clientW, r.clientH);
    const double share = double(v.x.den) / v.x.num;  // frame pixels a shown pixel covers
    for (double f : points) {
      const int32_t s = FrameToShown(v.x, f);
      EXPECT_NEAR(ShownToFrame(v.x, s), f, 0.5 * share + 1e-9) << r.what << ", f " << f;
      // Magnified or not, each shown pixel shows one frame pixel.
      if (v.x.num >= v.x.den && s >= 0 && s < v.width) {
        EXPECT_EQ(ViewSource(v.x, s), int32_t(std::floor(f))) << r.what << ", f " << f;
      }
    }
  }
  // At 2x the crosshair's frame pixel 320 covers shown 320 and 321; its
  // middle lies on their border and is drawn on 321, its left edge on 320.
  const PictureView v = MakePictureView(2, 640, 480, 320, 240, 640, 480, 632, 472);
  EXPECT_EQ(FrameToShown(v.x, 320.5), 321);
  EXPECT_EQ(FrameToShown(v.x, 320.0), 320);
  EXPECT_EQ(FrameToShown(v.x, 330.5), 341);
  EXPECT_EQ(FrameToShown(v.y, 230.0), 220);
}
