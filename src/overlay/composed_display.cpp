#include "overlay/composed_display.h"

#include <vfw.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "overlay/composed_logic.h"
#include "overlay/draw_dib.h"
#include "overlay/painter.h"
#include "store/settings.h"

namespace {

// Larger sides are no camera's frame.
const LONG MaxSide = 16384;

// An off-screen picture, bottom row first, in a memory context: the frame
// picture in the driver's own 24 bits where it can be, so that a frame is
// copied into it as it is; the shown picture in 32, the screen's own depth,
// so that the blit into the window only copies.
struct Picture {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  unsigned char* bits = nullptr;
  LONG width = 0, height = 0;
  int bitsPerPixel = 0;
  size_t stride = 0;

  bool Make(LONG w, LONG h, int bitCount) {
    Free();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bitCount);
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    dc = CreateCompatibleDC(nullptr);
    if (dc) bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (!dc || !bitmap || !memory) {
      Free();
      return false;
    }
    old = SelectObject(dc, bitmap);
    bits = static_cast<unsigned char*>(memory);
    width = w;
    height = h;
    bitsPerPixel = bitCount;
    stride = (size_t(w) * size_t(bitCount) + 31) / 32 * 4;
    return true;
  }
  void Free() {
    if (dc) {
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
    *this = Picture();
  }
  // Image row y (top row 0) in memory.
  unsigned char* Row(LONG y) const { return bits + size_t(height - 1 - y) * stride; }
};

// DrawDib and its session, while the composed picture is on.
struct DrawDib {
  DrawDibLibrary library;
  HDRAWDIB session = nullptr;

  bool Load() {
    if (library.Load()) session = library.Open();
    return session != nullptr;
  }
  void Free() {
    if (session) library.Close(session);
    library.Free();
    session = nullptr;
  }
};

// All of it under the painter's lock.
struct Composition {
  bool on = false;
  HWND window = nullptr;
  HDC windowDc = nullptr;
  std::vector<unsigned char> format;  // the driver's header and what follows
  Picture frame;                      // the last frame as delivered
  Picture shown;                      // frame, magnified, with the overlay
  DrawDib drawDib;
  int zoom = 1;
  bool hasFrame = false;
  bool composed = false;
  RECT composedPart = {};  // of the shown picture: the part the last pass composed
  int missed = 0;
  std::vector<int32_t> columns;  // frame column of each shown column
} state;

volatile LONG frameCount = 0;

void StopLocked() {
  if (state.windowDc) ReleaseDC(state.window, state.windowDc);
  state.frame.Free();
  state.shown.Free();
  state.drawDib.Free();
  std::vector<unsigned char>().swap(state.format);
  std::vector<int32_t>().swap(state.columns);
  state = Composition();
}

const BITMAPINFOHEADER& FrameHeader() { return *reinterpret_cast<const BITMAPINFOHEADER*>(state.format.data()); }

// The part of the picture the window shows: its visible area (the camera
// window's client area cuts a large frame, the screen and other windows may
// too), or the whole picture when the system cannot say.
RECT VisiblePart() {
  const RECT whole = {0, 0, state.shown.width, state.shown.height};
  RECT clip = {}, part = {};
  const int kind = state.windowDc ? GetClipBox(state.windowDc, &clip) : ERROR;
  if (kind == ERROR) return whole;
  if (kind == NULLREGION || !IntersectRect(&part, &clip, &whole)) SetRectEmpty(&part);
  return part;
}

// The view of the frame the picture window shows now: its size and the
// crosshair's place decide it.
PictureView CurrentView(const OverlayArea& area) {
  RECT outer = {}, client = {};
  if (state.window) {
    GetWindowRect(state.window, &outer);
    GetClientRect(state.window, &client);
  }
  return MakePictureView(state.zoom, state.frame.width, state.frame.height, area.width / 2, area.height / 2,
                         outer.right - outer.left, outer.bottom - outer.top, client.right, client.bottom);
}

// The shown picture at the view's size; a new size starts it afresh.
bool FitShownPicture(const PictureView& view) {
  if (state.shown.dc && state.shown.width == view.width && state.shown.height == view.height) return true;
  state.composed = false;
  SetRectEmpty(&state.composedPart);
  return view.width > 0 && view.height > 0 && state.shown.Make(view.width, view.height, 32);
}

// The frame into `part` of the shown picture, as the view shows it. Repeated
// rows of a magnification are copied whole.
void Compose(const PictureView& view, const RECT& part) {
  const Picture& from = state.frame;
  const Picture& to = state.shown;
  const LONG width = part.right - part.left;
  if (width <= 0 || part.bottom <= part.top) return;
  const int32_t* columns = nullptr;
  if (!view.identity) {
    state.columns.resize(size_t(to.width));
    for (LONG x = part.left; x < part.right; ++x) state.columns[size_t(x)] = ViewSource(view.x, x);
    columns = state.columns.data() + part.left;
  }
  const size_t fromOffset = columns ? 0 : size_t(part.left) * size_t(from.bitsPerPixel / 8);
  LONG lastSource = -2;
  const uint32_t* lastRow = nullptr;
  for (LONG y = part.top; y < part.bottom; ++y) {
    const LONG sy = view.identity ? y : ViewSource(view.y, y);
    uint32_t* out = reinterpret_cast<uint32_t*>(to.Row(y)) + part.left;
    if (sy == lastSource && lastRow)
      memcpy(out, lastRow, size_t(width) * 4);
    else if (sy < 0)
      memset(out, 0, size_t(width) * 4);
    else
      ComposeRow(from.Row(sy) + fromOffset, from.bitsPerPixel, columns, out, width);
    lastSource = sy;
    lastRow = out;
  }
}

// Frame and overlay into `part` of the shown picture; the crosshair and the
// circle are drawn where the view shows the crosshair's frame pixel.
void ComposePart(const PictureView& view, const RECT& part, OverlayPainter paint, const void* context) {
  Compose(view, part);
  const POINT shift = {view.x.shownCentre - view.x.frameCentre, view.y.shownCentre - view.y.frameCentre};
  paint(state.shown.dc, shift, context);
  GdiFlush();
  state.composedPart = part;
  state.composed = true;
}

// The picture at the client origin, black right of and below it, as the
// capture window shows a frame.
void Show(HDC dc) {
  const Picture& p = state.shown;
  const RECT& part = state.composedPart;
  BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, p.dc, part.left, part.top, SRCCOPY);
  RECT client;
  GetClientRect(state.window, &client);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (client.right > p.width) {
    RECT right = {p.width, 0, client.right, client.bottom};
    FillRect(dc, &right, black);
  }
  if (client.bottom > p.height) {
    RECT below = {0, p.height, p.width < client.right ? p.width : client.right, client.bottom};
    FillRect(dc, &below, black);
  }
}

}  // namespace

