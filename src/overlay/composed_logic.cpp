#include "overlay/composed_logic.h"

#include <cmath>
#include <cstring>

int EffectiveZoom(int32_t stored) { return stored == 2 || stored == 4 || stored == ZoomFit ? int(stored) : 1; }

bool ComposedPictureWanted(int32_t steady, int32_t storedZoom) { return steady != 0 || EffectiveZoom(storedZoom) != 1; }

int32_t ZoomedSource(int32_t at, int32_t centre, int zoom, int32_t size) {
  if (size <= 0) return 0;
  if (zoom < 1) zoom = 1;
  const int64_t offset = int64_t(at) - centre;
  // Rounded towards minus infinity, so that the pixels left of the centre
  // repeat as those right of it do.
  int64_t step = offset >= 0 ? offset / zoom : -((-offset + zoom - 1) / zoom);
  int64_t source = int64_t(centre) + step;
  if (source < 0) source = 0;
  if (source > size - 1) source = size - 1;
  return int32_t(source);
}

namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int32_t Clamp(int64_t v, int64_t lo, int64_t hi) { return int32_t(v < lo ? lo : v > hi ? hi : v); }

// A magnified (or 1x) axis: the crosshair stays where it is while the window
// holds the whole frame; in a smaller window it goes to the middle, as far as
// the frame's edges let it.
ViewAxis ZoomAxis(int zoom, int32_t frame, int32_t centre, int32_t window, int32_t client) {
  ViewAxis a = {centre, centre, zoom, 1, frame, false, 0};
  if (window < frame && client > 0) {
    const int64_t lo = int64_t(client) - int64_t(frame - centre) * zoom;
    const int64_t hi = int64_t(centre) * zoom;
    a.shownCentre = Clamp(client / 2, lo, hi);
  }
  return a;
}

// A fitted axis: frame pixel c's middle lies at offset + (c + 1/2) num / den.
ViewAxis FitAxis(int32_t frame, int32_t centre, int32_t client, int32_t num, int32_t den) {
  const int64_t fitted = int64_t(frame) * num / den;
  const int64_t offset = (int64_t(client) - fitted) / 2;
  const int64_t shown = offset + FloorDiv((2 * int64_t(centre) + 1) * num, 2 * int64_t(den));
  return {centre, int32_t(shown), num, den, frame, true, int32_t(offset)};
}

}  // namespace

PictureView MakePictureView(int zoom, int32_t frameWidth, int32_t frameHeight, int32_t centreX, int32_t centreY,
                            int32_t windowWidth, int32_t windowHeight, int32_t clientWidth, int32_t clientHeight) {
  PictureView v = {};
  if (frameWidth <= 0 || frameHeight <= 0) return v;
  if (clientWidth < 1) clientWidth = 1;
  if (clientHeight < 1) clientHeight = 1;
  if (zoom == ZoomFit) {
    // The smaller of the two scales, as a fraction, so that both axes agree.
    int32_t num = clientWidth, den = frameWidth;
    if (int64_t(clientHeight) * frameWidth < int64_t(clientWidth) * frameHeight) num = clientHeight, den = frameHeight;
    v.x = FitAxis(frameWidth, centreX, clientWidth, num, den);
    v.y = FitAxis(frameHeight, centreY, clientHeight, num, den);
    v.width = clientWidth;
    v.height = clientHeight;
    return v;
  }
  if (zoom < 1) zoom = 1;
  v.x = ZoomAxis(zoom, frameWidth, centreX, windowWidth, clientWidth);
  v.y = ZoomAxis(zoom, frameHeight, centreY, windowHeight, clientHeight);
  const bool whole = windowWidth >= frameWidth && windowHeight >= frameHeight;
  v.width = whole ? frameWidth : clientWidth;
  v.height = whole ? frameHeight : clientHeight;
  v.identity = zoom == 1 && v.x.shownCentre == v.x.frameCentre && v.y.shownCentre == v.y.frameCentre;
  return v;
}

int32_t ViewSource(const ViewAxis& a, int32_t at) {
  if (a.frameSize <= 0 || a.num <= 0 || a.den <= 0) return 0;
  if (a.fit) {
    // The frame pixel under the middle of shown pixel `at`.
    const int64_t source = FloorDiv((2 * (int64_t(at) - a.offset) + 1) * a.den, 2 * int64_t(a.num));
    return source < 0 || source >= a.frameSize ? -1 : int32_t(source);
  }
  // Magnified around the crosshair, which the view shows at shownCentre.
  return ZoomedSource(at + (a.frameCentre - a.shownCentre), a.frameCentre, a.num, a.frameSize);
}

double ShownToFrame(const ViewAxis& a, int32_t at) {
  if (a.num <= 0 || a.den <= 0) return 0.0;
  const double middle = double(at) + 0.5;
  if (a.fit) return (middle - a.offset) * a.den / a.num;
  return a.frameCentre + (middle - a.shownCentre) * a.den / a.num;
}

int32_t FrameToShown(const ViewAxis& a, double f) {
  if (a.num <= 0 || a.den <= 0) return 0;
  const double shown = a.fit ? a.offset + f * a.num / a.den : a.shownCentre + (f - a.frameCentre) * a.num / a.den;
  // Held far inside 32 bits: GDI takes the line to a point off the picture.
  const double held = shown < -1e6 ? -1e6 : shown > 1e6 ? 1e6 : shown;
  return int32_t(std::floor(held));
}

int FramePictureBits(uint32_t compression, int driverBits) {
  const uint32_t uncompressed = 0;  // BI_RGB
  return compression == uncompressed && driverBits == 24 ? 24 : 32;
}

bool FrameCopiedAsItIs(uint32_t compression, int driverBits) {
  const uint32_t uncompressed = 0;  // BI_RGB
  return compression == uncompressed && (driverBits == 24 || driverBits == 32);
}

void ComposeRow(const unsigned char* in, int frameBits, const int32_t* columns, uint32_t* out, int32_t width) {
  if (frameBits == 32) {
    if (!columns) {
      memcpy(out, in, size_t(width) * 4);
      return;
    }
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(in);
    for (int32_t x = 0; x < width; ++x) out[x] = columns[x] < 0 ? 0 : pixels[columns[x]];
    return;
  }
  if (columns) {
    for (int32_t x = 0; x < width; ++x) {
      if (columns[x] < 0) {
        out[x] = 0;
        continue;
      }
      const unsigned char* p = in + size_t(columns[x]) * 3;
      out[x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    return;
  }
  // Four pixels from three words at a time: the whole frame passes here on
  // every refresh.
  int32_t x = 0;
  for (; x + 4 <= width; x += 4, in += 12) {
    uint32_t a, b, c;
    memcpy(&a, in, 4);
    memcpy(&b, in + 4, 4);
    memcpy(&c, in + 8, 4);
    out[x] = a & 0xFFFFFF;
    out[x + 1] = (a >> 24) | (b & 0xFFFF) << 8;
    out[x + 2] = (b >> 16) | (c & 0xFF) << 16;
    out[x + 3] = c >> 8;
  }
  for (; x < width; ++x, in += 3) out[x] = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16;
}
