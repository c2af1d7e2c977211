// A holder of one IDispatch reference, with a call helper: the least of a
// framework dispatch driver that the automation link needs.
#pragma once
#include <windows.h>
#include <oleauto.h>

#include <string>

// A COM error raised by a dispatch call.
struct ComError {
  HRESULT code = S_OK;
  bool hasSource = false, hasDescription = false;
  std::string source, description;
};

class COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  ~COleDispatchDriver() { ReleaseDispatch(); }
  COleDispatchDriver(const COleDispatchDriver&) = delete;
  COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;

  // Takes over one reference; the one held before is released.
  void AttachDispatch(IDispatch* dispatch);
  void ReleaseDispatch();
  bool IsEmpty() const { return m_lpDispatch == nullptr; }

  // Calls id as a method with the arguments in call order. False with error
  // filled in when the call failed.
  bool InvokeMethod(DISPID id, VARIANTARG* args, UINT argCount, VARIANT* result, ComError* error);

  IDispatch* m_lpDispatch = nullptr;
};
