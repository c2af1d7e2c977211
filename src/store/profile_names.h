// Names of the host profile's section and key elements.
#pragma once

// Whether text can be used as the name of a section or key element: a
// letter, '_' or a non-ASCII character first, then also digits, '-' and
// '.'; no blanks, no markup, no path or namespace separators. Anything
// else would either select other nodes or write a file that no XML parser
// reads back.
bool IsProfileElementName(const char* text);
