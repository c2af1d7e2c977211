#include "framework/app.h"

#include <cstring>

static CWinApp* TheApp = nullptr;

CWinApp::CWinApp() { TheApp = this; }
CWinApp::~CWinApp() {
  if (TheApp == this) TheApp = nullptr;
}
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }
const void* CWinApp::GetMessageMap() const { return nullptr; }

CWinApp* AfxGetApp() { return TheApp; }

// The library's start-up: the application object is constructed by the C++
// runtime before this runs; here it gets its module and runs InitInstance.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    CWinApp* app = TheApp;
    if (!app) return FALSE;
    app->m_hInstance = instance;
    char path[MAX_PATH] = {};
    GetModuleFileNameA(instance, path, MAX_PATH - 1);
    const char* base = path;
    for (const char* p = path; *p; ++p)
      if (*p == '\\' || *p == '/') base = p + 1;
    lstrcpynA(app->m_szExeName, base, MAX_PATH);
    char* dot = strrchr(app->m_szExeName, '.');
    if (dot) *dot = '\0';
    return app->InitInstance();
  }
  if (reason == DLL_PROCESS_DETACH && TheApp) {
    // At process exit (reserved non-null) other DLLs may be gone already.
    if (reserved == nullptr) TheApp->ExitInstance();
  }
  return TRUE;
}
