// The link to the host's automation object. The plug-in moves the machine
// by handing G-code lines to the host's code-runner object, reached through
// the host's running document ("Velk4.Document", dispatch id 3); each line
// goes to dispatch id 28. COM errors go to the debugger output only.
#include "host/automation.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <cstdarg>
#include <cstdio>

#include "framework/dispatch_driver.h"
#include "host/com_error_text.h"

static COleDispatchDriver HostDocument;
static COleDispatchDriver HostCodeObject;

static bool ComStarted = false;  // our CoInitialize on the host's thread succeeded

static const DISPID DispidCodeObject = 3;
static const DISPID DispidRunLine = 28;

void DebugPrint(const char* format, ...) {
  char line[DebugLineSize];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);  // a longer line is cut to 1023
  va_end(args);
  OutputDebugStringA(line);
}

void ReportComError(const ComError& error) {
  char* systemText = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, DWORD(error.code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                 reinterpret_cast<char*>(&systemText), 0, nullptr);
  auto lines = ComErrorLines(uint32_t(error.code), systemText, error.hasSource ? error.source.c_str() : nullptr,
                             error.hasDescription ? error.description.c_str() : nullptr);
  if (systemText) LocalFree(systemText);
  for (const std::string& line : lines) DebugPrint("%s", DebugLine(line).c_str());
}

bool AttachHostAutomation() {
  ComStarted = SUCCEEDED(CoInitialize(nullptr));  // EndHostAutomation ends this use
  CLSID documentClass;
  if (FAILED(CLSIDFromProgID(L"Velk4.Document", &documentClass))) return false;
  IUnknown* running = nullptr;
  if (FAILED(GetActiveObject(documentClass, nullptr, &running)) || !running) return false;
  IDispatch* document = nullptr;
  HRESULT hr = running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&document));
  running->Release();
  if (FAILED(hr) || !document) return false;
  HostDocument.AttachDispatch(document);

  VARIANT result;
  VariantInit(&result);
  ComError error;
  if (!HostDocument.InvokeMethod(DispidCodeObject, nullptr, 0, &result, &error)) {
    ReportComError(error);
    return false;
  }
  if (result.vt == VT_DISPATCH && result.pdispVal) {
    HostCodeObject.AttachDispatch(result.pdispVal);  // takes the result's reference
    result.vt = VT_EMPTY;
  } else if (SUCCEEDED(VariantChangeType(&result, &result, 0, VT_DISPATCH)) && result.pdispVal) {
    HostCodeObject.AttachDispatch(result.pdispVal);
    result.vt = VT_EMPTY;
  }
  // A call that succeeded without an object raised no error: nothing is
  // reported, and the code object stays empty.
  VariantClear(&result);
  return !HostCodeObject.IsEmpty();
}

bool SendGCodeLine(const char* text) {
  if (HostCodeObject.IsEmpty() || !text) return false;
  int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  BSTR line = SysAllocStringLen(nullptr, size > 0 ? size - 1 : 0);
  if (!line) return false;
  if (size > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, line, size);
  VARIANTARG arg;
  VariantInit(&arg);
  arg.vt = VT_BSTR;
  arg.bstrVal = line;
  ComError error;
  bool taken = HostCodeObject.InvokeMethod(DispidRunLine, &arg, 1, nullptr, &error);
  if (!taken) ReportComError(error);
  SysFreeString(line);
  return taken;
}

void EndHostAutomation() {
  HostCodeObject.ReleaseDispatch();
  HostDocument.ReleaseDispatch();
  // Only the one initialisation made here is undone: a StopPlug after a
  // post-initialisation that ended early must not end the host's own COM use.
  if (ComStarted) CoUninitialize();
  ComStarted = false;
}
