#include <gtest/gtest.h>

#include "overlay/readout_text.h"
#include "plugin/display_name.h"

// The executable name arrives without directory and extension; it is kept
// whole, dots and all.
TEST(DisplayName, ExeNameThenTemplateThenTag) {
  EXPECT_EQ(BuildDisplayName("webcam"), "webcam Digitizing PlugIn - N.Sorvald Ver 1.0a P.Varkin");
  EXPECT_EQ(BuildDisplayName("web.cam"), "web.cam Digitizing PlugIn - N.Sorvald Ver 1.0a P.Varkin");
  EXPECT_EQ(BuildDisplayName(""), " Digitizing PlugIn - N.Sorvald Ver 1.0a P.Varkin");
}

TEST(DisplayName, MenuItemText) {
  char text[MenuTextSize];
  FormatMenuItemText(text);
  EXPECT_STREQ(text, "Velk3 Camera Plugin V2.06.00");
}

TEST(OverlayFont, WidthIsHeightOverTwoAndAHalfTruncated) {
  struct {
    int32_t height, width;
  } rows[] = {{14, 5}, {0, 0}, {1, 0}, {2, 0}, {3, 1}, {5, 2}, {10, 4}, {20, 8}, {72, 28},
              // taken unsigned: a negative height gives a huge width
              {-14, 1717986912}};
  for (auto r : rows) EXPECT_EQ(OverlayFontWidth(r.height), r.width) << r.height;
}
