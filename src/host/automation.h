// The link to the host's automation object that runs G-code lines.
#pragma once

struct ComError;

// Once, at the end of post-initialisation, on the host's thread: initialises
// COM there and attaches to the host's running document and its code object.
// Without a running host object the link stays empty and lines go nowhere.
// Whether the code object was attached.
bool AttachHostAutomation();
// One G-code line to the host (dispatch id 28 of the code object). Whether
// the host took it; a failed call has gone to the debugger output, and the
// offset move goes on as if the line had been sent.
bool SendGCodeLine(const char* text);
// StopPlug: gives the two objects back, then ends the COM use begun above.
void EndHostAutomation();

// COM errors go to the debugger output as four lines.
void ReportComError(const ComError& error);
// printf-style into 1024 bytes, then OutputDebugStringA.
void DebugPrint(const char* format, ...);
