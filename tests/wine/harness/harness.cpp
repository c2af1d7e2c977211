#include "harness.h"

#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <deque>

// ---------------------------------------------------------------- message boxes

namespace boxes {
static HHOOK hook = nullptr;
static std::vector<BoxRecord> records;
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
  if (icon == LoadIcon(nullptr, IDI_HAND)) return BoxIcon::Error;
  if (icon == LoadIcon(nullptr, IDI_EXCLAMATION)) return BoxIcon::Warning;
  if (icon == LoadIcon(nullptr, IDI_ASTERISK)) return BoxIcon::Information;
  if (icon == LoadIcon(nullptr, IDI_QUESTION)) return BoxIcon::Question;
  return BoxIcon::Unknown;
}

static BOOL CALLBACK DisabledOther(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<std::pair<HWND, bool>*>(param);
  if (window != state->first && IsWindowVisible(window) && !IsWindowEnabled(window)) state->second = true;
  return TRUE;
}

// A message box has no entry field; a dialog with one (the colour chooser)
// is left to the test that opened it.
static bool IsMessageBox(HWND dialog) {
  char cls[32] = {};
  return GetClassNameA(dialog, cls, sizeof cls) && strcmp(cls, "#32770") == 0 && GetDlgItem(dialog, 0xFFFF) &&
         !FindWindowExA(dialog, nullptr, "Edit", nullptr);
}

static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    auto* msg = reinterpret_cast<CWPRETSTRUCT*>(lParam);
    if (msg->message == WM_INITDIALOG && IsMessageBox(msg->hwnd)) {
      HWND box = msg->hwnd;
      BoxRecord r;
      char text[1024] = {};
      GetWindowTextA(box, text, sizeof text);
      r.caption = text;
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      r.text = text;
      r.icon = IconOf(box);
      for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
        if (GetDlgItem(box, id)) r.buttons.push_back(id);
      r.hasOwner = GetWindow(box, GW_OWNER) != nullptr;
      r.topmost = (GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      std::pair<HWND, bool> state(box, false);
      EnumThreadWindows(GetCurrentThreadId(), DisabledOther, LPARAM(&state));
      r.taskModal = state.second;
      int answer = 0;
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
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), LPARAM(GetDlgItem(box, answer)));
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

void Install() {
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
}
void QueueAnswer(int id) { answers.push_back(id); }
}  // namespace boxes

// ---------------------------------------------------------------- debugger output

namespace debugout {
static PVOID handler = nullptr;
static CRITICAL_SECTION lock;
static std::vector<std::string> texts;

// OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the length and the
// text; a vectored handler sees it before the system swallows it.
static LONG CALLBACK Catch(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  if (r->ExceptionCode == 0x40010006 && r->NumberParameters >= 2) {
    const char* text = reinterpret_cast<const char*>(r->ExceptionInformation[1]);
    size_t length = size_t(r->ExceptionInformation[0]);
    EnterCriticalSection(&lock);
    texts.emplace_back(text, length && text[length - 1] == '\0' ? length - 1 : length);
    LeaveCriticalSection(&lock);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

void Start() {
  static bool ready = false;
  if (!ready) InitializeCriticalSection(&lock);
  ready = true;
  texts.clear();
  if (!handler) handler = AddVectoredExceptionHandler(1, Catch);
}
void Stop() {
  if (handler) RemoveVectoredExceptionHandler(handler);
  handler = nullptr;
}
std::vector<std::string> Texts() {
  EnterCriticalSection(&lock);
  std::vector<std::string> copy = texts;
  LeaveCriticalSection(&lock);
  return copy;
}
}  // namespace debugout

// ---------------------------------------------------------------- registry

namespace reg {
void DeleteMakerKey() {
  LONG r = RegDeleteTreeA(HKEY_CURRENT_USER, MakerKey);
  if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) ADD_FAILURE() << "cannot delete " << MakerKey << ": " << r;
}

bool ReadValue(const char* key, const char* name, DWORD* type, std::vector<unsigned char>* data) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  DWORD size = 0, t = 0;
  LONG r = RegQueryValueExA(k, name, nullptr, &t, nullptr, &size);
  if (r == ERROR_SUCCESS) {
    std::vector<unsigned char> bytes(size);
    r = RegQueryValueExA(k, name, nullptr, &t, bytes.empty() ? nullptr : bytes.data(), &size);
    bytes.resize(size);
    if (data) *data = bytes;
    if (type) *type = t;
  }
  RegCloseKey(k);
  return r == ERROR_SUCCESS;
}

DWORD ReadDword(const char* name) {
  DWORD type = 0;
  std::vector<unsigned char> data;
  if (!ReadValue(SettingsKey, name, &type, &data) || data.size() != 4) {
    ADD_FAILURE() << "no 4-byte value \"" << name << "\"";
    return 0xFFFFFFFF;
  }
  DWORD v;
  memcpy(&v, data.data(), 4);
  return v;
}

void WriteValue(const char* key, const char* name, DWORD type, const void* data, DWORD size) {
  HKEY k;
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
    names.emplace_back(name, size);
  }
  RegCloseKey(k);
  return names;
}
}  // namespace reg

