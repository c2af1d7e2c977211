/*
 * Wraps one IDispatch reference and calls methods through it: arguments arrive in call order and
 * are reversed for Invoke, and a failure becomes a ComError whose code prefers the exception's
 * scode, then its wCode mapped by HresultFromDispatchWCode, then the returned HRESULT. The holder
 * owns its reference, so attaching releases the one held before.
 */
#include "framework/dispatch_driver.h"

#include <vector>

#include "framework/com_codes.h"

void COleDispatchDriver::AttachDispatch(IDispatch* dispatch) {
  ReleaseDispatch();
  m_lpDispatch = dispatch;
}

void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch) m_lpDispatch->Release();
  m_lpDispatch = nullptr;
}

// Converts to the ANSI code page; the measured size counts the terminator, so the string holds
// size - 1 characters, and a null or empty text gives "".
static std::string Narrow(BSTR text) {
  if (!text) return "";
  int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], size, nullptr, nullptr);
  return out;
}

bool COleDispatchDriver::InvokeMethod(DISPID id, VARIANTARG* args, UINT argCount, VARIANT* result,
                                      ComError* error) {
  if (!m_lpDispatch) return true;  // an empty holder makes every call a no-op
  // IDispatch takes the arguments last first.
  std::vector<VARIANTARG> reversed(args, args + argCount);
  for (UINT i = 0; i < argCount; ++i) reversed[i] = args[argCount - 1 - i];
  DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, argCount, 0};
  EXCEPINFO info = {};
  UINT badArg = 0;
  HRESULT hr = m_lpDispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, &info,
                                    &badArg);
  if (SUCCEEDED(hr)) return true;
  if (error) {
    error->code = hr;
    if (hr == DISP_E_EXCEPTION) {
      // The deferred fill-in supplies the scode, wCode and strings that are read below, so it runs
      // first.
      if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
      if (info.scode) error->code = info.scode;
      else if (info.wCode) error->code = HRESULT(HresultFromDispatchWCode(info.wCode));
      error->hasSource = info.bstrSource != nullptr;
      error->hasDescription = info.bstrDescription != nullptr;
      error->source = Narrow(info.bstrSource);
      error->description = Narrow(info.bstrDescription);
    }
  }
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  return false;
}
