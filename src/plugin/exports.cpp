// The functions the host calls. The host calls them all on its window
// thread: the seven Set... first, then InitControl, SetProName,
// PostInitControl, then Notify/Update/Config/Reset/DoDwell in any order, and
// StopPlug last.
//
// The framework this plug-in was first written for switches its "module
// state" at each export, so that resources resolve to this library. Here
// there is one module and the dialogs are loaded from PluginInstance
// explicitly, so there is nothing to switch.
#include <windows.h>
#include <winsock.h>
#include <oleauto.h>
#include <olectl.h>

#include <cstring>

#include "camera/camera_window.h"
#include "camera/capture.h"
#include "camera/motion_sequence.h"
#include "camera/picture_calibration_run.h"
#include "camera/refresh_thread.h"
#include "camera/update_tick.h"
#include "framework/app.h"
#include "host/automation.h"
#include "host/host_link.h"
#include "overlay/overlay.h"
#include "overlay/readout.h"
#include "plugin/display_name.h"
#include "settings_dialog/settings_dialog.h"
#include "settings_dialog/settings_ids.h"
#include "store/registry.h"
#include "store/settings.h"
#include "store/xml_profile.h"
#include "ui/language.h"
#include "ui/messages.h"
#include "ui/rich_edit.h"
#include "ui/texts.h"

// The type library's identifier (library VelkDevice 1.0).
static const GUID LIBID_VelkDevice = {0x6b1f0c52, 0x3d4e, 0x4c1a, {0x9e, 0x27, 0x51, 0x8a, 0x0d, 0x44, 0x6f, 0x31}};

// The exports' own state, written only here.
static HINSTANCE PluginInstance = nullptr;  // webcam.dll once its menu item is in; the dialogs come from it
static std::string PluginDisplayName;       // what SetProName hands back; valid until its next call
static CXMLProfile* OpenProfile = nullptr;  // the host profile, open while SetProName or Config runs

// ---------------------------------------------------------------- application

class CVelkDeviceApp : public CWinApp {
 public:
  CVelkDeviceApp() = default;
  ~CVelkDeviceApp() override = default;
  BOOL InitInstance() override;
  int ExitInstance() override;
  const void* GetMessageMap() const override { return nullptr; }  // no entries

 private:
  bool socketsStarted_ = false;
};

static CVelkDeviceApp theApp;

BOOL CVelkDeviceApp::InitInstance() {
  CWinApp::InitInstance();
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
    ShowNoticeBox(Text(TxtSocketInitFailed));
    return FALSE;
  }
  socketsStarted_ = true;
  // The plug-in has no COM classes of its own to register.
  return TRUE;
}

int CVelkDeviceApp::ExitInstance() {
  if (socketsStarted_) WSACleanup();
  socketsStarted_ = false;
  return CWinApp::ExitInstance();
}

// ---------------------------------------------------------------- sessions

// StopPlug has run. The library is then still loaded only when it pinned
// itself (a refresh thread outlived StopPlug's wait), and the host's next
// start-up export begins a new session in it.
static bool SessionStopped = false;

// A host that stops its plug-ins and loads them again within one run finds
// the library as the last session left it. The new session starts from the
// state of a fresh load: no camera window (StopPlug ended it), no
// capture window or driver, no move in hand, no pens, brushes or font, the
// settings record and the language as at load, and only the callbacks, data
// block and names the host hands over now. The automation link and the
// refresh thread's objects went at StopPlug; a thread still running from
// then keeps only its own and draws nothing more.
static void BeginSessionAfterStop() {
  if (!SessionStopped) return;
  SessionStopped = false;
  EndCameraSession();
  DetachOverlayTarget();
  ResetCaptureState();
  ForgetMotion();
  RestartRefreshPacing();
  DeleteOverlayObjects();
  ReplaceOverlayFont(nullptr);
  ResetSettingsRecord();
  SetPictureRect(0, 0);
  ForgetLanguage();
  DisconnectHost();
  PluginInstance = nullptr;
  PluginDisplayName.clear();
}

// ---------------------------------------------------------------- Set..., InitControl, SetProName

