/*
 * Finds the settings dialog and the system's font chooser among this thread's top-level windows,
 * and defines the driver's static active_ pointer. Each finder clears FoundWindow, enumerates the
 * thread's windows, and lets its callback store the first match and return FALSE to stop the
 * enumeration. FoundWindow is shared by both finders, so read one finder's result before calling
 * the other.
 */
#include "settings_driver.h"

#include <cstring>

#include "settings_dialog/settings_ids.h"

static HWND FoundWindow = nullptr;

static BOOL CALLBACK FindSettings(HWND window, LPARAM) {
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  // A visible window of the dialog class that holds both the OK and the change-font controls
  // counts as the settings dialog.
  if (strcmp(cls, "#32770") == 0 && IsWindowVisible(window) && GetDlgItem(window, IDC_SETTINGS_OK) &&
      GetDlgItem(window, IDC_CHANGE_FONT)) {
    FoundWindow = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindSettingsDialog() {
  FoundWindow = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindSettings, 0);
  return FoundWindow;
}

static HWND ChooserOwner = nullptr;

static BOOL CALLBACK FindChooser(HWND window, LPARAM) {
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (strcmp(cls, "#32770") == 0 && IsWindowVisible(window) && GetDlgItem(window, FontFaceCombo)) {
    // The owner is kept so the driver can report which window opened this chooser.
    ChooserOwner = GetWindow(window, GW_OWNER);
    FoundWindow = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindFontChooser(HWND* owner) {
  FoundWindow = nullptr;
  ChooserOwner = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindChooser, 0);
  *owner = ChooserOwner;
  return FoundWindow;
}

SettingsDialogDriver* SettingsDialogDriver::active_ = nullptr;
