// Every message box of the plug-in goes through one of these. None has an
// owner window; captions and texts follow LanguageIndex at the moment shown.
#pragma once
#include <windows.h>

// Registry and system errors, the rich-edit and camera failures, colour chooser.
int ShowSystemErrorBox(const char* text);   // CaptionError, MB_TASKMODAL | MB_ICONERROR
// The capture driver's failures, a refused offset move and a refused
// registration of the offset.
int ShowCaptureErrorBox(const char* text);  // CaptionError, MB_ICONERROR
// Input checks and the socket start-up failure.
int ShowNoticeBox(const char* text);        // CaptionError, MB_OK, no icon
int ShowWarningBox(const char* text);       // CaptionWarning, MB_ICONEXCLAMATION
// Asks before the mill head moves; returns IDYES or IDNO.
int ShowConfirmBox(const char* text);       // CaptionError, MB_SYSTEMMODAL | MB_ICONEXCLAMATION | MB_YESNO
// Asks before a registered offset is stored; returns IDYES or IDNO.
int ShowQuestionBox(const char* text);      // CaptionWarning, MB_YESNO | MB_ICONQUESTION

// The system's own text for an error code, as a system error box.
void ShowSystemError(DWORD code);
// The system's text for GetLastError(), captioned with the failed call's
// name, information icon (start-up failures of post-initialisation).
void ShowLastErrorBox(const char* caption);
