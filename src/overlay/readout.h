// The coordinate read-out: one line per chosen axis in the top-left corner
// of the picture, with the positions read from the host at drawing time.
#pragma once
#include <windows.h>

// Reads the shown axes through the host's DRO callback, then draws their
// lines into OverlayDC with OverlayFont. Called by DrawOverlay on the refresh
// thread before crosshair and circle.
void DrawCoordinateReadout();

// The settings dialog picked a new font: the old one is deleted once no pass
// is drawing with it.
void ReplaceOverlayFont(HFONT font);
