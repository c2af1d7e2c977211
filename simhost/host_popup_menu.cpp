/*
 * Drives a popup menu the way a user would and reports what it showed. UsePopupMenu installs a
 * call-window hook on this thread, runs the caller's opener and pumps messages while the hook
 * follows the menu. The first WM_INITMENUPOPUP supplies the menu's handle. The first menu-idle
 * WM_ENTERIDLE takes a snapshot, runs the caller's callback, then clicks the chosen item or ends
 * the menu, and WM_EXITMENULOOP marks it closed. The file-scope session pointer links the hook to
 * the call and is set only during one UsePopupMenu; a timer ends a menu that never goes idle, and
 * clicks and keys are synthesized with SendInput.
 */
#include "host_popup_menu.h"

#include "host.h"

namespace simhost {

namespace {

struct MenuSession {
  HMENU menu = nullptr;
  bool idleSeen = false;
  bool closed = false;
  // Command id to click; 0 or an id not in the menu ends the menu without a choice.
  UINT pick = 0;
  std::function<void(const PopupMenuSeen&)> whileOpen;
  PopupMenuSeen seen;
};

MenuSession* session = nullptr;
HHOOK hook = nullptr;

std::vector<PopupMenuItem> ReadItems(HMENU menu) {
  std::vector<PopupMenuItem> items;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    PopupMenuItem item;
    char text[512] = {};
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text - 1;
    // The length is one short of the buffer, keeping room for the terminator.
    GetMenuItemInfoA(menu, UINT(i), TRUE, &info);
    item.separator = (info.fType & MFT_SEPARATOR) != 0;
    item.id = item.separator ? 0 : info.wID;
    item.text = item.separator ? "" : text;
    item.grayed = (info.fState & MFS_GRAYED) != 0;
    items.push_back(item);
  }
  return items;
}

int IndexOf(HMENU menu, UINT id) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i)
    if (GetMenuItemID(menu, i) == id) return i;
  return -1;
}

// The menu's loop has nothing to do: the menu stands on the screen.
void OnMenuIdle(HWND owner, HWND menuWindow) {
  MenuSession& s = *session;
  // WM_ENTERIDLE repeats while the menu stands open; the flag keeps the snapshot, callback and
  // click to the first one.
  if (s.idleSeen || !s.menu) return;
  s.idleSeen = true;
  s.seen.opened = true;
  s.seen.owner = owner;
  s.seen.menuWindow = menuWindow;
  if (menuWindow) GetWindowRect(menuWindow, &s.seen.screenRect);
  s.seen.items = ReadItems(s.menu);
  if (s.whileOpen) s.whileOpen(s.seen);
  int index = s.pick ? IndexOf(s.menu, s.pick) : -1;
  RECT item;
  if (index >= 0 && GetMenuItemRect(nullptr, s.menu, UINT(index), &item)) {
    ClickAt({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  } else {
    EndMenu();
  }
}

LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && session) {
    auto* msg = reinterpret_cast<CWPSTRUCT*>(lParam);
    // Only the first popup is kept, so submenus opening later do not replace it.
    if (msg->message == WM_INITMENUPOPUP && !session->menu) session->menu = reinterpret_cast<HMENU>(msg->wParam);
    if (msg->message == WM_ENTERIDLE && msg->wParam == MSGF_MENU) OnMenuIdle(msg->hwnd, HWND(msg->lParam));
    if (msg->message == WM_EXITMENULOOP && session->menu) session->closed = true;
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

// The menu never went idle: closed, so that the test goes on and fails.
void CALLBACK CloseStuckMenu(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }

}  // namespace

void ClickAt(POINT screen, bool rightButton) {
  SetCursorPos(screen.x, screen.y);
  INPUT in[3] = {};
  in[0].type = INPUT_MOUSE;
  // Absolute coordinates are scaled to 0..65535: x 959 on a 1920-wide screen gives 959*65535/1919
  // = 32750.
  in[0].mi.dx = LONG(screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
  in[0].mi.dy = LONG(screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].type = INPUT_MOUSE;
  in[1].mi.dwFlags = rightButton ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  in[2].type = INPUT_MOUSE;
  in[2].mi.dwFlags = rightButton ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  SendInput(3, in, sizeof(INPUT));
}

void PressKeys(const std::vector<WORD>& keys) {
  std::vector<INPUT> in;
  for (WORD vk : keys) {
    INPUT down = {};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = vk;
    in.push_back(down);
  }
  // Keys go down in order and up in reverse, so {VK_CONTROL, 'C'} presses like a shortcut.
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
    INPUT up = {};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *k;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    in.push_back(up);
  }
  SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
}

PopupMenuSeen UsePopupMenu(const std::function<void()>& open, UINT pick,
                           const std::function<void(const PopupMenuSeen&)>& whileOpen, DWORD timeoutMs) {
  // The session lives in this frame; the hook is removed and session cleared before returning, so
  // nothing reaches it afterwards.
  MenuSession s;
  s.pick = pick;
  s.whileOpen = whileOpen;
  session = &s;
  hook = SetWindowsHookExA(WH_CALLWNDPROC, HookProc, nullptr, GetCurrentThreadId());
  // A thread timer without a window; its callback runs from the message pump below.
  UINT_PTR guard = SetTimer(nullptr, 0, timeoutMs, CloseStuckMenu);
  open();
  DWORD start = GetTickCount();
  while (!s.closed && GetTickCount() - start < timeoutMs) PumpMessages(10);
  // A picked item's command is posted as the menu closes.
  PumpMessages(50);
  KillTimer(nullptr, guard);
  UnhookWindowsHookEx(hook);
  hook = nullptr;
  session = nullptr;
  return s.seen;
}

PopupMenuSeen RightClickMenu(HWND window, UINT pick, const std::function<void(const PopupMenuSeen&)>& whileOpen) {
  RECT r;
  GetWindowRect(window, &r);
  POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // Right-clicks the middle of the window's screen rectangle.
  return UsePopupMenu([middle] { ClickAt(middle, true); }, pick, whileOpen);
}

}  // namespace simhost
