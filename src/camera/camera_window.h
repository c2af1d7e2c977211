// The camera window: a modeless dialog (template 962) owned by the host's
// main window, with the picture on the left and the overlay, picture-size
// and offset-move controls on the right. One window at a time. Everything
// here runs on the host's thread; the refresh thread and the update tick
// only read CameraWindowOpen.
#pragma once
#include <windows.h>

// The camera window of the last opening (its handle stays after closing).
extern const HWND& CameraWindow;
// 1 from the end of the window's initialisation until it is destroyed, by
// its closing or by anyone else (its owner, the host's main window, takes it
// along).
extern volatile const LONG& CameraWindowOpen;

// Post-initialisation: the caption height and frame width the window's
// stored placement is measured with.
void ReadWindowFrameMetrics();

// The host's menu command: creates the window from the plug-in's resources,
// owned by the host's main window, and gives it a caption bar unless "No
// system menu bar" is on. False when the opening failed (the window is then
// gone already).
bool OpenCameraWindow(HINSTANCE resources, HWND owner);
bool CameraWindowExists();
// StopPlug, and a new session in a library that stayed loaded: a window
// still open goes (as when its owner destroys it: nothing saved), and the
// window state is as at load.
void EndCameraSession();

// The style word kept for the camera window. Its frame bit (WS_DLGFRAME,
// the caption bar with the system menu) is set when "No system menu bar" is
// off; the settings dialog sets it and applies it to the window, if there
// is one.
bool CameraWindowHasFrame();
void SetCameraWindowFrame(bool frame);
// Writes the style word to the window (when asked) and redraws its frame.
void ApplyCameraWindowStyle(bool writeStyle);

INT_PTR CALLBACK CameraWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
