/*
 * Collects the shared helpers of the plug-in tests. A thread hook records and answers the message
 * boxes the test thread shows, and a vectored exception handler collects debugger output. Registry
 * helpers read and write the plug-in's settings; a second copy of the program is run under another
 * locale and reports back through a file; process resource counts and capture request checks are
 * also provided. The PluginTest fixture ties these together: SetUp clears the settings, installs
 * the box hook and loads webcam.dll fresh; Start, OpenCameraWindow and Stop drive the plug-in;
 * TearDown stops it, destroys the host window before unloading the library, and removes the hooks
 * last.
 */
#include "harness.h"

#include <tlhelp32.h>
#include <vfw.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>

// ---------------------------------------------------------------- message boxes

namespace boxes {
static HHOOK hook = nullptr;
// The boxes in the order they were shown; All returns this vector, and BoxesShown compares against
// it.
static std::vector<BoxRecord> records;
// Answers queued by QueueAnswer, taken one per box from the front; once it is empty, the hook
// picks a default button.
static std::deque<int> answers;

static BoxIcon IconOf(HWND box) {
  // The icon static is control 0x14 on Windows and 0x440 in Wine's box.
  HICON icon = nullptr;
  for (int id : {0x14, 0x440}) {
    HWND iconControl = GetDlgItem(box, id);
    if (iconControl) icon = HICON(SendMessageA(iconControl, STM_GETICON, 0, 0));
    if (icon) break;
  }
  if (!icon) return BoxIcon::None;
  // The handle from STM_GETICON is compared with the system's stock icons as loaded by LoadIcon; a
  // handle that matches none of the four gives Unknown.
  if (icon == LoadIcon(nullptr, IDI_HAND)) return BoxIcon::Error;
  if (icon == LoadIcon(nullptr, IDI_EXCLAMATION)) return BoxIcon::Warning;
  if (icon == LoadIcon(nullptr, IDI_ASTERISK)) return BoxIcon::Information;
  if (icon == LoadIcon(nullptr, IDI_QUESTION)) return BoxIcon::Question;
  return BoxIcon::Unknown;
}

struct ThreadWindowState {
  HWND box;
  std::vector<HWND> owners;  // owners of the thread's other enabled, visible windows
  // Set by DisabledByBox when a visible, disabled window of the thread is found that owns no
  // enabled window.
  bool disabledByBox = false;
};

static BOOL CALLBACK CollectOwners(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<ThreadWindowState*>(param);
  // Only visible, enabled windows other than the box are considered; their owners are the windows
  // a dialog's own modal loop has disabled.
  if (window != state->box && IsWindowVisible(window) && IsWindowEnabled(window)) {
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner) state->owners.push_back(owner);
  }
  return TRUE;
}

// A disabled window that owns a window still enabled was disabled by that
// window's own modal loop (a dialog run with DialogBox), not by the box.
static BOOL CALLBACK DisabledByBox(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<ThreadWindowState*>(param);
  if (window == state->box || !IsWindowVisible(window) || IsWindowEnabled(window)) return TRUE;
  for (HWND owner : state->owners)
    if (owner == window) return TRUE;
  // The first such window is enough to decide, so enumeration stops here.
  state->disabledByBox = true;
  return FALSE;
}

static BOOL CALLBACK OnlyBoxControls(HWND child, LPARAM param) {
  int id = GetDlgCtrlID(child);
  // The ids 1 to 11 cover the box's buttons; any other id means the dialog is not a plain box.
  if ((id >= IDOK && id <= 11) || id == 0x14 || id == 0x440 || id == 0xFFFF) return TRUE;
  *reinterpret_cast<bool*>(param) = false;
  return FALSE;
}

// A message box holds its text (static 0xFFFF), its icon (0x14 on Windows,
// 0x440 in Wine's box) and its buttons (IDOK to IDCONTINUE), nothing else.
// The system's colour and font choosers and the plug-in's own dialogs (whose
// group boxes have no id either) are left to the tests that open them.
static bool IsMessageBox(HWND dialog) {
  char cls[32] = {};
  if (!GetClassNameA(dialog, cls, sizeof cls) || strcmp(cls, "#32770") != 0) return false;
  HWND text = GetDlgItem(dialog, 0xFFFF);
  if (!text || !GetClassNameA(text, cls, sizeof cls) || _stricmp(cls, "Static") != 0) return false;
  bool onlyBoxControls = true;
  EnumChildWindows(dialog, OnlyBoxControls, LPARAM(&onlyBoxControls));
  return onlyBoxControls;
}

