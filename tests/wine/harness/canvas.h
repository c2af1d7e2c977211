// A picture of the test's own: a 32-bit top-down DIB section selected into
// a memory device context. The test draws into it, or copies a window's
// client area into it, and reads it back pixel for pixel.
#pragma once
#include <windows.h>

class DibCanvas {
 public:
  DibCanvas(int width, int height);
  ~DibCanvas();
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  bool ok() const { return bits_ != nullptr; }
  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // A pixel as drawn so far (GDI's batch is flushed first).
  COLORREF At(int x, int y) const;
  // Fills the whole picture with one colour.
  void Fill(COLORREF colour);

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  const unsigned char* bits_ = nullptr;
};
