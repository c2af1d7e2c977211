// The aiming overlay: crosshair and circle drawn into the capture window's
// device context after every frame and every control change, and into a
// picture of the frame by the same code.
#include "overlay/overlay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "overlay/composed_display.h"
#include "store/settings.h"

namespace {

// The colour groups' pens and brushes, used only under the painter's lock
// (an OverlayCanvas); those of the last opening go with the library.
struct ColourGroupObjects {
  HPEN pens[2] = {};
  HBRUSH brushes[2] = {};

  ~ColourGroupObjects() {
    for (int g = 0; g < 2; ++g) DeleteGroup(g);
  }
  void DeleteGroup(int g) {
    if (pens[g]) DeleteObject(pens[g]);
    if (brushes[g]) DeleteObject(brushes[g]);
    pens[g] = nullptr;
    brushes[g] = nullptr;
  }
  bool CreateGroup(int g, COLORREF colour) {
    DeleteGroup(g);
    pens[g] = CreatePen(PS_SOLID, 1, colour);
    brushes[g] = CreateSolidBrush(colour);
    return pens[g] && brushes[g];
  }
} groups;  // at unload no pass draws any more: no lock needed

int Index(ColourGroup group) { return group == ColourGroup::Circle ? 0 : 1; }

COLORREF GroupColour(ColourGroup group) {
  const WebCamSettingsRecord& s = WebCamSettings;
  return group == ColourGroup::Circle ? MakeColour(s.CircleRed, s.CircleGreen, s.CircleBlue)
                                      : MakeColour(s.CrosshairRed, s.CrosshairGreen, s.CrosshairBlue);
}

int32_t Width(const RECT& r) { return r.right - r.left; }
int32_t Height(const RECT& r) { return r.bottom - r.top; }

void DrawCrosshairAndCircle(HDC dc, const OverlayArea& area) {
  const float theta = WebCamSettings.CrosshairAngleDeg;
  OverlayGeometry g =
      ComputeOverlayGeometry(area.width, area.height, theta, WebCamSettings.CrosshairBroken != 0,
                             uint32_t(WebCamSettings.CrosshairGap), WebCamSettings.CircleSize);

  HGDIOBJ oldPen = SelectObject(dc, groups.pens[Index(ColourGroup::Crosshair)]);
  for (int i = 0; i < g.segmentCount; ++i) {
    MoveToEx(dc, g.segments[i].from.x, g.segments[i].from.y, nullptr);
    LineTo(dc, g.segments[i].to.x, g.segments[i].to.y);
  }
  SelectObject(dc, groups.pens[Index(ColourGroup::Circle)]);
  Arc(dc, g.circleBox.left, g.circleBox.top, g.circleBox.right, g.circleBox.bottom, g.arcStart.x, g.arcStart.y,
      g.arcEnd.x, g.arcEnd.y);
  SelectObject(dc, oldPen);
}

// The measured line's points and label, under the lock.
MeasureMarks measureMarks = {};
// The note in the picture's corner, under the lock.
char pictureNote[PictureNoteSize] = "";
// Far enough in that a window a few pixels smaller than the frame (a
// bordered capture window) still shows it whole.
constexpr int PictureNoteMargin = 8;

// What `dc` shows: its clip box (the visible client area of the window, or
// the whole bitmap of a picture), else the overlay's area.
RECT ShownBounds(HDC dc, const OverlayArea& area) {
  RECT shown = {0, 0, 0, 0};
  if (GetClipBox(dc, &shown) == ERROR || IsRectEmpty(&shown)) shown = {0, 0, area.width, area.height};
  return shown;
}

// Where `dc` shows a frame point: the view's place in the composed picture,
// else the frame point's own pixel.
POINT ShownAt(const OverlayArea& area, bool composedView, double fx, double fy) {
  POINT p = {LONG(floor(fx)), LONG(floor(fy))};
  if (composedView) ComposedShownPoint(area, fx, fy, &p);
  return p;
}

// The measured line in the crosshair's colour: a small cross at each point,
// the line from A to B, and the label below right of B (left of it or
// above it where the picture would cut it).
void DrawMeasureMarks(HDC dc, const OverlayArea& area, bool composedView) {
  const MeasureMarks& m = measureMarks;
  if (m.count <= 0) return;
  const int arm = 4;
  const POINT a = ShownAt(area, composedView, m.ax, m.ay);
  const POINT b = m.count >= 2 ? ShownAt(area, composedView, m.bx, m.by) : a;
  HGDIOBJ oldPen = SelectObject(dc, groups.pens[Index(ColourGroup::Crosshair)]);
  const POINT marks[2] = {a, b};
  for (int i = 0; i < (m.count >= 2 ? 2 : 1); ++i) {
    MoveToEx(dc, marks[i].x - arm, marks[i].y, nullptr);
    LineTo(dc, marks[i].x + arm + 1, marks[i].y);
    MoveToEx(dc, marks[i].x, marks[i].y - arm, nullptr);
    LineTo(dc, marks[i].x, marks[i].y + arm + 1);
  }
  if (m.count >= 2) {
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GroupColour(ColourGroup::Crosshair));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const int length = int(strnlen(m.label, sizeof m.label));
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, m.label, length, &extent);
    const RECT shown = ShownBounds(dc, area);
    const OverlayPoint at = PlaceLabel({b.x, b.y}, extent.cx, extent.cy, 2 * arm,
                                       {shown.left, shown.top, shown.right, shown.bottom});
    TextOutA(dc, at.x, at.y, m.label, length);
    SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
  }
  SelectObject(dc, oldPen);
}