// The action of WhileNextBoxShown: waiting for a box, then run by the
// box's loop (a timer of the box) before its answer is given.
static std::function<void(HWND)> nextBoxAction;
// The single box currently being acted on. While box is set, further boxes are answered at once,
// and their actions wait for a later box.
static struct {
  HWND box = nullptr;
  int answer = 0;
  int waits = 0;
  std::function<void(HWND)> action;
} acting;

static void Answer(HWND box, int answer) {
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), LPARAM(GetDlgItem(box, answer)));
}

// Acts once the box stands shown and active (up to a second): a popup menu
// opened while the box is still being activated would be closed by it.
static void CALLBACK ActWhileShown(HWND box, UINT, UINT_PTR id, DWORD) {
  // The timer ticks every 10 ms, and this line waits at most 100 ticks, about a second; after that
  // the action runs anyway. A tick for a box that is no longer acting.box only kills its timer.
  if (box == acting.box && (!IsWindowVisible(box) || GetActiveWindow() != box) && ++acting.waits < 100) return;
  KillTimer(box, id);
  if (box != acting.box) return;
  // The action is moved out and acting.box is cleared before the action runs, so a box the action
  // itself shows can start a new WhileNextBoxShown action.
  std::function<void(HWND)> action = std::move(acting.action);
  const int answer = acting.answer;
  acting.box = nullptr;
  if (action) action(box);
  // The answer is given only after the action returns, so the action sees the box still open.
  Answer(box, answer);
}

static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    auto* msg = reinterpret_cast<CWPRETSTRUCT*>(lParam);
    // WH_CALLWNDPROCRET delivers WM_INITDIALOG after the dialog procedure has run, so the box's
    // text, icon and buttons are already in place.
    if (msg->message == WM_INITDIALOG && IsMessageBox(msg->hwnd)) {
      HWND box = msg->hwnd;
      BoxRecord r;
      char text[1024] = {};
      GetWindowTextA(box, text, sizeof text);
      r.caption = text;
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      r.text = text;
      r.icon = IconOf(box);
      // The buttons are listed in this fixed id order, not in the order of the box's layout.
      for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
        if (GetDlgItem(box, id)) r.buttons.push_back(id);
      r.hasOwner = GetWindow(box, GW_OWNER) != nullptr;
      r.topmost = (GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      ThreadWindowState state = {box, {}, false};
      // The owners must be collected before DisabledByBox runs, because that pass compares each
      // disabled window against this list.
      EnumThreadWindows(GetCurrentThreadId(), CollectOwners, LPARAM(&state));
      EnumThreadWindows(GetCurrentThreadId(), DisabledByBox, LPARAM(&state));
      r.taskModal = state.disabledByBox;
      int answer = 0;
      // A queued answer wins. Otherwise the first present button of OK, Yes, No and Cancel is
      // used, so a Yes/No/Cancel box gets IDYES; a box with none of these gets 0.
      if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
      } else {
        for (int id : {IDOK, IDYES, IDNO, IDCANCEL})
          if (GetDlgItem(box, id)) {
            answer = id;
            break;
          }
      }
      r.answer = answer;
      records.push_back(r);
      if (nextBoxAction && !acting.box) {
        acting.box = box;
        acting.answer = answer;
        acting.waits = 0;
        acting.action = std::move(nextBoxAction);
        nextBoxAction = nullptr;
        // The action is deferred to a timer on the box, so it runs inside the box's own message
        // loop once the box exists on screen.
        SetTimer(box, 1, 10, ActWhileShown);
      } else {
        // Answer posts rather than sends, so the click reaches the box after the hook returns and
        // the box finishes initialising.
        Answer(box, answer);
      }
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

void Install() {
  // The hook is set for the calling thread only, so boxes shown on any other thread are neither
  // recorded nor answered.
  if (!hook) hook = SetWindowsHookExA(WH_CALLWNDPROCRET, HookProc, nullptr, GetCurrentThreadId());
}
void Uninstall() {
  if (hook) UnhookWindowsHookEx(hook);
  hook = nullptr;
}
const std::vector<BoxRecord>& All() { return records; }
void Clear() {
  records.clear();
  answers.clear();
  // acting is left untouched here, so a box that is still being acted on finishes its action.
  nextBoxAction = nullptr;
}
void QueueAnswer(int id) { answers.push_back(id); }
void WhileNextBoxShown(std::function<void(HWND box)> action) { nextBoxAction = std::move(action); }
}  // namespace boxes

