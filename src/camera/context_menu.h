// The camera window's context menu: "Take spindle position", "Set offset
// from crosshair", a separator, "Save picture...", "Copy picture". Built
// afresh each time it opens, in the current language; the item picked comes
// back to the camera window as WM_COMMAND with the item's id, as any other
// sender's command would.
#pragma once
#include <windows.h>

// WM_CONTEXTMENU of the camera window: a right click on its client area,
// the picture included (the capture window hands the click on), or the menu
// key / Shift+F10 (lParam -1: the menu opens at the picture's top-left
// corner). False for a click outside the client area (the caption keeps the
// system menu).
BOOL OnCameraContextMenu(HWND window, LPARAM lParam);
