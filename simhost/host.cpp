// The stand-in host: a main window with a "PlugIn Control" menu, the seven
// callbacks, a data block, and the plug-in's exports called in the host's
// order.
#include "host.h"
#include "camera/camera_ids.h"

#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace simhost {

// The window whose menu carries the plug-in's command and which owns the update timer; null
// between DestroyMainWindow and the next CreateMainWindow.
static HWND mainWindow = nullptr;
static HMODULE plugin = nullptr;
// Zeroed by UnloadPlugin, so the null checks in MainWindowProc stop forwarding commands and timer
// ticks once the DLL is gone.
static PluginExports exports = {};
static std::string loadError;
static unsigned char* dataBlock = nullptr;
// Guards dros and setDroCalls, which GetDRO and SetDRO may touch from the plug-in's own threads;
// created on first use by EnsureDroLock.
static CRITICAL_SECTION droLock;
static bool droLockReady = false;
static std::map<int, double> dros;
static std::vector<std::pair<int, double>> setDroCalls;
// hostThread stays 0 until ResetRecords stores the calling thread, and no thread has id 0, so
// reads are only recorded after a reset.
static std::vector<int> hostThreadDroReads;
static DWORD hostThread = 0;
// HostGetDro reads this once into a local, so clearing it from another thread never leaves a
// caller waiting on a null handle.
static HANDLE volatile droReadRelease = nullptr;
static volatile LONG blockedDroReads = 0;
static int menuRangeCalls = 0;
static volatile LONG otherCallbackCalls = 0;
// Never reset, so a second start in the same process gets ids past the ones handed out before.
static int nextCommandId = FirstMenuCommandId;
static int pluginCommandId = 0;
static UINT_PTR updateTimer = 0;
static bool comStarted = false;
static char* profileNameCopy = nullptr;

