// The host's automation object: the running document registered for the
// ProgID "Velk4.Document". Its dispatch id 3 hands out the code object; the
// code object's dispatch id 28 runs one G-code line, here by recording it
// and simulating the move.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host.h"

namespace simhost {

// {7E0B4F1A-55C2-4D0B-8A31-2C9E6A1D0F42}
static const CLSID DocumentClass = {0x7e0b4f1a, 0x55c2, 0x4d0b, {0x8a, 0x31, 0x2c, 0x9e, 0x6a, 0x1d, 0x0f, 0x42}};

// Counts every dispatch id 3 call, failed ones included.
static int codeObjectRequests = 0;
// Every line dispatch id 28 received, in order, refused ones included; its size also feeds the
// queue words.
static std::vector<std::string> lines;
static HRESULT codeObjectFailure = S_OK;
static HRESULT lineFailure = S_OK;
static WORD lineFailureWCode = 0;
static std::wstring lineFailureText = L"line refused";
static bool codeObjectEmpty = false;
static DWORD activeCookie = 0;
// Ticks until the pending two-tick move lands; 0 means none is pending.
static int moveTicksLeft = 0;
static double moveTargetX = 0, moveTargetY = 0;
static bool moveHasX = false, moveHasY = false;
static std::function<void(const std::string&)> lineArrived;
// With a travel time set, the axes move one line after another, a step
// each tick, as a real machine's would.
struct AxisTravel {
  // DRO the axis travels on: 800 for X, 801 for Y.
  int dro;
  // from is replaced by the DRO's value at the axis's first tick, so it starts where the previous
  // line left it.
  double from, to;
  int ticksDone;
};
// 0 selects the two-tick model; above 0, each queued axis takes this many ticks.
static int travelTicks = 0;
static std::vector<AxisTravel> travels;

class Dispatch : public IDispatch {
 public:
  explicit Dispatch(bool document) : document_(document) {}
  // Starts at 1 for the object itself, which AutomationReferences subtracts.
  LONG refs = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs)); }
  ULONG STDMETHODCALLTYPE Release() override { return ULONG(InterlockedDecrement(&refs)); }  // static lifetime
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // No names resolve, so callers have to invoke by dispatch id.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* info, UINT*) override;

 private:
  bool document_;
};

// One document and one code object for the process; the flag picks which id Invoke answers.
static Dispatch document(true);
static Dispatch codeObject(false);

// An exception with either an scode or, with scode 0, only a wCode.
static HRESULT Fail(HRESULT code, EXCEPINFO* info, const wchar_t* what, WORD wCode = 0) {
  // Without an EXCEPINFO the bare code is returned instead of DISP_E_EXCEPTION.
  if (!info) return code;
  memset(info, 0, sizeof *info);
  // Automation expects only one of wCode and scode to be set, so a nonzero wCode forces scode to
  // 0.
  info->scode = wCode ? 0 : code;
  info->wCode = wCode;
  info->bstrSource = SysAllocString(L"Velk4.Document");
  info->bstrDescription = SysAllocString(what);
  return DISP_E_EXCEPTION;
}

// "F<n> G0 X<v>" or "... Y<v>": the F word becomes the feed rate at once;
// the axis reaches its target after two ticks (or after its travel, one
// line after another), and until then the host's queue words differ.
static void RunLine(const std::string& line) {
  // The first F anywhere in the line is taken: "F300 G0 X12.5" sets DRO 818 to 300 and targets X
  // at 12.5.
  const char* f = strchr(line.c_str(), 'F');
  if (f) SetDro(818, atof(f + 1));
  const char* x = strstr(line.c_str(), " X");
  const char* y = strstr(line.c_str(), " Y");
  if (x) {
    moveTargetX = atof(x + 2);
    moveHasX = true;
  }
  if (y) {
    moveTargetY = atof(y + 2);
    moveHasY = true;
  }
  // First word is the line count, second 0: they differ until the move completes and both become
  // the count.
  SetQueueWords(int(lines.size()), 0);
  if (travelTicks > 0) {
    if (x) travels.push_back({800, 0.0, moveTargetX, 0});
    if (y) travels.push_back({801, 0.0, moveTargetY, 0});
    // The travel queue carries the targets itself, so the two-tick flags are cleared.
    moveHasX = moveHasY = false;
    return;
  }
  moveTicksLeft = 2;
}

static void AdvanceTravel() {
  if (travels.empty()) return;
  AxisTravel& t = travels.front();
  if (t.ticksDone == 0) t.from = Dro(t.dro);
  ++t.ticksDone;
  // Linear steps: with 4 ticks from 0 to 10 the DRO reads 2.5, 5, 7.5, then 10.
  SetDro(t.dro, t.from + (t.to - t.from) * t.ticksDone / travelTicks);
  if (t.ticksDone < travelTicks) return;
  // Sets the exact target so rounding in the last step cannot leave the axis short.
  SetDro(t.dro, t.to);
  travels.erase(travels.begin());
  // The queue words match only once the last queued axis has arrived.
  if (travels.empty()) SetQueueWords(int(lines.size()), int(lines.size()));
}

