/*
 * Wrappers over MessageBoxA, each fixing caption, buttons, icon and modality for one kind of
 * message, with the caption looked up through Text when the box opens. The two system-error
 * helpers fetch the system's text for an error code, show an empty text when none exists, and free
 * the buffer afterwards.
 */
#include "ui/messages.h"

#include "ui/texts.h"

int ShowSystemErrorBox(const char* text) {
  return MessageBoxA(nullptr, text, Text(CaptionError), MB_OK | MB_TASKMODAL | MB_ICONERROR);
}

int ShowCaptureErrorBox(const char* text) {
  return MessageBoxA(nullptr, text, Text(CaptionError), MB_OK | MB_ICONERROR);
}

int ShowNoticeBox(const char* text) {
  return MessageBoxA(nullptr, text, Text(CaptionError), MB_OK);
}

int ShowWarningBox(const char* text) {
  return MessageBoxA(nullptr, text, Text(CaptionWarning), MB_OK | MB_ICONEXCLAMATION);
}

int ShowConfirmBox(const char* text) {
  return MessageBoxA(nullptr, text, Text(CaptionError), MB_YESNO | MB_SYSTEMMODAL | MB_ICONEXCLAMATION);
}

int ShowQuestionBox(const char* text) {
  return MessageBoxA(nullptr, text, Text(CaptionWarning), MB_YESNO | MB_ICONQUESTION);
}

// The system's message text for code, or null; free with LocalFree.
static char* SystemMessageText(DWORD code) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the pointer
  // argument, hence the cast of &text; on failure text stays null.
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                 reinterpret_cast<char*>(&text), 0, nullptr);
  return text;
}

void ShowSystemError(DWORD code) {
  char* text = SystemMessageText(code);
  ShowSystemErrorBox(text ? text : "");
  if (text) LocalFree(text);
}

void ShowLastErrorBox(const char* caption) {
  // GetLastError is read before any other call in this function can overwrite it.
  char* text = SystemMessageText(GetLastError());
  MessageBoxA(nullptr, text ? text : "", caption, MB_OK | MB_ICONINFORMATION);
  if (text) LocalFree(text);
}
