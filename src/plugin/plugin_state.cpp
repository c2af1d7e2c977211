/*
 * Defines the storage for every global declared in plugin_state.h, each starting zero, null or
 * empty.
 */
#include "plugin/plugin_state.h"

HostCallbackSet HostCallbacks = {};
unsigned char* HostDataBlock = nullptr;
int32_t PluginMenuCommandId = 0;
std::string HostProfileName;
std::string PluginDisplayName;
CXMLProfile* OpenProfile = nullptr;

HWND HostMainWindow = nullptr;
HINSTANCE PluginInstance = nullptr;
int32_t CaptionHeight = 0;
int32_t FrameWidth = 0;
HFONT OverlayFont = nullptr;

HANDLE RefreshEvent = nullptr;
HANDLE RefreshThreadHandle = nullptr;
// One thread writes each of these words and the other reads it, so volatile keeps each read from
// being cached.
volatile LONG StopRequested = 0;
volatile LONG RefreshBusy = 0;

HWND CameraWindow = nullptr;
volatile LONG CameraWindowOpen = 0;
DWORD CameraWindowStyle = 0;

int32_t RepaintTickCount = 0;
int32_t OffsetMovePending = 0;
int32_t MoveSettleCount = 0;
double SavedFeedRate = 0.0;
