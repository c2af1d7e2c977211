// The capture driver behind the camera window's picture: the capture window,
// the driver connection, the video format and the driver's two dialogs.
#pragma once
#include <windows.h>
#include <vfw.h>

#include <vector>

// The capture child window that shows the picture (null between openings),
// and whether a driver is connected to it. Written by the camera window's
// opening and closing and by the refresh thread's last pass.
extern const HWND& CaptureWindow;
extern volatile LONG DriverConnected;

// Filled once per opening; only fHasDlgVideoFormat is used (the format
// button is inert without the driver's format dialog).
extern CAPDRIVERCAPS DriverCaps;
// While 0 the reports of failed capture requests are not shown. Every
// opening clears it; only the hidden report command sets it.
extern int ReportCaptureErrors;

// The capture set-up of the opening: creates the capture window inside the
// camera window (and hands it to the overlay painter), connects the drivers,
// sizes the picture from the video format and grabs the first frame. False
// when there is no driver or no camera (the box has been shown): the
// opening must end.
bool SetUpCapture(HWND cameraWindow);

// The format button: the driver's video format dialog, then the new picture
// size. No format, or a size no format has, is reported (while reports are
// on) and the picture stays as it was.
void OnVideoFormatButton(HWND cameraWindow);
// The source button ("Settings"): the driver's video source dialog, then
// the new picture size. False when the camera has no format left (the box
// has been shown): the camera window must end.
bool OnVideoSourceButton(HWND cameraWindow);

// Destroys the capture window, if any, and forgets its handle. The painter
// must have let go of it first (DetachOverlayTarget): a handle of a
// destroyed window may come back for another window, and no pass may draw
// into that one.
void DestroyCaptureWindow();
// Forgets the capture window of an earlier opening, which is gone.
void ForgetCaptureWindow();
// A new session in a library that stayed loaded: no capture window, no
// driver, the report flag as at load.
void ResetCaptureState();

// The video format as the driver reports it: a BITMAPINFOHEADER followed by
// whatever the format carries (colour table, codec data). Empty when there
// is none, or when the driver reports a size no format has
// (JudgeVideoFormatSize): nothing of that size is allocated. Asked quietly:
// the caller says what a missing format means.
std::vector<unsigned char> QueryVideoFormat(HWND capture);

// The bytes of a frame handed to a frame callback: the count used, never
// more than the buffer holds.
DWORD DeliveredFrameBytes(const VIDEOHDR& header);
