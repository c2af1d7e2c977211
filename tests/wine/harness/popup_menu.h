// Popup menus in the tests' tables: the driver is the stand-in host's
// (host_popup_menu.h); here its items as rows of a table,
// SameSequence(seen.items, {...}).
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host_popup_menu.h"

using simhost::PopupMenuItem;
using simhost::PopupMenuSeen;

// Id 0 is a separator (whatever greying the system gives it).
struct MenuItemRow {
  UINT id;
  std::string text;
  bool grayed;
};
constexpr UINT MenuSeparator = 0;
std::string DescribeRow(const MenuItemRow& item);
// Beside the item's type, where the sequence comparison finds them.
namespace simhost {
bool RowMatches(const PopupMenuItem& got, const MenuItemRow& want);
std::string DescribeRow(const PopupMenuItem& item);
}  // namespace simhost
