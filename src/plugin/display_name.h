// The name the plug-in gives the host for itself, and the menu item text.
#pragma once
#include <cstddef>
#include <string>

#include "ui/product.h"

// The application's executable name (the library's file name without
// directory and extension: "webcam" for C:\...\webcam.dll, "web.cam" for
// web.cam.dll), followed by the template and the tag.
std::string BuildDisplayName(const char* exeName);

// "%s %s" of product name and version, as in the host's "PlugIn Control"
// menu, into a menu text buffer.
constexpr size_t MenuTextSize = 128;
void FormatMenuItemText(char (&text)[MenuTextSize]);