static BoxModality ModalityOf(const BoxRecord& box) {
  // A topmost box counts as system-modal, whatever else applies; otherwise the disabled-window
  // finding decides between task and application.
  if (box.topmost) return BoxModality::System;
  return box.taskModal ? BoxModality::Task : BoxModality::Application;
}

bool RowMatches(const BoxRecord& got, const BoxExpectation& want) {
  // Besides the listed fields, a matching box must have no owner window.
  return got.caption == want.caption && got.text == want.text && got.icon == want.icon &&
         got.buttons == want.buttons && ModalityOf(got) == want.modality && !got.hasOwner;
}

static const char* IconName(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::None: return "no icon";
    case BoxIcon::Error: return "error icon";
    case BoxIcon::Warning: return "warning icon";
    case BoxIcon::Information: return "information icon";
    case BoxIcon::Question: return "question icon";
    default: return "unknown icon";
  }
}

static const char* ModalityName(BoxModality modality) {
  switch (modality) {
    case BoxModality::Application: return "application-modal";
    case BoxModality::Task: return "task-modal";
    default: return "system-modal";
  }
}

static std::string ButtonNames(const std::vector<int>& buttons) {
  static const char* const names[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
  std::string text;
  for (int id : buttons) {
    if (!text.empty()) text += "+";
    // The names are indexed by the id itself, IDOK = 1 through IDNO = 7; any other id is printed
    // as a number.
    text += id >= IDOK && id <= IDNO ? names[id] : std::to_string(id);
  }
  return text.empty() ? "no buttons" : text;
}

static std::string DescribeBox(const std::string& caption, const std::string& text, BoxIcon icon,
                               const std::vector<int>& buttons, BoxModality modality) {
  // PrintToString quotes and escapes the strings, so stray whitespace or control characters show
  // in failure messages.
  return ::testing::PrintToString(caption) + " " + ::testing::PrintToString(text) + ", " + IconName(icon) + ", " +
         ButtonNames(buttons) + ", " + ModalityName(modality);
}

std::string DescribeRow(const BoxRecord& box) {
  return DescribeBox(box.caption, box.text, box.icon, box.buttons, ModalityOf(box)) +
         (box.hasOwner ? ", with an owner window" : "");
}

std::string DescribeRow(const BoxExpectation& box) {
  return DescribeBox(box.caption, box.text, box.icon, box.buttons, box.modality);
}

::testing::AssertionResult BoxIs(const BoxRecord& got, const BoxExpectation& want) {
  return SameSequence(std::vector<BoxRecord>{got}, std::vector<BoxExpectation>{want});
}

::testing::AssertionResult BoxesShown(const std::vector<BoxExpectation>& want) {
  return SameSequence(boxes::All(), want);
}

// ---------------------------------------------------------------- debugger output

namespace debugout {
static PVOID handler = nullptr;
static CRITICAL_SECTION lock;
static std::vector<std::string> texts;

// OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the length and the
// text; a vectored handler sees it before the system swallows it.
static LONG CALLBACK Catch(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  // The first parameter is the length and the second is the text pointer, so fewer than two
  // parameters cannot be read.
  if (r->ExceptionCode == 0x40010006 && r->NumberParameters >= 2) {
    const char* text = reinterpret_cast<const char*>(r->ExceptionInformation[1]);
    size_t length = size_t(r->ExceptionInformation[0]);
    EnterCriticalSection(&lock);
    // The reported length can include the terminator; for example, "hi" reported as 3 is stored as
    // 2 characters.
    texts.emplace_back(text, length && text[length - 1] == '\0' ? length - 1 : length);
    LeaveCriticalSection(&lock);
  }
  // The search continues, so the system still handles the exception after it is recorded.
  return EXCEPTION_CONTINUE_SEARCH;
}

void Start() {
  static bool ready = false;
  // The lock is initialised only on the first call, so Start can be called before every test
  // without initialising it twice.
  if (!ready) InitializeCriticalSection(&lock);
  ready = true;
  texts.clear();
  // The first argument of 1 places the handler ahead of any others already registered.
  if (!handler) handler = AddVectoredExceptionHandler(1, Catch);
}
void Stop() {
  if (handler) RemoveVectoredExceptionHandler(handler);
  handler = nullptr;
}
std::vector<std::string> Texts() {
  EnterCriticalSection(&lock);
  // The vector is copied under the lock because Catch can run on any thread that writes debugger
  // output.
  std::vector<std::string> copy = texts;
  LeaveCriticalSection(&lock);
  return copy;
}
}  // namespace debugout

// ---------------------------------------------------------------- registry

namespace reg {
void DeleteMakerKey() {
  // A key that is already missing is not an error; any other failure fails the test but lets it go
  // on.
  LONG r = RegDeleteTreeA(HKEY_CURRENT_USER, MakerKey);
  if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) ADD_FAILURE() << "cannot delete " << MakerKey << ": " << r;
}

bool ReadValue(const char* key, const char* name, DWORD* type, std::vector<unsigned char>* data) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  DWORD size = 0, t = 0;
  // The first query learns only the size. The second fills the buffer, and the buffer is trimmed
  // to the size actually returned.
  LONG r = RegQueryValueExA(k, name, nullptr, &t, nullptr, &size);
  if (r == ERROR_SUCCESS) {
    std::vector<unsigned char> bytes(size);
    // A zero-length value is queried with a null buffer, because the empty vector has no data to
    // point at.
    r = RegQueryValueExA(k, name, nullptr, &t, bytes.empty() ? nullptr : bytes.data(), &size);
    bytes.resize(size);
    if (data) *data = bytes;
    if (type) *type = t;
  }
  RegCloseKey(k);
  return r == ERROR_SUCCESS;
}


