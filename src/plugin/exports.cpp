// The functions the host calls. The host calls them all on its window
// thread: the seven Set... first, then InitControl, SetProName,
// PostInitControl, then Notify/Update/Config/Reset/DoDwell in any order, and
// StopPlug last.
#include <windows.h>
#include <winsock.h>
#include <oleauto.h>
#include <olectl.h>

#include <cstdio>
#include <cstring>

#include "camera/camera_window.h"
#include "framework/app.h"
#include "overlay/overlay.h"
#include "overlay/readout_text.h"
#include "overlay/refresh_thread.h"
#include "plugin/automation.h"
#include "plugin/display_name.h"
#include "plugin/plugin_state.h"
#include "settings_dialog/settings_dialog.h"
#include "store/messages.h"
#include "store/registry.h"
#include "store/settings.h"
#include "store/texts.h"
#include "store/xml_profile.h"

// The type library's identifier (library VelkDevice 1.0).
static const GUID LIBID_VelkDevice = {0x6b1f0c52, 0x3d4e, 0x4c1a, {0x9e, 0x27, 0x51, 0x8a, 0x0d, 0x44, 0x6f, 0x31}};

// How long StopPlug waits for the refresh thread's last pass.
static const DWORD RefreshThreadStopTimeoutMs = 5000;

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

// ---------------------------------------------------------------- Set...

extern "C" {

__declspec(dllexport) void __cdecl SetDoButton(AnyHostFn f) { HostCallbacks.DoButton = f; }
__declspec(dllexport) void __cdecl SetSetDRO(SetDroFn f) { HostCallbacks.SetDRO = f; }
__declspec(dllexport) void __cdecl SetGetDRO(GetDroFn f) { HostCallbacks.GetDRO = f; }
__declspec(dllexport) void __cdecl SetGetLED(AnyHostFn f) { HostCallbacks.GetLED = f; }
__declspec(dllexport) void __cdecl SetSetLED(AnyHostFn f) { HostCallbacks.SetLED = f; }
__declspec(dllexport) void __cdecl SetCode(AnyHostFn f) { HostCallbacks.Code = f; }
__declspec(dllexport) void __cdecl SetGetMenuRange(GetMenuRangeFn f) { HostCallbacks.GetMenuRange = f; }

// ---------------------------------------------------------------- InitControl

__declspec(dllexport) bool __cdecl InitControl(void* dataBlock, void*, void*, void*) {
  ModuleStateGuard state;
  HostDataBlock = static_cast<unsigned char*>(dataBlock);
  PluginMenuCommandId = HostCallbacks.GetMenuRange ? HostCallbacks.GetMenuRange(1) : 0;
  return true;
}

// ---------------------------------------------------------------- SetProName

// The host passes its string object by value; on the stack that is one
// pointer to its NUL-terminated characters. The text is copied; the host's
// memory belongs to the host's allocator and is never freed here.
__declspec(dllexport) const char* __cdecl SetProName(const char* name) {
  HostProfileName = name ? name : "";
  OpenProfile = new CXMLProfile();
  PluginDisplayName = BuildDisplayName(theApp.m_szExeName);
  delete OpenProfile;
  OpenProfile = nullptr;
  return PluginDisplayName.c_str();
}

}  // extern "C"

// ---------------------------------------------------------------- PostInitControl

// Adds the plug-in's item to every top-level "PlugIn Control" drop-down of
// the host's menu bar. Items whose text cannot be read are skipped.
static void AddPluginMenuItems() {
  HMENU bar = HostMainWindow ? GetMenu(HostMainWindow) : nullptr;
  if (!bar) return;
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
    PluginInstance = GetModuleHandleA("webcam.dll");
  }
}

extern "C" __declspec(dllexport) void __cdecl PostInitControl() {
  ModuleStateGuard state;
  LoadSettings();
  StopRequested = 0;
  RefreshEvent = nullptr;
  RefreshThreadHandle = nullptr;
  CaptionHeight = GetSystemMetrics(SM_CYCAPTION);
  FrameWidth = GetSystemMetrics(SM_CXFRAME);

  HostMainWindow = FindWindowA(nullptr, "Velk3 CNC Controller ");
  if (!HostMainWindow) HostMainWindow = FindWindowA(nullptr, "Velk3-Home,CNC-Steuerung, Wendrum");
  AddPluginMenuItems();

  OverlayFont = CreateFontA(WebCamSettings.FontHeight, OverlayFontWidth(WebCamSettings.FontHeight), 0, 0, 300,
                            FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, WebCamSettings.FontFaceName);

  RefreshEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!RefreshEvent) {
    ShowLastErrorBox("CreateEvent");
    return;
  }
  DWORD threadId = 0;
  RefreshThreadHandle = CreateThread(nullptr, 0, RefreshThread, nullptr, 0, &threadId);
  if (!RefreshThreadHandle) {
    ShowLastErrorBox("CreateThread");
    return;
  }
  if (!SetThreadPriority(RefreshThreadHandle, THREAD_PRIORITY_TIME_CRITICAL)) {
    ShowLastErrorBox("SetThreadPriority Centralthread");
    return;
  }
  AttachHostAutomation();
}

