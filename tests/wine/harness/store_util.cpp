/*
 * Records the icon of each message box that finishes WM_INITDIALOG on this thread. Install clears
 * the record and sets the hook only once. The hook runs after the window procedure has returned,
 * so the box's icon control is already set. All returns the record until the next Install, and
 * Uninstall removes the hook but keeps the list.
 */
#include "store_util.h"

#include <cstring>

namespace boxicons {
namespace {

HHOOK hook = nullptr;
std::vector<BoxIcon> icons;

// Windows' box keeps its icon in static 0x14, Wine's in stc1 (0x440).
BoxIcon IconOf(HWND box) {
  HICON icon = nullptr;
  for (int id : {0x14, 0x440}) {
    HWND control = GetDlgItem(box, id);
    if (control) icon = HICON(SendMessageA(control, STM_GETICON, 0, 0));
    if (icon) break;
  }
  if (!icon) return BoxIcon::None;
  // System icons loaded with a null instance are shared handles, so comparing handles tells which
  // icon the box shows.
  if (icon == LoadIcon(nullptr, IDI_HAND)) return BoxIcon::Error;
  if (icon == LoadIcon(nullptr, IDI_EXCLAMATION)) return BoxIcon::Warning;
  if (icon == LoadIcon(nullptr, IDI_ASTERISK)) return BoxIcon::Information;
  if (icon == LoadIcon(nullptr, IDI_QUESTION)) return BoxIcon::Question;
  return BoxIcon::Unknown;
}

LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    auto* msg = reinterpret_cast<CWPRETSTRUCT*>(lParam);
    char cls[32] = {};
    // A dialog-class window that has a control with id 0xFFFF is taken to be a message box.
    if (msg->message == WM_INITDIALOG && GetClassNameA(msg->hwnd, cls, sizeof cls) && strcmp(cls, "#32770") == 0 &&
        GetDlgItem(msg->hwnd, 0xFFFF))
      icons.push_back(IconOf(msg->hwnd));
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

void Install() {
  icons.clear();
  if (!hook) hook = SetWindowsHookExA(WH_CALLWNDPROCRET, HookProc, nullptr, GetCurrentThreadId());
}

void Uninstall() {
  if (hook) UnhookWindowsHookEx(hook);
  hook = nullptr;
}

const std::vector<BoxIcon>& All() { return icons; }

}  // namespace boxicons
