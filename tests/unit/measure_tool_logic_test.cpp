/*
 * Tests the measuring tool. Clicks alternate between setting point a and point b. The distance and
 * angle between the points are turned into machine units through a picture model of scale,
 * rotation and mirroring. The label formats length and angle with a point as the decimal mark, or
 * refuses.
 */
#include "camera/measure_tool_logic.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

TEST(MeasureToolLogic, ClicksSetAThenBThenStartOver) {
  // Starts with no points, so the first click sets a.
  MeasureClicks c = {0, {0, 0}, {0, 0}};
  const struct {
    FramePoint at;
    int32_t count;
    FramePoint a, b;
  } rows[] = {
      {{10.5, 20.5}, 1, {10.5, 20.5}, {10.5, 20.5}},
      {{30.5, 40.5}, 2, {10.5, 20.5}, {30.5, 40.5}},
      {{1.5, 2.5}, 1, {1.5, 2.5}, {1.5, 2.5}},  // the third click starts over
      {{3.5, 4.5}, 2, {1.5, 2.5}, {3.5, 4.5}},
  };
  for (const auto& r : rows) {
    // A click at count 0 or 2 sets both points to it and gives count 1; a click at count 1 sets
    // only b.
    c = NextMeasureClick(c, r.at);
    EXPECT_EQ(c.count, r.count);
    EXPECT_EQ(c.a.x, r.a.x);
    EXPECT_EQ(c.a.y, r.a.y);
    EXPECT_EQ(c.b.x, r.b.x);
    EXPECT_EQ(c.b.y, r.b.y);
  }
}

// Frame y grows downward, so (100,100) to (130,140) is 50 pixels times 0.1 = 5 long, at atan2(-40,
// 30) = -53.13 degrees.
TEST(MeasureToolLogic, LengthAndAngleOnTheMachine) {
  const struct {
    PictureModel model;
    FramePoint a, b;
    double length, angle;
  } rows[] = {
      {{0.1, 0, false}, {100, 100}, {200, 100}, 10.0, 0.0},     // right: +X
      {{0.1, 0, false}, {100, 100}, {100, 50}, 5.0, 90.0},      // up in the frame: +Y
      {{0.1, 0, false}, {100, 100}, {130, 140}, 5.0, -53.130102354155979},
      {{0.1, 0, false}, {200, 100}, {100, 100}, 10.0, 180.0},   // left: -X, never -180
      {{0.1, 0, true}, {100, 100}, {100, 50}, 5.0, -90.0},      // mirrored: up is -Y
      {{0.05, 90, false}, {100, 100}, {300, 100}, 10.0, 90.0},  // turned a quarter
      {{0.1, 30, false}, {0, 0}, {100, 0}, 10.0, 30.0},
      {{0.1, 0, false}, {7, 7}, {7, 7}, 0.0, 0.0},              // one point twice
  };
  for (const auto& r : rows) {
    const Measurement m = MeasureBetween(r.model, r.a, r.b);
    EXPECT_NEAR(m.length, r.length, 1e-9);
    EXPECT_NEAR(m.angleDeg, r.angle, 1e-9);
  }
}

TEST(MeasureToolLogic, LabelWithAPointWhateverTheLocale) {
  char text[MeasureTextSize];
  const char* pattern = "L %s, W %s";
  EXPECT_TRUE(FormatMeasureLabel(text, pattern, {12.34567, -53.13010}));
  EXPECT_STREQ(text, "L 12.3457, W -53.13");
  EXPECT_TRUE(FormatMeasureLabel(text, pattern, {0.0, 180.0}));
  EXPECT_STREQ(text, "L 0.0000, W 180.00");
  // This check is skipped where the German locale is missing, and the locale is put back to "C"
  // afterwards.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_TRUE(FormatMeasureLabel(text, pattern, {1.5, 2.25}));
    EXPECT_STREQ(text, "L 1.5000, W 2.25");
    std::setlocale(LC_NUMERIC, "C");
  }
  const double inf = std::numeric_limits<double>::infinity();
  // A refused label is left as an empty string rather than holding partial text.
  EXPECT_FALSE(FormatMeasureLabel(text, pattern, {inf, 0.0}));
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(FormatMeasureLabel(text, pattern, {1.0, std::nan("")}));
  // A length too long for the label is refused, not cut.
  EXPECT_FALSE(FormatMeasureLabel(text, pattern, {1e120, 0.0}));
  EXPECT_STREQ(text, "");
}
