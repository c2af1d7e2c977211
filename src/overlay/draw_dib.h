// DrawDib of msvfw32.dll, which draws a frame of any format the system has a
// decompressor for, as the capture window's own display does. Loaded only
// while it is needed (a picture being taken, the composed picture on): a
// library loaded with webcam.dll would be loaded and let go with every load
// of the plug-in, and Wine's leaves handles behind each time.
#pragma once
#include <windows.h>
#include <vfw.h>

#include <cstddef>

struct DrawDibLibrary {
  typedef HDRAWDIB(VFWAPI* OpenFn)();
  typedef BOOL(VFWAPI* CloseFn)(HDRAWDIB);
  typedef BOOL(VFWAPI* DrawFn)(HDRAWDIB, HDC, int, int, int, int, LPBITMAPINFOHEADER, LPVOID, int, int, int, int,
                               UINT);
  HMODULE module = nullptr;
  OpenFn Open = nullptr;
  CloseFn Close = nullptr;
  DrawFn Draw = nullptr;

  // Whether the library and its three functions are there.
  bool Load();
  // Lets the library go (sessions opened with it must be closed first).
  void Free();
};

// Bytes an uncompressed frame of this header needs (rows padded to four
// bytes, either row order).
size_t UncompressedFrameBytes(const BITMAPINFOHEADER& h);
