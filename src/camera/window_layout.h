// The camera window around pictures of every size: the control column
// beside the picture rather than under it, the window as large as both
// need and never beyond the work area of its monitor where the picture can
// be made smaller (the composed picture).
#pragma once
#include <windows.h>

// At each opening, before anything is laid out: the column stands where the
// template puts it.
void ForgetWindowLayout();

// Lays the window out around the picture as it is now. With `sizePicture`
// (the opening, a new format, the display switched) the picture first takes
// the frame's size, and the composed picture (`pictureWindow`, or null when
// the capture window shows the frame) no more than lets the window fit the
// work area. Host's thread.
void LayOutAroundPicture(HWND cameraWindow, HWND pictureWindow, bool sizePicture);
