// The capture driver behind the camera window's picture: the capture window,
// the driver connection, the video format and the driver's two dialogs.
#pragma once
#include <windows.h>
#include <vfw.h>

// Filled once per opening; only fHasDlgVideoFormat is used (button 595).
extern CAPDRIVERCAPS DriverCaps;
// While 0 the reports of failed capture requests are not shown. Every
// opening clears it; only command 2392 sets it.
extern int ReportCaptureErrors;

// The capture set-up of the opening: creates the capture window inside the
// camera window, connects the drivers, sizes the picture from the video
// format and grabs the first frame. Returns false when the opening has ended
// (no driver, no camera): both windows are then destroyed.
bool SetUpCapture(HWND cameraWindow);

// Button 595: the driver's video format dialog, then the new picture size.
void OnVideoFormatButton(HWND cameraWindow);
// Button 2359: the driver's video source dialog, then the new picture size;
// with no format left the camera window ends.
void OnVideoSourceButton(HWND cameraWindow);

// Releases the overlay's device context and destroys the capture window and
// then the camera window: the end of a failed opening or source change.
void EndCameraWindow(HWND cameraWindow);
// Destroys the capture window, if any, and forgets its handle.
void DestroyCaptureWindow();