void SetMachineTravel(int ticksPerLine) { travelTicks = ticksPerLine; }

void AdvanceMachine() {
  if (travelTicks > 0) return AdvanceTravel();
  if (moveTicksLeft <= 0) return;
  // The first tick after RunLine only counts down; the second writes the targets and makes the
  // queue words equal.
  if (--moveTicksLeft == 0) {
    if (moveHasX) SetDro(800, moveTargetX);
    if (moveHasY) SetDro(801, moveTargetY);
    moveHasX = moveHasY = false;
    SetQueueWords(int(lines.size()), int(lines.size()));
  }
}

HRESULT STDMETHODCALLTYPE Dispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                           VARIANT* result, EXCEPINFO* info, UINT*) {
  // Only method calls are answered; a property get of any id reports the member as missing.
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  if (document_ && id == 3) {
    ++codeObjectRequests;
    if (FAILED(codeObjectFailure)) return Fail(codeObjectFailure, info, L"no code object");
    // A null result is checked only after counting and after the configured failure.
    if (!result) return E_INVALIDARG;
    VariantInit(result);
    // VariantInit has left result as VT_EMPTY.
    if (codeObjectEmpty) return S_OK;  // succeeds, but hands back no object
    result->vt = VT_DISPATCH;
    result->pdispVal = &codeObject;
    codeObject.AddRef();
    return S_OK;
  }
  if (!document_ && id == 28) {
    if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    VARIANT text;
    VariantInit(&text);
    // Any argument convertible to a string is accepted; the text is cut to 511 ANSI characters.
    if (FAILED(VariantChangeType(&text, &params->rgvarg[0], 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
    char narrow[512] = {};
    WideCharToMultiByte(CP_ACP, 0, text.bstrVal, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
    VariantClear(&text);
    lines.push_back(narrow);
    // The record and the hook come before the failure check, so a refused line is still listed and
    // seen but never moves the machine.
    if (lineArrived) lineArrived(lines.back());
    if (FAILED(lineFailure) || lineFailureWCode)
      return Fail(lineFailure, info, lineFailureText.c_str(), lineFailureWCode);
    RunLine(narrow);
    return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

bool RegisterAutomation() {
  // The ProgID is looked up under HKEY_CLASSES_ROOT.
  HKEY key;
  // Creates or opens the ProgID's CLSID key and sets its default value to the document class in
  // string form.
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, "Velk4.Document\\CLSID", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const char* clsid = "{7E0B4F1A-55C2-4D0B-8A31-2C9E6A1D0F42}";
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid), DWORD(strlen(clsid) + 1));
  RegCloseKey(key);
  // Already running: the registry value is refreshed but the object is not registered twice.
  if (activeCookie) return true;
  // A strong registration makes the running object table hold a reference to document, which shows
  // in AutomationReferences until RevokeAutomation.
  return SUCCEEDED(RegisterActiveObject(&document, DocumentClass, ACTIVEOBJECT_STRONG, &activeCookie));
}

void RevokeAutomation() {
  if (activeCookie) RevokeActiveObject(activeCookie, nullptr);
  activeCookie = 0;
}

void ResetAutomation() {
  codeObjectRequests = 0;
  lines.clear();
  codeObjectFailure = S_OK;
  lineFailure = S_OK;
  lineFailureWCode = 0;
  lineFailureText = L"line refused";
  codeObjectEmpty = false;
  moveTicksLeft = 0;
  moveHasX = moveHasY = false;
  lineArrived = nullptr;
  // activeCookie and the reference counts are left alone, so the running registration survives a
  // reset.
  travelTicks = 0;
  travels.clear();
}

void OnLineArrived(std::function<void(const std::string&)> hook) { lineArrived = std::move(hook); }

int CodeObjectRequests() { return codeObjectRequests; }
const std::vector<std::string>& GCodeLines() { return lines; }
// Each object's own starting reference is subtracted, leaving those held by the plug-in, COM or
// the running object table.
LONG AutomationReferences() { return (document.refs - 1) + (codeObject.refs - 1); }
void FailCodeObject(HRESULT code) { codeObjectFailure = code; }
void FailLines(HRESULT code) { FailLinesWith(code, 0, L"line refused"); }
void FailLinesWith(HRESULT scode, WORD wCode, const std::wstring& description) {
  lineFailure = scode;
  lineFailureWCode = wCode;
  lineFailureText = description;
}
void HandOutNoCodeObject(bool none) { codeObjectEmpty = none; }

}  // namespace simhost
