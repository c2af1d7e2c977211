// The aiming overlay drawn over each frame, and the objects it draws with.
#pragma once
#include <windows.h>

extern HPEN CirclePen;
extern HPEN CrosshairPen;
extern HBRUSH CircleBrush;
extern HBRUSH CrosshairBrush;

// Serialises every use of OverlayDC and of the pens, brushes and font
// between the host's thread and the refresh thread. Never held across a
// SendMessage to a window of the host's thread.
extern CRITICAL_SECTION OverlayLock;

void CreateOverlayObjects();
void DrawOverlay(bool drawReadout);
