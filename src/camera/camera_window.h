// The camera window: a modeless dialog with the picture and its controls.
#pragma once
#include <windows.h>

extern HWND CaptureWindow;
extern HDC OverlayDC;
extern volatile LONG DriverConnected;

INT_PTR CALLBACK CameraWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CloseCameraWindow();
