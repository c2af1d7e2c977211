// "Move here": the point of the picture where the operator opened the
// camera window's menu with the mouse comes under the crosshair, moved by
// the picture's calibration, after a question that shows the target.
#pragma once
#include <windows.h>

#include "vision/picture_calibration.h"

// The stored calibration judged for the frames the camera delivers now.
CalibrationState PictureCalibrationNow();
// The picture's note: "calibrate again" while the stored calibration
// belongs to another video format, else none. After the opening, a new
// format, the display switched and a calibration stored.
void ShowCalibrationNote();

// The menu opens: the frame point under the pointer, or none (opened by the
// keyboard, or outside the picture). `shownWindow` is the window that shows
// the picture (the picture window while composed, else the capture window).
void NoteMenuPoint(HWND shownWindow, LPARAM screenPoint);
// Whether the menu offers the command now: a calibration valid for the
// frames of now, a point, the machine standing, no question open.
bool MoveHereOffered();
// Command 2621.
void OnMoveHere();
// The window's opening and ending forget the point.
void ForgetMenuPoint();