void WriteValue(const char* key, const char* name, DWORD type, const void* data, DWORD size) {
  HKEY k;
  // ASSERT_EQ returns from this void function on failure, so a key that could not be created is
  // never written.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(k, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(k);
}

void DeleteValue(const char* key, const char* name) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
  RegDeleteValueA(k, name);
  RegCloseKey(k);
}

std::vector<std::string> ValueNames(const char* key) {
  std::vector<std::string> names;
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD size = sizeof name;
    if (RegEnumValueA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // RegEnumValueA returns the name's length without its terminator, so the size can build the
    // string directly.
    names.emplace_back(name, size);
  }
  RegCloseKey(k);
  return names;
}

Setting Read(const char* name) {
  Setting s;
  s.present = ReadValue(SettingsKey, name, &s.type, &s.bytes);
  return s;
}

// The setting's bytes when it is there with this type and size; fails the
// test otherwise.
static bool ReadExactly(const char* name, DWORD type, size_t size, void* out) {
  Setting s = Read(name);
  if (!s.present || s.type != type || s.bytes.size() != size) {
    ADD_FAILURE() << "setting \"" << name << "\": "
                  << (s.present ? "type " + std::to_string(s.type) + ", " + std::to_string(s.bytes.size()) + " bytes"
                                : std::string("missing"))
                  << "; expected type " << type << ", " << size << " bytes";
    return false;
  }
  memcpy(out, s.bytes.data(), size);
  return true;
}

DWORD ReadDword(const char* name) {
  DWORD value = 0;
  // On a missing or mistyped value, the failure is already recorded, and 0xFFFFFFFF, like
  // ReadDouble's NaN, stands out in later comparisons.
  return ReadExactly(name, REG_DWORD, sizeof value, &value) ? value : 0xFFFFFFFF;
}

double ReadDouble(const char* name) {
  double value = 0;
  return ReadExactly(name, REG_BINARY, sizeof value, &value) ? value : std::nan("");
}

std::string ReadText(const char* name) {
  Setting s = Read(name);
  if (!s.present || s.type != REG_SZ) {
    ADD_FAILURE() << "setting \"" << name << "\": " << (s.present ? "not REG_SZ" : "missing");
    return "";
  }
  // Going through c_str() cuts the string at its first NUL, which drops the stored terminator and
  // anything after it.
  return std::string(s.bytes.begin(), s.bytes.end()).c_str();
}

