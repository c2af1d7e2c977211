// "Calibrate picture..." (command 2620): the machine is moved by small and
// larger steps in X, then in Y, at rapid speed, a frame is taken after each
// step, and the shifts of the picture give its scale, rotation and
// mirroring, stored after a question. The machine returns to where it stood.
#pragma once
#include <windows.h>

// Posted to the camera window when a run has ended (after the update tick
// has seen the machine back): the outcome's box is shown from the window's
// own message, never from inside the tick.
#define WM_CALIBRATION_RUN (WM_APP + 0x61)

// Whether the menu offers the command now: the machine stands, no question
// is open, no run under way.
bool CalibrationOffered();
// Command 2620 of the camera window `window`, which is told of the outcome.
void OnCalibratePicture(HWND window);
// WM_CALIBRATION_RUN: the result's question, or why the run gave up.
void OnCalibrationRunMessage();
// Whether a run is under way (its lines out, its outcome not yet shown).
bool CalibrationRunning();
// The camera window closes or the plug-in stops during a run: the lines
// back to the start go out, the feed rate is restored at once, the Escape
// hook goes. True when a run was under way. Host's thread.
bool AbandonCalibrationRun();
// The camera window closed during a run: why it was not calibrated.
void ShowCalibrationAbandoned();
