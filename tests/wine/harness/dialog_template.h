// Dialog templates read back from the loaded webcam.dll, as the system
// reads them (extended templates, as the resource compiler writes them).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// One control of a DLGTEMPLATEEX.
struct TemplateItem {
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::wstring cls, text;  // predefined classes by name ("Button", "Static", ...)
};

// A template's header fields and its controls in template order.
struct DialogTemplate {
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::wstring menu, cls, title, face;
  WORD points = 0;
  std::vector<TemplateItem> items;
};

// Dialog resource `id` in `language` of `module`; false when there is no
// such resource or it is not an extended template.
bool ReadDialogTemplate(HMODULE module, int id, WORD language, DialogTemplate* out);
