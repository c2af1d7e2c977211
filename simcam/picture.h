// The simulated camera's pictures, rendered as a driver captures a frame:
// 24 bits a pixel (blue, green, red), 32 (one more byte, 0) or 16 (5 bits
// each of red, green and blue), bottom row first, rows padded to four
// bytes. No platform calls here.
#pragma once
#include <cstddef>
#include <cstdint>

// The same values as SimCamPicture in simcam.h.
enum PictureKind { PictureUniform = 0, PictureTestPattern = 1, PictureWorkpiece = 2, PictureGrid = 3 };

struct PictureRequest {
  int kind;             // PictureKind
  uint32_t colour;      // 0x00RRGGBB, for the uniform picture
  double machineX;      // mm, for the workpiece
  double machineY;
  long frameIndex;      // moves the test pattern's marker; seeds the workpiece's noise
  // How the camera sees the workpiece (SimCamSetWorkpieceView).
  double mmPerPixel;
  double rotationDeg;
  bool mirrored;
  int noiseLevels;
  int blur;
};

// Bytes of one row of a frame `width` pixels wide, `bitCount` 16, 24 or 32.
size_t FrameStride(int width, int bitCount);
// The colour (0x00RRGGBB) of a rendered frame at x, y (top row 0); of 16
// bits, each 5-bit value v as the 8-bit (v << 3) | (v >> 2).
uint32_t FramePixelAt(const unsigned char* bits, int width, int height, int bitCount, int x, int y);
// Renders into `bits`, FrameStride(width, bitCount) * height bytes.
void RenderPicture(const PictureRequest& request, unsigned char* bits, int width, int height, int bitCount);