// The data block gets pages of its own, so that a test can take all access
// away and see whether the plug-in reads it.
static unsigned char* AllocateDataBlock() {
  return static_cast<unsigned char*>(VirtualAlloc(nullptr, DataBlockSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

// The check itself is not locked, so the first call has to happen on the host's thread before the
// plug-in's threads run; CreateMainWindow, SetDro and ResetRecords all make it.
static void EnsureDroLock() {
  if (!droLockReady) {
    InitializeCriticalSection(&droLock);
    droLockReady = true;
  }
}

// ---- callbacks (cdecl, as the host hands them over)
extern "C" {
// Hands out consecutive blocks: with nothing handed out yet, GetMenuRange(1) returns 31000 and a
// following GetMenuRange(2) returns 31001, leaving 31003 next; pluginCommandId keeps the first id
// of the latest call.
static int __cdecl HostGetMenuRange(int count) {
  ++menuRangeCalls;
  int first = nextCommandId;
  nextCommandId += count;
  pluginCommandId = first;
  return first;
}
// Host-thread reads are listed; other threads block here while a release event is set, counting
// themselves first so a test can see the read-out is stuck, and every caller then reads the map
// under the lock.
static double __cdecl HostGetDro(int number) {
  if (GetCurrentThreadId() == hostThread) {
    hostThreadDroReads.push_back(number);
  } else if (HANDLE release = droReadRelease) {
    InterlockedIncrement(&blockedDroReads);
    WaitForSingleObject(release, INFINITE);
  }
  return Dro(number);
}
// Each write is both recorded in call order and applied, so a later Dro or GetDRO of that number
// returns it.
static void __cdecl HostSetDro(int number, double value) {
  EnsureDroLock();
  EnterCriticalSection(&droLock);
  setDroCalls.emplace_back(number, value);
  dros[number] = value;
  LeaveCriticalSection(&droLock);
}
// DoButton, GetLED, SetLED and Code: the plug-in keeps them and never calls
// them; a call is only counted.
static void __cdecl HostDoButton() { InterlockedIncrement(&otherCallbackCalls); }
static void __cdecl HostGetLed() { InterlockedIncrement(&otherCallbackCalls); }
static void __cdecl HostSetLed() { InterlockedIncrement(&otherCallbackCalls); }
static void __cdecl HostCode() { InterlockedIncrement(&otherCallbackCalls); }
}

static LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Only ids from the GetMenuRange range reach Notify; the bar's own drop-down entries carry
      // ids from 100 up and stay with the host.
      if (exports.Notify && LOWORD(wParam) >= FirstMenuCommandId) exports.Notify(LOWORD(wParam));
      return 0;
    case WM_TIMER:
      // The machine moves before Update, as in Tick, so the plug-in sees each tick's position;
      // another timer id or an unloaded plug-in is ignored.
      if (wParam == updateTimer && exports.Update) {
        AdvanceMachine();
        exports.Update();
      }
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateMainWindow(const char* title, const std::vector<std::string>& topMenus) {
  EnsureDroLock();
  // COM/OLE on the host's thread, as an OLE application has it.
  if (!comStarted) comStarted = SUCCEEDED(OleInitialize(nullptr));
  // Registered once per process; later windows reuse the class.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "SimHostMainWindow";
    RegisterClassA(&wc);
    registered = true;
  }
  HMENU bar = CreateMenu();
  for (const std::string& name : topMenus) {
    if (name.empty()) {
      AppendMenuA(bar, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    HMENU dropDown = CreatePopupMenu();
    // Each entry's id is 100 plus the bar's item count before it is added, separators included:
    // File, PlugIn Control, Help give 100, 101 and 102.
    AppendMenuA(dropDown, MF_STRING, 100 + GetMenuItemCount(bar),
                name == "PlugIn Control" ? "Plugins..." : "Item");
    AppendMenuA(bar, MF_POPUP | MF_STRING, UINT_PTR(dropDown), name.c_str());
  }
  mainWindow = CreateWindowA("SimHostMainWindow", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 768,
                             nullptr, bar, GetModuleHandleA(nullptr), nullptr);
  // The block keeps its contents across windows; only ResetRecords clears it.
  if (!dataBlock) dataBlock = AllocateDataBlock();
  // Drains the creation messages so the window is up before the caller goes on.
  PumpMessages();
  return mainWindow;
}

void DestroyMainWindow() {
  // The timer is killed while the window handle is still valid, since KillTimer needs it.
  StopUpdateTimer();
  if (mainWindow) DestroyWindow(mainWindow);
  mainWindow = nullptr;
  PumpMessages();
}

HWND MainWindow() { return mainWindow; }

template <typename T>
static bool Resolve(T& slot, const char* name) {
  // GetProcAddress gives a FARPROC, passed through void* to become the slot's pointer type; a
  // missing name leaves the slot null.
  slot = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(plugin, name)));
  if (!slot) loadError += std::string("missing export ") + name + "; ";
  return slot != nullptr;
}

bool LoadPlugin(const char* path) {
  loadError.clear();
  plugin = LoadLibraryA(path);
  if (!plugin) {
    char text[64];
    snprintf(text, sizeof text, "LoadLibrary failed, error %lu", GetLastError());
    loadError = text;
    return false;
  }
  bool ok = true;
  // &= does not short-circuit, so every export is looked up and LastLoadError names all missing
  // ones, not just the first.
  ok &= Resolve(exports.SetDoButton, "SetDoButton");
  ok &= Resolve(exports.SetSetDRO, "SetSetDRO");
  ok &= Resolve(exports.SetGetDRO, "SetGetDRO");
  ok &= Resolve(exports.SetGetLED, "SetGetLED");
  ok &= Resolve(exports.SetSetLED, "SetSetLED");
  ok &= Resolve(exports.SetCode, "SetCode");
  ok &= Resolve(exports.SetGetMenuRange, "SetGetMenuRange");
  ok &= Resolve(exports.InitControl, "InitControl");
  ok &= Resolve(exports.SetProName, "SetProName");
  ok &= Resolve(exports.PostInitControl, "PostInitControl");
  ok &= Resolve(exports.Notify, "Notify");
  ok &= Resolve(exports.Config, "Config");
  ok &= Resolve(exports.Update, "Update");
  ok &= Resolve(exports.Reset, "Reset");
  ok &= Resolve(exports.DoDwell, "DoDwell");
  ok &= Resolve(exports.StopPlug, "StopPlug");
  ok &= Resolve(exports.DllRegisterServer, "DllRegisterServer");
  ok &= Resolve(exports.DllUnregisterServer, "DllUnregisterServer");
  ok &= Resolve(exports.DllGetClassObject, "DllGetClassObject");
  ok &= Resolve(exports.DllCanUnloadNow, "DllCanUnloadNow");
  return ok;
}

void UnloadPlugin() {
  StopUpdateTimer();
  if (plugin) FreeLibrary(plugin);
  plugin = nullptr;
  // Clearing every pointer keeps window messages from calling into the freed module.
  exports = PluginExports();
}

HMODULE PluginModule() { return plugin; }
const PluginExports& Plugin() { return exports; }
std::string LastLoadError() { return loadError; }

// Needs a successful LoadPlugin, as the exports are called without null checks; the callback
// setters come first so InitControl and later calls can already reach the host.
std::string StartPlugin(const char* profileName) {
  exports.SetDoButton(reinterpret_cast<void*>(HostDoButton));
  exports.SetSetDRO(reinterpret_cast<void*>(HostSetDro));
  exports.SetGetDRO(reinterpret_cast<void*>(HostGetDro));
  exports.SetGetLED(reinterpret_cast<void*>(HostGetLed));
  exports.SetSetLED(reinterpret_cast<void*>(HostSetLed));
  exports.SetCode(reinterpret_cast<void*>(HostCode));
  exports.SetGetMenuRange(reinterpret_cast<void*>(HostGetMenuRange));
  if (!dataBlock) dataBlock = AllocateDataBlock();
  exports.InitControl(dataBlock, nullptr, nullptr, nullptr);
  // The host hands its string over by value: a pointer to characters that
  // stay the host's. They are kept until the next start, so a plug-in that
  // freed or kept using them would show up.
  free(profileNameCopy);
  profileNameCopy = _strdup(profileName ? profileName : "");
  // The returned characters are copied into the std::string at once, so the plug-in's buffer need
  // not outlive this call.
  std::string name = exports.SetProName(profileNameCopy);
  exports.PostInitControl();
  return name;
}

void Tick(int count) {
  for (int i = 0; i < count; ++i) {
    AdvanceMachine();
    exports.Update();
    PumpMessages();
  }
}

void StartUpdateTimer(UINT intervalMs) {
  StopUpdateTimer();
  // A window timer keeps the id it was given, so updateTimer becomes 1 and matches the wParam
  // MainWindowProc checks.
  updateTimer = SetTimer(mainWindow, 1, intervalMs, nullptr);
}

void StopUpdateTimer() {
  if (updateTimer && mainWindow) KillTimer(mainWindow, updateTimer);
  updateTimer = 0;
}

void StopPlugin() {
  StopUpdateTimer();
  exports.StopPlug();
}

void SendPluginMenuCommand() {
  // SendMessage runs Notify before it returns; the pump afterwards delivers whatever the plug-in
  // posted or created meanwhile. Before GetMenuRange has run the id is 0, below the range, and
  // nothing reaches Notify.
  SendMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(pluginCommandId, 0), 0);
  PumpMessages();
}

static BOOL CALLBACK MatchCameraWindow(HWND window, LPARAM found) {
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  // "#32770" is the system dialog class; the first window passing all four tests ends the
  // enumeration by returning FALSE.
  if (strcmp(cls, "#32770") != 0 || GetWindow(window, GW_OWNER) != mainWindow || !IsWindowVisible(window) ||
      !GetDlgItem(window, IDC_CLOSE))
    return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

HWND FindCameraWindow() {
  HWND camera = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), MatchCameraWindow, reinterpret_cast<LPARAM>(&camera));
  return camera;
}

