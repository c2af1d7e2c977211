// The overlay controls: how each control maps onto the settings record.
#include "camera/overlay_controls.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>

#include "camera/camera_ids.h"
#include "camera/camera_logic.h"
#include "camera/camera_window.h"
#include "camera/overlay_control_logic.h"
#include "overlay/overlay.h"
#include "store/messages.h"
#include "store/registry.h"
#include "store/settings.h"
#include "store/texts.h"

// Tick frequencies of the trackbars (their ranges are in overlay_control_logic.h).
static const int CircleSizeTicks = 10, AngleTicks = 1, FrameTicks = 1;
static const int ColourMax = 255;

static const int CircleColourBars[3] = {IDC_CIRCLE_RED, IDC_CIRCLE_GREEN, IDC_CIRCLE_BLUE};
static const int CrosshairColourBars[3] = {IDC_CROSSHAIR_RED, IDC_CROSSHAIR_GREEN, IDC_CROSSHAIR_BLUE};

static void SetTrackbarRange(HWND window, int id, int low, int high) {
  SendDlgItemMessageA(window, id, TBM_SETRANGE, TRUE, MAKELONG(low, high));
}

static void SetTrackbarPosition(HWND window, int id, int position) {
  SendDlgItemMessageA(window, id, TBM_SETPOS, TRUE, position);
}

static void SetColourBarPosition(HWND window, int id, int value) {
  SetScrollPos(GetDlgItem(window, id), SB_CTL, value, TRUE);
}

static void WriteCircleSize(HWND window) {
  char text[CameraTextSize];
  FormatInteger(text, WebCamSettings.CircleSize);
  SetDlgItemTextA(window, IDC_CIRCLE_SIZE_EDIT, text);
}

static void WriteRefreshPeriod(HWND window) {
  char text[CameraTextSize];
  FormatRefreshPeriod(text, WebCamSettings.RefreshTicks);
  SetDlgItemTextA(window, IDC_FRAME_READOUT, text);
}

static void WriteAngle(HWND window) {
  char text[CameraTextSize];
  FormatAngleTenths(text, WebCamSettings.CrosshairAngle);
  SetDlgItemTextA(window, IDC_ANGLE_EDIT, text);
}

void SetOverlayControlRanges(HWND window) {
  SetTrackbarRange(window, IDC_CIRCLE_SIZE_BAR, CircleSizeMin, CircleSizeMax);
  SetTrackbarRange(window, IDC_ANGLE_BAR, AngleMin, AngleMax);
  SetTrackbarRange(window, IDC_FRAME_BAR, FrameMin, FrameMax);
  SendDlgItemMessageA(window, IDC_CIRCLE_SIZE_BAR, TBM_SETTICFREQ, CircleSizeTicks, 0);
  SendDlgItemMessageA(window, IDC_ANGLE_BAR, TBM_SETTICFREQ, AngleTicks, 0);
  SendDlgItemMessageA(window, IDC_FRAME_BAR, TBM_SETTICFREQ, FrameTicks, 0);
  for (int id : CircleColourBars) SetScrollRange(GetDlgItem(window, id), SB_CTL, 0, ColourMax, TRUE);
  for (int id : CrosshairColourBars) SetScrollRange(GetDlgItem(window, id), SB_CTL, 0, ColourMax, TRUE);
}

void WriteOverlayReadouts(HWND window) {
  WriteCircleSize(window);
  WriteRefreshPeriod(window);
  WriteAngle(window);
}

// Check box 565 shows the stored CrosshairBroken from the start, so that
// what the box shows is what the overlay draws.
void SetOverlayCheckBoxes(HWND window) {
  if (WebCamSettings.ShowCoords) CheckDlgButton(window, IDC_SHOW_COORDS, BST_CHECKED);
  if (WebCamSettings.CrosshairChangeable) CheckDlgButton(window, IDC_CROSSHAIR_CHANGEABLE, BST_CHECKED);
  CheckDlgButton(window, IDC_CROSSHAIR_BROKEN, WebCamSettings.CrosshairBroken ? BST_CHECKED : BST_UNCHECKED);
  ShowWindow(GetDlgItem(window, IDC_CROSSHAIR_BROKEN), WebCamSettings.CrosshairChangeable ? SW_SHOW : SW_HIDE);
}

