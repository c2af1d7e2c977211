// The least of an application framework that the plug-in leans on: one
// application object per module with InitInstance/ExitInstance run at load
// and unload, and the module state that exports make current.
#pragma once
#include <windows.h>

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual const void* GetMessageMap() const;

  HINSTANCE m_hInstance = nullptr;
  char m_szExeName[MAX_PATH] = {};  // module file name without directory and extension
};

CWinApp* AfxGetApp();

// Makes this module's state current for the duration of an export, so that
// resources resolve to webcam.dll; restores the caller's on return.
class ModuleStateGuard {
 public:
  ModuleStateGuard();
  ~ModuleStateGuard();
  ModuleStateGuard(const ModuleStateGuard&) = delete;
  ModuleStateGuard& operator=(const ModuleStateGuard&) = delete;

 private:
  HINSTANCE saved_;
};

// The module whose resources are current (webcam.dll inside an export).
HINSTANCE AfxGetResourceHandle();
