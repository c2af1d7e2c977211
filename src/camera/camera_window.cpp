// PLACEHOLDER until the live picture lands.
#include "camera/camera_window.h"
HWND CaptureWindow = nullptr;
HDC OverlayDC = nullptr;
volatile LONG DriverConnected = 0;
INT_PTR CALLBACK CameraWindowProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
void CloseCameraWindow() {}
