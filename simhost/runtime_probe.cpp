// A DLL of a few lines, built with the same compiler, flags and static
// runtime as webcam.dll: what loading and unloading it leaves behind is the
// runtime's (and Wine's) share, against which the soak run measures the
// plug-in's reloads.
#include <windows.h>

#include <string>

static std::string text = "probe";

extern "C" __declspec(dllexport) int __cdecl ProbeLength() {
  try {
    text += ".";
  } catch (...) {
    return 0;
  }
  return int(text.size());
}
