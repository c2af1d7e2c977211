/*
 * Keeps the host's handed-over state in file statics and exposes each one through a const
 * reference, so only the functions here write it; DisconnectHost resets all five to empty.
 */
#include "host/host_link.h"

static HostCallbackSet callbacks = {};
static unsigned char* dataBlock = nullptr;
static int32_t menuCommandId = 0;
static HWND mainWindow = nullptr;
static std::string profileName;

const HostCallbackSet& HostCallbacks = callbacks;
unsigned char* const& HostDataBlock = dataBlock;
const int32_t& PluginMenuCommandId = menuCommandId;
const HWND& HostMainWindow = mainWindow;
const std::string& HostProfileName = profileName;

void DisconnectHost() {
  callbacks = HostCallbackSet();
  dataBlock = nullptr;
  menuCommandId = 0;
  mainWindow = nullptr;
  profileName.clear();
}

void SetHostDoButton(AnyHostFn f) { callbacks.DoButton = f; }
void SetHostSetDro(SetDroFn f) { callbacks.SetDRO = f; }
void SetHostGetDro(GetDroFn f) { callbacks.GetDRO = f; }
void SetHostGetLed(AnyHostFn f) { callbacks.GetLED = f; }
void SetHostSetLed(AnyHostFn f) { callbacks.SetLED = f; }
void SetHostCode(AnyHostFn f) { callbacks.Code = f; }
void SetHostGetMenuRange(GetMenuRangeFn f) { callbacks.GetMenuRange = f; }

void ConnectHost(unsigned char* block) {
  dataBlock = block;
  // The command id is asked for only when the data block arrives, so SetHostGetMenuRange must come
  // first; without that callback the id stays 0.
  menuCommandId = callbacks.GetMenuRange ? callbacks.GetMenuRange(1) : 0;
}

void SetHostProfileName(const char* name) { profileName = name ? name : ""; }

bool FindHostMainWindow() {
  mainWindow = FindWindowA(nullptr, "Velk3 CNC Controller ");  // the trailing blank is the host's
  if (!mainWindow) mainWindow = FindWindowA(nullptr, "Velk3-Home,CNC-Steuerung, Wendrum");
  return mainWindow != nullptr;
}

bool HostAxisEnabled(int axis) {
  // An out-of-range axis and a missing data block both read as disabled; axis 2 reads the byte at
  // HostAxisEnabledBase + 192.
  return dataBlock && axis >= 0 && axis < 6 && dataBlock[HostAxisEnabledBase + HostAxisStride * size_t(axis)] != 0;
}

void RefindHostMainWindowIfGone() {
  // A main window that is still valid, or a null one, is left as it is.
  if (mainWindow && !IsWindow(mainWindow)) FindHostMainWindow();
}
