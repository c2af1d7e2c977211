#include "dialog_template.h"

#include <cstring>

static const WORD* ReadSzOrOrd(const WORD* p, std::wstring* text) {
  static const wchar_t* const atoms[] = {L"Button", L"Edit", L"Static", L"ListBox", L"ScrollBar", L"ComboBox"};
  if (*p == 0xFFFF) {
    WORD atom = p[1];
    *text = atom >= 0x80 && atom <= 0x85 ? atoms[atom - 0x80] : L"#";
    return p + 2;
  }
  *text = reinterpret_cast<const wchar_t*>(p);
  return p + text->size() + 1;
}

static const WORD* AlignDword(const WORD* p) {
  return reinterpret_cast<const WORD*>((reinterpret_cast<UINT_PTR>(p) + 3) & ~UINT_PTR(3));
}

bool ReadDialogTemplate(HMODULE module, int id, WORD language, DialogTemplate* out) {
  HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(5) /* RT_DIALOG */, MAKEINTRESOURCEA(id), language);
  if (!found) return false;
  const WORD* t = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
  if (!t || t[0] != 1 || t[1] != 0xFFFF) return false;
  memcpy(&out->exStyle, t + 4, 4);
  memcpy(&out->style, t + 6, 4);
  WORD count = t[8];
  out->x = short(t[9]);
  out->y = short(t[10]);
  out->cx = short(t[11]);
  out->cy = short(t[12]);
  const WORD* p = ReadSzOrOrd(t + 13, &out->menu);
  p = ReadSzOrOrd(p, &out->cls);
  p = ReadSzOrOrd(p, &out->title);
  out->points = p[0];
  p += 3;  // points, weight, italic and charset
  p = ReadSzOrOrd(p, &out->face);
  for (WORD i = 0; i < count; ++i) {
    p = AlignDword(p);
    TemplateItem item;
    memcpy(&item.exStyle, p + 2, 4);
    memcpy(&item.style, p + 4, 4);
    item.x = short(p[6]);
    item.y = short(p[7]);
    item.cx = short(p[8]);
    item.cy = short(p[9]);
    memcpy(&item.id, p + 10, 4);
    p = ReadSzOrOrd(p + 12, &item.cls);
    p = ReadSzOrOrd(p, &item.text);
    WORD extra = *p++;
    p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
    out->items.push_back(item);
  }
  return true;
}
