// The operator's hands and eyes on a dialog's controls, by control id: the
// tests name the ids by the constants of the dialog's id header
// (camera/camera_ids.h, settings_dialog/settings_ids.h).
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The whole text of a window or of a dialog's control, however long.
std::string WindowText(HWND window);
std::string ControlText(HWND dialog, int id);
std::string ClassName(HWND window);

// A control's rectangle in its dialog's client coordinates.
RECT RectInClient(HWND dialog, HWND control);

// The WM_COMMAND a control sends its dialog (a click, EN_CHANGE,
// STN_CLICKED), sent whatever state the control is in.
void SendCommand(HWND dialog, int id, int code = BN_CLICKED);
// The WM_VSCROLL a vertical trackbar or scroll bar sends its dialog.
void SendVScroll(HWND dialog, int id, int code, int position = 0);

LRESULT TrackbarPosition(HWND dialog, int id);
int ScrollPosition(HWND dialog, int id);

// Whether the dialog's client area is cx x cy dialog units (its template's
// size, say).
::testing::AssertionResult ClientSizeInDialogUnits(HWND dialog, int cx, int cy);

// A label a dialog sets when it opens, in both of the plug-in's languages.
// The language tests run a second copy of the program under another input
// locale; that copy reports the labels as "name=text" lines.
struct LabelText {
  int id;
  const char* name;  // in the report
  const char* german;
  const char* english;
};
// The report lines of what the dialog shows.
std::string LabelLines(HWND dialog, const std::vector<LabelText>& labels);
// The report lines expected in one language.
std::string LabelLines(const std::vector<LabelText>& labels, bool german);
