#include "plugin/display_name.h"

#include <cstring>

const char* const ProductName = "Velk3 Camera Plugin";
const char* const ProductVersion = "V2.06.00";

static const char* const DisplayNameTemplate = " Digitizing PlugIn - N.Sorvald Ver 1.0a";
static const char* const DisplayNameTag = " P.Varkin";

std::string BuildDisplayName(const char* moduleFileName) {
  std::string path = moduleFileName ? moduleFileName : "";
  size_t slash = path.find_last_of("\\/:");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.erase(dot);
  return base + DisplayNameTemplate + DisplayNameTag;
}

std::string MenuItemText() {
  return std::string(ProductName) + " " + ProductVersion;
}
