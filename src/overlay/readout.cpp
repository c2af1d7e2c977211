// The coordinate read-out, drawn over each frame while "Show coords" is on.
#include "overlay/readout.h"

#include "host/host_link.h"
#include "store/settings.h"

// Used only under the painter's lock (an OverlayCanvas), but for its
// creation at post-initialisation, before any pass.
static HFONT OverlayFont = nullptr;

// The axis settings in drawing order X, Y, Z, A, B, C.
static bool AxisShown(int axis) {
  const int32_t flags[ReadoutAxisCount] = {WebCamSettings.ShowPosX, WebCamSettings.ShowPosY,
                                           WebCamSettings.ShowPosZ, WebCamSettings.ShowPosA,
                                           WebCamSettings.ShowPosB, WebCamSettings.ShowPosC};
  return flags[axis] != 0;
}

ReadoutPositions ReadReadoutPositions() {
  ReadoutPositions positions = {};
  for (int axis = 0; axis < ReadoutAxisCount; ++axis) {
    positions.shown[axis] = AxisShown(axis);
    if (positions.shown[axis] && HostCallbacks.GetDRO)
      positions.values[axis] = HostCallbacks.GetDRO(ReadoutAxisDro(axis));
  }
  return positions;
}

void DrawReadoutLines(const OverlayCanvas&, HDC dc, const ReadoutPositions& positions) {
  HGDIOBJ oldFont = SelectObject(dc, OverlayFont);
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  int32_t y = ReadoutTop;
  for (int axis = 0; axis < ReadoutAxisCount; ++axis) {
    if (!positions.shown[axis]) continue;
    y = NextReadoutRow(axis, y, metrics.tmHeight);
    char line[ReadoutLineSize];
    int length = FormatReadoutLine(line, axis, positions.values[axis]);
    TextOutA(dc, ReadoutLeft, y, line, length);
  }
  SelectObject(dc, oldFont);
}

// The font lives until the library is unloaded.
static struct ReadoutFontLifetime {
  ~ReadoutFontLifetime() {
    if (OverlayFont) DeleteObject(OverlayFont);
    OverlayFont = nullptr;
  }
} readoutFontLifetime;

bool CreateOverlayFont() {
  const WebCamSettingsRecord& s = WebCamSettings;
  HFONT font = CreateFontA(s.FontHeight, OverlayFontWidth(s.FontHeight), 0, 0, 300, FALSE, FALSE, FALSE,
                           ANSI_CHARSET, 0, 0, 0, 0, s.FontFaceName);
  // A library that stayed loaded from an earlier session still has that
  // session's font.
  ReplaceOverlayFont(font);
  return font != nullptr;
}

void ReplaceOverlayFont(HFONT font) {
  OverlayCanvas canvas;
  if (OverlayFont && OverlayFont != font) DeleteObject(OverlayFont);
  OverlayFont = font;
}