unsigned char* DataBlock() {
  if (!dataBlock) dataBlock = AllocateDataBlock();
  return dataBlock;
}

// memcpy writes the four bytes whatever the offset's alignment.
static void PutInt32(size_t offset, int value) { memcpy(DataBlock() + offset, &value, 4); }
void SetQueueWords(int first, int second) {
  PutInt32(0x28000, first);
  PutInt32(0x28004, second);
}
void SetMoveForbidden(bool forbidden) { DataBlock()[0x289DF] = forbidden ? 1 : 0; }
// Each axis has a 96-byte stride: axis 2's flag sits at 0x28073 + 192 = 0x28133.
void SetAxisEnabled(int axis, bool enabled) { DataBlock()[0x28073 + 96 * axis] = enabled ? 1 : 0; }

void ProtectDataBlock(bool noAccess) {
  DWORD old;
  // While PAGE_NOACCESS is set, the host's own writers of the block (SetQueueWords, ResetRecords
  // and the rest) fault as well.
  VirtualProtect(DataBlock(), DataBlockSize, noAccess ? PAGE_NOACCESS : PAGE_READWRITE, &old);
}

void SetDro(int number, double value) {
  EnsureDroLock();
  EnterCriticalSection(&droLock);
  dros[number] = value;
  LeaveCriticalSection(&droLock);
}

double Dro(int number) {
  EnsureDroLock();
  EnterCriticalSection(&droLock);
  auto it = dros.find(number);
  // find rather than operator[], so reading an unset number gives 0.0 without adding it to the
  // map.
  double v = it == dros.end() ? 0.0 : it->second;
  LeaveCriticalSection(&droLock);
  return v;
}

const std::vector<std::pair<int, double>>& SetDroCalls() { return setDroCalls; }
const std::vector<int>& HostThreadDroReads() { return hostThreadDroReads; }
void BlockOtherThreadsDroReads(HANDLE release) { droReadRelease = release; }
LONG BlockedDroReads() { return blockedDroReads; }
int GetMenuRangeCalls() { return menuRangeCalls; }
int OtherCallbackCalls() { return int(otherCallbackCalls); }
int PluginCommandId() { return pluginCommandId; }

void ResetRecords() {
  EnsureDroLock();
  EnterCriticalSection(&droLock);
  dros.clear();
  setDroCalls.clear();
  LeaveCriticalSection(&droLock);
  hostThreadDroReads.clear();
  // The caller becomes the thread whose GetDRO reads HostGetDro lists.
  hostThread = GetCurrentThreadId();
  droReadRelease = nullptr;
  blockedDroReads = 0;
  menuRangeCalls = 0;
  otherCallbackCalls = 0;
  ResetAutomation();
  // Zeroes the block only if it exists; DataBlock allocates it later already zeroed by
  // VirtualAlloc.
  if (dataBlock) memset(dataBlock, 0, DataBlockSize);
}

void PumpMessages(DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // Unsigned subtraction stays right across a GetTickCount wrap; with ms 0 the loop drains the
    // queue once and leaves without waiting.
    if (GetTickCount() - start >= ms) break;
    // Sleeps at most 5 ms but wakes as soon as any message or input arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

}  // namespace simhost
