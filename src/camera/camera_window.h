// The camera window: a modeless dialog (template 962) with the picture on
// the left and the overlay, picture-size and offset-move controls on the
// right. One window at a time.
#pragma once
#include <windows.h>

// The capture child window that shows the picture, the device context the
// overlay draws into, and whether a driver is connected.
extern HWND CaptureWindow;
extern HDC OverlayDC;
extern volatile LONG DriverConnected;

INT_PTR CALLBACK CameraWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The labels of the current language.
void RelabelCameraWindow(HWND window);
// Keeps check box 565 visible below the picture.
void PlaceBrokenCheckBox();
// Saves the settings, releases the overlay's device context, disconnects
// the driver and destroys the capture window and the camera window.
void CloseCameraWindow();
