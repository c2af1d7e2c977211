// A picture of what the camera window shows: the current frame at the full
// size the driver delivers it, with the overlay drawn over it by the same
// code and under the same lock as on the screen. It is drawn, never read
// from the screen, so it is whole whatever covers the window.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "vision/grey_image.h"

enum class PictureTaking {
  Taken,
  NoFrame,   // no capture window, no video format, or the driver delivered no frame
  NoMemory,  // the picture's bitmap or device context could not be made
  NotDrawn,  // the frame could not be drawn into the picture (too short, no DrawDib, no decompressor)
};

// 24 bits per pixel, BI_RGB, bottom row first, rows padded to four bytes:
// the layout of a device-independent bitmap on the clipboard.
class FramePicture {
 public:
  FramePicture() = default;
  ~FramePicture();
  FramePicture(const FramePicture&) = delete;
  FramePicture& operator=(const FramePicture&) = delete;

  // Grabs a fresh frame (the window shows it too, with the overlay drawn
  // again over it) and draws the overlay over the picture's copy of it.
  // Only on the host's thread: the driver answers the grab there.
  PictureTaking Take();

  const BITMAPINFOHEADER& header() const { return header_; }
  const void* bits() const { return bits_; }

 private:
  bool Allocate(LONG width, LONG height);
  PictureTaking DrawFrame(BITMAPINFOHEADER* frameHeader);
  PictureTaking TakeComposed();
  void Release();

  BITMAPINFOHEADER header_ = {};
  void* bits_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
};

// A fresh frame for measuring, as a grey picture (top row first, into
// `grey`, described in `image`): two frames are grabbed and let go first,
// so that the one kept was exposed after the machine came to stand. In the
// capture window's display through the frame callback for these grabs
// (24 or 32 bits uncompressed); with the composed picture on, its own frame
// picture after the grabs. The overlay is drawn again over the window.
// False when no frame came or its format cannot be read. Host's thread.
bool TakeGreyFrame(std::vector<uint8_t>& grey, GreyImage* image);
