/*
 * Parses an extended dialog template (DLGTEMPLATEEX) straight from a module's RT_DIALOG resource
 * into plain structs, walking the header, its variable-length strings, the font block and then
 * each DWORD-aligned item. The tests compare the parsed items with a table of TemplateRow values
 * through RowMatches, and DescribeRow prints either side as one readable line for failure
 * messages. The Wide and Narrow helpers convert text between the table's char strings and the
 * template's UTF-16.
 */
#include "dialog_template.h"

#include <cstdio>
#include <cstring>

static const WORD* ReadSzOrOrd(const WORD* p, std::wstring* text) {
  static const wchar_t* const atoms[] = {L"Button", L"Edit", L"Static", L"ListBox", L"ScrollBar", L"ComboBox"};
  // An 0xFFFF word marks an ordinal. The ordinals 0x80 to 0x85 are the predefined control class
  // atoms and are turned into their names here; any other ordinal is read as "#".
  if (*p == 0xFFFF) {
    WORD atom = p[1];
    *text = atom >= 0x80 && atom <= 0x85 ? atoms[atom - 0x80] : L"#";
    return p + 2;
  }
  *text = reinterpret_cast<const wchar_t*>(p);
  // Otherwise the field is a zero-terminated UTF-16 string, and the pointer moves past its
  // terminator. An empty field is a single zero word, which gives empty text and an advance of one
  // word.
  return p + text->size() + 1;
}

static const WORD* AlignDword(const WORD* p) {
  // Rounds the address up to the next multiple of 4, because each item of the template starts on a
  // DWORD boundary.
  return reinterpret_cast<const WORD*>((reinterpret_cast<UINT_PTR>(p) + 3) & ~UINT_PTR(3));
}

bool ReadDialogTemplate(HMODULE module, int id, WORD language, DialogTemplate* out) {
  HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(5) /* RT_DIALOG */, MAKEINTRESOURCEA(id), language);
  if (!found) return false;
  const WORD* t = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
  // Version 1 with the 0xFFFF signature marks an extended template; an old-style DLGTEMPLATE is
  // rejected here.
  if (!t || t[0] != 1 || t[1] != 0xFFFF) return false;
  // Words 2 and 3 hold the help id, which is skipped. exStyle and style are DWORDs that may be
  // unaligned, so they are copied with memcpy.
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
  // The font block is read unconditionally, so the parse expects the template to carry a font.
  p = ReadSzOrOrd(p, &out->face);
  for (WORD i = 0; i < count; ++i) {
    p = AlignDword(p);
    TemplateItem item;
    // Each item's first two words hold its help id; its control id is a full DWORD at word 10, and
    // its class starts at word 12.
    memcpy(&item.exStyle, p + 2, 4);
    memcpy(&item.style, p + 4, 4);
    item.x = short(p[6]);
    item.y = short(p[7]);
    item.cx = short(p[8]);
    item.cy = short(p[9]);
    memcpy(&item.id, p + 10, 4);
    p = ReadSzOrOrd(p + 12, &item.cls);
    p = ReadSzOrOrd(p, &item.text);
    // This word counts bytes, not words, of creation data, which are skipped; the next item's
    // alignment is handled at the top of the loop.
    WORD extra = *p++;
    p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
    out->items.push_back(item);
  }
  return true;
}

static std::wstring Wide(const char* text) { return std::wstring(text, text + strlen(text)); }

static std::string Narrow(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

bool RowMatches(const TemplateItem& got, const TemplateRow& want) {
  // The class is compared without regard to case after widening the table's ASCII name. The
  // extended style must be zero, and a null expected text skips only the text comparison.
  return got.id == DWORD(want.id) && _wcsicmp(got.cls.c_str(), Wide(want.cls).c_str()) == 0 &&
         got.style == want.style && got.exStyle == 0 && got.x == want.x && got.y == want.y && got.cx == want.cx &&
         got.cy == want.cy && (!want.text || got.text == want.text);
}

static std::string Describe(int id, const std::string& cls, DWORD style, DWORD exStyle, short x, short y, short cx,
                            short cy, const std::wstring* text) {
  char line[160];
  snprintf(line, sizeof line, "id %d %s style 0x%08lX ex 0x%lX at %d,%d size %d,%d", id, cls.c_str(),
           static_cast<unsigned long>(style), static_cast<unsigned long>(exStyle), x, y, cx, cy);
  // The text is shown quoted and in UTF-8 only when a pointer is given, so a row whose text is not
  // compared prints none.
  return std::string(line) + (text ? " \"" + Narrow(*text) + "\"" : "");
}

std::string DescribeRow(const TemplateItem& item) {
  return Describe(int(item.id), Narrow(item.cls), item.style, item.exStyle, item.x, item.y, item.cx, item.cy,
                  &item.text);
}

std::string DescribeRow(const TemplateRow& row) {
  // A null row text stays null in the call below, so it prints no text instead of an empty pair of
  // quotes.
  std::wstring text = row.text ? row.text : L"";
  return Describe(row.id, row.cls, row.style, 0, row.x, row.y, row.cx, row.cy, row.text ? &text : nullptr);
}
