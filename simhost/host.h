// The stand-in host: plays the CNC controller program as far as the plug-in
// needs it. One host per process; everything runs on the calling thread,
// which must be the thread that pumps the host window's messages.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace simhost {

// The plug-in's exports, resolved by name from the loaded DLL.
struct PluginExports {
  void(__cdecl* SetDoButton)(void*);
  void(__cdecl* SetSetDRO)(void*);
  void(__cdecl* SetGetDRO)(void*);
  void(__cdecl* SetGetLED)(void*);
  void(__cdecl* SetSetLED)(void*);
  void(__cdecl* SetCode)(void*);
  void(__cdecl* SetGetMenuRange)(void*);
  bool(__cdecl* InitControl)(void*, void*, void*, void*);
  const char*(__cdecl* SetProName)(const char*);
  void(__cdecl* PostInitControl)();
  void(__cdecl* Notify)(int);
  void(__cdecl* Config)();
  void(__cdecl* Update)();
  void(__cdecl* Reset)();
  void(__cdecl* DoDwell)();
  void(__cdecl* StopPlug)();
  HRESULT(__stdcall* DllRegisterServer)();
  HRESULT(__stdcall* DllUnregisterServer)();
  HRESULT(__stdcall* DllGetClassObject)(REFCLSID, REFIID, void**);
  HRESULT(__stdcall* DllCanUnloadNow)();
};

constexpr const char* MainWindowTitle = "Velk3 CNC Controller ";
constexpr const char* SecondWindowTitle = "Velk3-Home,CNC-Steuerung, Wendrum";
constexpr size_t DataBlockSize = 0x28A00;
constexpr int FirstMenuCommandId = 31000;  // GetMenuRange hands out ids from here

// The host's main window with a menu bar. Each name in topMenus is one
// top-level item with a drop-down of one entry ("Plugins..." for "PlugIn
// Control", "Item" otherwise); an empty name makes a top-level item whose
// text cannot be read (a separator). The window is shown at 0,0, 1024x768.
HWND CreateMainWindow(const char* title = MainWindowTitle,
                      const std::vector<std::string>& topMenus = {"File", "PlugIn Control", "Help"});
void DestroyMainWindow();
HWND MainWindow();

// Loads the DLL and resolves its exports; false if it did not load or an
// export is missing (see LastLoadError()).
bool LoadPlugin(const char* path = "webcam.dll");
void UnloadPlugin();
HMODULE PluginModule();
const PluginExports& Plugin();
std::string LastLoadError();

// The host's start-up order: the seven Set... exports, InitControl with the
// data block, SetProName(profileName), PostInitControl. Returns the display
// name the plug-in gave back.
std::string StartPlugin(const char* profileName = "");
// Update once per call; messages are pumped between ticks.
void Tick(int count = 1);
// Update from a timer about ten times a second (the running host).
void StartUpdateTimer(UINT intervalMs = 100);
void StopUpdateTimer();
// StopPlug.
void StopPlugin();
// The menu command of the plug-in's item, as the host sends it to Notify.
void SendPluginMenuCommand();
// The plug-in's open camera window: a visible dialog of this thread owned by
// the main window, with its close button; null if none.
HWND FindCameraWindow();

// The host's data block, zero at start. Offsets as the plug-in reads them.
unsigned char* DataBlock();
void SetQueueWords(int first, int second);   // 0x28000, 0x28004
void SetMoveForbidden(bool forbidden);       // 0x289DF
void SetAxisEnabled(int axis, bool enabled); // 0x28073 + 96 * axis
// Takes all access to the data block away (a read then faults) or gives it back.
void ProtectDataBlock(bool noAccess);

// DROs served by GetDRO; SetDRO writes are recorded and applied.
void SetDro(int number, double value);
double Dro(int number);
const std::vector<std::pair<int, double>>& SetDroCalls();
// DRO numbers read through GetDRO on the thread that last reset the records
// (the host's thread), in order; the refresh thread's reads are not kept.
const std::vector<int>& HostThreadDroReads();
// From now on a GetDRO call on any other thread (the refresh thread's
// read-out) waits until `release` is signalled: a host whose DRO callback
// blocks. Null: no blocking. BlockedDroReads counts the calls that waited.
void BlockOtherThreadsDroReads(HANDLE release);
LONG BlockedDroReads();
int GetMenuRangeCalls();
int OtherCallbackCalls();  // DoButton, GetLED, SetLED and Code together
int PluginCommandId();  // what GetMenuRange(1) handed out
void ResetRecords();

// The host's automation object, registered as the running "Velk4.Document"
// (ProgID under HKEY_CLASSES_ROOT). Dispatch id 3 hands out the code object,
// whose dispatch id 28 records the G-code line and simulates the move: the
// F word sets DRO 818 at once; the queue words differ until two ticks later,
// when DRO 800/801 reach the line's X/Y.
bool RegisterAutomation();
void RevokeAutomation();
void ResetAutomation();
int CodeObjectRequests();
const std::vector<std::string>& GCodeLines();
LONG AutomationReferences();  // references to the two objects held by others
void FailCodeObject(HRESULT code);  // dispatch id 3 raises this error (S_OK: works)
void FailLines(HRESULT code);       // dispatch id 28 raises this error (S_OK: works)
// Dispatch id 28 raises an exception with this scode, or with scode 0 and
// only this wCode, and this description.
void FailLinesWith(HRESULT scode, WORD wCode, const std::wstring& description);
void HandOutNoCodeObject(bool none);  // dispatch id 3 succeeds without an object
void AdvanceMachine();              // one tick of the simulated machine
// Each line's axis travels to its target in this many ticks, one line after
// another (0, the default: every axis arrives two ticks after the last line).
void SetMachineTravel(int ticksPerLine);
// Called with each line as it arrives, before the machine takes it (a test
// can change DROs there, as a host whose position moves meanwhile).
void OnLineArrived(std::function<void(const std::string&)> hook);

// Pumps this thread's messages for about ms milliseconds (0: what is queued).
void PumpMessages(DWORD ms = 0);

}  // namespace simhost
