#include "overlay/readout_text.h"

int32_t OverlayFontWidth(int32_t fontHeight) {
  double width = double(uint32_t(fontHeight)) / 2.5;
  return int32_t(uint32_t(width));
}
