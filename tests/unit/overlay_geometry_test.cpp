#include "overlay/overlay_geometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct GeometryCase {
  const char* name;
  int32_t width, height;
  float angle;
  bool broken;
  uint32_t gap;
  int32_t circleSize;
  std::vector<OverlaySegment> segments;
  OverlayRect circleBox;
};

const GeometryCase geometryCases[] = {
    {"640x480 at 0, broken, gap 5", 640, 480, 0.0f, true, 5, 50,
     {{{960, 240}, {325, 240}}, {{315, 240}, {-320, 240}}, {{320, 880}, {320, 245}}, {{320, 235}, {320, -400}}},
     {295, 215, 345, 265}},
    {"640x480 at 0, whole lines", 640, 480, 0.0f, false, 5, 50,
     {{{960, 240}, {-320, 240}}, {{320, 880}, {320, -400}}},
     {295, 215, 345, 265}},
    // c = -1, s * 640 is below one pixel; no gap away from exactly 0.
    {"640x480 at 180, broken: no gap", 640, 480, 180.0f, true, 5, 51,
     {{{-320, 240}, {960, 240}}, {{320, 880}, {320, -400}}},
     {295, 215, 345, 265}},
    // 0.70710677 * 640 = 452.55 truncates to 452; the second line at 135.
    {"640x480 at 45", 640, 480, 45.0f, false, 5, 50,
     {{{772, 692}, {-132, -212}}, {{-132, 692}, {772, -212}}},
     {295, 215, 345, 265}},
    {"640x480 at 90, broken: no gap", 640, 480, 90.0f, true, 5, 50,
     {{{320, 880}, {320, -400}}, {{960, 240}, {-320, 240}}},
     {295, 215, 345, 265}},
    // cos * 640 = 639.999 and sin * 640 = 1.117 truncate to 639 and 1.
    {"640x480 at 0.1, broken: no gap", 640, 480, 0.1f, true, 5, 50,
     {{{959, 241}, {-319, 239}}, {{319, 879}, {321, -399}}},
     {295, 215, 345, 265}},
    // Half-pixel centre 320.5: -319.5 truncates toward zero to -319, and the
    // circle keeps the integer centre 320.
    {"641x480 at 177", 641, 480, 177.0f, false, 5, 50,
     {{{-319, 273}, {960, 207}}, {{353, 880}, {287, -400}}},
     {295, 215, 345, 265}},
    {"641x480 at 0, broken, gap 5", 641, 480, 0.0f, true, 5, 50,
     {{{961, 240}, {325, 240}}, {{315, 240}, {-320, 240}}, {{320, 881}, {320, 245}}, {{320, 235}, {320, -401}}},
     {295, 215, 345, 265}},
    {"700x600 at 0, circle 101", 700, 600, 0.0f, false, 5, 101,
     {{{1050, 300}, {-350, 300}}, {{350, 1000}, {350, -400}}},
     {300, 250, 400, 350}},
};

bool SamePoint(const OverlayPoint& a, const OverlayPoint& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

TEST(OverlayGeometry, DegreeConstantHasTheSinglePrecisionBits) {
  uint32_t bits;
  std::memcpy(&bits, &DegreesToRadians, sizeof bits);
  EXPECT_EQ(bits, 0x3C8EFA35u);
}

TEST(OverlayGeometry, SegmentsAndCircleBox) {
  for (const GeometryCase& c : geometryCases) {
    SCOPED_TRACE(c.name);
    OverlayGeometry g = ComputeOverlayGeometry(c.width, c.height, c.angle, c.broken, c.gap, c.circleSize);
    ASSERT_EQ(g.segmentCount, int(c.segments.size()));
    for (int i = 0; i < g.segmentCount; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(SamePoint(g.segments[i].from, c.segments[i].from))
          << g.segments[i].from.x << "," << g.segments[i].from.y;
      EXPECT_TRUE(SamePoint(g.segments[i].to, c.segments[i].to)) << g.segments[i].to.x << "," << g.segments[i].to.y;
    }
    EXPECT_EQ(g.circleBox.left, c.circleBox.left);
    EXPECT_EQ(g.circleBox.top, c.circleBox.top);
    EXPECT_EQ(g.circleBox.right, c.circleBox.right);
    EXPECT_EQ(g.circleBox.bottom, c.circleBox.bottom);
    // Start and end at the top-left corner make Arc draw the whole outline.
    EXPECT_TRUE(SamePoint(g.arcStart, {c.circleBox.left, c.circleBox.top}));
    EXPECT_TRUE(SamePoint(g.arcEnd, {c.circleBox.left, c.circleBox.top}));
  }
}

TEST(OverlayGeometry, AbsurdGapStaysInTheIntRange) {
  OverlayGeometry g = ComputeOverlayGeometry(640, 480, 0.0f, true, 0xFFFFFFFFu, 50);
  ASSERT_EQ(g.segmentCount, 4);
  EXPECT_EQ(g.segments[0].to.x, INT32_MAX);
  EXPECT_EQ(g.segments[1].from.x, INT32_MIN);
}

TEST(OverlayGeometry, AreaSelection) {
  struct AreaCase {
    bool windowRelative;
    OverlayRect picture;
    int32_t captureW, captureH, cameraW, cameraH;
    int32_t width, height;
  } cases[] = {
      // Capture window 800 x 600 in a camera window whose client area is 700 x 650.
      {true, {0, 0, 320, 240}, 800, 600, 700, 650, 700, 600},
      {true, {0, 0, 320, 240}, 640, 700, 900, 480, 640, 480},
      // Centred on the picture, whatever the window sizes.
      {false, {0, 0, 320, 240}, 800, 600, 700, 650, 320, 240},
      {false, {0, 0, 641, 481}, 100, 100, 100, 100, 641, 481},
  };
  for (const AreaCase& c : cases) {
    OverlayArea a = SelectOverlayArea(c.windowRelative, c.picture, c.captureW, c.captureH, c.cameraW, c.cameraH);
    EXPECT_EQ(a.width, c.width);
    EXPECT_EQ(a.height, c.height);
  }
}

// The measured line's label beside B, inside the picture whichever corner
// B lies near.
TEST(OverlayGeometry, LabelStaysInsideThePicture) {
  const OverlayRect picture = {0, 0, 640, 480};
  struct Row {
    OverlayPoint at;
    OverlayPoint want;
  } rows[] = {
      {{100, 100}, {108, 108}},  // below and right
      {{600, 100}, {492, 108}},  // near the right edge: on the left
      {{100, 460}, {108, 438}},  // near the bottom: above
      {{630, 470}, {522, 448}},  // the corner: left and above
      {{50, 470}, {58, 448}},
      {{90, 10}, {98, 18}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.at.x << "," << r.at.y);
    const OverlayPoint p = PlaceLabel(r.at, 100, 14, 8, picture);
    EXPECT_EQ(p.x, r.want.x);
    EXPECT_EQ(p.y, r.want.y);
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x + 100, 640);
    EXPECT_LE(p.y + 14, 480);
  }
  // A label wider than the picture starts at its left edge.
  EXPECT_EQ(PlaceLabel({300, 100}, 700, 14, 8, picture).x, 0);
}
