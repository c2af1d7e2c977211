// The link to the host program: its callbacks, its data block, the command
// id of the plug-in's menu item, its main window and its profile name. The
// exports set it up at start-up, on the host's thread, through the functions
// below; everything else only reads it (the refresh thread too: GetDRO).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "host/host_interface.h"

extern const HostCallbackSet& HostCallbacks;
extern unsigned char* const& HostDataBlock;  // null until InitControl
extern const int32_t& PluginMenuCommandId;
extern const HWND& HostMainWindow;  // null when the host's window was not found
extern const std::string& HostProfileName;

// A new session in a library that stayed loaded: no callbacks, data block,
// command id, main window or profile name until the host hands them over.
void DisconnectHost();
// The seven Set... exports: one host function each, stored as handed over.
void SetHostDoButton(AnyHostFn f);
void SetHostSetDro(SetDroFn f);
void SetHostGetDro(GetDroFn f);
void SetHostGetLed(AnyHostFn f);
void SetHostSetLed(AnyHostFn f);
void SetHostCode(AnyHostFn f);
void SetHostGetMenuRange(GetMenuRangeFn f);

// InitControl: keeps the data block and asks the host for the command id of
// the plug-in's one menu item (GetMenuRange(1)).
void ConnectHost(unsigned char* dataBlock);
// SetProName: the name the host profile is opened under.
void SetHostProfileName(const char* name);
// PostInitControl: the host's main window by its title, the second title
// when the first finds none. False when neither does.
bool FindHostMainWindow();
// Before a window is made with the host's main window as owner: a main
// window the host has destroyed since is looked for again by its title.
void RefindHostMainWindowIfGone();

// Whether the host has axis 0..5 (X, Y, Z, A, B, C) enabled.
bool HostAxisEnabled(int axis);