extern "C" {

__declspec(dllexport) void __cdecl SetDoButton(AnyHostFn f) {
  BeginSessionAfterStop();
  SetHostDoButton(f);
}
__declspec(dllexport) void __cdecl SetSetDRO(SetDroFn f) {
  BeginSessionAfterStop();
  SetHostSetDro(f);
}
__declspec(dllexport) void __cdecl SetGetDRO(GetDroFn f) {
  BeginSessionAfterStop();
  SetHostGetDro(f);
}
__declspec(dllexport) void __cdecl SetGetLED(AnyHostFn f) {
  BeginSessionAfterStop();
  SetHostGetLed(f);
}
__declspec(dllexport) void __cdecl SetSetLED(AnyHostFn f) {
  BeginSessionAfterStop();
  SetHostSetLed(f);
}
__declspec(dllexport) void __cdecl SetCode(AnyHostFn f) {
  BeginSessionAfterStop();
  SetHostCode(f);
}
__declspec(dllexport) void __cdecl SetGetMenuRange(GetMenuRangeFn f) {
  BeginSessionAfterStop();
  SetHostGetMenuRange(f);
}

__declspec(dllexport) bool __cdecl InitControl(void* dataBlock, void*, void*, void*) {
  BeginSessionAfterStop();
  ConnectHost(static_cast<unsigned char*>(dataBlock));
  return true;
}

// The host passes its string object by value; on the stack that is one
// pointer to its NUL-terminated characters. The text is copied; the host's
// memory belongs to the host's allocator and is never freed here. The
// profile is opened and written back around the call, as the host expects
// of every plug-in, though the name does not enter the display name.
__declspec(dllexport) const char* __cdecl SetProName(const char* name) {
  BeginSessionAfterStop();
  SetHostProfileName(name);
  OpenProfile = new CXMLProfile();
  PluginDisplayName = BuildDisplayName(theApp.m_szExeName);
  delete OpenProfile;
  OpenProfile = nullptr;
  return PluginDisplayName.c_str();
}

}  // extern "C"

// ---------------------------------------------------------------- PostInitControl

// Adds the plug-in's item to every top-level "PlugIn Control" drop-down of
// the host's menu bar; items whose text cannot be read are skipped. Returns
// whether any was added.
static bool AddPluginMenuItems() {
  HMENU bar = HostMainWindow ? GetMenu(HostMainWindow) : nullptr;
  if (!bar) return false;
  bool added = false;
  int count = GetMenuItemCount(bar);
  for (int pos = 0; pos < count; ++pos) {
    char text[128] = {};
    if (GetMenuStringA(bar, pos, text, sizeof text, MF_BYPOSITION) <= 0) continue;
    if (strcmp(text, "PlugIn Control") != 0) continue;
    HMENU dropDown = GetSubMenu(bar, pos);
    char item[MenuTextSize];
    FormatMenuItemText(item);
    if (dropDown) InsertMenuA(dropDown, UINT(-1), MF_BYPOSITION | MF_STRING, UINT_PTR(PluginMenuCommandId), item);
    DrawMenuBar(HostMainWindow);
    added = true;
  }
  return added;
}

static const char* const RefreshStartFailures[] = {nullptr, "CreateEvent", "CreateThread",
                                                   "SetThreadPriority Centralthread"};

extern "C" __declspec(dllexport) void __cdecl PostInitControl() {
  BeginSessionAfterStop();
  LoadSettings();
  ReadWindowFrameMetrics();
  FindHostMainWindow();
  // Without a host window there is no menu item to open the camera window
  // with, and the dialogs are not loaded.
  if (AddPluginMenuItems()) PluginInstance = GetModuleHandleA("webcam.dll");
  CreateOverlayFont();
  RefreshStart start = StartRefreshThread();
  if (start != RefreshStart::Started) {
    // The failed call's name as caption; the steps after it do not run.
    ShowLastErrorBox(RefreshStartFailures[int(start)]);
    return;
  }
  AttachHostAutomation();
}

// ---------------------------------------------------------------- Notify, Config

extern "C" __declspec(dllexport) void __cdecl Notify(int commandId) {
  if (commandId != PluginMenuCommandId || CameraWindowOpen == 1) return;
  LoadSettings();
  CreateOverlayObjects();
  LoadRichEditLibrary();
  // The window is owned by the host's main window; one the host destroyed
  // (taking the camera window with it) is looked for again.
  RefindHostMainWindowIfGone();
  OpenCameraWindow(PluginInstance, HostMainWindow);
}

