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
