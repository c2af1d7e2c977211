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
  snprintf(text, sizeof text, "%lld", static_cast<long long>(ticks) * 100);
}

void FormatCameraWindowTitle(char (&text)[CameraTextSize], const char* product, const char* version,
                             const char* web) {
  snprintf(text, sizeof text, "%s %s  %s", product, version, web);
}

void RaiseSmallPreviewSize(int32_t& width, int32_t& height) {
  if (width == 0 || height == 0) return;
  if (uint32_t(width) < 20) width = 50;
  if (uint32_t(height) < 20) height = 50;
}

StoredRect ToStoredRect(const PixelRect& r) {
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

StoredRect PreviewRectInCameraWindow(const PixelRect& previewScreen, int32_t cameraLeft, int32_t cameraTop,
                                     int32_t frameWidth, int32_t captionHeight, bool noSystemMenuBar) {
  StoredRect r = ToStoredRect(previewScreen);
  r.left = previewScreen.left - cameraLeft - frameWidth;
  r.top = previewScreen.top - cameraTop - frameWidth;
  if (!noSystemMenuBar) r.top -= captionHeight;
  return r;
}

BrokenBoxPlace PlaceBrokenBox(const PixelRect& previewClient, int32_t clientHeight, int32_t windowHeight,
                              int32_t boxHeight) {
  BrokenBoxPlace place = {false, windowHeight, previewClient.left, previewClient.bottom + BrokenBoxGap};
  int32_t neededClientHeight = place.y + boxHeight + BrokenBoxGap;
  if (neededClientHeight > clientHeight) {
    place.growWindow = true;
    place.windowHeight = windowHeight + (neededClientHeight - clientHeight);
  }
  return place;
}

VideoFormatSize JudgeVideoFormatSize(int64_t reported) {
  if (reported == 0) return VideoFormatSize::Missing;
  if (reported < VideoFormatHeaderBytes) return VideoFormatSize::TooShort;
  if (reported > MaxVideoFormatBytes) return VideoFormatSize::TooLarge;
  return VideoFormatSize::Readable;
}