extern "C" __declspec(dllexport) void __cdecl Config() {
  OpenProfile = new CXMLProfile();
  RefindHostMainWindowIfGone();
  if (CameraWindowExists()) {
    ShowWarningBox(Text(TxtCameraWindowOpen));
  } else if (LoadRichEditLibrary()) {
    // The dialog's numeric fields are rich-edit controls: their library is
    // loaded here too, so the dialog opens before the camera window ever has.
    DialogBoxParamA(PluginInstance, MAKEINTRESOURCEA(IDD_SETTINGS_DIALOG), HostMainWindow, SettingsDialogProc, 0);
  }
  delete OpenProfile;
  OpenProfile = nullptr;
}

// ---------------------------------------------------------------- Update, Reset, DoDwell

extern "C" __declspec(dllexport) void __cdecl Update() { UpdateTick(); }

extern "C" __declspec(dllexport) void __cdecl Reset() {}
extern "C" __declspec(dllexport) void __cdecl DoDwell() {}

// ---------------------------------------------------------------- StopPlug

// Keeps the library loaded until the process ends.
static void PinThisLibrary() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCSTR>(&PinThisLibrary), &self);
}

extern "C" __declspec(dllexport) void __cdecl StopPlug() {
  // A calibration under way: its lines back to the start go out while the
  // automation link still stands; nobody waits for them.
  AbandonCalibrationRun();
  bool threadEnded = AskRefreshThreadToEnd();
  EndHostAutomation();
  CloseRefreshThread();
  // A refresh thread that did not end in time (a host whose DRO callback
  // blocks, a hung capture driver) still runs our code: the library is
  // pinned, so that the host's FreeLibrary neither runs our static
  // destructors (the lock, the pens, the font) nor unmaps that code.
  if (!threadEnded) PinThisLibrary();
  // The host may unload the library next while its main window lives on: a
  // camera window still open would be left with a window procedure in
  // unmapped code. It goes now, as when the host destroys it: the driver is
  // let go, nothing is saved (nobody closed it).
  EndCameraSession();
  SessionStopped = true;
}

// ---------------------------------------------------------------- COM

static HRESULT ModulePathW(wchar_t* path, DWORD size) {
  DWORD n = GetModuleFileNameW(theApp.m_hInstance, path, size);
  return (n == 0 || n >= size) ? E_FAIL : S_OK;
}

extern "C" HRESULT __stdcall DllRegisterServer() {
  wchar_t path[MAX_PATH];
  if (FAILED(ModulePathW(path, MAX_PATH))) return SELFREG_E_TYPELIB;
  ITypeLib* library = nullptr;
  if (FAILED(LoadTypeLibEx(path, REGKIND_NONE, &library))) return SELFREG_E_TYPELIB;
  HRESULT hr = RegisterTypeLib(library, path, nullptr);
  library->Release();
  if (FAILED(hr)) return SELFREG_E_TYPELIB;
  // No class factories of the plug-in's own.
  return S_OK;
}

extern "C" HRESULT __stdcall DllUnregisterServer() {
  // The library carries locale 0x409 and is registered under it; removing
  // only a language-neutral registration would leave that one behind and
  // report a failure, so the library's own locale is removed too.
  HRESULT neutral = UnRegisterTypeLib(LIBID_VelkDevice, 1, 0, MAKELCID(LANG_NEUTRAL, SORT_DEFAULT), SYS_WIN32);
  HRESULT own = E_FAIL;
  wchar_t path[MAX_PATH];
  ITypeLib* library = nullptr;
  if (SUCCEEDED(ModulePathW(path, MAX_PATH)) && SUCCEEDED(LoadTypeLibEx(path, REGKIND_NONE, &library))) {
    TLIBATTR* attr = nullptr;
    if (SUCCEEDED(library->GetLibAttr(&attr))) {
      if (attr->lcid != MAKELCID(LANG_NEUTRAL, SORT_DEFAULT))
        own = UnRegisterTypeLib(LIBID_VelkDevice, 1, 0, attr->lcid, SYS_WIN32);
      library->ReleaseTLibAttr(attr);
    }
    library->Release();
  }
  if (FAILED(neutral) && FAILED(own)) return SELFREG_E_TYPELIB;
  // No class factories of the plug-in's own.
  return S_OK;
}

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID, REFIID, void** object) {
  if (object) *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT __stdcall DllCanUnloadNow() {
  return S_OK;  // no objects, locks or factories of our own
}
