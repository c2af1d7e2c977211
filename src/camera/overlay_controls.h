// The overlay controls on the right of the camera window: circle size,
// crosshair angle, refresh period, the two colour groups and the overlay
// options.
#pragma once
#include <windows.h>

// The opening's initial state, in the opening's order: ranges and tick
// frequencies, read-outs, check boxes, positions.
void SetOverlayControlRanges(HWND window);
void WriteOverlayReadouts(HWND window);
void SetOverlayCheckBoxes(HWND window);
void SetOverlayControlPositions(HWND window);

// WM_VSCROLL from a trackbar or a colour bar.
void OnOverlayScroll(HWND window, WPARAM wParam, LPARAM lParam);
// EN_CHANGE from the circle-size or angle entry field.
void OnEntryFieldChange(HWND window, int id);
// WM_CHAR at the camera window: commits the focused entry field.
void OnEntryFieldCommit(HWND window);
// The check boxes "Show coordinates", "Crosshair changeable" and "Crosshair
// interrupted".
void OnOverlayCheckBox(HWND window, int id);
// A click on a colour swatch: the colour chooser for its group.
void OnSwatchClick(HWND window, int id);

// Both groups: new pens and swatch brushes in the groups' colours, the
// swatches filled with them and the colours written to the registry (the
// camera window's WM_PAINT).
void PaintSwatches(HWND window);
// The swatch's background brush (WM_CTLCOLORSTATIC), or null for any other
// control.
HBRUSH SwatchBackground(HWND window, HWND control);

// Keeps the "Crosshair interrupted" box visible below the picture, growing
// the window when the picture leaves no room under it.
void PlaceBrokenCheckBox(HWND window);
