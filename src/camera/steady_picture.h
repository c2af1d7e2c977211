// The camera window's composed picture ("Steady picture" and "Picture
// zoom"): the picture window that stands at the capture window's place
// while it is on, the frame callback that hands each grabbed frame over,
// the commands that switch it, and the way back to the capture window's
// own display when the driver's frames cannot be composed.
#pragma once
#include <windows.h>

// Posted to the camera window by the frame callback and the refresh thread:
// wParam SteadyFirstFrame once the first frame is composed, or the
// SteadyFailure that makes the composed picture give up.
#define WM_STEADY_PICTURE (WM_APP + 0x60)

enum SteadyFailure : WPARAM { SteadyFrameNotDrawn = 1, SteadyNoFrames = 2, SteadyNoMemory = 3 };
constexpr WPARAM SteadyFirstFrame = 100;
// The picture window changed its size (the operator dragged its edge): the
// camera window lays itself out around it.
constexpr WPARAM SteadyPictureSized = 101;

// Shows the composed picture or the capture window's display, whichever the
// settings ask for now; at once, without closing the window. Host's thread.
void ApplyPictureDisplay(HWND cameraWindow);
// Before the format and source buttons, whose dialogs may change the video
// format (and which place and show the capture window again): a composed
// picture stops, so that no frame of the new format is drawn as one of the
// old; whether it was on (then ApplyPictureDisplay starts it again at the
// new size and place).
bool PausePictureDisplay();
// Before the capture window goes: the callback off, the picture window
// destroyed; the next opening tries the stored choice again.
void EndSteadyPicture();

// The picture window while the composed picture is on, else null.
HWND SteadyPictureWindow();
// Whether frames that did not come hold the composed picture off in this
// opening (the stored choice still asks for it).
bool PictureDisplayHeldOff();

// Commands 2605 and 2610-2613.
void OnSteadyPictureCommand(HWND cameraWindow);
void OnZoomCommand(HWND cameraWindow, int zoom);
// WM_STEADY_PICTURE: the first frame shows the picture window; a failure
// goes back to the capture window's display, once, with its box.
void OnSteadyPictureMessage(WPARAM what);

// The refresh thread around its grab: the frame count before it, and after
// it whether the driver has stopped handing frames over (then the camera
// window is told).
LONG SteadyFramesBeforeGrab();
void SteadyAfterGrab(LONG before);
