// The aiming overlay drawn over each frame, and the objects it draws with.
#pragma once
#include <windows.h>

extern HPEN CirclePen;
extern HPEN CrosshairPen;
extern HBRUSH CircleBrush;
extern HBRUSH CrosshairBrush;

// Serialises every use of OverlayDC and of the pens, brushes and font
// between the host's thread and the refresh thread: each overlay drawing,
// each pen, brush or font replacement and the release of OverlayDC. Never
// held across a SendMessage to a window of the host's thread, nor across a
// call into the host.
extern CRITICAL_SECTION OverlayLock;

// At each opening of the camera window: fresh pens and swatch brushes from
// the colour settings, and the rich-edit library the entry fields need.
void CreateOverlayObjects();

// Registers "RichEdit20A" for the entry fields of both dialogs; loaded at
// every opening of either and never unloaded. When it cannot be loaded, the
// error box, and false.
bool LoadRichEditLibrary();

// Crosshair and circle (and first, when asked, the coordinate read-out)
// straight into OverlayDC over whatever frame the capture window shows.
// Draws nothing once the capture window is gone.
void DrawOverlay(bool drawReadout);

// A colour group changed: its pen and swatch brush are replaced by ones in
// the new colour (circle group or crosshair group).
void ReplaceGroupPenAndBrush(bool circle, COLORREF colour);

// A new video format: the picture's rectangle (0, 0, width, height), which
// each pass reads to centre the overlay, is replaced under the lock.
void SetPictureRect(long width, long height);

// At closing: gives OverlayDC back to the capture window; afterwards no pass
// draws until the next opening sets it again.
void ReleaseOverlayDC();
