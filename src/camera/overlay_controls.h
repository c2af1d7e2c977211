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
// EN_CHANGE from entry field 2356 or 2357.
void OnEntryFieldChange(HWND window, int id);
// WM_CHAR at the camera window: commits the focused entry field.
void OnEntryFieldCommit(HWND window);
// Check boxes 2380, 564 and 565.
void OnOverlayCheckBox(HWND window, int id);
// A click on swatch 2353 or 2355: the colour chooser for its group.
void OnSwatchClick(HWND window, int id);

// New pen and swatch brush in the group's colour, the swatch filled with it
// and the group's colour written to the registry.
void PaintCircleSwatch(HWND window);
void PaintCrosshairSwatch(HWND window);
// The swatch's background brush (WM_CTLCOLORSTATIC), or null for any other
// control.
HBRUSH SwatchBackground(HWND window, HWND control);
