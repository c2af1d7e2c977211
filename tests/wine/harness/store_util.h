// Helpers of the settings store tests: the icon of each message box, read
// where Wine's box keeps it as well as where Windows' box does.
#pragma once
#include <windows.h>

#include <vector>

#include "harness.h"

namespace boxicons {
// Records the icon of every message box shown on this thread from now on,
// alongside the harness's own record (install after boxes::Install()).
void Install();
void Uninstall();
const std::vector<BoxIcon>& All();
}  // namespace boxicons
