// PNG encoding through the system's image library, GDI+ (gdiplus.dll,
// present from Windows XP on). The library is loaded only when a picture is
// encoded, and let go again afterwards, so that the plug-in loads and runs
// where it is missing.
#pragma once
#include <windows.h>

#include <vector>

enum class PngEncoding {
  Encoded,
  LibraryMissing,  // gdiplus.dll or one of its functions could not be found
  Failed,          // the library is there but did not encode the picture
};

// The picture (24 bits per pixel, BI_RGB, bottom row first, rows padded to
// four bytes) as the bytes of a PNG file.
PngEncoding EncodePng(const BITMAPINFOHEADER& header, const void* bits, std::vector<unsigned char>* png);
