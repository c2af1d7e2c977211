#include "camera/measure_tool.h"

#include <cstring>

#include "camera/capture.h"
#include "camera/measure_tool_logic.h"
#include "camera/move_here.h"
#include "camera/steady_picture.h"
#include "overlay/overlay.h"
#include "store/settings.h"
#include "ui/texts.h"

namespace {
// Measuring in this opening: on, the points so far, and the hook that sees
// Escape (the host's message loop may not hand dialog keys to the window).
bool measuring = false;
MeasureClicks clicks = {0, {0, 0}, {0, 0}};
HHOOK escapeHook = nullptr;

// The points and the label handed down to the overlay, then drawn at once.
void ShowMarks() {
  MeasureMarks marks = {};
  marks.count = clicks.count;
  marks.ax = clicks.a.x;
  marks.ay = clicks.a.y;
  marks.bx = clicks.b.x;
  marks.by = clicks.b.y;
  if (clicks.count >= 2) {
    const Measurement m = MeasureBetween(ModelOf(StoredPictureCalibration()), clicks.a, clicks.b);
    char label[MeasureTextSize];
    if (FormatMeasureLabel(label, Text(TxtMeasureLabel), m)) {
      static_assert(sizeof label <= sizeof marks.label, "the label fits the marks");
      memcpy(marks.label, label, sizeof label);
    }
  }
  SetMeasureMarks(marks);
  DrawOverlay(WebCamSettings.ShowCoords != 0);
}

LRESULT CALLBACK EscapeHookProc(int code, WPARAM key, LPARAM flags) {
  const bool pressed = (flags & 0x80000000) == 0;
  if (code == HC_ACTION && key == VK_ESCAPE && measuring) {
    // Taken: the dialog would otherwise see Escape as well.
    if (pressed) EndMeasuring();
    return 1;
  }
  return CallNextHookEx(escapeHook, code, key, flags);
}

// The window that shows the picture now.
HWND ShownPictureWindow() {
  HWND picture = SteadyPictureWindow();
  return picture && IsWindowVisible(picture) ? picture : CaptureWindow;
}
}  // namespace

bool MeasureOn() { return measuring; }

bool MeasureOffered() { return measuring || PictureCalibrationNow() == CalibrationState::Valid; }

void OnMeasureCommand() {
  if (measuring) {
    EndMeasuring();
    return;
  }
  if (PictureCalibrationNow() != CalibrationState::Valid) return;
  measuring = true;
  clicks = {0, {0, 0}, {0, 0}};
  escapeHook = SetWindowsHookExA(WH_KEYBOARD, EscapeHookProc, nullptr, GetCurrentThreadId());
  ShowMarks();
}

bool OnMeasureParentNotify(HWND cameraWindow, WPARAM wParam, LPARAM lParam) {
  if (!measuring || LOWORD(wParam) != WM_LBUTTONDOWN) return false;
  HWND shown = ShownPictureWindow();
  if (!shown || !IsWindowVisible(shown)) return false;
  // The click's point comes in the camera window's client coordinates.
  POINT at = {short(LOWORD(lParam)), short(HIWORD(lParam))};
  MapWindowPoints(cameraWindow, shown, &at, 1);
  const PicturePoint p = LocatePicturePoint(shown, at);
  if (!p.inside) return false;
  // The format may have changed since measuring began.
  if (PictureCalibrationNow() != CalibrationState::Valid) {
    EndMeasuring();
    return true;
  }
  clicks = NextMeasureClick(clicks, FramePoint{p.fx, p.fy});
  ShowMarks();
  return true;
}

void EndMeasuring() {
  const bool was = measuring;
  measuring = false;
  clicks = {0, {0, 0}, {0, 0}};
  if (escapeHook) UnhookWindowsHookEx(escapeHook);
  escapeHook = nullptr;
  if (!was) return;
  SetMeasureMarks(MeasureMarks{});
  DrawOverlay(WebCamSettings.ShowCoords != 0);
}