// The note at the bottom left corner of what `dc` shows.
void DrawPictureNote(HDC dc, const OverlayArea& area) {
  const int length = int(strnlen(pictureNote, sizeof pictureNote));
  if (length == 0) return;
  const RECT shown = ShownBounds(dc, area);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, GroupColour(ColourGroup::Crosshair));
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE extent = {0, 0};
  GetTextExtentPoint32A(dc, pictureNote, length, &extent);
  TextOutA(dc, shown.left + PictureNoteMargin, shown.bottom - PictureNoteMargin - extent.cy, pictureNote, length);
  SelectObject(dc, oldFont);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

}  // namespace

void SetPictureNote(const char* text) {
  OverlayCanvas canvas;
  snprintf(pictureNote, sizeof pictureNote, "%s", text ? text : "");
}

void SetMeasureMarks(const MeasureMarks& marks) {
  OverlayCanvas canvas;
  measureMarks = marks;
  measureMarks.label[sizeof measureMarks.label - 1] = '\0';
}

bool CreateOverlayObjects() {
  COLORREF circle = GroupColour(ColourGroup::Circle);
  COLORREF crosshair = GroupColour(ColourGroup::Crosshair);
  OverlayCanvas canvas;
  bool made = groups.CreateGroup(Index(ColourGroup::Circle), circle);
  return groups.CreateGroup(Index(ColourGroup::Crosshair), crosshair) && made;
}

// The origin of the area is the capture window's client origin.
OverlayArea CurrentOverlayArea(const OverlayCanvas& canvas) {
  RECT capture = {}, camera = {};
  bool windowRelative = WebCamSettings.CrosshairCentered != 0;
  if (windowRelative) {
    GetClientRect(canvas.target(), &capture);
    GetClientRect(canvas.areaWindow(), &camera);
  }
  return SelectOverlayArea(windowRelative, WebCamSettings.PictureRect, Width(capture), Height(capture),
                           Width(camera), Height(camera));
}

