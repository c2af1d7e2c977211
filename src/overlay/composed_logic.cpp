#include "overlay/composed_logic.h"

int EffectiveZoom(int32_t stored) { return stored == 2 || stored == 4 ? int(stored) : 1; }

bool ComposedPictureWanted(int32_t steady, int32_t storedZoom) {
  return steady != 0 || EffectiveZoom(storedZoom) > 1;
}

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
