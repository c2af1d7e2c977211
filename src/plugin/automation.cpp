// PLACEHOLDER: the automation link. COM is initialised here on the host's
// thread; StopPlug ends that use.
#include "plugin/automation.h"
#include <windows.h>
#include <objbase.h>
void AttachHostAutomation() { CoInitialize(nullptr); }
void SendGCodeLine(const char*) {}
