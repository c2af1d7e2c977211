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

// A control as a row of a test's table of a template: the class (compared
// without regard to case: the resource compiler writes names in upper
// case), the whole style word (a bit too many, a disabled field or a
// trackbar with tool tips, is as wrong as one too few), no extended style,
// place and size in dialog units, and the text (null: not compared, for
// labels the plug-in replaces when the window opens).
struct TemplateRow {
  int id;
  const char* cls;
  DWORD style;
  short x, y, cx, cy;
  const wchar_t* text;
};

// For SameSequence(t.items, rows).
bool RowMatches(const TemplateItem& got, const TemplateRow& want);
std::string DescribeRow(const TemplateItem& item);
std::string DescribeRow(const TemplateRow& row);
