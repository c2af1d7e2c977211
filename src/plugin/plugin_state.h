// Process-wide plug-in state, set up by the exports for everything else.
// All of it starts zero or null at load and lives until unload.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "plugin/host_interface.h"

class CXMLProfile;

extern unsigned char* HostDataBlock;
extern int32_t PluginMenuCommandId;
extern std::string HostProfileName;
extern std::string PluginDisplayName;
extern CXMLProfile* OpenProfile;

extern HWND HostMainWindow;
extern HINSTANCE PluginInstance;
extern int32_t CaptionHeight;
extern int32_t FrameWidth;
extern HFONT OverlayFont;

// The refresh thread and what it shares with the host's thread: single
// aligned 32-bit words, each written by one side.
extern HANDLE RefreshEvent;
extern HANDLE RefreshThreadHandle;
extern volatile LONG StopRequested;
extern volatile LONG RefreshBusy;

extern HWND CameraWindow;
extern volatile LONG CameraWindowOpen;
extern DWORD CameraWindowStyle;

extern int32_t RepaintTickCount;
extern int32_t OffsetMovePending;
extern int32_t MoveSettleCount;
extern double SavedFeedRate;

constexpr int CameraDialogResource = 962;
constexpr int SettingsDialogResource = 963;
constexpr int CalcOffsetButton = 2369;

// One host Update call.
void UpdateTick();
