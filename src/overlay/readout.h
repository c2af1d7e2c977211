// The coordinate read-out: one line per chosen axis in the top-left corner
// of the picture, with the positions read from the host at drawing time, in
// the read-out font the painter owns.
#pragma once
#include <windows.h>

// Post-initialisation: the read-out font from the stored face name and
// height (width height / 2.5, weight 300, ANSI). Whether it could be made.
bool CreateOverlayFont();

// Reads the shown axes through the host's DRO callback, then draws their
// lines under the painter's lock, unless `retired` is set by then. Called by
// DrawOverlay before crosshair and circle.
void DrawCoordinateReadout(const volatile LONG* retired = nullptr);

// The settings dialog picked a new font: the old one is deleted once no pass
// is drawing with it.
void ReplaceOverlayFont(HFONT font);