void DrawOverlayInto(const OverlayCanvas& canvas, HDC dc, const OverlayArea& area,
                     const ReadoutPositions* readout, POINT shift, bool composedView) {
  if (readout) DrawReadoutLines(canvas, dc, *readout);
  // The measured points are placed by the view, not by the shift; the
  // note stays in its corner.
  DrawMeasureMarks(dc, area, composedView);
  DrawPictureNote(dc, area);
  if (shift.x == 0 && shift.y == 0) {
    DrawCrosshairAndCircle(dc, area);
    return;
  }
  // The read-out stays in its corner; crosshair and circle go where the
  // picture shows their frame point.
  POINT old;
  OffsetViewportOrgEx(dc, shift.x, shift.y, &old);
  DrawCrosshairAndCircle(dc, area);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

void DeleteOverlayObjects() {
  OverlayCanvas canvas;
  for (int g = 0; g < 2; ++g) groups.DeleteGroup(g);
  measureMarks = MeasureMarks{};
}

namespace {

// What the composed picture's pass draws the overlay with.
struct ComposedOverlay {
  const OverlayCanvas* canvas;
  OverlayArea area;
  const ReadoutPositions* readout;
};

void PaintComposedOverlay(HDC dc, POINT shift, const void* context) {
  const ComposedOverlay& o = *static_cast<const ComposedOverlay*>(context);
  DrawOverlayInto(*o.canvas, dc, o.area, o.readout, shift, true);
}

}  // namespace

void DrawOverlay(bool drawReadout, const volatile LONG* retired) {
  {
    OverlayCanvas canvas;
    if (!IsWindow(canvas.target())) return;  // nothing, not even the read-out
  }
  // The read-out asks the host for the positions before the lock is taken;
  // crosshair and circle are drawn over its lines.
  ReadoutPositions positions = {};
  if (drawReadout) positions = ReadReadoutPositions();

  // The callback may have held this thread so long that its session ended
  // meanwhile.
  OverlayCanvas canvas;
  if (retired && *retired) return;
  // The composed picture takes the place of the capture window's display.
  if (ComposedDisplayOn()) {
    if (!IsWindow(canvas.target())) return;
    const ComposedOverlay overlay = {&canvas, CurrentOverlayArea(canvas), drawReadout ? &positions : nullptr};
    ComposeAndShow(overlay.area, PaintComposedOverlay, &overlay);
    return;
  }
  if (HDC dc = canvas.dc()) DrawOverlayInto(canvas, dc, CurrentOverlayArea(canvas), drawReadout ? &positions : nullptr);
}

bool CopyComposedPictureWithOverlay(bool drawReadout, BITMAPINFOHEADER* header, void* bits, size_t bytes) {
  ReadoutPositions positions = {};
  if (drawReadout) positions = ReadReadoutPositions();
  OverlayCanvas canvas;
  if (!IsWindow(canvas.target())) return false;
  const ComposedOverlay overlay = {&canvas, CurrentOverlayArea(canvas), drawReadout ? &positions : nullptr};
  return CopyComposedPicture(header, bits, bytes, overlay.area, PaintComposedOverlay, &overlay);
}

PicturePoint LocatePicturePoint(HWND shownWindow, POINT client) {
  PicturePoint p = {false, 0.0, 0.0, 0.0, 0.0};
  OverlayCanvas canvas;
  if (!IsWindow(canvas.target()) || !shownWindow) return p;
  RECT r;
  GetClientRect(shownWindow, &r);
  if (!PtInRect(&r, client)) return p;
  const OverlayArea area = CurrentOverlayArea(canvas);
  // The crosshair's lines run through width / 2 of the area, which starts
  // at the capture window's client origin: the frame's origin.
  p.cx = area.width / 2.0;
  p.cy = area.height / 2.0;
  if (ComposedDisplayOn()) {
    p.inside = ComposedFramePoint(area, client, &p.fx, &p.fy);
    return p;
  }
  // The capture window shows the frame from its client origin, unscaled.
  p.fx = client.x + 0.5;
  p.fy = client.y + 0.5;
  p.inside = true;
  return p;
}

bool ReplaceGroupPenAndBrush(ColourGroup group, COLORREF colour) {
  OverlayCanvas canvas;
  return groups.CreateGroup(Index(group), colour);
}

void FillWithGroupBrush(ColourGroup group, HDC dc, const RECT& area) {
  OverlayCanvas canvas;
  if (HBRUSH brush = groups.brushes[Index(group)]) FillRect(dc, &area, brush);
}

HBRUSH GroupBrush(ColourGroup group) {
  OverlayCanvas canvas;
  return groups.brushes[Index(group)];
}

void SetPictureRect(long width, long height) {
  OverlayCanvas canvas;
  WebCamSettings.PictureRect = {0, 0, int32_t(width), int32_t(height)};
}
