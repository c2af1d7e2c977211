// Names of the host profile's section and key elements.
#pragma once

// Whether text can be used as the name of a section or key element: a
// letter (in Windows-1252, accented letters included) or '_' first, then
// also digits, '-' and '.'; no blanks, signs, markup, path or namespace
// separators. Anything else would either select other nodes or write a
// file that no XML parser reads back.
bool IsProfileElementName(const char* text);
