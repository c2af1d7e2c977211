// The least of an application framework that the plug-in leans on: one
// application object per module, with InitInstance run at load (a false
// result fails the load) and ExitInstance at unload.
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
