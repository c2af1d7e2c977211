#include "store/profile_names.h"

// The bytes from 0x80 up whose Windows-1252 character is a letter that XML
// accepts in names: f with hook, S/Z with caron, OE ligature, Y with
// diaeresis, and the Latin-1 letters from 0xC0 on except the multiplication
// and division signs. Signs, quotes, blanks and the like (the euro sign,
// the no-break space, guillemets, the middle dot) are not: a profile saved
// with one could never be read back.
static bool IsNameLetterAbove7F(unsigned char c) {
  switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
      return true;
  }
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

static bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0x80 && IsNameLetterAbove7F(c));
}

static bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsProfileElementName(const char* text) {
  if (!text || !IsNameStart(static_cast<unsigned char>(text[0]))) return false;
  for (const char* p = text + 1; *p; ++p)
    if (!IsNameChar(static_cast<unsigned char>(*p))) return false;
  return true;
}
