// The settings dialog behind the host's configure command: the offsets of
// the offset move with their directions, its feed rate, the read-out's axes
// and font, the crosshair gap and four options. Modal, owned by the host's
// main window, run only while the camera window is closed.
#pragma once
#include <windows.h>

// Dialog template 963. Ends with 1 after a successful OK, 0 after Cancel;
// Escape and the caption's close button do not end it.
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
