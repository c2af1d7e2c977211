/*
 * Builds the text lines of a COM error report: a code line, a meaning taken from the system's text
 * or derived from the code, and the source and description.
 */
#include "host/com_error_text.h"

#include <cstdio>

std::string ComErrorMeaning(uint32_t code, const char* systemText) {
  if (systemText && *systemText) {
    std::string text = systemText;
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
      text.erase(text.size() - 2);
    else if (!text.empty() && text.back() == '\n')
      text.pop_back();
    return text;
  }
  char buffer[32];
  // For example, 0x80040205 with no system text gives "IDispatch error #5"; 0x80040200 itself
  // falls to the unknown form.
  if (code >= 0x80040201u && code <= 0x8004FFFFu)
    snprintf(buffer, sizeof buffer, "IDispatch error #%d", int(code - 0x80040200u));
  else
    snprintf(buffer, sizeof buffer, "Unknown error 0x%0lX", static_cast<unsigned long>(code));
  return buffer;
}

std::vector<std::string> ComErrorLines(uint32_t code, const char* systemText, const char* source,
                                       const char* description) {
  char codeLine[32];
  snprintf(codeLine, sizeof codeLine, "\tCode = %08lx", static_cast<unsigned long>(code));
  return {codeLine, "\tCode meaning = " + ComErrorMeaning(code, systemText),
          std::string("\tSource = ") + (source ? source : "(null)"),
          std::string("\tDescription = ") + (description ? description : "(null)")};
}

std::string DebugLine(const std::string& text) {
  // With a DebugLineSize of 1024, text longer than 1022 characters is cut to 1022 before the "\n"
  // is appended.
  const size_t room = DebugLineSize - 2;  // the break and the terminator
  return (text.size() <= room ? text : text.substr(0, room)) + "\n";
}
