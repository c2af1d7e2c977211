#include "overlay/composed_logic.h"

#include <gtest/gtest.h>

// Only 2 and 4 magnify; every other stored value shows the frame as it is.
TEST(ComposedLogic, ZoomFromStoredValue) {
  const struct {
    int32_t stored;
    int zoom;
  } rows[] = {{1, 1}, {2, 2}, {4, 4}, {0, 1}, {3, 1}, {8, 1}, {-2, 1}, {INT32_MIN, 1}, {INT32_MAX, 1}};
  for (const auto& r : rows) EXPECT_EQ(EffectiveZoom(r.stored), r.zoom) << r.stored;
}

TEST(ComposedLogic, ComposedWhenSteadyOrZoomed) {
  EXPECT_FALSE(ComposedPictureWanted(0, 0));  // both values missing
  EXPECT_FALSE(ComposedPictureWanted(0, 1));
  EXPECT_FALSE(ComposedPictureWanted(0, 3));  // a bad zoom is 1
  EXPECT_TRUE(ComposedPictureWanted(1, 1));
  EXPECT_TRUE(ComposedPictureWanted(7, 0));
  EXPECT_TRUE(ComposedPictureWanted(0, 2));
  EXPECT_TRUE(ComposedPictureWanted(0, 4));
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
  const int32_t columns[] = {1, 1, 2, 0};
  const struct {
    const unsigned char* in;
    int bits;
    const int32_t* columns;
    int32_t width;
    uint32_t expected[4];
  } rows[] = {
      {row24, 24, nullptr, 3, {0x010203, 0x040506, 0x070809, 0xDEAD}},
      {row32, 32, nullptr, 3, {0x010203, 0x040506, 0x070809, 0xDEAD}},
      {row24, 24, columns, 4, {0x040506, 0x040506, 0x070809, 0x010203}},
      {row32, 32, columns, 4, {0x040506, 0x040506, 0x070809, 0x010203}},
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
