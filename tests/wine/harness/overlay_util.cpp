#include "overlay_util.h"

#include <cstring>

#include "host.h"

static BOOL CALLBACK FindCamera(HWND window, LPARAM param) {
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (strcmp(cls, "#32770") == 0 && GetWindow(window, GW_OWNER) == simhost::MainWindow() && IsWindowVisible(window) &&
      GetDlgItem(window, 2393)) {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

CameraWindows FindCameraWindows() {
  CameraWindows w;
  EnumThreadWindows(GetCurrentThreadId(), FindCamera, LPARAM(&w.camera));
  if (w.camera) w.capture = GetDlgItem(w.camera, 40001);
  return w;
}

void DragThumb(HWND camera, int controlId, int position) {
  SendMessageA(camera, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), LPARAM(GetDlgItem(camera, controlId)));
}

ClientPixels ReadClientPixels(HWND window) {
  ClientPixels p;
  RECT r = {};
  GetClientRect(window, &r);
  p.width = r.right;
  p.height = r.bottom;
  if (p.width <= 0 || p.height <= 0) return p;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = p.width;
  info.bmiHeader.biHeight = -p.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, p.width, p.height, source, 0, 0, SRCCOPY);
  GdiFlush();
  p.pixels.resize(size_t(p.width) * size_t(p.height));
  const unsigned char* b = static_cast<const unsigned char*>(bits);
  for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = RGB(b[4 * i + 2], b[4 * i + 1], b[4 * i]);
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return p;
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
    if (GetTickCount() - start >= timeoutMs) return done();
    simhost::PumpMessages(2);
  }
}

// Wine accepts a GDI handle without its uniqueness bits, so walking the low
// words visits every live GDI object of the process once.
static void CountGdi(LiveCounts* c) {
  for (unsigned i = 1; i < 0x10000; ++i) {
    DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(ULONG_PTR(i)));
    if (!type) continue;
    ++c->gdiAll;
    switch (type) {
      case OBJ_PEN:
      case OBJ_EXTPEN: ++c->pens; break;
      case OBJ_BRUSH: ++c->brushes; break;
      case OBJ_FONT: ++c->fonts; break;
      case OBJ_BITMAP: ++c->bitmaps; break;
      case OBJ_REGION: ++c->regions; break;
      case OBJ_DC:
      case OBJ_MEMDC: ++c->dcs; break;
      default: break;
    }
  }
}

// Kernel handles are small multiples of four handed out lowest first.
static int CountKernelHandles() {
  int n = 0;
  for (ULONG_PTR h = 4; h < 0x8000; h += 4) {
    DWORD flags;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) ++n;
  }
  return n;
}

static BOOL CALLBACK CountChild(HWND, LPARAM param) {
  ++*reinterpret_cast<int*>(param);
  return TRUE;
}

static BOOL CALLBACK CountTopLevel(HWND window, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != GetCurrentProcessId()) return TRUE;
  int* n = reinterpret_cast<int*>(param);
  ++*n;
  EnumChildWindows(window, CountChild, param);
  return TRUE;
}

LiveCounts CountLiveObjects() {
  LiveCounts c;
  c.kernelHandles = CountKernelHandles();
  EnumWindows(CountTopLevel, LPARAM(&c.windows));
  CountGdi(&c);
  return c;
}