// The frame-divider thumb stands at RefreshTicks, the value its read-out
// shows, also when the window is reopened with another value.
void SetOverlayControlPositions(HWND window) {
  SetTrackbarPosition(window, IDC_ANGLE_BAR, WebCamSettings.CrosshairAngle);
  SetTrackbarPosition(window, IDC_CIRCLE_SIZE_BAR, WebCamSettings.CircleSize);
  SetTrackbarPosition(window, IDC_FRAME_BAR, WebCamSettings.RefreshTicks);
  const int32_t circle[3] = {WebCamSettings.CircleRed, WebCamSettings.CircleGreen, WebCamSettings.CircleBlue};
  const int32_t crosshair[3] = {WebCamSettings.CrosshairRed, WebCamSettings.CrosshairGreen,
                                WebCamSettings.CrosshairBlue};
  for (int i = 0; i < 3; ++i) SetColourBarPosition(window, CircleColourBars[i], circle[i]);
  for (int i = 0; i < 3; ++i) SetColourBarPosition(window, CrosshairColourBars[i], crosshair[i]);
}

// ---------------------------------------------------------------- trackbars and colour bars

// The pitch and length of the beep that turns down a value above the limit.
static const DWORD LimitBeepHz = 200;
static const DWORD LimitBeepMs = 400;

static void SetAngleTenths(int32_t tenths) {
  WebCamSettings.CrosshairAngle = tenths;
  WebCamSettings.CrosshairAngleDeg = float(tenths / 10.0);
}

static void WriteAngleDegrees(HWND window) {
  char text[CameraTextSize];
  FormatAngleDegrees(text, WebCamSettings.CrosshairAngleDeg);
  SetDlgItemTextA(window, IDC_ANGLE_EDIT, text);
}

static void OnTrackbarScroll(HWND window, int id, int code, uint16_t position) {
  switch (id) {
    case IDC_CIRCLE_SIZE_BAR: {
      TrackbarStep step = StepTrackbar(OverlayTrackbar::CircleSize, code, position, WebCamSettings.CircleSize);
      if (!step.handled) return;
      WebCamSettings.CircleSize = step.value;
      if (step.setThumb) SetTrackbarPosition(window, id, step.value);
      WriteCircleSize(window);
      DrawOverlay(false);
      return;
    }
    case IDC_ANGLE_BAR: {
      TrackbarStep step = StepTrackbar(OverlayTrackbar::Angle, code, position, WebCamSettings.CrosshairAngle);
      if (!step.handled) return;
      SetAngleTenths(step.value);
      if (step.setThumb) SetTrackbarPosition(window, id, step.value);
      WriteAngleDegrees(window);
      DrawOverlay(false);
      return;
    }
    case IDC_FRAME_BAR: {
      TrackbarStep step = StepTrackbar(OverlayTrackbar::Frame, code, position, WebCamSettings.RefreshTicks);
      if (!step.handled) return;
      WebCamSettings.RefreshTicks = step.value;
      if (step.setThumb) SetTrackbarPosition(window, id, step.value);
      WriteRefreshPeriod(window);
      return;
    }
  }
}

// The three colour fields of a group: red, green, blue.
static void GroupFields(bool circle, int32_t* (&fields)[3]) {
  WebCamSettingsRecord& s = WebCamSettings;
  fields[0] = circle ? &s.CircleRed : &s.CrosshairRed;
  fields[1] = circle ? &s.CircleGreen : &s.CrosshairGreen;
  fields[2] = circle ? &s.CircleBlue : &s.CrosshairBlue;
}

// The colour bars follow the thumb only; the bar's own position is set to
// where the thumb was dragged.
static void OnColourBarScroll(HWND window, int id, int code, uint16_t position) {
  if (code != ScrollThumbTrack) return;
  for (int group = 0; group < 2; ++group) {
    bool circle = group == 0;
    const int* bars = circle ? CircleColourBars : CrosshairColourBars;
    int32_t* fields[3];
    GroupFields(circle, fields);
    for (int i = 0; i < 3; ++i) {
      if (id != bars[i]) continue;
      *fields[i] = position;
      SetColourBarPosition(window, id, position);
      if (circle)
        PaintCircleSwatch(window);
      else
        PaintCrosshairSwatch(window);
    }
  }
}

