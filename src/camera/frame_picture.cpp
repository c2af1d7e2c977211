// The picture is taken from the driver's own delivery of a frame: during
// one grab the capture window's frame callback receives the frame in the
// driver's video format (whatever its compression), and DrawDib turns it
// into pixels in memory. The callback is set only for that grab, so a
// window on which nobody takes a picture sends the driver nothing new, and
// the operator's clipboard is never touched.
#include "camera/frame_picture.h"

#include <vfw.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "camera/capture.h"
#include "overlay/composed_display.h"
#include "overlay/draw_dib.h"
#include "overlay/overlay.h"
#include "store/settings.h"

namespace {

// Larger sides are no camera's frame; the picture's bitmap would not fit
// the 32-bit sizes.
const LONG MaxPictureSide = 16384;

// The frame the callback received during the grab: the driver's bytes.
// Written and read only on the host's thread, which answers the grab.
std::vector<unsigned char> DeliveredFrame;
bool FrameDelivered = false;

LRESULT CALLBACK OnFrameDelivered(HWND, LPVIDEOHDR header) {
  if (!header || !header->lpData) return TRUE;
  DWORD used = DeliveredFrameBytes(*header);
  DeliveredFrame.assign(header->lpData, header->lpData + used);
  FrameDelivered = true;
  return TRUE;
}

// One grab with the frame callback set, taken off again at once.
bool GrabDeliveredFrame(HWND capture) {
  DeliveredFrame.clear();
  FrameDelivered = false;
  if (!SendMessageA(capture, WM_CAP_SET_CALLBACK_FRAME, 0, LPARAM(OnFrameDelivered))) return false;
  LRESULT grabbed = SendMessageA(capture, WM_CAP_GRAB_FRAME, 0, 0);
  SendMessageA(capture, WM_CAP_SET_CALLBACK_FRAME, 0, 0);
  return grabbed && FrameDelivered;
}

}  // namespace

FramePicture::~FramePicture() { Release(); }

