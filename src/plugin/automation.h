// The link to the host's automation object that runs G-code lines.
#pragma once

void AttachHostAutomation();
void SendGCodeLine(const char* text);
