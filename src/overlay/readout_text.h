// Pure parts of the coordinate read-out: the font's width and the lines.
#pragma once
#include <cstdint>

// The read-out font is FontHeight high and FontHeight / 2.5 wide, the height
// taken unsigned and the width truncated (14 gives 5).
int32_t OverlayFontWidth(int32_t fontHeight);
