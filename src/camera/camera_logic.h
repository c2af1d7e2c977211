// Pure parts of the camera window: its read-out texts, the window title, the
// preview size rule, the geometry of the closing store and of the
// "crosshair interrupted" check box, and the bound on a video format's size.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t CameraTextSize = 128;

// "%d": picture width and height, circle size.
void FormatInteger(char (&text)[CameraTextSize], int32_t value);
// "%0.1f" of the angle in degrees (the angle's entry field).
void FormatAngleDegrees(char (&text)[CameraTextSize], double degrees);
// "%0.1f" of an angle held in tenths of a degree (1800 shows 180.0).
void FormatAngleTenths(char (&text)[CameraTextSize], int32_t tenths);
// "%d" of ticks x 100: the refresh period in milliseconds beside "ms".
void FormatRefreshPeriod(char (&text)[CameraTextSize], int32_t ticks);
// "%s %s  %s": product name, version and the maker's web address.
void FormatCameraWindowTitle(char (&text)[CameraTextSize], const char* product, const char* version,
                             const char* web);

// The maker's web address in the camera window's title.
extern const char* const MakerWebAddress;

// The stored preview size: when width and height are both non-zero, either
// one below 20 (compared unsigned) becomes 50.
void RaiseSmallPreviewSize(int32_t& width, int32_t& height);

struct PixelRect {
  int32_t left, top, right, bottom;
};

struct StoredRect {
  int32_t left, top, width, height;
};

// A window rectangle as stored: left, top, width, height.
StoredRect ToStoredRect(const PixelRect& r);

// The preview's rectangle as stored when the camera window closes: relative
// to the camera window's client origin, reckoned from the camera window's
// screen corner, its frame width and, with the caption bar shown, the
// caption height.
StoredRect PreviewRectInCameraWindow(const PixelRect& previewScreen, int32_t cameraLeft, int32_t cameraTop,
                                     int32_t frameWidth, int32_t captionHeight, bool noSystemMenuBar);

// Where the "Crosshair interrupted" box goes, below the picture at its left edge, in the
// camera window's client coordinates, and how tall the camera window must be
// for it. previewClient: the preview's window rectangle in client
// coordinates; clientHeight and windowHeight: the camera window's now.
struct BrokenBoxPlace {
  bool growWindow;       // the camera window is too short
  int32_t windowHeight;  // its new height when growWindow
  int32_t x, y;          // the check box's top-left corner
};
constexpr int32_t BrokenBoxGap = 2;  // pixels between picture, box and edge
BrokenBoxPlace PlaceBrokenBox(const PixelRect& previewClient, int32_t clientHeight, int32_t windowHeight,
                              int32_t boxHeight);
// The box's top where the window could not grow enough (a picture as tall
// as the screen): inside the client area, over the picture's bottom.
int32_t BrokenBoxTopInside(int32_t y, int32_t boxHeight, int32_t clientHeight);

// The camera window around a picture of any size. The template leaves the
// client area left of `areaRight` to the picture and the control column
// right of it. A picture wider than that moves the column right by as much
// (`shift`) and widens the window to hold both, up to the work area's width:
// there the column stands at the window's right edge, over the picture's
// right part. A picture taller than the template leaves room for makes the
// window taller, with `roomBelow` pixels under the picture for the
// "Crosshair interrupted" box. A picture that fits changes nothing.
struct WindowLayout {
  int32_t shift;
  bool overPicture;
  int32_t clientWidth, clientHeight;
};
struct LayoutFrame {
  int32_t areaRight;                                  // the template's picture area
  int32_t templateClientWidth, templateClientHeight;  // the template's client size
  int32_t nonClientWidth, nonClientHeight;            // window minus client
  int32_t roomBelow;
};
WindowLayout LayOutCameraWindow(const PixelRect& picture, int32_t clientWidth, int32_t clientHeight,
                                const LayoutFrame& frame, int32_t workWidth);

// The largest picture (at most the frame's size) with which the camera
// window, column beside it, fits the work area. Never below MinPictureSide.
constexpr int32_t MinPictureSide = 64;
struct PictureSize {
  int32_t width, height;
};
PictureSize PictureSizeForWorkArea(PictureSize frame, const LayoutFrame& layout, int32_t workWidth, int32_t workHeight);

// A window moved only as far as needed to lie inside the work area (its left
// and top edges inside where it is larger).
PixelRect KeepInsideWorkArea(const PixelRect& window, const PixelRect& work);

// What the size a driver reports for its video format (WM_CAP_GET_VIDEOFORMAT
// without a buffer) allows. A real format is a BITMAPINFOHEADER (40 bytes)
// and what follows it: at most 256 colour-table entries of 4 bytes, three
// colour masks, or a codec's few bytes of its own; 1,064 bytes at most for
// the formats we know. 16 KiB leaves a codec more than ten times that. A
// size beyond it is a driver error, never a buffer to allocate: a driver
// that reports 2 GB would otherwise end the host's process.
constexpr int64_t VideoFormatHeaderBytes = 40;
constexpr int64_t MaxVideoFormatBytes = 16 * 1024;

enum class VideoFormatSize {
  Missing,   // 0: the driver has no format (at the opening: no camera)
  TooShort,  // below the header (negative included): no header to read
  Readable,  // a buffer of this size is allocated and the format read into it
  TooLarge,  // above MaxVideoFormatBytes: the driver's error
};
VideoFormatSize JudgeVideoFormatSize(int64_t reported);
