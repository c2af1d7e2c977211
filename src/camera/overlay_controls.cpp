// The overlay controls: how each control maps onto the settings record.
#include "camera/overlay_controls.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>

#include "camera/camera_ids.h"
#include "camera/camera_logic.h"
#include "camera/capture.h"
#include "camera/overlay_control_logic.h"
#include "overlay/overlay.h"
#include "ui/messages.h"
#include "store/registry.h"
#include "store/settings.h"
#include "ui/texts.h"

// Tick frequencies of the trackbars (their ranges are in overlay_control_logic.h).
static const int CircleSizeTicks = 10, AngleTicks = 1, RefreshTickMarks = 1;
static const int ColourMax = 255;

// The two colour groups: each has three colour bars (red, green, blue),
// three settings, a swatch and its own registry save.
struct ColourGroupControls {
  ColourGroup group;
  int bars[3];
  int32_t WebCamSettingsRecord::*fields[3];
  int swatch;
  int (*save)();  // the group's colour to the registry; 0 when it failed (reported)
};

static const ColourGroupControls ColourGroups[2] = {
    {ColourGroup::Circle,
     {IDC_CIRCLE_RED, IDC_CIRCLE_GREEN, IDC_CIRCLE_BLUE},
     {&WebCamSettingsRecord::CircleRed, &WebCamSettingsRecord::CircleGreen, &WebCamSettingsRecord::CircleBlue},
     IDC_CIRCLE_SWATCH,
     SaveCircleColour},
    {ColourGroup::Crosshair,
     {IDC_CROSSHAIR_RED, IDC_CROSSHAIR_GREEN, IDC_CROSSHAIR_BLUE},
     {&WebCamSettingsRecord::CrosshairRed, &WebCamSettingsRecord::CrosshairGreen,
      &WebCamSettingsRecord::CrosshairBlue},
     IDC_CROSSHAIR_SWATCH,
     SaveCrosshairColour},
};

static COLORREF GroupColour(const ColourGroupControls& g) {
  const WebCamSettingsRecord& s = WebCamSettings;
  return MakeColour(s.*g.fields[0], s.*g.fields[1], s.*g.fields[2]);
}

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
  SetDlgItemTextA(window, IDC_REFRESH_READOUT, text);
}

static void WriteAngle(HWND window) {
  char text[CameraTextSize];
  FormatAngleTenths(text, WebCamSettings.CrosshairAngle);
  SetDlgItemTextA(window, IDC_ANGLE_EDIT, text);
}

void SetOverlayControlRanges(HWND window) {
  SetTrackbarRange(window, IDC_CIRCLE_SIZE_BAR, CircleSizeMin, CircleSizeMax);
  SetTrackbarRange(window, IDC_ANGLE_BAR, AngleMin, AngleMax);
  SetTrackbarRange(window, IDC_REFRESH_BAR, RefreshTicksMin, RefreshTicksMax);
  SendDlgItemMessageA(window, IDC_CIRCLE_SIZE_BAR, TBM_SETTICFREQ, CircleSizeTicks, 0);
  SendDlgItemMessageA(window, IDC_ANGLE_BAR, TBM_SETTICFREQ, AngleTicks, 0);
  SendDlgItemMessageA(window, IDC_REFRESH_BAR, TBM_SETTICFREQ, RefreshTickMarks, 0);
  for (const ColourGroupControls& g : ColourGroups)
    for (int id : g.bars) SetScrollRange(GetDlgItem(window, id), SB_CTL, 0, ColourMax, TRUE);
}

void WriteOverlayReadouts(HWND window) {
  WriteCircleSize(window);
  WriteRefreshPeriod(window);
  WriteAngle(window);
}

// The "Crosshair interrupted" box shows the stored setting from the start, so that
// what the box shows is what the overlay draws.
void SetOverlayCheckBoxes(HWND window) {
  if (WebCamSettings.ShowCoords) CheckDlgButton(window, IDC_SHOW_COORDS, BST_CHECKED);
  if (WebCamSettings.CrosshairChangeable) CheckDlgButton(window, IDC_CROSSHAIR_CHANGEABLE, BST_CHECKED);
  CheckDlgButton(window, IDC_CROSSHAIR_BROKEN, WebCamSettings.CrosshairBroken ? BST_CHECKED : BST_UNCHECKED);
  ShowWindow(GetDlgItem(window, IDC_CROSSHAIR_BROKEN), WebCamSettings.CrosshairChangeable ? SW_SHOW : SW_HIDE);
}

