// The four debugger-output lines that describe a COM error. COM errors never
// reach the operator; they go to the debugger output only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The meaning line's text: the system's text for the code without its one
// trailing line break, or, when the system has none, "IDispatch error #n"
// for codes from 0x80040201 to 0x8004FFFF, else "Unknown error 0x...".
std::string ComErrorMeaning(uint32_t code, const char* systemText);

// "\tCode = ...", "\tCode meaning = ...", "\tSource = ...", "\tDescription = ..."
// An absent source or description prints as "(null)".
std::vector<std::string> ComErrorLines(uint32_t code, const char* systemText, const char* source,
                                       const char* description);

// A debugger line is formatted into 1024 bytes. One line of a COM error is
// text and a line break; a text too long for the buffer is cut so that the
// break still ends the line (1022 characters of text, then "\n").
constexpr size_t DebugLineSize = 1024;
std::string DebugLine(const std::string& text);