// ---------------------------------------------------------------- process facts

std::string SystemErrorText(DWORD code) {
  char* text = nullptr;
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
  std::string path = std::string(temp) + "webcam_" + variable + "_" + locale + ".txt";
  DeleteFileA(path.c_str());
  // The DLL overrides do not pass through the Windows environment either.
  char command[2048];
  int n = snprintf(command, sizeof command,
                   "/bin/sh -c \"LC_ALL=%s %s='%s' WINEDLLOVERRIDES='avicap32=n,b;mscoree,mshtml=' "
                   "wine '%s' --gtest_filter=%s >/dev/null 2>&1\"",
                   locale, variable, path.c_str(), exe, filter);
  if (n < 0 || size_t(n) >= sizeof command) return "";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA("Z:\\bin\\sh", command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return "";
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return path;
}

std::string AwaitReport(const std::string& path) {
  std::string content;
  if (path.empty()) return content;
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
  DeleteFileA(path.c_str());
  return content;
}

std::string RequestedReport(const char* variable) {
  char path[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA(variable, path, MAX_PATH);
  return n > 0 && n < MAX_PATH ? path : "";
}

bool WriteReport(const std::string& path, const std::string& text) {
  std::string temp = path + ".tmp";
  FILE* f = fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = fclose(f) == 0 && ok;
  return ok && MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}
}  // namespace localerun

std::string ProgramDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH - 1);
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
  auto handleCount = reinterpret_cast<HandleCountFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetProcessHandleCount")));
  if (handleCount) handleCount(GetCurrentProcess(), &c.handles);
  c.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  c.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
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
    if (te.th32OwnerProcessID != pid || te.th32ThreadID == self) continue;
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
  static SimCamApi api = LoadSimCamApi();
  return api;
}

void PluginTest::SetUp() {
  reg::DeleteMakerKey();
  boxes::Clear();
  boxes::Install();
  simhost::ResetRecords();
  ASSERT_TRUE(SimCam().complete) << "the stand-in avicap32.dll did not load (WINEDLLOVERRIDES avicap32=n,b?)";
  SimCam().Reset();
  if (createHostWindow_) ASSERT_NE(simhost::CreateMainWindow(hostTitle_.c_str(), hostMenus_), nullptr);
  if (registerAutomation_) ASSERT_TRUE(simhost::RegisterAutomation());
  debugout::Start();
  ASSERT_EQ(GetModuleHandleA("webcam.dll"), nullptr) << "an earlier test left webcam.dll loaded";
  ASSERT_TRUE(simhost::LoadPlugin((ProgramDir() + "\\webcam.dll").c_str())) << simhost::LastLoadError();
}

std::string PluginTest::Start(const char* profileName) {
  started_ = true;
  return simhost::StartPlugin(profileName);
}

void PluginTest::Stop() {
  if (started_ && !stopped_) simhost::StopPlugin();
  stopped_ = true;
}

void PluginTest::TearDown() {
  Stop();
  // The host's windows go before the library, as when the host exits; the
  // camera window is owned by the main window and goes with it.
  simhost::DestroyMainWindow();
  simhost::UnloadPlugin();
  EXPECT_EQ(GetModuleHandleA("webcam.dll"), nullptr) << "webcam.dll still loaded after FreeLibrary";
  simhost::RevokeAutomation();
  debugout::Stop();
  boxes::Uninstall();
}