void OnOverlayScroll(HWND window, WPARAM wParam, LPARAM lParam) {
  HWND control = reinterpret_cast<HWND>(lParam);
  if (!control) return;
  int id = GetDlgCtrlID(control);
  int code = LOWORD(wParam);
  uint16_t position = HIWORD(wParam);
  OnTrackbarScroll(window, id, code, position);
  OnColourBarScroll(window, id, code, position);
}

// ---------------------------------------------------------------- entry fields

// A field text longer than the buffer would be read cut off; it stands for
// no value within the limits, so it is turned down as above the limit.
static bool FitsEntryBuffer(HWND window, int id) {
  return GetWindowTextLengthA(GetDlgItem(window, id)) < int(EntryTextSize);
}

static void OnCircleSizeChange(HWND window) {
  char text[EntryTextSize] = {};
  GetDlgItemTextA(window, IDC_CIRCLE_SIZE_EDIT, text, sizeof text);
  EntryResult result = CheckCircleSizeEntry(text);
  if (!FitsEntryBuffer(window, IDC_CIRCLE_SIZE_EDIT)) result = {EntryCheck::AboveLimit, 0};
  switch (result.check) {
    case EntryCheck::InvalidCharacter:
      SetDlgItemTextA(window, IDC_CIRCLE_SIZE_EDIT, text);
      ShowNoticeBox(Text(TxtInvalidCharacter));
      return;
    case EntryCheck::AboveLimit:
      WriteCircleSize(window);
      Beep(LimitBeepHz, LimitBeepMs);
      break;
    case EntryCheck::Accepted:
      WebCamSettings.CircleSize = result.value;
      break;
    case EntryCheck::MoreThanOneDelimiter:
      return;
  }
  SetTrackbarPosition(window, IDC_CIRCLE_SIZE_BAR, WebCamSettings.CircleSize);
}

static void OnAngleChange(HWND window) {
  char text[EntryTextSize] = {};
  GetDlgItemTextA(window, IDC_ANGLE_EDIT, text, sizeof text);
  EntryResult result = CheckAngleEntry(text);
  if (!FitsEntryBuffer(window, IDC_ANGLE_EDIT)) result = {EntryCheck::AboveLimit, 0};
  switch (result.check) {
    case EntryCheck::InvalidCharacter:
      SetDlgItemTextA(window, IDC_ANGLE_EDIT, text);
      ShowNoticeBox(Text(TxtInvalidCharacter));
      return;
    case EntryCheck::MoreThanOneDelimiter:
      ShowNoticeBox(Text(TxtMoreThanOneDelimiter));
      return;
    case EntryCheck::AboveLimit:
      WriteAngle(window);
      Beep(LimitBeepHz, LimitBeepMs);
      break;
    case EntryCheck::Accepted:
      WebCamSettings.CrosshairAngle = result.value;
      break;
  }
  SetAngleTenths(WebCamSettings.CrosshairAngle);
  SetTrackbarPosition(window, IDC_ANGLE_BAR, WebCamSettings.CrosshairAngle);
}

void OnEntryFieldChange(HWND window, int id) {
  if (id == IDC_CIRCLE_SIZE_EDIT) OnCircleSizeChange(window);
  if (id == IDC_ANGLE_EDIT) OnAngleChange(window);
}

void OnEntryFieldCommit(HWND window) {
  HWND focus = GetFocus();
  char text[EntryTextSize] = {};
  if (focus && focus == GetDlgItem(window, IDC_CIRCLE_SIZE_EDIT)) {
    GetDlgItemTextA(window, IDC_CIRCLE_SIZE_EDIT, text, sizeof text);
    WebCamSettings.CircleSize = CommittedCircleSize(text);
    SetTrackbarPosition(window, IDC_CIRCLE_SIZE_BAR, WebCamSettings.CircleSize);
    WriteCircleSize(window);
    DrawOverlay(false);
  } else if (focus && focus == GetDlgItem(window, IDC_ANGLE_EDIT)) {
    GetDlgItemTextA(window, IDC_ANGLE_EDIT, text, sizeof text);
    SetAngleTenths(CommittedAngleTenths(text));
    WriteAngleDegrees(window);
    DrawOverlay(false);
  }
}

// ---------------------------------------------------------------- check boxes

static int32_t IsChecked(HWND window, int id) {
  return IsDlgButtonChecked(window, id) == BST_CHECKED ? 1 : 0;
}