ComposedStart StartComposedDisplay(HWND pictureWindow, const void* format, size_t formatSize, int zoom) {
  OverlayCanvas canvas;
  StopLocked();
  if (formatSize < sizeof(BITMAPINFOHEADER)) return ComposedStart::NoMemory;
  state.format.assign(static_cast<const unsigned char*>(format),
                      static_cast<const unsigned char*>(format) + formatSize);
  const BITMAPINFOHEADER& h = FrameHeader();
  const LONG width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide ||
      !state.frame.Make(width, height, FramePictureBits(h.biCompression, h.biBitCount)) ||
      !state.shown.Make(width, height, 32)) {  // the view may size it anew at the first pass
    StopLocked();
    return ComposedStart::NoMemory;
  }
  if (!state.drawDib.Load()) {
    StopLocked();
    return ComposedStart::NoDrawDib;
  }
  state.window = pictureWindow;
  state.windowDc = GetDC(pictureWindow);
  state.zoom = zoom;
  state.on = true;
  return ComposedStart::Started;
}

void StopComposedDisplay() {
  OverlayCanvas canvas;
  StopLocked();
}

bool ComposedDisplayOn() {
  OverlayCanvas canvas;
  return state.on;
}

void SetComposedZoom(int zoom) {
  OverlayCanvas canvas;
  state.zoom = zoom;
}

// A frame already in the frame picture's own layout (uncompressed 24 or 32
// bits, bottom row first, of the same size) is copied as it is: DrawDib would
// only copy it too, twice (into a buffer of its own, then into ours).
static bool CopyPlainFrame(const BITMAPINFOHEADER& h, const void* data) {
  const Picture& f = state.frame;
  if (!FrameCopiedAsItIs(h.biCompression, h.biBitCount) || h.biBitCount != f.bitsPerPixel || h.biWidth != f.width ||
      h.biHeight != f.height)
    return false;
  memcpy(f.bits, data, f.stride * size_t(f.height));
  return true;
}

