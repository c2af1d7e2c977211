/*
 * Pure helpers of the camera window, sharing no state. Read-out texts are written with snprintf
 * into CameraTextSize buffers, which truncates overlong text. Window geometry is worked out in
 * plain integers: the stored preview rectangle, the check box below the picture and how much the
 * window must grow for it, the window laid out around a picture, the largest picture the work area
 * allows, and a window moved back inside the work area. A driver's reported video format size is
 * sorted into four cases.
 */
#include "camera/camera_logic.h"

#include <cstdio>

const char* const MakerWebAddress = "www.lumatek.de";

void FormatInteger(char (&text)[CameraTextSize], int32_t value) {
  snprintf(text, sizeof text, "%d", int(value));
}

void FormatAngleDegrees(char (&text)[CameraTextSize], double degrees) {
  snprintf(text, sizeof text, "%0.1f", degrees);
}

void FormatAngleTenths(char (&text)[CameraTextSize], int32_t tenths) {
  FormatAngleDegrees(text, tenths / 10.0);
}

void FormatRefreshPeriod(char (&text)[CameraTextSize], int32_t ticks) {
  // The multiply is done in long long so that a large tick count cannot overflow int32. For
  // example, 30 ticks give "3000".
  snprintf(text, sizeof text, "%lld", static_cast<long long>(ticks) * 100);
}

void FormatCameraWindowTitle(char (&text)[CameraTextSize], const char* product, const char* version,
                             const char* web) {
  snprintf(text, sizeof text, "%s %s  %s", product, version, web);
}

void RaiseSmallPreviewSize(int32_t& width, int32_t& height) {
  if (width == 0 || height == 0) return;
  // The unsigned compare makes negative sizes count as small too, so -5 becomes 50.
  if (uint32_t(width) < 20) width = 50;
  if (uint32_t(height) < 20) height = 50;
}

StoredRect ToStoredRect(const PixelRect& r) {
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

StoredRect PreviewRectInCameraWindow(const PixelRect& previewScreen, int32_t cameraLeft, int32_t cameraTop,
                                     int32_t frameWidth, int32_t captionHeight, bool noSystemMenuBar) {
  // Width and height come from the screen rectangle; left and top are then replaced. A preview at
  // screen x 120 in a camera window at 100 with a 4-pixel frame gives a left of 16.
  StoredRect r = ToStoredRect(previewScreen);
  r.left = previewScreen.left - cameraLeft - frameWidth;
  r.top = previewScreen.top - cameraTop - frameWidth;
  if (!noSystemMenuBar) r.top -= captionHeight;
  return r;
}

BrokenBoxPlace PlaceBrokenBox(const PixelRect& previewClient, int32_t clientHeight, int32_t windowHeight,
                              int32_t boxHeight) {
  BrokenBoxPlace place = {false, windowHeight, previewClient.left, previewClient.bottom + BrokenBoxGap};
  // With the picture's bottom at 480 and a box 20 tall, y is 482 and the needed height is 504. A
  // client 490 tall makes the window grow by 14.
  int32_t neededClientHeight = place.y + boxHeight + BrokenBoxGap;
  if (neededClientHeight > clientHeight) {
    place.growWindow = true;
    place.windowHeight = windowHeight + (neededClientHeight - clientHeight);
  }
  return place;
}

int32_t BrokenBoxTopInside(int32_t y, int32_t boxHeight, int32_t clientHeight) {
  const int32_t lowest = clientHeight - boxHeight - BrokenBoxGap;
  if (y <= lowest) return y;
  // A box taller than the client area is clamped to 0.
  return lowest > 0 ? lowest : 0;
}

WindowLayout LayOutCameraWindow(const PixelRect& picture, int32_t clientWidth, int32_t clientHeight,
                                const LayoutFrame& frame, int32_t workWidth) {
  WindowLayout layout = {0, false, clientWidth, clientHeight};
  const int32_t wider = picture.right - frame.areaRight;
  if (wider > 0) {
    const int32_t needed = frame.templateClientWidth + wider;
    const int32_t widest = workWidth - frame.nonClientWidth;
    layout.shift = wider;
    // With a template width of 800, areaRight 640 and the picture's right edge at 900, `wider` is
    // 260 and `needed` is 1060. With a work width of 1000 and a non-client width of 16, `widest`
    // is 984. That takes the last branch: width 984, shift 184, and the column over the picture.
    if (clientWidth >= needed) {
      // wide enough already
    } else if (needed <= widest) {
      layout.clientWidth = needed;
    } else {
      int32_t width = widest > frame.templateClientWidth ? widest : frame.templateClientWidth;
      if (width < clientWidth) width = clientWidth;
      layout.clientWidth = width;
      layout.shift = width - frame.templateClientWidth;
      layout.overPicture = true;
    }
  }
  const int32_t neededHeight = picture.bottom + frame.roomBelow;
  // The window grows only when the need exceeds both the template's height and its current height.
  if (neededHeight > frame.templateClientHeight && neededHeight > clientHeight) layout.clientHeight = neededHeight;
  return layout;
}

PictureSize PictureSizeForWorkArea(PictureSize frame, const LayoutFrame& layout, int32_t workWidth,
                                   int32_t workHeight) {
  const int32_t column = layout.templateClientWidth - layout.areaRight;
  int32_t width = workWidth - layout.nonClientWidth - column;
  int32_t height = workHeight - layout.nonClientHeight - layout.roomBelow;
  if (width > frame.width) width = frame.width;
  if (height > frame.height) height = frame.height;
  // The floor is applied after the clamp to the frame, so a frame smaller than 64 still gives 64.
  if (width < MinPictureSide) width = MinPictureSide;
  if (height < MinPictureSide) height = MinPictureSide;
  return {width, height};
}

PixelRect KeepInsideWorkArea(const PixelRect& window, const PixelRect& work) {
  const int32_t width = window.right - window.left, height = window.bottom - window.top;
  int32_t left = window.left, top = window.top;
  if (left + width > work.right) left = work.right - width;
  if (top + height > work.bottom) top = work.bottom - height;
  // The left and top edges are set last, so they win over the right and bottom edges when the
  // window is larger than the work area.
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  return {left, top, left + width, top + height};
}

VideoFormatSize JudgeVideoFormatSize(int64_t reported) {
  if (reported == 0) return VideoFormatSize::Missing;
  // A negative size falls here too, since it is below 40.
  if (reported < VideoFormatHeaderBytes) return VideoFormatSize::TooShort;
  if (reported > MaxVideoFormatBytes) return VideoFormatSize::TooLarge;
  return VideoFormatSize::Readable;
}