void WriteDword(const char* name, DWORD value) { WriteValue(SettingsKey, name, REG_DWORD, &value, sizeof value); }

void WriteDouble(const char* name, double value) { WriteValue(SettingsKey, name, REG_BINARY, &value, sizeof value); }

void WriteText(const char* name, const char* text) {
  // The size includes the terminating NUL, as a REG_SZ value stores it.
  WriteValue(SettingsKey, name, REG_SZ, text, DWORD(strlen(text) + 1));
}

void WriteOverlayColours(COLORREF crosshair, COLORREF circle) {
  // Each channel is stored as its own DWORD from 0 to 255, six values in all.
  WriteDword("Color value red crosshair", GetRValue(crosshair));
  WriteDword("Color value green crosshair", GetGValue(crosshair));
  WriteDword("Color value blue crosshair", GetBValue(crosshair));
  WriteDword("Color value red circle", GetRValue(circle));
  WriteDword("Color value green circle", GetGValue(circle));
  WriteDword("Color value blue circle", GetBValue(circle));
}

void Delete(const char* name) { DeleteValue(SettingsKey, name); }

std::map<std::string, Setting> AllSettings() {
  std::map<std::string, Setting> all;
  // Each value is re-read by name through Read, so every entry carries its type and bytes.
  for (const std::string& name : ValueNames(SettingsKey)) all[name] = Read(name.c_str());
  return all;
}

bool operator==(const Setting& a, const Setting& b) {
  return a.present == b.present && a.type == b.type && a.bytes == b.bytes;
}
}  // namespace reg

// ---------------------------------------------------------------- process facts

std::string SystemErrorText(DWORD code) {
  char* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER, the system allocates the text and writes its address into
  // text, which must then be freed with LocalFree; an unknown code leaves text null and gives an
  // empty result.
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
                 nullptr);
  std::string result = text ? text : "";
  if (text) LocalFree(text);
  return result;
}

namespace localerun {
std::string Start(const char* locale, const char* variable, const char* filter) {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH - 1);
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // The report file is named after the variable and the locale, and any old copy is deleted so
  // that AwaitReport cannot read a stale report.
  std::string path = std::string(temp) + "webcam_" + variable + "_" + locale + ".txt";
  DeleteFileA(path.c_str());
  // The DLL overrides do not pass through the Windows environment either.
  char command[2048];
  // The shell sets LC_ALL and the report variable in the Unix environment of the child wine
  // process; the filter selects the tests that the copy runs.
  int n = snprintf(command, sizeof command,
                   "/bin/sh -c \"LC_ALL=%s %s='%s' WINEDLLOVERRIDES='avicap32=n,b;mscoree,mshtml=' "
                   "wine '%s' --gtest_filter=%s >/dev/null 2>&1\"",
                   locale, variable, path.c_str(), exe, filter);
  // A command cut short by the buffer size is not run.
  if (n < 0 || size_t(n) >= sizeof command) return "";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA("Z:\\bin\\sh", command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return "";
  CloseHandle(pi.hThread);
  // The process is not waited for; its handles are closed at once, and AwaitReport learns of
  // completion only through the report file.
  CloseHandle(pi.hProcess);
  return path;
}

std::string AwaitReport(const std::string& path) {
  std::string content;
  if (path.empty()) return content;
  // The file is polled every 100 ms while it is missing, up to 600 tries or about a minute, and
  // polling stops once it yields any content.
  for (int waited = 0; waited < 600 && content.empty(); ++waited) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
      Sleep(100);
      continue;
    }
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, got);
    fclose(f);
  }
  // The report is deleted after reading, whether or not anything was read.
  DeleteFileA(path.c_str());
  return content;
}

std::string RequestedReport(const char* variable) {
  char path[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA(variable, path, MAX_PATH);
  // A result of MAX_PATH or more means the value did not fit, which is treated the same as an
  // unset variable.
  return n > 0 && n < MAX_PATH ? path : "";
}

bool WriteReport(const std::string& path, const std::string& text) {
  std::string temp = path + ".tmp";
  FILE* f = fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = fclose(f) == 0 && ok;
  // The report is written under a temporary name and then renamed, so AwaitReport, which stops at
  // the first non-empty read, never sees a partial file.
  return ok && MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}
}  // namespace localerun

