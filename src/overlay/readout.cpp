// The coordinate read-out, drawn by the refresh thread over each frame while
// "Show coords" is on.
#include "overlay/readout.h"

#include "camera/camera_window.h"
#include "overlay/overlay.h"
#include "overlay/readout_text.h"
#include "plugin/plugin_state.h"
#include "store/settings.h"

// The axis settings in drawing order X, Y, Z, A, B, C.
static bool AxisShown(int axis) {
  const int32_t flags[ReadoutAxisCount] = {WebCamSettings.ShowPosX, WebCamSettings.ShowPosY,
                                           WebCamSettings.ShowPosZ, WebCamSettings.ShowPosA,
                                           WebCamSettings.ShowPosB, WebCamSettings.ShowPosC};
  return flags[axis] != 0;
}

void DrawCoordinateReadout() {
  if (!IsWindow(CaptureWindow)) return;

  // The host's callback is asked before the lock is taken: the host's
  // thread may be waiting for the lock meanwhile.
  bool shown[ReadoutAxisCount];
  double values[ReadoutAxisCount] = {};
  for (int axis = 0; axis < ReadoutAxisCount; ++axis) {
    shown[axis] = AxisShown(axis);
    if (shown[axis] && HostCallbacks.GetDRO) values[axis] = HostCallbacks.GetDRO(ReadoutAxisDro(axis));
  }

  EnterCriticalSection(&OverlayLock);
  HDC dc = OverlayDC;
  if (dc && IsWindow(CaptureWindow)) {
    HGDIOBJ oldFont = SelectObject(dc, OverlayFont);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    int32_t y = ReadoutTop;
    for (int axis = 0; axis < ReadoutAxisCount; ++axis) {
      if (!shown[axis]) continue;
      y = NextReadoutRow(axis, y, metrics.tmHeight);
      char line[ReadoutLineSize];
      int length = FormatReadoutLine(line, axis, values[axis]);
      TextOutA(dc, ReadoutLeft, y, line, length);
    }
    SelectObject(dc, oldFont);
  }
  LeaveCriticalSection(&OverlayLock);
}

// The font lives until the library is unloaded.
static struct ReadoutFontLifetime {
  ~ReadoutFontLifetime() {
    if (OverlayFont) DeleteObject(OverlayFont);
    OverlayFont = nullptr;
  }
} readoutFontLifetime;

void ReplaceOverlayFont(HFONT font) {
  EnterCriticalSection(&OverlayLock);
  if (OverlayFont && OverlayFont != font) DeleteObject(OverlayFont);
  OverlayFont = font;
  LeaveCriticalSection(&OverlayLock);
}