// ---------------------------------------------------------------- Notify, Config

extern "C" __declspec(dllexport) void __cdecl Notify(int commandId) {
  ModuleStateGuard state;
  if (commandId != PluginMenuCommandId || CameraWindowOpen == 1) return;
  LoadSettings();
  CreateOverlayObjects();
  CameraWindow = CreateDialogParamA(PluginInstance, MAKEINTRESOURCEA(CameraDialogResource), HostMainWindow,
                                    CameraWindowProc, 0);
  // A failed opening has destroyed the window already.
  if (!CameraWindow || !IsWindow(CameraWindow)) return;
  CameraWindowStyle = DWORD(GetWindowLongA(CameraWindow, GWL_STYLE));
  if (WebCamSettings.NoSystemMenuBar)
    CameraWindowStyle &= ~DWORD(WS_DLGFRAME);
  else
    CameraWindowStyle |= WS_DLGFRAME;
  SetWindowLongA(CameraWindow, GWL_STYLE, LONG(CameraWindowStyle));
  SetWindowPos(CameraWindow, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}

extern "C" __declspec(dllexport) void __cdecl Config() {
  ModuleStateGuard state;
  OpenProfile = new CXMLProfile();
  if (CameraWindow && IsWindow(CameraWindow)) {
    ShowWarningBox(Text(TxtCameraWindowOpen));
  } else if (LoadRichEditLibrary()) {
    // The dialog's numeric fields are rich-edit controls: their library is
    // loaded here too, so the dialog opens before the camera window ever has.
    DialogBoxParamA(PluginInstance, MAKEINTRESOURCEA(SettingsDialogResource), HostMainWindow,
                    SettingsDialogProc, 0);
  }
  delete OpenProfile;
  OpenProfile = nullptr;
}

// ---------------------------------------------------------------- Update, Reset, DoDwell

extern "C" __declspec(dllexport) void __cdecl Update() {
  ModuleStateGuard state;
  UpdateTick();
}

extern "C" __declspec(dllexport) void __cdecl Reset() { ModuleStateGuard state; }
extern "C" __declspec(dllexport) void __cdecl DoDwell() { ModuleStateGuard state; }

// ---------------------------------------------------------------- StopPlug

// Waits for the refresh thread to end. Its last pass sends messages to
// windows of this thread (the grab, the disconnect), so sent messages are
// dispatched while waiting.
static bool WaitForRefreshThread(HANDLE thread) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= RefreshThreadStopTimeoutMs) return false;
    DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, RefreshThreadStopTimeoutMs - elapsed, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0) return true;
    if (r != WAIT_OBJECT_0 + 1) return false;
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

static void PinThisLibrary() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCSTR>(&PinThisLibrary), &self);
}

extern "C" __declspec(dllexport) void __cdecl StopPlug() {
  ModuleStateGuard state;
  StopRequested = 1;
  if (RefreshEvent) SetEvent(RefreshEvent);
  bool threadEnded = true;
  if (RefreshThreadHandle) threadEnded = WaitForRefreshThread(RefreshThreadHandle);
  EndHostAutomation();
  if (RefreshThreadHandle) {
    CloseHandle(RefreshThreadHandle);
    RefreshThreadHandle = nullptr;
  }
  // A thread that did not end in time (a host whose DRO callback blocks, a
  // hung capture driver) may still wait on the event: it is left open
  // rather than closed under the thread, and the library is pinned, so that
  // the host's FreeLibrary neither runs our static destructors (the lock,
  // the pens, the font) nor unmaps the code the thread still runs.
  if (!threadEnded) PinThisLibrary();
  if (RefreshEvent && threadEnded) {
    CloseHandle(RefreshEvent);
    RefreshEvent = nullptr;
  }
}

// ---------------------------------------------------------------- COM

static HRESULT ModulePathW(wchar_t* path, DWORD size) {
  DWORD n = GetModuleFileNameW(theApp.m_hInstance, path, size);
  return (n == 0 || n >= size) ? E_FAIL : S_OK;
}

extern "C" HRESULT __stdcall DllRegisterServer() {
  ModuleStateGuard state;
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
  ModuleStateGuard state;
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
  ModuleStateGuard state;
  if (object) *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT __stdcall DllCanUnloadNow() {
  ModuleStateGuard state;
  return S_OK;  // no objects, locks or factories of our own
}
