// "Measure": two left clicks on the picture set the points A and B, and the
// picture shows the line between them with its length on the machine and
// its angle against the machine's X axis, through the picture's calibration.
#pragma once
#include <windows.h>

// Whether the menu offers the command: a calibration valid for the frames
// of now (or measuring is on, so that it can be ended).
bool MeasureOffered();
// Whether measuring is on (the menu's check mark).
bool MeasureOn();
// Command 2622: on, or off again.
void OnMeasureCommand();
// WM_PARENTNOTIFY of the camera window: a left click on the picture (the
// capture window or the composed picture's window) while measuring sets
// the next point. Whether the click was taken.
bool OnMeasureParentNotify(HWND cameraWindow, WPARAM wParam, LPARAM lParam);
// Measuring ends: the marks go, the keyboard hook goes (the command again,
// Escape, the window's ending).
void EndMeasuring();
