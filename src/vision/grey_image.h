// A plain grey-level picture over a caller's buffer, and the conversion of a
// camera frame (the 24- or 32-bit BGR rows a capture driver hands over) into
// one. No allocation: the caller owns every byte.
#pragma once
#include <cstddef>
#include <cstdint>

// One byte a pixel, top row first; row y starts at pixels + y * stride.
struct GreyImage {
  int32_t width, height;
  int32_t stride;
  const uint8_t* pixels;
};

// A frame as the driver delivers it: blue, green, red (and one unused byte
// at 32 bits) a pixel.
struct FrameBuffer {
  const uint8_t* bits;
  int32_t width, height;
  int32_t bitCount;  // 24 or 32
  bool bottomUp;     // a DIB's order: the bottom row first
  int32_t stride;    // bytes a row; 0 for a DIB's rows, padded to 4 bytes
};

// Bytes of one row of a DIB `width` pixels wide at `bitCount` bits; 0 for a
// width or bit count out of range.
size_t DibRowBytes(int32_t width, int32_t bitCount);

// The grey buffer a frame needs: width * height bytes (0 for a bad size).
size_t GreyBufferBytes(int32_t width, int32_t height);

// Converts `frame` into `grey` (at least GreyBufferBytes(width, height)
// bytes; rows of `width` bytes, top row first) with the luma weights of
// ITU-R BT.601 in 8-bit fixed point, and describes it in `image`. False, with
// nothing written, for a frame of another bit count, a size outside 1..16384,
// a stride shorter than a row or a buffer too small.
bool ConvertToGrey(const FrameBuffer& frame, uint8_t* grey, size_t greyBytes, GreyImage* image);
