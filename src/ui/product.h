// The product's name and version as the operator sees them: in the host's
// "PlugIn Control" menu and in the camera window's title.
#pragma once

constexpr const char* ProductName = "Velk3 Camera Plugin";
constexpr const char* ProductVersion = "V2.06.00";
