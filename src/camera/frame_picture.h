// A picture of what the camera window shows: the current frame at the full
// size the driver delivers it, with the overlay drawn over it by the same
// code and under the same lock as on the screen. It is drawn, never read
// from the screen, so it is whole whatever covers the window.
#pragma once
#include <windows.h>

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
