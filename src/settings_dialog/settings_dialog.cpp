// The settings dialog comes with its own work; until then Config finds no
// template 963 and DialogBoxParam returns at once.
#include "settings_dialog/settings_dialog.h"
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}
