#include "camera/context_menu.h"

#include "camera/camera_ids.h"
#include "camera/capture.h"
#include "camera/offset_registration.h"
#include "camera/measure_tool.h"
#include "camera/move_here.h"
#include "camera/open_question.h"
#include "camera/picture_calibration_run.h"
#include "camera/steady_picture.h"
#include "overlay/composed_logic.h"
#include "store/settings.h"
#include "ui/texts.h"

// The menu in the current language. "Set offset from crosshair" is greyed
// until a spindle position has been taken in this opening; both
// registration items while a question of the plug-in is open (the
// registration's own, the "calc offset" warning), when they do nothing.
static HMENU BuildCameraMenu() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  const MachinePosition* taken = TakenSpindlePosition();
  UINT asking = QuestionOpen() ? MF_GRAYED : 0;
  char take[MenuItemTextSize];
  FormatTakeSpindleItem(take, Text(TxtTakeSpindlePosition), taken);
  AppendMenuA(menu, MF_STRING | asking, IDM_TAKE_SPINDLE_POSITION, take);
  AppendMenuA(menu, MF_STRING | (taken ? asking : MF_GRAYED), IDM_SET_OFFSET_FROM_CROSSHAIR,
              Text(TxtSetOffsetFromCrosshair));
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, IDM_SAVE_PICTURE, Text(TxtSavePicture));
  AppendMenuA(menu, MF_STRING, IDM_COPY_PICTURE, Text(TxtCopyPicture));
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  // The marks show what the window does: frames that did not come hold the
  // composed picture off in this opening, whatever is stored.
  const bool heldOff = PictureDisplayHeldOff();
  AppendMenuA(menu, MF_STRING | (WebCamSettings.SteadyPicture && !heldOff ? MF_CHECKED : 0), IDM_STEADY_PICTURE,
              Text(TxtSteadyPicture));
  if (HMENU zoom = CreatePopupMenu()) {
    const int current = heldOff ? 1 : EffectiveZoom(WebCamSettings.PictureZoom);
    const struct {
      UINT id;
      int zoom;
      TextId text;
    } items[] = {{IDM_ZOOM_FIT, ZoomFit, TxtZoomFit},
                 {IDM_ZOOM_1X, 1, TxtZoom1x},
                 {IDM_ZOOM_2X, 2, TxtZoom2x},
                 {IDM_ZOOM_4X, 4, TxtZoom4x}};
    for (const auto& item : items)
      AppendMenuA(zoom, MF_STRING | (item.zoom == current ? MF_CHECKED : 0), item.id, Text(item.text));
    // The submenu goes with the menu.
    AppendMenuA(menu, MF_POPUP, UINT_PTR(zoom), Text(TxtZoom));
  }
  // The calibrated picture's commands.
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | (CalibrationOffered() ? 0 : MF_GRAYED), IDM_CALIBRATE_PICTURE,
              Text(TxtCalibratePicture));
  AppendMenuA(menu, MF_STRING | (MoveHereOffered() ? 0 : MF_GRAYED), IDM_MOVE_HERE, Text(TxtMoveHere));
  AppendMenuA(menu, MF_STRING | (MeasureOffered() ? 0 : MF_GRAYED) | (MeasureOn() ? MF_CHECKED : 0), IDM_MEASURE,
              Text(TxtMeasure));
  return menu;
}

// Where the menu opens, in screen coordinates: at the pointer, or from the
// keyboard at the picture's top-left corner. False for a click outside the
// client area.
static bool MenuPoint(HWND window, LPARAM lParam, POINT& at) {
  if (lParam == LPARAM(-1)) {
    at = {0, 0};
    ClientToScreen(CaptureWindow && IsWindow(CaptureWindow) ? CaptureWindow : window, &at);
    return true;
  }
  at = {short(LOWORD(lParam)), short(HIWORD(lParam))};
  POINT inClient = at;
  ScreenToClient(window, &inClient);
  RECT client;
  GetClientRect(window, &client);
  return PtInRect(&client, inClient) != FALSE;
}

BOOL OnCameraContextMenu(HWND window, LPARAM lParam) {
  POINT at;
  if (!MenuPoint(window, lParam, at)) return FALSE;
  // The point "Move here" brings under the crosshair.
  HWND picture = SteadyPictureWindow();
  NoteMenuPoint(picture && IsWindowVisible(picture) ? picture : CaptureWindow, lParam);
  HMENU menu = BuildCameraMenu();
  if (!menu) return TRUE;
  // The pick is posted to the window as WM_COMMAND with the item's id.
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
  DestroyMenu(menu);
  return TRUE;
}
