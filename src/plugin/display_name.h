// The name the plug-in gives the host for itself, and the menu item text.
#pragma once
#include <string>

extern const char* const ProductName;     // "Velk3 Camera Plugin"
extern const char* const ProductVersion;  // "V2.06.00"

// The module's file name without directory and extension ("webcam" for
// C:\...\webcam.dll), followed by the template and the tag.
std::string BuildDisplayName(const char* moduleFileName);

// "%s %s" of product name and version, as in the host's "PlugIn Control" menu.
std::string MenuItemText();