void FramePicture::Release() {
  if (dc_) {
    SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  oldBitmap_ = nullptr;
  bits_ = nullptr;
  header_ = {};
}

bool FramePicture::Allocate(LONG width, LONG height) {
  Release();
  header_.biSize = sizeof header_;
  header_.biWidth = width;
  header_.biHeight = height;  // bottom row first
  header_.biPlanes = 1;
  header_.biBitCount = 24;
  header_.biCompression = BI_RGB;
  header_.biSizeImage = DWORD((width * 3 + 3) & ~3) * DWORD(height);
  BITMAPINFO info = {};
  info.bmiHeader = header_;
  dc_ = CreateCompatibleDC(nullptr);
  if (dc_) bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  if (!dc_ || !bitmap_ || !bits_) {
    Release();
    return false;
  }
  oldBitmap_ = SelectObject(dc_, bitmap_);
  return true;
}

PictureTaking FramePicture::Take() {
  Release();
  // The composed picture is what the window shows: it is taken as it stands,
  // magnified and with its overlay, and the frame callback stays its own.
  if (ComposedDisplayOn()) return TakeComposed();
  HWND capture = CaptureWindow;
  if (!capture || !IsWindow(capture)) return PictureTaking::NoFrame;
  std::vector<unsigned char> format = QueryVideoFormat(capture);
  if (format.empty()) return PictureTaking::NoFrame;
  BITMAPINFOHEADER* frameHeader = reinterpret_cast<BITMAPINFOHEADER*>(format.data());
  const LONG width = frameHeader->biWidth;
  const LONG height = frameHeader->biHeight < 0 ? -frameHeader->biHeight : frameHeader->biHeight;
  if (width <= 0 || height <= 0 || width > MaxPictureSide || height > MaxPictureSide) return PictureTaking::NoFrame;

  PictureTaking taken = GrabDeliveredFrame(capture) ? DrawFrame(frameHeader) : PictureTaking::NoFrame;
  std::vector<unsigned char>().swap(DeliveredFrame);  // its memory too

  // The grab replaced the window's picture: the overlay goes back over it,
  // and over the picture's copy of the frame with the same read-out
  // positions, asked before the painter's lock is taken.
  const bool readout = WebCamSettings.ShowCoords != 0;
  ReadoutPositions positions = {};
  if (readout) positions = ReadReadoutPositions();
  {
    OverlayCanvas canvas;
    if (IsWindow(canvas.target())) {
      const OverlayArea area = CurrentOverlayArea(canvas);
      if (HDC screen = canvas.dc()) DrawOverlayInto(canvas, screen, area, readout ? &positions : nullptr);
      if (taken == PictureTaking::Taken) DrawOverlayInto(canvas, dc_, area, readout ? &positions : nullptr);
    } else {
      taken = PictureTaking::NoFrame;  // the window went meanwhile
    }
  }
  GdiFlush();
  if (taken != PictureTaking::Taken) Release();
  return taken;
}

PictureTaking FramePicture::TakeComposed() {
  const size_t bytes = ComposedPictureBytes();
  if (!bytes) return PictureTaking::NoFrame;
  std::vector<unsigned char> copy(bytes);
  BITMAPINFOHEADER shown = {};
  if (!CopyComposedPictureWithOverlay(WebCamSettings.ShowCoords != 0, &shown, copy.data(), copy.size()))
    return PictureTaking::NoFrame;
  if (!Allocate(shown.biWidth, shown.biHeight)) return PictureTaking::NoMemory;
  GdiFlush();
  memcpy(bits_, copy.data(), header_.biSizeImage < bytes ? header_.biSizeImage : bytes);
  return PictureTaking::Taken;
}

// The delivered frame, in the driver's format, drawn into a new picture of
// the frame's size.
PictureTaking FramePicture::DrawFrame(BITMAPINFOHEADER* frameHeader) {
  const LONG width = frameHeader->biWidth;
  const LONG height = frameHeader->biHeight < 0 ? -frameHeader->biHeight : frameHeader->biHeight;
  // An uncompressed frame must hold every row it claims; a compressed one is
  // as long as the driver says.
  if (frameHeader->biCompression == BI_RGB || frameHeader->biCompression == BI_BITFIELDS) {
    const size_t size = UncompressedFrameBytes(*frameHeader);
    if (DeliveredFrame.size() < size) return PictureTaking::NotDrawn;
    if (frameHeader->biSizeImage == 0) frameHeader->biSizeImage = DWORD(size);
  } else {
    frameHeader->biSizeImage = DWORD(DeliveredFrame.size());
  }
  if (!Allocate(width, height)) return PictureTaking::NoMemory;
  DrawDibLibrary drawDib;
  if (!drawDib.Load()) {
    drawDib.Free();
    return PictureTaking::NotDrawn;
  }
  HDRAWDIB session = drawDib.Open();
  BOOL drawn = FALSE;
  if (session) {
    drawn = drawDib.Draw(session, dc_, 0, 0, width, height, frameHeader, DeliveredFrame.data(), 0, 0, width, height,
                         0);
    drawDib.Close(session);
  }
  drawDib.Free();
  if (!session) return PictureTaking::NoMemory;
  return drawn ? PictureTaking::Taken : PictureTaking::NotDrawn;
}

// Frames that came before the machine stood may still be in the driver's
// buffers; these are let go before the one measured.
static const int StaleFramesSkipped = 2;

bool TakeGreyFrame(std::vector<uint8_t>& grey, GreyImage* image) {
  HWND capture = CaptureWindow;
  if (!capture || !IsWindow(capture)) return false;
  bool taken = false;
  if (ComposedDisplayOn()) {
    const LONG before = ComposedFrameCount();
    for (int i = 0; i <= StaleFramesSkipped; ++i) SendMessageA(capture, WM_CAP_GRAB_FRAME, 0, 0);
    taken = ComposedFrameCount() - before > StaleFramesSkipped && CopyComposedFrameGrey(grey, image);
  } else {
    std::vector<unsigned char> format = QueryVideoFormat(capture);
    if (format.size() < sizeof(BITMAPINFOHEADER)) return false;
    const BITMAPINFOHEADER& h = *reinterpret_cast<const BITMAPINFOHEADER*>(format.data());
    if (h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 32)) return false;
    bool grabbed = true;
    for (int i = 0; i <= StaleFramesSkipped && grabbed; ++i) grabbed = GrabDeliveredFrame(capture);
    const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (grabbed && DeliveredFrame.size() >= UncompressedFrameBytes(h) && h.biWidth > 0 && height > 0 &&
        h.biWidth <= MaxPictureSide && height <= MaxPictureSide) {
      const size_t bytes = GreyBufferBytes(h.biWidth, height);
      grey.resize(bytes);
      const FrameBuffer frame = {DeliveredFrame.data(), h.biWidth, height, h.biBitCount, h.biHeight > 0, 0};
      taken = bytes && ConvertToGrey(frame, grey.data(), grey.size(), image);
    }
    std::vector<unsigned char>().swap(DeliveredFrame);
  }
  // The grabs replaced the window's picture: the overlay goes back over it.
  DrawOverlay(WebCamSettings.ShowCoords != 0);
  return taken;
}
