// The settings dialog. It reads the settings afresh from the registry when it
// opens; the axis boxes, "Remember window positions" and the font choice change the settings in
// memory at once, everything else is taken over and saved by OK. Its dialog
// procedure only dispatches; the checks of OK are in settings_entry.cpp.
#include "settings_dialog/settings_dialog.h"

#include <commdlg.h>

#include <cstdio>

#include "camera/camera_window.h"
#include "host/host_link.h"
#include "overlay/readout.h"
#include "settings_dialog/settings_entry.h"
#include "settings_dialog/settings_ids.h"
#include "store/registry.h"
#include "store/settings.h"
#include "ui/language.h"
#include "ui/messages.h"
#include "ui/texts.h"

// The font chooser's record as the dialog hands it over.
static_assert(sizeof(CHOOSEFONTA) == 60, "CHOOSEFONTA of the 32-bit system");

// ---------------------------------------------------------------- tables

struct SettingsLabel {
  int id;
  TextId text;
};

// In the order the labels are written.
static const SettingsLabel SettingsLabels[] = {
    {IDC_SETTINGS_OK, TxtOk},
    {IDC_SETTINGS_CANCEL, TxtCancel},
    {IDC_SHOW_WARNING, TxtShowWarning},
    {IDC_CROSSHAIR_CENTERED, TxtCrosshairCentered},
    {IDC_SHOW_POS_GROUP, TxtShowPos},
    {IDC_FONT_GROUP, TxtFont},
    {IDC_FONT_FACE, TxtFaceName},
    {IDC_FONT_HEIGHT, TxtFontHeight},
    {IDC_CHANGE_FONT, TxtChangeFont},
    {IDC_NO_SYSTEM_MENU_BAR, TxtNoSystemMenuBar},
    {IDC_SPEED_LABEL, TxtSpeedF},
    {IDC_REMEMBER_WINDOW_POS, TxtRememberWindowPos},
    {IDC_GAP_LABEL, TxtCrosshairGap},
};

struct AxisBox {
  int id;
  int32_t WebCamSettingsRecord::*shown;
};

// Axes X, Y, Z, A, B, C: the host's axis numbers 0 to 5.
static const AxisBox AxisBoxes[] = {
    {IDC_SHOW_POS_X, &WebCamSettingsRecord::ShowPosX}, {IDC_SHOW_POS_Y, &WebCamSettingsRecord::ShowPosY},
    {IDC_SHOW_POS_Z, &WebCamSettingsRecord::ShowPosZ}, {IDC_SHOW_POS_A, &WebCamSettingsRecord::ShowPosA},
    {IDC_SHOW_POS_B, &WebCamSettingsRecord::ShowPosB}, {IDC_SHOW_POS_C, &WebCamSettingsRecord::ShowPosC},
};

// ---------------------------------------------------------------- helpers

static int32_t IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

