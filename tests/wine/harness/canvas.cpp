/*
 * Owns a 32-bit top-down DIB section that is selected into a memory DC. The constructor creates
 * both, and the destructor puts the DC's old bitmap back before it deletes them. At reads pixels
 * straight from the section's memory.
 */
#include "canvas.h"

DibCanvas::DibCanvas(int width, int height) : width_(width), height_(height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  dc_ = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // If the section cannot be made, bits_ stays null, so ok() reports false, and old_ stays null,
  // so the destructor skips the reselect.
  if (!bitmap_) return;
  bits_ = static_cast<const unsigned char*>(bits);
  old_ = SelectObject(dc_, bitmap_);
}

DibCanvas::~DibCanvas() {
  if (old_) SelectObject(dc_, old_);
  if (bitmap_) DeleteObject(bitmap_);
  DeleteDC(dc_);
}

COLORREF DibCanvas::At(int x, int y) const {
  GdiFlush();
  // Rows are width_ pixels of 4 bytes with no padding, so (3,2) on a 10-wide canvas starts at byte
  // 4*(2*10+3) = 92; the bytes are stored in blue, green, red order.
  const unsigned char* p = bits_ + 4 * (size_t(y) * size_t(width_) + size_t(x));
  return RGB(p[2], p[1], p[0]);
}

void DibCanvas::Fill(COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all = {0, 0, width_, height_};
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}
