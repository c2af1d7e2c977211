// The camera window's layout for pictures of any size. The template leaves
// the picture the client area left of its control column; wider or taller
// frames (the HD cameras of today) move the column right and grow the
// window, so that no control ever lies under the picture.
#include "camera/window_layout.h"

#include "camera/camera_ids.h"
#include "camera/camera_logic.h"
#include "camera/capture.h"
#include "camera/overlay_controls.h"
#include "overlay/overlay.h"
#include "store/settings.h"

namespace {

// Pixels the column stands right of its template place in this opening.
int32_t columnShift = 0;

// The template's picture area (x below 450 dialog units) and client size.
const int AreaRightUnits = 450;
const int TemplateWidthUnits = 608;
const int TemplateHeightUnits = 366;

PixelRect ToPixelRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

RECT RectInParent(HWND child, HWND parent) {
  RECT r = {};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

LayoutFrame MeasureFrame(HWND window) {
  RECT area = {0, 0, AreaRightUnits, TemplateHeightUnits};
  RECT whole = {0, 0, TemplateWidthUnits, TemplateHeightUnits};
  MapDialogRect(window, &area);
  MapDialogRect(window, &whole);
  RECT outer = {}, client = {}, box = {};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  if (HWND broken = GetDlgItem(window, IDC_CROSSHAIR_BROKEN)) GetWindowRect(broken, &box);
  LayoutFrame frame;
  frame.areaRight = area.right;
  frame.templateClientWidth = whole.right;
  frame.templateClientHeight = whole.bottom;
  frame.nonClientWidth = (outer.right - outer.left) - client.right;
  frame.nonClientHeight = (outer.bottom - outer.top) - client.bottom;
  frame.roomBelow = BrokenBoxGap + (box.bottom - box.top) + BrokenBoxGap;
  return frame;
}

RECT WorkArea(HWND window) {
  RECT work = {};
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
    work = info.rcWork;
  else
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// The controls of the column: every child but the picture (capture window,
// picture window) and the "Crosshair interrupted" box, which stays below the
// picture.
bool InColumn(HWND child, HWND pictureWindow) {
  if (child == CaptureWindow || child == pictureWindow) return false;
  const int id = GetDlgCtrlID(child);
  return id != IDC_CROSSHAIR_BROKEN && id != IDC_CAPTURE_WINDOW;
}

void MoveColumn(HWND window, HWND pictureWindow, int32_t by) {
  if (by == 0) return;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!InColumn(child, pictureWindow)) continue;
    RECT r = RectInParent(child, window);
    SetWindowPos(child, nullptr, r.left + by, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(window, nullptr, TRUE);
}

// The column over the picture: the picture below every control, and the
// capture window's drawing (and the overlay's) clipped by them.
void PutPictureUnderColumn(HWND pictureWindow) {
  HWND capture = CaptureWindow;
  const LONG style = GetWindowLongA(capture, GWL_STYLE);
  if (!(style & WS_CLIPSIBLINGS)) {
    SetWindowLongA(capture, GWL_STYLE, style | WS_CLIPSIBLINGS);
    // The overlay's device context takes the new clipping with it.
    HWND camera = GetParent(capture);
    DetachOverlayTarget();
    AttachOverlayTarget(capture, camera);
  }
  SetWindowPos(capture, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (pictureWindow)
    SetWindowPos(pictureWindow, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

void ForgetWindowLayout() { columnShift = 0; }

void LayOutAroundPicture(HWND window, HWND pictureWindow, bool sizePicture) {
  HWND capture = CaptureWindow;
  if (!window || !IsWindow(window) || !capture || !IsWindow(capture)) return;
  const LayoutFrame frame = MeasureFrame(window);
  const RECT work = WorkArea(window);
  const int32_t workWidth = work.right - work.left, workHeight = work.bottom - work.top;

  const OverlayRect& format = WebCamSettings.PictureRect;
  if (sizePicture && format.right > 0 && format.bottom > 0) {
    PictureSize size = {format.right, format.bottom};
    if (pictureWindow) size = PictureSizeForWorkArea(size, frame, workWidth, workHeight);
    RECT now = RectInParent(capture, window);
    if (now.right - now.left != size.width || now.bottom - now.top != size.height)
      SetWindowPos(capture, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (pictureWindow)
      SetWindowPos(pictureWindow, nullptr, now.left, now.top, size.width, size.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  const RECT picture = RectInParent(pictureWindow ? pictureWindow : capture, window);
  RECT outer = {}, client = {};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  const WindowLayout layout = LayOutCameraWindow(ToPixelRect(picture), client.right, client.bottom, frame, workWidth);
  MoveColumn(window, pictureWindow, layout.shift - columnShift);
  columnShift = layout.shift;
  if (layout.overPicture) PutPictureUnderColumn(pictureWindow);
  if (layout.clientWidth != client.right || layout.clientHeight != client.bottom) {
    const PixelRect grown = {outer.left, outer.top, outer.left + layout.clientWidth + frame.nonClientWidth,
                             outer.top + layout.clientHeight + frame.nonClientHeight};
    const PixelRect placed = KeepInsideWorkArea(grown, ToPixelRect(work));
    SetWindowPos(window, nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Below the picture, wherever its bottom now is (a resize places it too);
  // where the screen kept the window shorter, over the picture's bottom.
  if (WebCamSettings.CrosshairChangeable) {
    PlaceBrokenCheckBox(window);
    RECT box = RectInParent(GetDlgItem(window, IDC_CROSSHAIR_BROKEN), window), shown = {};
    const RECT picture = RectInParent(pictureWindow ? pictureWindow : capture, window);
    if (IntersectRect(&shown, &box, &picture)) PutPictureUnderColumn(pictureWindow);
  }
}
