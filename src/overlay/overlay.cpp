// The aiming overlay: crosshair and circle drawn straight into the capture
// window's device context after every frame and every control change.
#include "overlay/overlay.h"

#include "overlay/overlay_geometry.h"
#include "overlay/readout.h"
#include "store/settings.h"

namespace {

// Everything the painter owns; each field is used only under `lock`.
struct OverlayPainter {
  CRITICAL_SECTION lock;
  HWND target = nullptr;      // the capture window
  HWND areaWindow = nullptr;  // the camera window
  HDC dc = nullptr;
  HPEN pens[2] = {};
  HBRUSH brushes[2] = {};

  // The lock exists from library load to unload; the pens and brushes of
  // the last opening go with the library.
  OverlayPainter() { InitializeCriticalSection(&lock); }
  ~OverlayPainter() {
    for (int g = 0; g < 2; ++g) DeleteGroup(g);
    DeleteCriticalSection(&lock);
  }
  void DeleteGroup(int g) {
    if (pens[g]) DeleteObject(pens[g]);
    if (brushes[g]) DeleteObject(brushes[g]);
    pens[g] = nullptr;
    brushes[g] = nullptr;
  }
  void CreateGroup(int g, COLORREF colour) {
    DeleteGroup(g);
    pens[g] = CreatePen(PS_SOLID, 1, colour);
    brushes[g] = CreateSolidBrush(colour);
  }
} painter;

int Index(ColourGroup group) { return group == ColourGroup::Circle ? 0 : 1; }

COLORREF GroupColour(ColourGroup group) {
  const WebCamSettingsRecord& s = WebCamSettings;
  return group == ColourGroup::Circle ? MakeColour(s.CircleRed, s.CircleGreen, s.CircleBlue)
                                      : MakeColour(s.CrosshairRed, s.CrosshairGreen, s.CrosshairBlue);
}

int32_t Width(const RECT& r) { return r.right - r.left; }
int32_t Height(const RECT& r) { return r.bottom - r.top; }

// The area the overlay is centred in, with its origin at the capture
// window's client origin. Read under the lock: the picture's rectangle is
// replaced under it.
OverlayArea CurrentOverlayArea() {
  RECT capture = {}, camera = {};
  bool windowRelative = WebCamSettings.CrosshairCentered != 0;
  if (windowRelative) {
    GetClientRect(painter.target, &capture);
    GetClientRect(painter.areaWindow, &camera);
  }
  return SelectOverlayArea(windowRelative, WebCamSettings.PictureRect, Width(capture), Height(capture),
                           Width(camera), Height(camera));
}

void DrawCrosshairAndCircle(HDC dc) {
  const float theta = WebCamSettings.CrosshairAngleDeg;
  OverlayArea area = CurrentOverlayArea();
  OverlayGeometry g =
      ComputeOverlayGeometry(area.width, area.height, theta, WebCamSettings.CrosshairBroken != 0,
                             uint32_t(WebCamSettings.CrosshairGap), WebCamSettings.CircleSize);

  HGDIOBJ oldPen = SelectObject(dc, painter.pens[Index(ColourGroup::Crosshair)]);
  for (int i = 0; i < g.segmentCount; ++i) {
    MoveToEx(dc, g.segments[i].from.x, g.segments[i].from.y, nullptr);
    LineTo(dc, g.segments[i].to.x, g.segments[i].to.y);
  }
  SelectObject(dc, painter.pens[Index(ColourGroup::Circle)]);
  Arc(dc, g.circleBox.left, g.circleBox.top, g.circleBox.right, g.circleBox.bottom, g.arcStart.x, g.arcStart.y,
      g.arcEnd.x, g.arcEnd.y);
  SelectObject(dc, oldPen);
}

}  // namespace

OverlayCanvas::OverlayCanvas() { EnterCriticalSection(&painter.lock); }
OverlayCanvas::~OverlayCanvas() { LeaveCriticalSection(&painter.lock); }
HDC OverlayCanvas::dc() const { return painter.dc && IsWindow(painter.target) ? painter.dc : nullptr; }
HWND OverlayCanvas::target() const { return painter.target; }
HWND OverlayCanvas::areaWindow() const { return painter.areaWindow; }

void AttachOverlayTarget(HWND capture, HWND cameraWindow) {
  HDC dc = capture ? GetDC(capture) : nullptr;
  OverlayCanvas canvas;
  painter.target = capture;
  painter.areaWindow = cameraWindow;
  painter.dc = dc;
}

void DetachOverlayTarget() {
  OverlayCanvas canvas;
  if (painter.dc) ReleaseDC(painter.target, painter.dc);
  painter.dc = nullptr;
  // A handle of a destroyed window may come back for another window; no
  // pass may draw into that one.
  painter.target = nullptr;
  painter.areaWindow = nullptr;
}

void CreateOverlayObjects() {
  COLORREF circle = GroupColour(ColourGroup::Circle);
  COLORREF crosshair = GroupColour(ColourGroup::Crosshair);
  OverlayCanvas canvas;
  painter.CreateGroup(Index(ColourGroup::Circle), circle);
  painter.CreateGroup(Index(ColourGroup::Crosshair), crosshair);
}

void DrawOverlay(bool drawReadout) {
  {
    OverlayCanvas canvas;
    if (!IsWindow(canvas.target())) return;  // nothing, not even the read-out
  }
  // The read-out asks the host for the positions, so it takes the lock on
  // its own; crosshair and circle are drawn over it.
  if (drawReadout) DrawCoordinateReadout();

  OverlayCanvas canvas;
  if (HDC dc = canvas.dc()) DrawCrosshairAndCircle(dc);
}

void ReplaceGroupPenAndBrush(ColourGroup group, COLORREF colour) {
  OverlayCanvas canvas;
  painter.CreateGroup(Index(group), colour);
}

void FillWithGroupBrush(ColourGroup group, HDC dc, const RECT& area) {
  OverlayCanvas canvas;
  if (HBRUSH brush = painter.brushes[Index(group)]) FillRect(dc, &area, brush);
}

HBRUSH GroupBrush(ColourGroup group) {
  OverlayCanvas canvas;
  return painter.brushes[Index(group)];
}

void SetPictureRect(long width, long height) {
  OverlayCanvas canvas;
  WebCamSettings.PictureRect = {0, 0, int32_t(width), int32_t(height)};
}