void OnOverlayCheckBox(HWND window, int id) {
  switch (id) {
    case IDC_SHOW_COORDS:
      WebCamSettings.ShowCoords = IsChecked(window, id);
      return;
    case IDC_CROSSHAIR_CHANGEABLE:
      if (IsChecked(window, id)) {
        WebCamSettings.CrosshairChangeable = 1;
        ShowWindow(GetDlgItem(window, IDC_CROSSHAIR_BROKEN), SW_SHOW);
        WebCamSettings.CrosshairBroken = IsChecked(window, IDC_CROSSHAIR_BROKEN);
        PlaceBrokenCheckBox();
      } else {
        // 565 keeps its check mark, so ticking 564 again restores it.
        WebCamSettings.CrosshairChangeable = 0;
        WebCamSettings.CrosshairBroken = 0;
        ShowWindow(GetDlgItem(window, IDC_CROSSHAIR_BROKEN), SW_HIDE);
      }
      return;
    case IDC_CROSSHAIR_BROKEN:
      WebCamSettings.CrosshairBroken = IsChecked(window, id);
      return;
  }
}

// ---------------------------------------------------------------- colours

// Reports the common-dialog error of the last call; 1 when there was none
// (the user cancelled), 0 when a report was shown.
static int ReportCommonDialogError(const char* name) {
  DWORD code = CommDlgExtendedError();
  if (code == 0) return 1;
  char text[EntryTextSize];
  FormatCommonDialogError(text, name, code);
  ShowSystemErrorBox(text);
  return 0;
}

// The system colour dialog; 1 with the chosen colour in `colour`, 0 with
// `colour` untouched. Custom colours are not kept from one call to the next.
static int ChooseColour(HWND owner, COLORREF& colour) {
  COLORREF custom[16] = {};
  CHOOSECOLORA choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = owner;
  choose.rgbResult = colour;
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
  if (ChooseColorA(&choose)) {
    colour = choose.rgbResult;
    return 1;
  }
  ReportCommonDialogError("Choosecolor");
  return 0;
}

void OnSwatchClick(HWND window, int id) {
  bool circle = id == IDC_CIRCLE_SWATCH;
  int32_t* fields[3];
  GroupFields(circle, fields);
  const int* bars = circle ? CircleColourBars : CrosshairColourBars;
  COLORREF colour = MakeColour(*fields[0], *fields[1], *fields[2]);
  ChooseColour(window, colour);
  // Chosen or not, the group takes the colour's bytes and is repainted.
  *fields[0] = GetRValue(colour);
  *fields[1] = GetGValue(colour);
  *fields[2] = GetBValue(colour);
  for (int i = 0; i < 3; ++i) SetColourBarPosition(window, bars[i], *fields[i]);
  if (circle)
    PaintCircleSwatch(window);
  else
    PaintCrosshairSwatch(window);
}

static void FillSwatch(HWND window, int id, HBRUSH& brush) {
  HWND swatch = GetDlgItem(window, id);
  if (!swatch) return;
  RECT area;
  GetClientRect(swatch, &area);
  HDC dc = GetDC(swatch);
  if (!dc) return;
  EnterCriticalSection(&OverlayLock);
  if (brush) FillRect(dc, &area, brush);
  LeaveCriticalSection(&OverlayLock);
  ReleaseDC(swatch, dc);
}

void PaintCircleSwatch(HWND window) {
  const WebCamSettingsRecord& s = WebCamSettings;
  ReplaceGroupPenAndBrush(true, MakeColour(s.CircleRed, s.CircleGreen, s.CircleBlue));
  FillSwatch(window, IDC_CIRCLE_SWATCH, CircleBrush);
  SaveCircleColour();
}

void PaintCrosshairSwatch(HWND window) {
  const WebCamSettingsRecord& s = WebCamSettings;
  ReplaceGroupPenAndBrush(false, MakeColour(s.CrosshairRed, s.CrosshairGreen, s.CrosshairBlue));
  FillSwatch(window, IDC_CROSSHAIR_SWATCH, CrosshairBrush);
  SaveCrosshairColour();
}

HBRUSH SwatchBackground(HWND window, HWND control) {
  if (control && control == GetDlgItem(window, IDC_CIRCLE_SWATCH)) return CircleBrush;
  if (control && control == GetDlgItem(window, IDC_CROSSHAIR_SWATCH)) return CrosshairBrush;
  return nullptr;
}
