/*
 * Loads the three DrawDib functions of msvfw32.dll by name and lets the library go again, and
 * sizes uncompressed frames.
 */
#include "overlay/draw_dib.h"

bool DrawDibLibrary::Load() {
  module = LoadLibraryA("msvfw32.dll");
  if (!module) return false;
  Open = reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(module, "DrawDibOpen")));
  Close = reinterpret_cast<CloseFn>(reinterpret_cast<void*>(GetProcAddress(module, "DrawDibClose")));
  Draw = reinterpret_cast<DrawFn>(reinterpret_cast<void*>(GetProcAddress(module, "DrawDibDraw")));
  // On false the module stays loaded until Free.
  return Open && Close && Draw;
}

void DrawDibLibrary::Free() {
  // Then every member is reset to null, so a second Free does nothing.
  if (module) FreeLibrary(module);
  *this = DrawDibLibrary();
}

size_t UncompressedFrameBytes(const BITMAPINFOHEADER& h) {
  LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // For example, 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12 bytes a row.
  return size_t((size_t(h.biWidth) * h.biBitCount + 31) / 32 * 4) * size_t(height);
}
