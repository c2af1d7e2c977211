// The coordinate read-out: one line per chosen axis in the top-left corner
// of the picture, with the positions read from the host at drawing time, in
// the read-out font the painter owns.
#pragma once
#include <windows.h>

// Post-initialisation: the read-out font from the stored face name and
// height (width height / 2.5, weight 300, ANSI). Whether it could be made.
bool CreateOverlayFont();

#include "overlay/painter.h"
#include "overlay/readout_text.h"

// The positions of the shown axes, asked from the host at drawing time.
struct ReadoutPositions {
  bool shown[ReadoutAxisCount];
  double values[ReadoutAxisCount];
};

// Reads the shown axes through the host's DRO callback. Never called under
// the painter's lock: the host's thread may be waiting for the lock
// meanwhile.
ReadoutPositions ReadReadoutPositions();

// The lines of the shown axes in the read-out font, into `dc`, whose origin
// is the capture window's client origin; under the lock `canvas` holds.
void DrawReadoutLines(const OverlayCanvas& canvas, HDC dc, const ReadoutPositions& positions);

// The settings dialog picked a new font: the old one is deleted once no pass
// is drawing with it.
void ReplaceOverlayFont(HFONT font);