// The refresh-period thumb stands at RefreshTicks, the value its read-out
// shows, also when the window is reopened with another value.
void SetOverlayControlPositions(HWND window) {
  SetTrackbarPosition(window, IDC_ANGLE_BAR, WebCamSettings.CrosshairAngle);
  SetTrackbarPosition(window, IDC_CIRCLE_SIZE_BAR, WebCamSettings.CircleSize);
  SetTrackbarPosition(window, IDC_REFRESH_BAR, WebCamSettings.RefreshTicks);
  for (const ColourGroupControls& g : ColourGroups)
    for (int i = 0; i < 3; ++i) SetColourBarPosition(window, g.bars[i], WebCamSettings.*g.fields[i]);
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

static void StoreCircleSize(int32_t size) { WebCamSettings.CircleSize = size; }
static void StoreRefreshTicks(int32_t ticks) { WebCamSettings.RefreshTicks = ticks; }

// The three trackbars: what they set, the read-out they write, and whether
// the overlay is drawn again at once (the refresh period changes only the
// pacing).
struct TrackbarControl {
  int bar;
  OverlayTrackbar kind;
  int32_t WebCamSettingsRecord::*value;
  void (*store)(int32_t value);
  void (*writeReadout)(HWND window);
  bool redraws;
};

static const TrackbarControl Trackbars[] = {
    {IDC_CIRCLE_SIZE_BAR, OverlayTrackbar::CircleSize, &WebCamSettingsRecord::CircleSize, StoreCircleSize,
     WriteCircleSize, true},
    {IDC_ANGLE_BAR, OverlayTrackbar::Angle, &WebCamSettingsRecord::CrosshairAngle, SetAngleTenths,
     WriteAngleDegrees, true},
    {IDC_REFRESH_BAR, OverlayTrackbar::RefreshTicks, &WebCamSettingsRecord::RefreshTicks, StoreRefreshTicks,
     WriteRefreshPeriod, false},
};

static void OnTrackbarScroll(HWND window, int id, int code, uint16_t position) {
  for (const TrackbarControl& t : Trackbars) {
    if (t.bar != id) continue;
    TrackbarStep step = StepTrackbar(t.kind, code, position, WebCamSettings.*t.value);
    if (!step.handled) return;
    t.store(step.value);
    if (step.setThumb) SetTrackbarPosition(window, id, step.value);
    t.writeReadout(window);
    if (t.redraws) DrawOverlay(false);
    return;
  }
}

static void PaintSwatch(HWND window, const ColourGroupControls& g);

// The colour bars follow the thumb only; the bar's own position is set to
// where the thumb was dragged.
static void OnColourBarScroll(HWND window, int id, int code, uint16_t position) {
  if (code != ScrollThumbTrack) return;
  for (const ColourGroupControls& g : ColourGroups) {
    for (int i = 0; i < 3; ++i) {
      if (id != g.bars[i]) continue;
      WebCamSettings.*g.fields[i] = position;
      SetColourBarPosition(window, id, position);
      PaintSwatch(window, g);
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

// The two entry fields. The circle size takes digits only, so a second
// delimiter cannot reach it; the angle's field says so. A new angle also
// sets the angle in degrees that the overlay draws with.
struct EntryField {
  int edit, bar;
  EntryResult (*check)(char (&text)[EntryTextSize]);  // may rewrite the text it checks
  int32_t WebCamSettingsRecord::*value;
  void (*writeReadout)(HWND window);
  bool reportsDelimiters;
  void (*apply)(int32_t value);
};

static void NoFurtherEffect(int32_t) {}

static const EntryField EntryFields[] = {
    {IDC_CIRCLE_SIZE_EDIT, IDC_CIRCLE_SIZE_BAR, CheckCircleSizeEntry, &WebCamSettingsRecord::CircleSize,
     WriteCircleSize, false, NoFurtherEffect},
    {IDC_ANGLE_EDIT, IDC_ANGLE_BAR, CheckAngleEntry, &WebCamSettingsRecord::CrosshairAngle, WriteAngle, true,
     SetAngleTenths},
};

// A change of the field's text: checked as typed; an invalid character is
// taken out again, a value above the limit gives the old value back with a
// beep, and an accepted one moves the thumb.
static void OnEntryChange(HWND window, const EntryField& f) {
  char text[EntryTextSize] = {};
  GetDlgItemTextA(window, f.edit, text, sizeof text);
  EntryResult result = f.check(text);
  if (!FitsEntryBuffer(window, f.edit)) result = {EntryCheck::AboveLimit, 0};
  switch (result.check) {
    case EntryCheck::InvalidCharacter:
      SetDlgItemTextA(window, f.edit, text);
      ShowNoticeBox(Text(TxtInvalidCharacter));
      return;
    case EntryCheck::MoreThanOneDelimiter:
      if (f.reportsDelimiters) ShowNoticeBox(Text(TxtMoreThanOneDelimiter));
      return;
    case EntryCheck::AboveLimit:
      f.writeReadout(window);
      Beep(LimitBeepHz, LimitBeepMs);
      break;
    case EntryCheck::Accepted:
      WebCamSettings.*f.value = result.value;
      break;
  }
  f.apply(WebCamSettings.*f.value);
  SetTrackbarPosition(window, f.bar, WebCamSettings.*f.value);
}

void OnEntryFieldChange(HWND window, int id) {
  for (const EntryField& f : EntryFields)
    if (f.edit == id) OnEntryChange(window, f);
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
        PlaceBrokenCheckBox(window);
      } else {
        // The interrupted box keeps its check mark, so ticking "Crosshair
        // changeable" again restores it.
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
  for (const ColourGroupControls& g : ColourGroups) {
    if (id != g.swatch) continue;
    COLORREF colour = GroupColour(g);
    ChooseColour(window, colour);
    // Chosen or not, the group takes the colour's bytes and is repainted.
    const int32_t bytes[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    for (int i = 0; i < 3; ++i) {
      WebCamSettings.*g.fields[i] = bytes[i];
      SetColourBarPosition(window, g.bars[i], bytes[i]);
    }
    PaintSwatch(window, g);
  }
}

// New pen and swatch brush in the group's colour, the swatch filled with it
// and the group's colour written to the registry.
static void PaintSwatch(HWND window, const ColourGroupControls& g) {
  ReplaceGroupPenAndBrush(g.group, GroupColour(g));
  if (HWND swatch = GetDlgItem(window, g.swatch)) {
    RECT area;
    GetClientRect(swatch, &area);
    if (HDC dc = GetDC(swatch)) {
      FillWithGroupBrush(g.group, dc, area);
      ReleaseDC(swatch, dc);
    }
  }
  g.save();
}

void PaintSwatches(HWND window) {
  for (const ColourGroupControls& g : ColourGroups) PaintSwatch(window, g);
}

HBRUSH SwatchBackground(HWND window, HWND control) {
  for (const ColourGroupControls& g : ColourGroups)
    if (control && control == GetDlgItem(window, g.swatch)) return GroupBrush(g.group);
  return nullptr;
}

// ---------------------------------------------------------------- interrupted-crosshair box

static PixelRect ToPixelRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

void PlaceBrokenCheckBox(HWND window) {
  HWND box = GetDlgItem(window, IDC_CROSSHAIR_BROKEN);
  HWND capture = CaptureWindow;
  if (!window || !IsWindow(window) || !box || !capture || !IsWindow(capture)) return;
  RECT preview, frame, client, boxRect;
  GetWindowRect(capture, &preview);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&preview), 2);
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  GetWindowRect(box, &boxRect);
  BrokenBoxPlace place =
      PlaceBrokenBox(ToPixelRect(preview), client.bottom, frame.bottom - frame.top, boxRect.bottom - boxRect.top);
  if (place.growWindow) {
    SetWindowPos(window, nullptr, frame.left, frame.top, frame.right - frame.left, place.windowHeight,
                 SWP_SHOWWINDOW);
    // A window the screen would not let grow so far keeps the box inside,
    // over the picture's bottom.
    GetClientRect(window, &client);
  }
  const int32_t y = BrokenBoxTopInside(place.y, boxRect.bottom - boxRect.top, client.bottom);
  SetWindowPos(box, nullptr, place.x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
