/*
 * Finds the plug-in's camera window and its capture child, drives their thumbs, reads back the
 * drawn pixels, and waits on conditions while pumping the test thread's messages.
 */
#include "overlay_util.h"

#include <cstring>

#include "host.h"
#include "camera/camera_ids.h"

CameraWindows FindCameraWindows() {
  CameraWindows w;
  w.camera = simhost::FindCameraWindow();
  // The capture child is looked up only when a camera window exists; otherwise both handles stay
  // null.
  if (w.camera) w.capture = GetDlgItem(w.camera, IDC_CAPTURE_WINDOW);
  return w;
}

void DragThumb(HWND camera, int controlId, int position) {
  SendMessageA(camera, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), LPARAM(GetDlgItem(camera, controlId)));
}

// The window's client area as read from `source` (its own device context,
// or the screen's) at `origin`.
static ClientPixels ReadClientArea(HWND window, HWND sourceWindow, POINT origin) {
  ClientPixels p;
  RECT r = {};
  GetClientRect(window, &r);
  p.width = r.right;
  p.height = r.bottom;
  // An empty client area returns its size with no pixels, so At must not be called on it.
  if (p.width <= 0 || p.height <= 0) return p;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = p.width;
  // A negative height makes the DIB top-down, so row 0 is the top line, which is how
  // ClientPixels::At indexes it.
  info.bmiHeader.biHeight = -p.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // A null sourceWindow makes GetDC return the screen's device context, which ReadScreenOverClient
  // relies on.
  HDC source = GetDC(sourceWindow);
  HDC memory = CreateCompatibleDC(source);
  HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, p.width, p.height, source, origin.x, origin.y, SRCCOPY);
  // GdiFlush completes any batched GDI work before the section's bits are read.
  GdiFlush();
  p.pixels.resize(size_t(p.width) * size_t(p.height));
  const unsigned char* b = static_cast<const unsigned char*>(bits);
  // The DIB bytes run blue, green, red, then unused, so the bytes 0x10, 0x20, 0x30 become
  // RGB(0x30, 0x20, 0x10).
  for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = RGB(b[4 * i + 2], b[4 * i + 1], b[4 * i]);
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(sourceWindow, source);
  return p;
}

ClientPixels ReadClientPixels(HWND window) { return ReadClientArea(window, window, POINT{0, 0}); }

ClientPixels ReadScreenOverClient(HWND window) {
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  return ReadClientArea(window, nullptr, origin);
}

bool AnyPixelOfColour(HWND window, int left, int top, int right, int bottom, COLORREF colour) {
  HDC dc = GetDC(window);
  bool found = false;
  for (int y = top; y < bottom && !found; ++y)
    for (int x = left; x < right && !found; ++x) found = GetPixel(dc, x, y) == colour;
  ReleaseDC(window, dc);
  return found;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap. done() is
    // asked once more, so a condition met during the last pump still counts.
    if (GetTickCount() - start >= timeoutMs) return done();
    simhost::PumpMessages(2);
  }
}
