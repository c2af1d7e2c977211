/*
 * Checks a frame's size and bit count, then writes each pixel's weighted blue-green-red sum into
 * the caller's grey buffer, top row first.
 */
#include "vision/grey_image.h"

namespace {

constexpr int32_t MaxSide = 16384;

bool SideInRange(int32_t side) { return side >= 1 && side <= MaxSide; }

}  // namespace

size_t DibRowBytes(int32_t width, int32_t bitCount) {
  if (!SideInRange(width) || (bitCount != 24 && bitCount != 32)) return 0;
  // Rounds the row up to a multiple of four: 5 pixels at 24 bits take 15 bytes, padded to 16.
  return (size_t(width) * size_t(bitCount / 8) + 3) & ~size_t(3);
}

size_t GreyBufferBytes(int32_t width, int32_t height) {
  if (!SideInRange(width) || !SideInRange(height)) return 0;
  return size_t(width) * size_t(height);
}

bool ConvertToGrey(const FrameBuffer& frame, uint8_t* grey, size_t greyBytes, GreyImage* image) {
  const size_t rowBytes = DibRowBytes(frame.width, frame.bitCount);
  const size_t need = GreyBufferBytes(frame.width, frame.height);
  if (!frame.bits || !grey || !image || rowBytes == 0 || need == 0 || greyBytes < need) return false;
  const size_t pixelBytes = size_t(frame.bitCount / 8);
  const size_t used = size_t(frame.width) * pixelBytes;
  const size_t stride = frame.stride == 0 ? rowBytes : size_t(frame.stride);
  if (frame.stride < 0 || stride < used) return false;
  for (int32_t y = 0; y < frame.height; ++y) {
    // Bottom-up frames are read from their last stored row, so grey row 0 is always the top.
    const int32_t source = frame.bottomUp ? frame.height - 1 - y : y;
    const uint8_t* in = frame.bits + size_t(source) * stride;
    uint8_t* out = grey + size_t(y) * size_t(frame.width);
    // The weights add to 256 and the added 128 rounds the shift, so white (255, 255, 255) stays
    // 255.
    for (int32_t x = 0; x < frame.width; ++x, in += pixelBytes)
      out[x] = uint8_t((29u * in[0] + 150u * in[1] + 77u * in[2] + 128u) >> 8);
  }
  *image = GreyImage{frame.width, frame.height, frame.width, grey};
  return true;
}