std::string ProgramDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH - 1);
  // Cutting at the last backslash leaves the executable's directory, without a trailing separator.
  char* slash = strrchr(path, '\\');
  if (slash) *slash = '\0';
  return path;
}

static BOOL CALLBACK CountWindow(HWND, LPARAM param) {
  ++*reinterpret_cast<int*>(param);
  return TRUE;
}

ResourceCounts CountResources() {
  ResourceCounts c;
  typedef BOOL(WINAPI * HandleCountFn)(HANDLE, PDWORD);
  // GetProcessHandleCount is looked up at run time; when it is absent, the handles field keeps its
  // initial value.
  auto handleCount = reinterpret_cast<HandleCountFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetProcessHandleCount")));
  if (handleCount) handleCount(GetCurrentProcess(), &c.handles);
  c.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  c.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  // Only this thread's top-level windows are counted.
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, LPARAM(&c.threadWindows));
  return c;
}

std::vector<ThreadInfo> OtherThreads() {
  std::vector<ThreadInfo> threads;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 te = {};
  te.dwSize = sizeof te;
  DWORD pid = GetCurrentProcessId(), self = GetCurrentThreadId();
  for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te)) {
    // Threads of other processes and the calling thread itself are skipped.
    if (te.th32OwnerProcessID != pid || te.th32ThreadID == self) continue;
    // A thread that cannot be opened is still listed, with THREAD_PRIORITY_ERROR_RETURN as its
    // priority.
    int priority = THREAD_PRIORITY_ERROR_RETURN;
    HANDLE t = OpenThread(THREAD_QUERY_INFORMATION, FALSE, te.th32ThreadID);
    if (t) {
      priority = GetThreadPriority(t);
      CloseHandle(t);
    }
    threads.push_back({te.th32ThreadID, priority});
  }
  CloseHandle(snap);
  return threads;
}

// ---------------------------------------------------------------- fixture

const SimCamApi& SimCam() {
  // The function-local static loads the API once, on the first call, and every test shares it
  // afterwards.
  static SimCamApi api = LoadSimCamApi();
  return api;
}

std::vector<SimCamRequest> CaptureRequests() {
  // The vector is sized from the request count; a request that cannot be fetched fails the test
  // but keeps its default entry, so the indices stay aligned.
  std::vector<SimCamRequest> all(size_t(SimCam().RequestCount()));
  for (size_t i = 0; i < all.size(); ++i)
    if (!SimCam().GetRequest(int(i), &all[i])) ADD_FAILURE() << "capture request " << i << " is gone";
  return all;
}

int CountCaptureRequests(UINT message) {
  int n = 0;
  // Each match adds the bool's value, 1, so n counts the requests that carry this message.
  for (const SimCamRequest& r : CaptureRequests()) n += r.message == message;
  return n;
}

std::string CaptureMessageName(UINT message) {
  static const struct {
    UINT message;
    const char* name;
  } names[] = {
      {WM_CAP_DRIVER_CONNECT, "WM_CAP_DRIVER_CONNECT"},   {WM_CAP_DRIVER_DISCONNECT, "WM_CAP_DRIVER_DISCONNECT"},
      {WM_CAP_SET_PREVIEWRATE, "WM_CAP_SET_PREVIEWRATE"}, {WM_CAP_GET_VIDEOFORMAT, "WM_CAP_GET_VIDEOFORMAT"},
      {WM_CAP_DRIVER_GET_CAPS, "WM_CAP_DRIVER_GET_CAPS"}, {WM_CAP_SET_SCALE, "WM_CAP_SET_SCALE"},
      {WM_CAP_GRAB_FRAME, "WM_CAP_GRAB_FRAME"},           {WM_CAP_DLG_VIDEOFORMAT, "WM_CAP_DLG_VIDEOFORMAT"},
      {WM_CAP_DLG_VIDEOSOURCE, "WM_CAP_DLG_VIDEOSOURCE"}, {WM_CAP_SET_PREVIEW, "WM_CAP_SET_PREVIEW"},
  };
  for (const auto& n : names)
    if (n.message == message) return n.name;
  char text[40];
  snprintf(text, sizeof text, "capture message 0x%X", message);
  return text;
}

