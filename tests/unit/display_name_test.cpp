#include <gtest/gtest.h>

#include "overlay/readout_text.h"
#include "plugin/display_name.h"

TEST(DisplayName, BaseNameThenTemplateThenTag) {
  const char* expected = "webcam Digitizing PlugIn - N.Sorvald Ver 1.0a P.Varkin";
  EXPECT_EQ(BuildDisplayName("C:\\Velk3\\PlugIns\\webcam.dll"), expected);
  EXPECT_EQ(BuildDisplayName("webcam.dll"), expected);
  EXPECT_EQ(BuildDisplayName("Z:/opt/velk/webcam.dll"), expected);
  EXPECT_EQ(BuildDisplayName("C:\\dir.with.dots\\WebCam2.DLL"),
            "WebCam2 Digitizing PlugIn - N.Sorvald Ver 1.0a P.Varkin");
}

TEST(DisplayName, MenuItemText) { EXPECT_EQ(MenuItemText(), "Velk3 Camera Plugin V2.06.00"); }

TEST(OverlayFont, WidthIsHeightOverTwoAndAHalfTruncated) {
  struct {
    int32_t height, width;
  } rows[] = {{14, 5}, {0, 0}, {1, 0}, {2, 0}, {3, 1}, {5, 2}, {10, 4}, {20, 8}, {72, 28},
              // taken unsigned: a negative height gives a huge width
              {-14, 1717986912}};
  for (auto r : rows) EXPECT_EQ(OverlayFontWidth(r.height), r.width) << r.height;
}
