/*
 * Describes popup menu items and matches them as rows of SameSequence tables.
 */
#include "popup_menu.h"

static std::string DescribeItem(UINT id, const std::string& text, bool grayed) {
  if (id == MenuSeparator) return "separator";
  return std::to_string(id) + " " + ::testing::PrintToString(text) + (grayed ? ", greyed" : "");
}

std::string DescribeRow(const MenuItemRow& item) { return DescribeItem(item.id, item.text, item.grayed); }

namespace simhost {
bool RowMatches(const PopupMenuItem& got, const MenuItemRow& want) {
  // An expected separator matches any recorded separator, whatever its text or greying. Any other
  // row needs a non-separator item with an equal id, text and greying.
  if (want.id == MenuSeparator) return got.separator;
  return !got.separator && got.id == want.id && got.text == want.text && got.grayed == want.grayed;
}

std::string DescribeRow(const PopupMenuItem& item) {
  return item.separator ? "separator" : DescribeItem(item.id, item.text, item.grayed);
}
}  // namespace simhost
