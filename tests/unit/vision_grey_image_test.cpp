/*
 * Tests ConvertToGrey on a 3 x 2 BGR frame in every layout, on the luma of single pixels and on
 * inputs it must refuse, then checks the sizing helpers DibRowBytes and GreyBufferBytes. A
 * successful conversion fills the caller's buffer tightly packed, top row first, with stride equal
 * to width, and fills a GreyImage that points at that buffer. A refused call touches neither.
 */
#include "vision/grey_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// BT.601 luma in 8-bit fixed point, written out for the expectations.
uint8_t Luma(uint8_t b, uint8_t g, uint8_t r) { return uint8_t((29u * b + 150u * g + 77u * r + 128u) >> 8); }

struct Bgr {
  uint8_t b, g, r;
};

// A 3 x 2 frame, top row first, every pixel another colour.
const Bgr Colours[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {{255, 255, 255}, {0, 0, 0}, {10, 100, 200}}};

// The frame's bytes in the given layout; pad bytes hold 0xEE, so that a
// converter reading them shows.
std::vector<uint8_t> Layout(int32_t bitCount, bool bottomUp, size_t stride) {
  std::vector<uint8_t> bits(stride * 2, 0xEE);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // A bottom-up frame stores row y at row 1 - y; pixels are bitCount/8 bytes apart, so a
      // 32-bit pixel's fourth byte keeps 0xEE.
      uint8_t* p = bits.data() + size_t(bottomUp ? 1 - y : y) * stride + size_t(x) * size_t(bitCount / 8);
      p[0] = Colours[y][x].b;
      p[1] = Colours[y][x].g;
      p[2] = Colours[y][x].r;
    }
  return bits;
}

struct ConvertCase {
  const char* name;
  int32_t bitCount;
  bool bottomUp;
  int32_t stride;      // as given to the converter (0: a DIB's)
  // Three 24-bit pixels take 9 bytes, which a DIB pads to 12; at 32 bits they fill 12 exactly.
  size_t layoutStride;  // as laid out
};

const ConvertCase convertCases[] = {
    {"24 bits, DIB rows of 12 bytes, bottom up", 24, true, 0, 12},
    {"24 bits, top down, rows of 9", 24, false, 9, 9},
    {"24 bits, bottom up, rows of 16", 24, true, 16, 16},
    {"32 bits, DIB, bottom up", 32, true, 0, 12},
    {"32 bits, top down, rows of 20", 32, false, 20, 20},
};

}  // namespace

TEST(VisionGreyImage, ConvertsEveryLayoutTopRowFirst) {
  for (const ConvertCase& c : convertCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bits = Layout(c.bitCount, c.bottomUp, c.layoutStride);
    // Six grey bytes plus two guard bytes set to 0x55 catch any write past the image.
    uint8_t grey[6 + 2];
    std::memset(grey, 0x55, sizeof grey);
    GreyImage image = {};
    ASSERT_TRUE(ConvertToGrey(FrameBuffer{bits.data(), 3, 2, c.bitCount, c.bottomUp, c.stride}, grey, 6, &image));
    EXPECT_EQ(3, image.width);
    EXPECT_EQ(2, image.height);
    EXPECT_EQ(3, image.stride);
    EXPECT_EQ(grey, image.pixels);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(Luma(Colours[y][x].b, Colours[y][x].g, Colours[y][x].r), grey[y * 3 + x]) << x << "," << y;
    EXPECT_EQ(0x55, grey[6]) << "written beyond the buffer";
  }
}

TEST(VisionGreyImage, LumaOfThePrimaries) {
  const struct {
    Bgr colour;
    uint8_t grey;
  } rows[] = {{{0, 0, 0}, 0}, {{255, 255, 255}, 255}, {{255, 0, 0}, 29}, {{0, 255, 0}, 149}, {{0, 0, 255}, 77}};
  for (const auto& row : rows) {
    // A one-pixel 24-bit DIB row is 3 bytes padded to 4, hence the fourth byte.
    const uint8_t bits[4] = {row.colour.b, row.colour.g, row.colour.r, 0};
    uint8_t grey = 0;
    GreyImage image = {};
    ASSERT_TRUE(ConvertToGrey(FrameBuffer{bits, 1, 1, 24, true, 0}, &grey, 1, &image));
    EXPECT_EQ(row.grey, grey);
  }
}

TEST(VisionGreyImage, RefusesWhatItCannotConvert) {
  const std::vector<uint8_t> bits(64 * 64 * 4, 0);
  uint8_t grey[16] = {};
  const struct {
    const char* name;
    FrameBuffer frame;
    size_t greyBytes;
  } rows[] = {
      {"16 bits", {bits.data(), 4, 4, 16, true, 0}, 16},
      {"8 bits", {bits.data(), 4, 4, 8, true, 0}, 16},
      {"no bits", {nullptr, 4, 4, 24, true, 0}, 16},
      {"width 0", {bits.data(), 0, 4, 24, true, 0}, 16},
      {"height -1", {bits.data(), 4, -1, 24, true, 0}, 16},
      {"wider than 16384", {bits.data(), 16385, 1, 24, true, 0}, 16},
      {"buffer one byte short", {bits.data(), 4, 4, 24, true, 0}, 15},
      {"stride shorter than a row", {bits.data(), 4, 4, 24, false, 11}, 16},
      {"negative stride", {bits.data(), 4, 4, 24, false, -12}, 16},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Sevens in the description and 0x55 in the buffer show whether a refused call wrote either
    // one.
    GreyImage image = {7, 7, 7, nullptr};
    std::memset(grey, 0x55, sizeof grey);
    EXPECT_FALSE(ConvertToGrey(row.frame, grey, row.greyBytes, &image));
    EXPECT_EQ(7, image.width) << "the description was written";
    EXPECT_EQ(0x55, grey[0]) << "the buffer was written";
  }
}

TEST(VisionGreyImage, RowAndBufferSizes) {
  const struct {
    int32_t width, bitCount;
    size_t rowBytes;
  } rows[] = {{640, 24, 1920}, {318, 24, 956}, {1, 24, 4}, {3, 32, 12}, {0, 24, 0}, {10, 16, 0}};
  for (const auto& row : rows) EXPECT_EQ(row.rowBytes, DibRowBytes(row.width, row.bitCount)) << row.width;
  EXPECT_EQ(size_t(640 * 480), GreyBufferBytes(640, 480));
  EXPECT_EQ(0u, GreyBufferBytes(0, 480));
  // A size the converter will not take, such as width 0 or height 20000, yields 0.
  EXPECT_EQ(0u, GreyBufferBytes(640, 20000));
}