bool RowMatches(const SimCamRequest& got, const CaptureRequestRow& want) {
  // Each optional field of the expected row is compared only when it is set; an unset field
  // matches anything.
  return got.message == want.message && (!want.wParam || got.wParam == *want.wParam) &&
         (!want.lParamSet || (got.lParamSet != 0) == *want.lParamSet) && (!want.result || got.result == *want.result) &&
         (!want.fromOtherThread || (got.fromOtherThread != 0) == *want.fromOtherThread);
}

std::string DescribeRow(const SimCamRequest& r) {
  return CaptureMessageName(r.message) + " wParam " + std::to_string(r.wParam) +
         (r.lParamSet ? ", lParam set" : ", no lParam") + ", answer " + std::to_string(r.result) +
         (r.fromOtherThread ? ", from another thread" : ", from the window's thread");
}

std::string DescribeRow(const CaptureRequestRow& r) {
  std::string text = CaptureMessageName(r.message);
  if (r.wParam) text += " wParam " + std::to_string(*r.wParam);
  if (r.lParamSet) text += *r.lParamSet ? ", lParam set" : ", no lParam";
  if (r.result) text += ", answer " + std::to_string(*r.result);
  if (r.fromOtherThread) text += *r.fromOtherThread ? ", from another thread" : ", from the window's thread";
  return text;
}

::testing::AssertionResult SameSequence(const std::vector<SimCamRequest>& got,
                                        const std::vector<CaptureRequestRow>& want) {
  // Calls the SameSequence template with its types spelled out, so that braced expected rows can
  // be passed to this overload.
  return SameSequence<SimCamRequest, CaptureRequestRow>(got, want);
}

void PluginTest::SetUp() {
  // The hook is installed before anything can show a box, and the settings and records are cleared
  // so that each test starts from the same state.
  reg::DeleteMakerKey();
  boxes::Clear();
  boxes::Install();
  simhost::ResetRecords();
  ASSERT_TRUE(SimCam().complete) << "the stand-in avicap32.dll did not load (WINEDLLOVERRIDES avicap32=n,b?)";
  SimCam().Reset();
  if (createHostWindow_) ASSERT_NE(simhost::CreateMainWindow(hostTitle_.c_str(), hostMenus_), nullptr);
  if (registerAutomation_) ASSERT_TRUE(simhost::RegisterAutomation());
  debugout::Start();
  // The plug-in must not still be loaded, so that LoadPlugin really loads the DLL anew and its
  // start-up runs in this test.
  ASSERT_EQ(GetModuleHandleA("webcam.dll"), nullptr) << "an earlier test left webcam.dll loaded";
  ASSERT_TRUE(simhost::LoadPlugin((ProgramDir() + "\\webcam.dll").c_str())) << simhost::LastLoadError();
}

std::string PluginTest::Start(const char* profileName) {
  started_ = true;
  stopped_ = false;
  return simhost::StartPlugin(profileName);
}

CameraWindows PluginTest::OpenCameraWindow() {
  if (!started_) Start();
  simhost::SendPluginMenuCommand();
  // Messages are pumped so that the menu command is handled before the search for the camera
  // windows.
  simhost::PumpMessages(20);
  return FindCameraWindows();
}

void PluginTest::Stop() {
  // stopped_ makes Stop idempotent: a test may call it, and TearDown calls it again.
  if (started_ && !stopped_) simhost::StopPlugin();
  stopped_ = true;
}

void PluginTest::TearDown() {
  Stop();
  // The host's windows go before the library, as when the host exits; the
  // camera window is owned by the main window and goes with it.
  simhost::DestroyMainWindow();
  // The plug-in is unloaded only after the host window is gone, and the check below relies on
  // FreeLibrary having released the last reference.
  simhost::UnloadPlugin();
  EXPECT_EQ(GetModuleHandleA("webcam.dll"), nullptr) << "webcam.dll still loaded after FreeLibrary";
  simhost::RevokeAutomation();
  debugout::Stop();
  // The box hook goes last, so boxes shown while the plug-in stops or unloads are still recorded
  // and answered.
  boxes::Uninstall();
}
