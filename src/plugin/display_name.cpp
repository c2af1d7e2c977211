#include "plugin/display_name.h"

#include <cstdio>

static const char* const DisplayNameTemplate = " Digitizing PlugIn - N.Sorvald Ver 1.0a";
static const char* const DisplayNameTag = " P.Varkin";

// The name arrives without its extension; cutting again would turn
// "web.cam" into "web".
std::string BuildDisplayName(const char* exeName) {
  return std::string(exeName ? exeName : "") + DisplayNameTemplate + DisplayNameTag;
}

void FormatMenuItemText(char (&text)[MenuTextSize]) { snprintf(text, sizeof text, "%s %s", ProductName, ProductVersion); }
