#include "overlay/composed_logic.h"

#include <cstring>

int EffectiveZoom(int32_t stored) { return stored == 2 || stored == 4 ? int(stored) : 1; }

bool ComposedPictureWanted(int32_t steady, int32_t storedZoom) { return steady != 0 || EffectiveZoom(storedZoom) > 1; }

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
    for (int32_t x = 0; x < width; ++x) out[x] = pixels[columns[x]];
    return;
  }
  if (columns) {
    for (int32_t x = 0; x < width; ++x) {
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
