// The aiming overlay: crosshair and circle drawn straight into the capture
// window's device context after every frame and every control change. Two
// threads draw (the refresh thread after each grab, the host's thread after
// control changes), so every drawing and every replacement of what it draws
// with goes through OverlayLock.
#include "overlay/overlay.h"

#include "camera/camera_window.h"
#include "overlay/overlay_geometry.h"
#include "overlay/readout.h"
#include "plugin/plugin_state.h"
#include "store/messages.h"
#include "store/settings.h"
#include "store/texts.h"

HPEN CirclePen = nullptr;
HPEN CrosshairPen = nullptr;
HBRUSH CircleBrush = nullptr;
HBRUSH CrosshairBrush = nullptr;
CRITICAL_SECTION OverlayLock;

// The lock exists from library load to unload; the pens and brushes of the
// last opening go with the library.
static struct OverlayLifetime {
  OverlayLifetime() { InitializeCriticalSection(&OverlayLock); }
  ~OverlayLifetime() {
    HGDIOBJ objects[] = {CirclePen, CrosshairPen, CircleBrush, CrosshairBrush};
    for (HGDIOBJ object : objects)
      if (object) DeleteObject(object);
    CirclePen = CrosshairPen = nullptr;
    CircleBrush = CrosshairBrush = nullptr;
    DeleteCriticalSection(&OverlayLock);
  }
} overlayLifetime;

static void DeleteGroup(HPEN& pen, HBRUSH& brush) {
  if (pen) DeleteObject(pen);
  if (brush) DeleteObject(brush);
  pen = nullptr;
  brush = nullptr;
}

void CreateOverlayObjects() {
  const WebCamSettingsRecord& s = WebCamSettings;
  COLORREF circle = MakeColour(s.CircleRed, s.CircleGreen, s.CircleBlue);
  COLORREF crosshair = MakeColour(s.CrosshairRed, s.CrosshairGreen, s.CrosshairBlue);

  EnterCriticalSection(&OverlayLock);
  DeleteGroup(CirclePen, CircleBrush);
  DeleteGroup(CrosshairPen, CrosshairBrush);
  CirclePen = CreatePen(PS_SOLID, 1, circle);
  CrosshairPen = CreatePen(PS_SOLID, 1, crosshair);
  CircleBrush = CreateSolidBrush(circle);
  CrosshairBrush = CreateSolidBrush(crosshair);
  LeaveCriticalSection(&OverlayLock);

  LoadRichEditLibrary();
}

bool LoadRichEditLibrary() {
  if (LoadLibraryA("Riched20.dll")) return true;
  ShowSystemErrorBox(Text(TxtRichEditMissing));
  return false;
}

void ReplaceGroupPenAndBrush(bool circle, COLORREF colour) {
  EnterCriticalSection(&OverlayLock);
  HPEN& pen = circle ? CirclePen : CrosshairPen;
  HBRUSH& brush = circle ? CircleBrush : CrosshairBrush;
  DeleteGroup(pen, brush);
  pen = CreatePen(PS_SOLID, 1, colour);
  brush = CreateSolidBrush(colour);
  LeaveCriticalSection(&OverlayLock);
}

void SetPictureRect(long width, long height) {
  EnterCriticalSection(&OverlayLock);
  WebCamSettings.PictureRect = {0, 0, int32_t(width), int32_t(height)};
  LeaveCriticalSection(&OverlayLock);
}

void ReleaseOverlayDC() {
  EnterCriticalSection(&OverlayLock);
  if (OverlayDC) ReleaseDC(CaptureWindow, OverlayDC);
  OverlayDC = nullptr;
  LeaveCriticalSection(&OverlayLock);
}

static int32_t ClientWidth(const RECT& r) { return r.right - r.left; }
static int32_t ClientHeight(const RECT& r) { return r.bottom - r.top; }

// The area the overlay is centred in, with its origin at the capture
// window's client origin.
static OverlayArea CurrentOverlayArea() {
  RECT capture = {}, camera = {};
  bool windowRelative = WebCamSettings.CrosshairCentered != 0;
  if (windowRelative) {
    GetClientRect(CaptureWindow, &capture);
    GetClientRect(CameraWindow, &camera);
  }
  return SelectOverlayArea(windowRelative, WebCamSettings.PictureRect, ClientWidth(capture), ClientHeight(capture),
                           ClientWidth(camera), ClientHeight(camera));
}

static void DrawCrosshairAndCircle(HDC dc) {
  const float theta = WebCamSettings.CrosshairAngleDeg;
  OverlayArea area = CurrentOverlayArea();
  OverlayGeometry g =
      ComputeOverlayGeometry(area.width, area.height, theta, WebCamSettings.CrosshairBroken != 0,
                             uint32_t(WebCamSettings.CrosshairGap), WebCamSettings.CircleSize);

  HGDIOBJ oldPen = SelectObject(dc, CrosshairPen);
  for (int i = 0; i < g.segmentCount; ++i) {
    MoveToEx(dc, g.segments[i].from.x, g.segments[i].from.y, nullptr);
    LineTo(dc, g.segments[i].to.x, g.segments[i].to.y);
  }
  SelectObject(dc, CirclePen);
  Arc(dc, g.circleBox.left, g.circleBox.top, g.circleBox.right, g.circleBox.bottom, g.arcStart.x, g.arcStart.y,
      g.arcEnd.x, g.arcEnd.y);
  SelectObject(dc, oldPen);
}

void DrawOverlay(bool drawReadout) {
  if (!IsWindow(CaptureWindow)) return;  // nothing, not even the read-out
  // The read-out asks the host for the positions, so it takes the lock on
  // its own; crosshair and circle are drawn over it.
  if (drawReadout) DrawCoordinateReadout();

  EnterCriticalSection(&OverlayLock);
  HDC dc = OverlayDC;
  if (dc && IsWindow(CaptureWindow)) DrawCrosshairAndCircle(dc);
  LeaveCriticalSection(&OverlayLock);
}
