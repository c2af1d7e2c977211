// A popup menu of the calling thread, opened the operator's way (a right
// click, the menu key), looked at while it stands open on the screen, then
// closed by clicking one of its items or with no pick. TrackPopupMenu does
// not return while the menu is up, so the caller acts from inside the menu's
// own loop: a hook on the thread sees the menu initialised
// (WM_INITMENUPOPUP) and its loop go idle (WM_ENTERIDLE), which is when the
// menu stands on the screen. Used by the tests and the demo (a screenshot
// of the open menu).
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace simhost {

struct PopupMenuItem {
  UINT id = 0;  // 0 for a separator
  std::string text;
  bool separator = false;
  bool grayed = false;
};

// What the menu showed while it stood open.
struct PopupMenuSeen {
  bool opened = false;
  HWND owner = nullptr;       // the window TrackPopupMenu was given
  HWND menuWindow = nullptr;  // the menu's own window (class #32768)
  RECT screenRect = {};       // where it stood on the screen
  std::vector<PopupMenuItem> items;
};

// The operator's hands as real input (SendInput): the system queues them as
// if they came from the mouse and the keyboard.
// Moves the pointer to the screen point and clicks there.
void ClickAt(POINT screen, bool rightButton = false);
// Presses the keys down in order and lets them go in reverse order
// ({VK_SHIFT, VK_F10} is Shift+F10).
void PressKeys(const std::vector<WORD>& keys);

// Runs `open` (which should lead to a popup menu of this thread), pumping
// messages until the menu has opened and closed again or the time-out. While
// the menu stands open, `whileOpen` runs with what it shows (say, a
// screenshot), then the item `pick` is clicked with the mouse; pick 0 closes
// the menu with no pick. The command of a picked item has been handled when
// this returns. opened is false when no menu opened.
PopupMenuSeen UsePopupMenu(const std::function<void()>& open, UINT pick = 0,
                           const std::function<void(const PopupMenuSeen&)>& whileOpen = nullptr,
                           DWORD timeoutMs = 5000);

// The operator's right click at the middle of a window (the camera
// window's picture, say) and its menu used as above.
PopupMenuSeen RightClickMenu(HWND window, UINT pick = 0,
                             const std::function<void(const PopupMenuSeen&)>& whileOpen = nullptr);

}  // namespace simhost