FrameDrawing DrawDeliveredFrame(const void* data, size_t bytes) {
  OverlayCanvas canvas;
  if (!state.on) return FrameDrawing::Ignored;
  BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(state.format.data());
  // An uncompressed frame must hold every row it claims; a compressed one is
  // as long as the driver says.
  if (h->biCompression == BI_RGB || h->biCompression == BI_BITFIELDS) {
    const size_t size = UncompressedFrameBytes(*h);
    if (bytes < size) return FrameDrawing::NotDrawn;
    if (h->biSizeImage == 0) h->biSizeImage = DWORD(size);
  } else {
    h->biSizeImage = DWORD(bytes);
  }
  const Picture& f = state.frame;
  if (!CopyPlainFrame(*h, data)) {
    if (!state.drawDib.library.Draw(state.drawDib.session, f.dc, 0, 0, f.width, f.height, h, const_cast<void*>(data), 0,
                                    0, f.width, f.height, 0))
      return FrameDrawing::NotDrawn;
    GdiFlush();
  }
  state.hasFrame = true;
  state.missed = 0;
  InterlockedIncrement(&frameCount);
  return FrameDrawing::Drawn;
}

LONG ComposedFrameCount() { return frameCount; }

bool NoteComposedGrab(LONG countBefore) {
  OverlayCanvas canvas;
  if (!state.on) return false;
  if (frameCount != countBefore) return false;
  return ++state.missed >= MissedFramesAllowed;
}

void ComposeAndShow(const OverlayArea& area, OverlayPainter paint, const void* context) {
  if (!state.on || !state.hasFrame) return;
  const PictureView view = CurrentView(area);
  if (!FitShownPicture(view)) return;
  ComposePart(view, VisiblePart(), paint, context);
  if (state.windowDc) Show(state.windowDc);
}

bool ComposedFramePoint(const OverlayArea& area, POINT at, double* fx, double* fy) {
  if (!state.on || !state.frame.dc) return false;
  const PictureView view = CurrentView(area);
  *fx = ShownToFrame(view.x, at.x);
  *fy = ShownToFrame(view.y, at.y);
  return true;
}

bool ComposedShownPoint(const OverlayArea& area, double fx, double fy, POINT* at) {
  if (!state.on || !state.frame.dc) return false;
  const PictureView view = CurrentView(area);
  at->x = FrameToShown(view.x, fx);
  at->y = FrameToShown(view.y, fy);
  return true;
}

bool PaintComposedDisplay(HDC dc, const RECT& update) {
  OverlayCanvas canvas;
  if (!state.on || !state.composed) return true;
  RECT outside;
  if (SubtractRect(&outside, &update, &state.composedPart) && !IsRectEmpty(&outside)) return false;
  Show(dc);
  return true;
}

// The copies are 24 bits, bottom row first, rows padded to four bytes.
static size_t CopyStride(LONG width) { return (size_t(width) * 3 + 3) & ~size_t(3); }

size_t ComposedPictureBytes() {
  OverlayCanvas canvas;
  return state.on && state.composed ? CopyStride(state.shown.width) * size_t(state.shown.height) : 0;
}

bool CopyComposedPicture(BITMAPINFOHEADER* header, void* bits, size_t bytes, const OverlayArea& area,
                         OverlayPainter paint, const void* context) {
  if (!state.on || !state.composed) return false;
  const PictureView view = CurrentView(area);
  if (!FitShownPicture(view)) return false;
  const RECT whole = {0, 0, state.shown.width, state.shown.height};
  if (!EqualRect(&state.composedPart, &whole)) {
    ComposePart(view, whole, paint, context);
    if (state.windowDc) Show(state.windowDc);
  }
  const size_t stride = CopyStride(state.shown.width);
  const size_t size = stride * size_t(state.shown.height);
  if (bytes < size) return false;
  GdiFlush();
  unsigned char* out = static_cast<unsigned char*>(bits);
  for (LONG row = 0; row < state.shown.height; ++row) {
    const unsigned char* in = state.shown.bits + size_t(row) * state.shown.stride;
    unsigned char* line = out + size_t(row) * stride;
    memset(line, 0, stride);
    for (LONG x = 0; x < state.shown.width; ++x) memcpy(line + 3 * x, in + 4 * x, 3);
  }
  *header = {};
  header->biSize = sizeof *header;
  header->biWidth = state.shown.width;
  header->biHeight = state.shown.height;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  header->biSizeImage = DWORD(size);
  return true;
}

bool CopyComposedFrameGrey(std::vector<uint8_t>& grey, GreyImage* image) {
  OverlayCanvas canvas;
  const Picture& f = state.frame;
  if (!state.on || !state.hasFrame || !f.bits) return false;
  const size_t bytes = GreyBufferBytes(f.width, f.height);
  if (!bytes) return false;
  grey.resize(bytes);
  GdiFlush();
  const FrameBuffer frame = {f.bits, f.width, f.height, f.bitsPerPixel, true, int32_t(f.stride)};
  return ConvertToGrey(frame, grey.data(), grey.size(), image);
}