static void Check(HWND dialog, int id, int32_t on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// A field's text, at most 127 characters.
static void ReadField(HWND dialog, int id, char (&text)[SettingsFieldSize]) {
  text[0] = '\0';
  GetDlgItemTextA(dialog, id, text, int(sizeof text));
  text[sizeof text - 1] = '\0';
}

static void ShowOffset(HWND dialog, int id, double value) {
  char text[SettingsFieldSize];
  FormatOffsetText(text, value);
  SetDlgItemTextA(dialog, id, text);
}

static void ShowWholeNumber(HWND dialog, int id, int32_t value) {
  char text[SettingsFieldSize];
  FormatWholeNumberText(text, value);
  SetDlgItemTextA(dialog, id, text);
}

static void ShowFontSettings(HWND dialog) {
  SetDlgItemTextA(dialog, IDC_FONT_FACE, WebCamSettings.FontFaceName);
  ShowWholeNumber(dialog, IDC_FONT_HEIGHT, WebCamSettings.FontHeight);
}

// The text height of a font, measured in a device context of the host's
// main window.
static int32_t MeasureFontHeight(HFONT font) {
  HDC dc = GetDC(HostMainWindow);
  if (!dc) return 0;
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(HostMainWindow, dc);
  return metrics.tmHeight;
}

// ---------------------------------------------------------------- handlers

static void ShowAxisBoxes(HWND dialog) {
  for (int axis = 0; axis < 6; ++axis) {
    const AxisBox& box = AxisBoxes[axis];
    bool enabled = HostAxisEnabled(axis);
    EnableWindow(GetDlgItem(dialog, box.id), enabled);
    // A disabled axis keeps its setting; its box stays clear.
    Check(dialog, box.id, enabled ? WebCamSettings.*box.shown : 0);
  }
}

// The frame bit follows "No system menu bar" as at the camera window's
// opening; the box is checked when the bar is off.
static void ShowNoSystemMenuBar(HWND dialog) {
  SetCameraWindowFrame(WebCamSettings.NoSystemMenuBar == 0);
  Check(dialog, IDC_NO_SYSTEM_MENU_BAR, !CameraWindowHasFrame());
}

static BOOL OnInitDialog(HWND dialog) {
  ChooseLanguage();
  LoadSettings();
  for (const SettingsLabel& label : SettingsLabels) SetDlgItemTextA(dialog, label.id, Text(label.text));
  const WebCamSettingsRecord& s = WebCamSettings;
  ShowOffset(dialog, IDC_OFFSET_X, s.OffsetX);
  ShowOffset(dialog, IDC_OFFSET_Y, s.OffsetY);
  ShowWholeNumber(dialog, IDC_GAP, s.CrosshairGap);
  ShowWholeNumber(dialog, IDC_SPEED, s.FeedSpeed);
  CheckRadioButton(dialog, IDC_OFFSET_X_ADD, IDC_OFFSET_X_SUB, s.OffsetXAdd ? IDC_OFFSET_X_ADD : IDC_OFFSET_X_SUB);
  CheckRadioButton(dialog, IDC_OFFSET_Y_ADD, IDC_OFFSET_Y_SUB, s.OffsetYAdd ? IDC_OFFSET_Y_ADD : IDC_OFFSET_Y_SUB);
  Check(dialog, IDC_SHOW_WARNING, s.ShowWarning);
  Check(dialog, IDC_REMEMBER_WINDOW_POS, s.RememberWindowPos);
  ShowAxisBoxes(dialog);
  ShowFontSettings(dialog);
  Check(dialog, IDC_CROSSHAIR_CENTERED, s.CrosshairCentered);
  ShowNoSystemMenuBar(dialog);
  return TRUE;  // the system sets the focus
}

// The box's mark is set here, not by the button: a click moves the frame
// bit and the mark together. While this dialog is open the camera window is
// closed, so the choice takes effect through the stored setting when it
// next opens.
static void OnNoSystemMenuBar(HWND dialog, int code) {
  if (code == BN_CLICKED) {
    bool checked = IsChecked(dialog, IDC_NO_SYSTEM_MENU_BAR) != 0;
    Check(dialog, IDC_NO_SYSTEM_MENU_BAR, !checked);
    SetCameraWindowFrame(checked);
  }
  ApplyCameraWindowStyle(code == BN_CLICKED);
}

// The system's font chooser, starting from no font. A chosen font becomes
// the read-out's font at once (even if the dialog is cancelled later) and
// its face and measured height become the font settings.
static void OnFontButton(HWND dialog) {
  LOGFONTA chosen = {};
  CHOOSEFONTA choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  choose.hInstance = reinterpret_cast<HINSTANCE>(GetWindowLongA(dialog, GWL_HINSTANCE));
  choose.lpLogFont = &chosen;
  choose.Flags = CF_SCREENFONTS;
  if (!ChooseFontA(&choose)) return;

  HFONT font = CreateFontIndirectA(&chosen);
  if (!font) return;
  ReplaceOverlayFont(font);
  WebCamSettings.FontHeight = MeasureFontHeight(font);
  snprintf(WebCamSettings.FontFaceName, sizeof WebCamSettings.FontFaceName, "%.*s", int(LF_FACESIZE - 1),
           chosen.lfFaceName);
  ShowFontSettings(dialog);
}

// OK: the fields are checked, then everything the dialog shows is taken over
// and saved. A refused field leaves the dialog open with the input as typed.
static void OnOk(HWND dialog) {
  char offsetX[SettingsFieldSize], offsetY[SettingsFieldSize], gap[SettingsFieldSize], speed[SettingsFieldSize];
  ReadField(dialog, IDC_OFFSET_X, offsetX);
  ReadField(dialog, IDC_OFFSET_Y, offsetY);
  ReadField(dialog, IDC_GAP, gap);
  ReadField(dialog, IDC_SPEED, speed);
  SettingsEntryResult entry = CheckSettingsEntries(offsetX, offsetY, gap, speed);
  WebCamSettingsRecord& s = WebCamSettings;
  if (entry.gapRead) s.CrosshairGap = entry.gap;
  if (entry.check == SettingsEntryCheck::MoreThanOneDelimiter) {
    ShowNoticeBox(Text(TxtMoreThanOneDelimiter));
    return;
  }
  if (entry.check == SettingsEntryCheck::InvalidSpeed) {
    ShowNoticeBox(Text(TxtInvalidSpeed));
    return;
  }
  s.OffsetXAdd = IsChecked(dialog, IDC_OFFSET_X_ADD);
  s.OffsetYAdd = IsChecked(dialog, IDC_OFFSET_Y_ADD);
  s.ShowWarning = IsChecked(dialog, IDC_SHOW_WARNING);
  s.CrosshairCentered = IsChecked(dialog, IDC_CROSSHAIR_CENTERED);
  s.RememberWindowPos = IsChecked(dialog, IDC_REMEMBER_WINDOW_POS);
  s.NoSystemMenuBar = IsChecked(dialog, IDC_NO_SYSTEM_MENU_BAR);
  s.OffsetX = entry.offsetX;
  s.OffsetY = entry.offsetY;
  s.FeedSpeed = entry.speed;
  SaveSettings();
  EndDialog(dialog, 1);
}

static void OnAxisBox(HWND dialog, const AxisBox& box) { WebCamSettings.*box.shown = IsChecked(dialog, box.id); }

static void OnCommand(HWND dialog, int id, int code) {
  switch (id) {
    case IDC_SETTINGS_OK:
      OnOk(dialog);
      return;
    case IDC_SETTINGS_CANCEL:
      EndDialog(dialog, 0);  // nothing is saved
      return;
    case IDCANCEL:
      return;  // Escape and the caption's close button end nothing
    case IDC_REMEMBER_WINDOW_POS:
      WebCamSettings.RememberWindowPos = IsChecked(dialog, id);
      return;
    case IDC_NO_SYSTEM_MENU_BAR:
      OnNoSystemMenuBar(dialog, code);
      return;
    case IDC_CHANGE_FONT:
      if (code == BN_CLICKED) OnFontButton(dialog);
      return;
  }
  for (const AxisBox& box : AxisBoxes)
    if (box.id == id) OnAxisBox(dialog, box);
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog);
    case WM_COMMAND:
      OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
  }
  return FALSE;
}
