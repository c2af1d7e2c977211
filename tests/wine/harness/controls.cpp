/*
 * Gives tests read and send access to a dialog's controls by id: window text and class, rectangles
 * mapped into the dialog's client area, the WM_COMMAND and WM_VSCROLL notifications a control
 * would send, trackbar and scroll positions, a client-size check in dialog units, and the
 * "name=text" report lines the language tests compare.
 */
#include "controls.h"

#include <commctrl.h>

#include <vector>

std::string WindowText(HWND window) {
  // The extra element holds the terminator; the string is then cut to the count GetWindowTextA
  // actually copied, so an overstated length adds no trailing zeros.
  std::vector<char> text(size_t(GetWindowTextLengthA(window)) + 1);
  int length = GetWindowTextA(window, text.data(), int(text.size()));
  return std::string(text.data(), size_t(length > 0 ? length : 0));
}

std::string ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

std::string ClassName(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

RECT RectInClient(HWND dialog, HWND control) {
  RECT r = {};
  GetWindowRect(control, &r);
  // Passing the RECT as two POINTs maps both corners from screen coordinates into the dialog's
  // client coordinates in one call.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void SendCommand(HWND dialog, int id, int code) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(dialog, id)));
}

void SendVScroll(HWND dialog, int id, int code, int position) {
  // WM_VSCROLL packs the scroll code in the low word and the thumb position in the high word; the
  // control's handle goes in lParam, as a real control sends it.
  SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(code, position), LPARAM(GetDlgItem(dialog, id)));
}

LRESULT TrackbarPosition(HWND dialog, int id) { return SendDlgItemMessageA(dialog, id, TBM_GETPOS, 0, 0); }

int ScrollPosition(HWND dialog, int id) { return GetScrollPos(GetDlgItem(dialog, id), SB_CTL); }

::testing::AssertionResult ClientSizeInDialogUnits(HWND dialog, int cx, int cy) {
  RECT client = {}, expected = {0, 0, cx, cy};
  GetClientRect(dialog, &client);
  // MapDialogRect converts dialog units to pixels with the dialog's own font; the rectangle starts
  // at 0,0, so only its right and bottom are compared with the client size.
  MapDialogRect(dialog, &expected);
  if (client.right == expected.right && client.bottom == expected.bottom) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "client area " << client.right << " x " << client.bottom << ", expected "
                                       << expected.right << " x " << expected.bottom << " (" << cx << " x " << cy
                                       << " dialog units)";
}

std::string LabelLines(HWND dialog, const std::vector<LabelText>& labels) {
  std::string lines;
  for (const LabelText& l : labels) lines += std::string(l.name) + "=" + ControlText(dialog, l.id) + "\n";
  return lines;
}

std::string LabelLines(const std::vector<LabelText>& labels, bool german) {
  std::string lines;
  // Builds the same "name=text" lines as the overload above from the table's strings, so the two
  // results can be compared with plain string equality.
  for (const LabelText& l : labels) lines += std::string(l.name) + "=" + (german ? l.german : l.english) + "\n";
  return lines;
}
