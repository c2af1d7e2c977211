// The soak and fault run: webcam.dll in the stand-in host for a long time
// and under every bad input we know of, with what the process holds counted
// before and after each phase.
//
//   cmake/wine-run.sh build/win/bin/soak.exe [divisor [phase]]
//
// (with WEBCAM_WINE_STATE set to a prefix of its own, see docs/PERFORMANCE.md).
// A divisor above 1 shortens the three long phases by that factor, for a
// quick look; a phase name runs that phase alone. Phases:
//   ticks       100,000 host ticks with the camera window open
//   open-close  1,000 openings and closings of the camera window, ticking
//   stop-reload 1,000 times: load, start, open, tick, StopPlug while the
//               refresh thread's pass waits for its grab, host exit, unload
//   registry    every setting stored with each wrong type and size in turn
//   profiles    malformed and odd host profile files and names
//   fields      bad input in the camera window's two entry fields and in the
//               settings dialog's four fields
//   offset-move non-finite, huge and denormal positions and offsets
//
// Ticks run faster than the host's real ten a second: each tick calls Update,
// dispatches what is queued and waits at most 1 ms for the refresh thread's
// grab. The plug-in counts ticks, not time, so it sees what it sees at ten a
// second; a pass that does not fit between two ticks makes it drop ticks, as
// it does at any pace.
//
// A crash (an unhandled exception) or a hang (a phase without progress for a
// minute, seen by a watchdog thread) ends the run at once with its figure and
// exit code 3. Each phase prints the process's kernel handles, GDI objects,
// USER objects (windows), threads and private bytes before, after its first
// tenth (where it loops) and after, and its own checks; a phase holds when
// nothing grew after the first tenth and every check is 0. Exit code 1 when a
// phase does not hold.
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "host.h"
#include "host_counts.h"
#include "settings_dialog/settings_ids.h"
#include "simcam.h"
#include "store/setting_bindings.h"

namespace {

const char* const SettingsKey = "Software\\Lumatek\\DirereVovOdo";
const DWORD HangLimitMs = 60000;

// ---------------------------------------------------------------- watchdog

char phaseName[32] = "start";
volatile LONG lastBeat = 0;

void Beat() { InterlockedExchange(&lastBeat, LONG(GetTickCount())); }

DWORD WINAPI Watchdog(LPVOID) {
  for (;;) {
    Sleep(1000);
    if (GetTickCount() - DWORD(lastBeat) > HangLimitMs) {
      printf("\n%s: hangs 1 (no progress for %lu s)\n", phaseName, HangLimitMs / 1000);
      fflush(stdout);
      TerminateProcess(GetCurrentProcess(), 3);
    }
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
  printf("\n%s: crashes 1 (exception %08lx at %p)\n", phaseName, info->ExceptionRecord->ExceptionCode,
         info->ExceptionRecord->ExceptionAddress);
  fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

// ---------------------------------------------------------------- message boxes and the settings dialog

int boxesAnswered = 0;
std::vector<std::string> boxTexts;  // the distinct texts of a phase

// The settings dialog driver: the texts for the four fields of the next OK.
struct SettingsRow {
  const char* x;
  const char* y;
  const char* gap;
  const char* speed;
};
const SettingsRow* pendingRow = nullptr;
bool rowTyped = false;

bool IsMessageBox(HWND window) {
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  return strcmp(cls, "#32770") == 0 && IsWindowVisible(window) && GetDlgItem(window, 0xFFFF) &&
         !GetDlgItem(window, IDC_CLOSE) && !GetDlgItem(window, IDC_SETTINGS_OK);
}

BOOL CALLBACK AnswerBox(HWND window, LPARAM) {
  if (!IsMessageBox(window)) return TRUE;
  char text[256] = {};
  GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
  bool known = false;
  for (const std::string& t : boxTexts) known |= t == text;
  if (!known) boxTexts.push_back(text);
  ++boxesAnswered;
  int button = GetDlgItem(window, IDYES) ? IDYES : GetDlgItem(window, IDOK) ? IDOK : IDCANCEL;
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(window, button)));
  return FALSE;
}

void Type(HWND dialog, int id, const char* text) {
  SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
  SendDlgItemMessageA(dialog, id, EM_REPLACESEL, FALSE, LPARAM(text));
}

// A timer of this thread: every modal loop (boxes, the settings dialog)
// dispatches it. It answers each message box (Yes, else OK) and drives the
// settings dialog: the row's texts and OK, then Cancel if OK was refused.
void CALLBACK OnAnswerTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (!EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0)) return;  // a box was answered
  HWND dialog = FindWindowA("#32770", nullptr);
  while (dialog && !GetDlgItem(dialog, IDC_SETTINGS_OK)) dialog = FindWindowExA(nullptr, dialog, "#32770", nullptr);
  if (!dialog || !IsWindowVisible(dialog)) return;
  if (pendingRow && !rowTyped) {
    SendDlgItemMessageA(dialog, IDC_OFFSET_X, EM_EXLIMITTEXT, 0, 100000);
    Type(dialog, IDC_OFFSET_X, pendingRow->x);
    Type(dialog, IDC_OFFSET_Y, pendingRow->y);
    Type(dialog, IDC_GAP, pendingRow->gap);
    Type(dialog, IDC_SPEED, pendingRow->speed);
    rowTyped = true;
    SendDlgItemMessageA(dialog, IDC_SETTINGS_OK, BM_CLICK, 0, 0);
  } else {
    SendDlgItemMessageA(dialog, IDC_SETTINGS_CANCEL, BM_CLICK, 0, 0);
  }
}

// ---------------------------------------------------------------- registry

HKEY OpenKey() {
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  return key;
}

void WriteValue(const char* name, DWORD type, const void* data, DWORD size) {
  HKEY key = OpenKey();
  RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
}
void WriteDword(const char* name, DWORD value) { WriteValue(name, REG_DWORD, &value, 4); }
void WriteDouble(const char* name, double value) { WriteValue(name, REG_BINARY, &value, 8); }

struct StoredValue {
  DWORD type = 0;
  std::vector<BYTE> data;
  bool present = false;
  bool operator==(const StoredValue& o) const { return type == o.type && data == o.data && present == o.present; }
};

StoredValue ReadValue(const char* name) {
  StoredValue v;
  HKEY key = OpenKey();
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
    v.data.resize(size);
    v.present = RegQueryValueExA(key, name, nullptr, &v.type, size ? v.data.data() : nullptr, &size) == ERROR_SUCCESS;
    v.data.resize(size);
  }
  RegCloseKey(key);
  return v;
}

double ReadDouble(const char* name) {
  StoredValue v = ReadValue(name);
  double d = 0;
  if (v.data.size() == 8) memcpy(&d, v.data.data(), 8);
  return d;
}

DWORD ReadDword(const char* name) {
  StoredValue v = ReadValue(name);
  DWORD d = 0;
  if (v.data.size() == 4) memcpy(&d, v.data.data(), 4);
  return d;
}

void ClearSettings() { RegDeleteKeyA(HKEY_CURRENT_USER, SettingsKey); }

// Whether the value is what the store writes for the row: its type and its
// size (for the face name: a text that ends inside the field).
bool IsSound(const SettingBinding& row, const StoredValue& v) {
  if (!v.present || v.type != row.type) return false;
  if (row.type != SettingTypeString) return v.data.size() == row.loadSize;
  return !v.data.empty() && v.data.size() <= row.loadSize && v.data.back() == 0 &&
         strlen(reinterpret_cast<const char*>(v.data.data())) == v.data.size() - 1;
}

// ---------------------------------------------------------------- host helpers

SimCamApi camera;

// One host tick, faster than real time (see the top of this file). The
// stand-in camera keeps a log of every capture request for the tests; it is
// emptied now and then, or its growth would hide the plug-in's.
void Tick() {
  if (camera.RequestCount() > 4096) camera.ClearRequests();
  const LONG grabs = camera.GrabCount();
  simhost::AdvanceMachine();
  simhost::Plugin().Update();
  simhost::PumpMessages(0);
  if (camera.GrabCount() == grabs) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_SENDMESSAGE);
    simhost::PumpMessages(0);
  }
  Beat();
}

void Ticks(int n) {
  for (int i = 0; i < n; ++i) Tick();
}

HWND OpenCamera() {
  simhost::SendPluginMenuCommand();
  return simhost::FindCameraWindow();
}

void CloseCamera() {
  if (HWND camera = simhost::FindCameraWindow()) SendDlgItemMessageA(camera, IDC_CLOSE, BM_CLICK, 0, 0);
  simhost::PumpMessages(0);
}

bool Load() {
  if (!simhost::LoadPlugin("webcam.dll")) {
    printf("webcam.dll: %s\n", simhost::LastLoadError().c_str());
    return false;
  }
  simhost::StartPlugin("");
  return true;
}

// The host's end: StopPlug, the host window (and the camera window it owns)
// gone, the DLL unloaded; then a new host window.
void Unload() {
  simhost::StopPlugin();
  simhost::DestroyMainWindow();
  simhost::UnloadPlugin();
  simhost::CreateMainWindow();
  for (int axis = 0; axis < 3; ++axis) simhost::SetAxisEnabled(axis, true);
}

// ---------------------------------------------------------------- phases and their figures

struct Snapshot {
  LiveCounts c;
  std::vector<HANDLE> handles;
};

Snapshot Take() {
  simhost::PumpMessages(0);
  Snapshot s;
  s.c = CountLiveObjects();
  s.handles = LiveKernelHandles();
  s.c.threads = CountThreads();
  s.c.privateBytes = CountPrivateBytes();
  return s;
}

struct Phase {
  explicit Phase(const char* phaseName) : name(phaseName) {}
  const char* name;
  Snapshot before, warm, after;
  bool warmTaken = false;
  // What the phase may leave after its first tenth because it loads and
  // unloads webcam.dll: as much as loading and unloading a DLL of a few
  // lines with the same compiler and static runtime leaves (measured), for
  // as many loads. (libgcc's unwinder makes the mutex under which it
  // registers a DLL's frame tables from a semaphore and never closes it.)
  double runtimeHandles = 0;
  double runtimeKb = 0;
  DWORD startMs = 0;
  std::vector<std::pair<std::string, long long>> checks;   // must be 0
  std::vector<std::pair<std::string, long long>> figures;  // told only
};

bool allHold = true;

// Kilobytes of private memory a phase may grow by after its first tenth:
// heap pages the C runtime and Wine keep for reuse, not a leak.
const long long PrivateSlackKb = 512;

void Begin(Phase& p) {
  snprintf(phaseName, sizeof phaseName, "%s", p.name);
  boxesAnswered = 0;
  boxTexts.clear();
  Beat();
  p.startMs = GetTickCount();
  p.before = Take();
}

void Warm(Phase& p) {
  p.warm = Take();
  p.warmTaken = true;
}

void Row(const char* what, long long before, long long warm, long long after, bool hasWarm) {
  if (hasWarm)
    printf("  %-16s %10lld -> %10lld (%lld after the first tenth)\n", what, before, after, warm);
  else
    printf("  %-16s %10lld -> %10lld\n", what, before, after);
}

void End(Phase& p) {
  p.after = Take();
  if (!p.warmTaken) p.warm = p.before;
  const LiveCounts &b = p.before.c, &w = p.warm.c, &a = p.after.c;
  printf("%s (%lu s)\n  crashes 0, hangs 0\n", p.name, (GetTickCount() - p.startMs + 500) / 1000);
  Row("process handles", b.kernelHandles, w.kernelHandles, a.kernelHandles, p.warmTaken);
  Row("GDI objects", b.gdiAll, w.gdiAll, a.gdiAll, p.warmTaken);
  Row("USER objects", b.windows, w.windows, a.windows, p.warmTaken);
  Row("threads", b.threads, w.threads, a.threads, p.warmTaken);
  Row("private KB", (long long)(b.privateBytes / 1024), (long long)(w.privateBytes / 1024),
      (long long)(a.privateBytes / 1024), p.warmTaken);
  if (p.runtimeHandles > 0 || p.runtimeKb > 0)
    printf("  %-40s %.0f handles, %.0f KB\n", "a DLL of the same runtime would leave", p.runtimeHandles, p.runtimeKb);
  bool holds = a.kernelHandles <= w.kernelHandles + p.runtimeHandles && a.gdiAll <= w.gdiAll &&
               a.windows <= w.windows && a.threads <= w.threads &&
               (long long)(a.privateBytes / 1024) - (long long)(w.privateBytes / 1024) <= PrivateSlackKb + p.runtimeKb;
  // What the handles that came after the first tenth are.
  std::vector<std::pair<std::string, int>> kinds;
  for (HANDLE h : p.after.handles) {
    if (std::find(p.warm.handles.begin(), p.warm.handles.end(), h) != p.warm.handles.end()) continue;
    const std::string kind = HandleTypeName(h);
    auto it =
        std::find_if(kinds.begin(), kinds.end(), [&](const std::pair<std::string, int>& k) { return k.first == kind; });
    if (it == kinds.end())
      kinds.push_back({kind, 1});
    else
      ++it->second;
  }
  for (const auto& k : kinds) printf("    new handles: %d %s\n", k.second, k.first.c_str());
  for (const auto& f : p.figures) printf("  %-40s %lld\n", f.first.c_str(), f.second);
  printf("  %-40s %d\n", "message boxes answered", boxesAnswered);
  for (const std::string& t : boxTexts) {
    std::string line = t;
    for (char& ch : line)
      if (ch == '\n' || ch == '\r') ch = ' ';
    printf("    \"%.100s\"\n", line.c_str());
  }
  for (const auto& c : p.checks) {
    printf("  %-40s %lld\n", c.first.c_str(), c.second);
    holds &= c.second == 0;
  }
  printf("  %s\n\n", holds ? "holds" : "DOES NOT HOLD");
  fflush(stdout);
  allHold &= holds;
}

// The settings the phases start from: the read-out of X, Y and Z on, no
// confirmation before a move.
void StoreStartSettings() {
  ClearSettings();
  WriteDword("Show coords", 1);
  WriteDword("Show pos of axis X", 1);
  WriteDword("Show pos of axis Y", 1);
  WriteDword("Show pos of axis Z", 1);
}

// ---------------------------------------------------------------- ticks, open-close, stop-reload

void PhaseTicks(int ticks) {
  Phase p("ticks: host ticks with the camera window open");
  OpenCamera();
  Ticks(50);
  Begin(p);
  const LONG grabs = camera.GrabCount();
  simhost::SetMachineTravel(30);
  for (int i = 0; i < ticks; ++i) {
    // The machine travels to and fro, so that the read-out changes.
    if (i % 200 == 0) {
      simhost::SetDro(800, (i / 200) % 2 ? 10.0 : -12.5);
      simhost::SetDro(801, (i / 200) % 3 * 7.25);
      simhost::SetDro(802, -(i % 1000) * 0.01);
    }
    Tick();
    if (i + 1 == ticks / 10) Warm(p);
  }
  simhost::SetMachineTravel(0);
  p.figures.push_back({"ticks", ticks});
  p.figures.push_back({"refresh passes (grabs)", camera.GrabCount() - grabs});
  p.checks.push_back({"camera window closed on its own", simhost::FindCameraWindow() ? 0 : 1});
  End(p);
  CloseCamera();
}

void PhaseOpenClose(int cycles) {
  Phase p("open-close: camera window opened and closed while ticking");
  Begin(p);
  int notOpened = 0;
  for (int i = 0; i < cycles; ++i) {
    if (!OpenCamera()) ++notOpened;
    Ticks(3);
    // Both ways an operator closes it: the button and the window's close.
    if (i % 2) {
      CloseCamera();
    } else if (HWND camera = simhost::FindCameraWindow()) {
      SendMessageA(camera, WM_CLOSE, 0, 0);
    }
    Ticks(2);
    if (i + 1 == cycles / 10) Warm(p);
  }
  p.figures.push_back({"cycles", cycles});
  p.checks.push_back({"openings without a camera window", notOpened});
  p.checks.push_back({"camera windows left open", simhost::FindCameraWindow() ? 1 : 0});
  End(p);
}

struct RuntimeCost {
  double handles, kb;  // per load and unload
};

// What loading and unloading runtime_probe.dll leaves, per time.
RuntimeCost MeasureRuntimeCost() {
  const int warmUp = 10, count = 100;
  for (int i = 0; i < warmUp; ++i) FreeLibrary(LoadLibraryA("runtime_probe.dll"));
  const Snapshot before = Take();
  for (int i = 0; i < count; ++i) FreeLibrary(LoadLibraryA("runtime_probe.dll"));
  const Snapshot after = Take();
  return {double(after.c.kernelHandles - before.c.kernelHandles) / count,
          (double(after.c.privateBytes) - double(before.c.privateBytes)) / 1024.0 / count};
}

void PhaseStopReload(int cycles) {
  Phase p("stop-reload: StopPlug during a pass, unload, reload");
  const RuntimeCost cost = MeasureRuntimeCost();
  Unload();
  Begin(p);
  int notOpened = 0, cut = 0, loadFailures = 0;
  for (int i = 0; i < cycles; ++i) {
    if (!Load()) {
      ++loadFailures;
      break;
    }
    if (!OpenCamera()) ++notOpened;
    Ticks(2);
    // Update signals the refresh thread; its grab is sent to this thread,
    // which does not dispatch it before StopPlug does.
    const LONG grabs = camera.GrabCount();
    simhost::AdvanceMachine();
    simhost::Plugin().Update();
    Sleep(1);
    simhost::StopPlugin();
    cut += camera.GrabCount() != grabs;
    simhost::DestroyMainWindow();
    simhost::UnloadPlugin();
    simhost::CreateMainWindow();
    for (int axis = 0; axis < 3; ++axis) simhost::SetAxisEnabled(axis, true);
    Beat();
    if (i + 1 == cycles / 10) Warm(p);
  }
  p.runtimeHandles = cost.handles * (cycles - cycles / 10);
  p.runtimeKb = cost.kb * (cycles - cycles / 10);
  p.figures.push_back({"handles a probe DLL leaves per load (x1000)", (long long)(cost.handles * 1000 + 0.5)});
  p.figures.push_back({"bytes a probe DLL leaves per load", (long long)(cost.kb * 1024 + 0.5)});
  p.figures.push_back({"cycles", cycles});
  p.figures.push_back({"passes that StopPlug let finish", cut});
  p.checks.push_back({"loads that failed", loadFailures});
  p.checks.push_back({"openings without a camera window", notOpened});
  p.checks.push_back({"webcam.dll still loaded after unload", GetModuleHandleA("webcam.dll") ? 1 : 0});
  End(p);
  Load();
}

// ---------------------------------------------------------------- registry

struct StoredSettings {
  StoredValue values[SettingCount];
  bool operator==(const StoredSettings& o) const {
    for (int i = 0; i < SettingCount; ++i)
      if (!(values[i] == o.values[i])) return false;
    return true;
  }
};

StoredSettings ReadAll() {
  StoredSettings s;
  for (int i = 0; i < SettingCount; ++i) s.values[i] = ReadValue(SettingBindings[i].name);
  return s;
}

// The key as s holds it: a value s has not is not there (written with no
// type and no bytes it would be a value of its own, REG_NONE and empty).
void WriteAll(const StoredSettings& s) {
  ClearSettings();
  for (int i = 0; i < SettingCount; ++i)
    if (s.values[i].present)
      WriteValue(SettingBindings[i].name, s.values[i].type, s.values[i].data.data(), DWORD(s.values[i].data.size()));
}

// Loads the stored settings (the camera window's opening does) and lets the
// store write them back (its closing, and the repaint for the colours).
void LoadAndSave() {
  OpenCamera();
  Ticks(2);
  CloseCamera();
}

bool IsWindowGeometry(SettingId id) { return id >= SettingCameraDlgLeft && id <= SettingViewWndHeight; }
bool LaysOutWindow(SettingId id) {
  return id == SettingRememberWindowPos || id == SettingNoSystemMenuBar || id == SettingCrosshairCentered;
}

void PhaseRegistry() {
  Phase p("registry: every setting with each wrong type and size");
  // Values of every setting that differ from the defaults, as the store
  // writes them back: the reference that a bad value elsewhere must not change.
  StoreStartSettings();
  WriteDword("Crosshair gap", 7);
  WriteDword("F speed", 250);
  WriteDouble("Offset X", 3.5);
  WriteDouble("Offset Y", -2.25);
  WriteDword("Color value green circle", 99);
  WriteValue("Font face name", REG_SZ, "Courier New", 12);
  // The operator's choice of the composed picture, stored only once chosen:
  // a bad value elsewhere must not cost it.
  WriteDword("Steady picture", 1);
  WriteDword("Picture zoom", 2);
  // And the picture's calibration, which only a calibration run stores.
  WriteDouble("Picture units per pixel", 0.05);
  WriteDouble("Picture rotation", 12.0);
  WriteDword("Picture mirrored", 0);
  WriteDword("Picture calibration width", 640);
  WriteDword("Picture calibration height", 480);
  LoadAndSave();
  LoadAndSave();
  const StoredSettings reference = ReadAll();
  int referenceIncomplete = 0;
  for (const StoredValue& v : reference.values) referenceIncomplete += v.present ? 0 : 1;
  LoadAndSave();
  int unstable = ReadAll() == reference ? 0 : 1;

  const DWORD types[] = {REG_NONE, REG_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ, REG_QWORD};
  const DWORD sizes[] = {0, 1, 3, 4, 5, 8, 9, 128, 129, 4096};
  std::vector<BYTE> bytes(4096);
  // No NUL anywhere; as a number every byte pattern is large, as a double a NaN.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = BYTE(0xF0 | (i & 0x0F));

  Begin(p);
  int cases = 0, lost = 0, unsound = 0, followed = 0;
  std::vector<std::pair<std::string, int>> lostPairs;
  for (int id = 0; id < SettingCount; ++id) {
    const SettingBinding& row = SettingBindings[id];
    for (DWORD type : types) {
      for (DWORD size : sizes) {
        const bool right =
            type == row.type && (row.type == SettingTypeString ? size <= row.loadSize : size == row.loadSize);
        if (right) continue;
        WriteAll(reference);
        WriteValue(row.name, type, bytes.data(), size);
        LoadAndSave();
        const StoredSettings after = ReadAll();
        for (int other = 0; other < SettingCount; ++other) {
          if (other == id || after.values[other] == reference.values[other]) continue;
          // The window's place and size are written from the window as it
          // closes; a bad value of a setting that lays the window out (or of
          // one of them) moves it, and they follow.
          if (IsWindowGeometry(SettingId(other)) && (IsWindowGeometry(SettingId(id)) || LaysOutWindow(SettingId(id)))) {
            ++followed;
            continue;
          }
          std::string pair = std::string(SettingBindings[other].name) + "\" after \"" + row.name;
          auto it = std::find_if(lostPairs.begin(), lostPairs.end(),
                                 [&](const std::pair<std::string, int>& l) { return l.first == pair; });
          if (it == lostPairs.end())
            lostPairs.push_back({pair, 1});
          else
            ++it->second;
          ++lost;
          if (!IsSound(SettingBindings[other], after.values[other])) {
            if (unsound < 5)
              printf("  unsound: \"%s\" stored as type %lu, %lu bytes, after \"%s\" had type %lu, %lu bytes\n",
                     SettingBindings[other].name, after.values[other].type,
                     (unsigned long)after.values[other].data.size(), row.name, type, size);
            ++unsound;
          }
        }
        ++cases;
      }
    }
    if (id + 1 == SettingCount / 10) Warm(p);
  }
  WriteAll(reference);
  for (const auto& l : lostPairs) printf("  lost: \"%s\" had a bad value: %d times\n", l.first.c_str(), l.second);
  p.figures.push_back({"settings x wrong type or size", cases});
  p.figures.push_back({"window place values that followed the window", followed});
  p.checks.push_back({"values lost", lost});
  p.checks.push_back({"values written back unsound", unsound});
  p.checks.push_back({"reference not written back as read", unstable});
  p.checks.push_back({"reference values missing", referenceIncomplete});
  End(p);
}

// ---------------------------------------------------------------- profiles

std::string TempFolder() {
  char path[MAX_PATH] = {};
  GetTempPathA(sizeof path, path);
  std::string folder = std::string(path) + "webcam_soak";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

bool ReadFileBytes(const std::string& path, std::string* bytes) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes->clear();
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, n);
  fclose(f);
  return true;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Config with the settings dialog cancelled at once: the profile is loaded
// and saved around it.
void ConfigCancelled() {
  pendingRow = nullptr;
  simhost::Plugin().Config();
}

void PhaseProfiles() {
  Phase p("profiles: malformed host profiles and odd names");
  const std::string folder = TempFolder();
  std::string nested;
  for (int i = 0; i < 2000; ++i) nested += "<a>";
  std::string big = "<profile><Big>" + std::string(1 << 20, 'x') + "</Big></profile>";
  std::string binary;
  for (int i = 0; i < 5000; ++i) binary += char((i * 131) & 0xFF);
  // Each content: whether the XML document reads it (well-formed), or the
  // file is the host's and must stay as it is.
  struct Content {
    std::string bytes;
    bool wellFormed;
  };
  const Content contents[] = {
      {"<?xml version=\"1.0\"?>\r\n<profile>\r\n  <Preferences>\r\n    <Units>1</Un", false},  // cut off
      {"<profile><a></b></profile>", false},
      {"<profile></profile><second/>", false},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><profile><Name>M\xFC"
       "ller</Name></profile>",
       false},
      {std::string("\xFF\xFE<\0p\0r\0o\0", 10), false},  // a UTF-16 mark with half a document
      {"\xEF\xBB\xBF", false},
      {std::string("<profile>\0</profile>", 20), false},
      // An entity that grows to a megabyte: readable, the parser's limits apart.
      {"<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
       "<profile>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</profile>",
       true},
      {"<!DOCTYPE p [<!ENTITY x SYSTEM \"file:///c:/windows/win.ini\">]><profile>&x;</profile>", true},
      {nested, false},
      {binary, false},
      {"plain text, no XML at all", false},
      {"<profile attr=\"unterminated></profile>", false},
      {big, true},
      {"<other><Units>1</Units></other>", true},  // another root: kept with what it holds
  };
  Begin(p);
  int damaged = 0, cases = 0;
  // Two rounds: what the first one leaves (the XML library loaded, its
  // caches) is the warm state the second must keep to.
  for (int round = 0; round < 2; ++round) {
    if (round == 1) Warm(p);
    for (const Content& content : contents) {
      const std::string path = folder + "\\profile.xml";
      WriteFileBytes(path, content.bytes);
      simhost::Plugin().SetProName(path.c_str());
      ConfigCancelled();
      std::string after;
      // A file the XML document cannot read is the host's: never overwritten.
      // One it reads is saved back, and still holds at least as much.
      const bool kept = ReadFileBytes(path, &after) &&
                        (content.wellFormed ? after.size() >= content.bytes.size() - 2 : after == content.bytes);
      if (!kept) {
        if (damaged < 8)
          printf("  changed: profile %d, %u bytes before, %u after\n", int(&content - contents),
                 unsigned(content.bytes.size()), unsigned(after.size()));
        ++damaged;
      }
      ++cases;
      Beat();
    }
    // Names that are no file the document can load or save.
    const std::string names[] = {
        "",
        folder,                                     // a folder
        folder + "\\missing\\deeper\\profile.xml",  // a folder that does not exist
        folder + "\\" + std::string(300, 'n') + ".xml",
        folder + "\\a<b>|c?.xml",
        "NUL",
        std::string(5000, 'p'),
        "\\\\?\\" + folder + "\\long-form.xml",
        "C:",
    };
    for (const std::string& name : names) {
      simhost::Plugin().SetProName(name.c_str());
      ConfigCancelled();
      ++cases;
      Beat();
    }
  }
  simhost::Plugin().SetProName("");
  p.figures.push_back({"profiles and names", cases});
  p.checks.push_back({"profiles changed or lost", damaged});
  End(p);
}

// ---------------------------------------------------------------- entry fields

std::string ControlText(HWND window, int id) {
  char text[512] = {};
  GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

int TrackbarPos(HWND window, int id) { return int(SendDlgItemMessageA(window, id, TBM_GETPOS, 0, 0)); }

void PhaseFields() {
  Phase p("fields: bad input in the entry fields and the settings dialog");
  // The camera window's circle size (2356) and angle (2357) fields.
  const std::string entries[] = {
      "12a",
      "1500",
      "",
      "45,5",
      "1.2.3",
      "181",
      "1." + std::string(200, '2'),
      std::string(200, '0') + "5000",
      "-5",
      "-0",
      "0",
      "5",
      "99999999999999999999",
      "1e309",
      "nan",
      "inf",
      "-inf",
      "0x10",
      "1,",
      ",",
      ".",
      "-",
      "+",
      " ",
      "1 2",
      "\x01\x02\x7F",
      "\xFF\xFE",
      "180.05",
      "179.99999999",
      "4.9e-324",
      "-180",
      std::string(40000, '9'),
      std::string(5000, ','),
      "%s%s%n",
      "\t",
      "1,,",
      "00000000000000000001000",
  };
  const SettingsRow rows[] = {
      {"1,5.3", "0", "3", "100"},
      {"0", "1.2.3", "3", "100"},
      {"1,5", "2,5", "3", "9"},
      {"1,5", "2,5", "", "1001"},
      {"1,5", "2,5", "3", "abc"},
      {"1,5", "2,5", "3", ""},
      {"inf", "nan", "5", "100"},
      {"1e999", "-1e999", "5", "100"},
      {"1e308", "-1e308", "5", "10"},
      {"4.9e-324", "-4.9e-324", "0", "1000"},
      {"0x1p3", "1e", "-5", "2147483648"},
      {"-inf", "+nan", "5", "-1"},
      {"1.7976931348623157e308", "2.2250738585072014e-308", "2147483647", "10.5"},
      {"", "", "99999999999", "99999999999999999999"},
      {"1,", ",5", "-2147483649", "0010"},
      {"\x01", "\xFF", "\x7F", "1e2"},
      {"%n%n%n", "%s", "%d", "%f"},
  };
  std::string longX = std::string(126, '0') + "7" + ".5.5" + std::string(69, '9');
  std::string hugeX = "1" + std::string(400, '0');
  const SettingsRow longRows[] = {{longX.c_str(), "0", "5", "100"}, {hugeX.c_str(), hugeX.c_str(), "5", "100"}};

  Begin(p);
  int outOfRange = 0, unsound = 0, entryCases = 0, dialogCases = 0, refused = 0;
  // Two rounds, as for the profiles: the second must hold what the first left.
  for (int round = 0; round < 2; ++round) {
    if (round == 1) Warm(p);
    HWND window = OpenCamera();
    for (const std::string& text : entries) {
      for (int field : {IDC_CIRCLE_SIZE_EDIT, IDC_ANGLE_EDIT}) {
        if (!window) break;
        HWND edit = GetDlgItem(window, field);
        SetWindowTextA(edit, text.c_str());
        simhost::PumpMessages(0);
        // The key that commits the focused field.
        SetFocus(edit);
        SendMessageA(window, WM_CHAR, VK_RETURN, 0);
        simhost::PumpMessages(0);
        Ticks(1);
        const int circle = TrackbarPos(window, IDC_CIRCLE_SIZE_BAR), angle = TrackbarPos(window, IDC_ANGLE_BAR);
        if (circle < 0 || circle > 1000 || angle < 0 || angle > 1800 ||
            ControlText(window, IDC_CIRCLE_SIZE_EDIT).size() > 127 ||
            ControlText(window, IDC_ANGLE_EDIT).size() > 127) {
          if (outOfRange < 5)
            printf("  out of range after \"%.20s\" in %d: circle %d, angle %d\n", text.c_str(), field, circle, angle);
          ++outOfRange;
        }
        ++entryCases;
      }
    }
    CloseCamera();

    // The settings dialog: each row typed and OK pressed; a refused OK is
    // answered and the dialog cancelled.
    std::vector<SettingsRow> all(std::begin(rows), std::end(rows));
    all.insert(all.end(), std::begin(longRows), std::end(longRows));
    for (const SettingsRow& row : all) {
      const StoredValue speedBefore = ReadValue("F speed");
      const int boxesBefore = boxesAnswered;
      pendingRow = &row;
      rowTyped = false;
      simhost::Plugin().Config();
      pendingRow = nullptr;
      refused += boxesAnswered != boxesBefore;
      const double x = ReadDouble("Offset X"), y = ReadDouble("Offset Y");
      const DWORD speed = ReadDword("F speed");
      if (!std::isfinite(x) || !std::isfinite(y) || speed < 10 || speed > 1000) {
        printf("  unsound after OK of \"%.20s\" \"%.20s\" \"%.20s\" \"%.20s\": X %g Y %g F %lu\n", row.x, row.y,
               row.gap, row.speed, x, y, speed);
        ++unsound;
      }
      // A refused OK saves nothing.
      if (boxesAnswered != boxesBefore && !(ReadValue("F speed") == speedBefore)) ++unsound;
      ++dialogCases;
      Beat();
    }
  }
  p.figures.push_back({"entry-field inputs (both fields, typed and committed)", entryCases});
  p.figures.push_back({"settings dialog rows", dialogCases});
  p.figures.push_back({"settings dialog rows refused", refused});
  p.checks.push_back({"trackbars or fields out of range", outOfRange});
  p.checks.push_back({"settings saved unsound", unsound});
  End(p);
}

// ---------------------------------------------------------------- offset move

bool ContainsNonFinite(const std::string& line) {
  std::string lower = line;
  for (char& c : lower) c = char(tolower(static_cast<unsigned char>(c)));
  return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

// Whether the line is exactly "F<speed> G0 <axis><number with 4 decimals>"
// and the number is the expected target to the line's precision.
bool IsWholeLine(const std::string& line, char axis, double expected) {
  char prefix[32];
  int n = snprintf(prefix, sizeof prefix, "F%ld G0 %c", long(ReadDword("F speed")), axis);
  if (line.compare(0, size_t(n), prefix) != 0 || line.size() >= 127) return false;
  const char* number = line.c_str() + n;
  char* end = nullptr;
  double value = strtod(number, &end);
  const char* point = strchr(number, '.');
  if (*end != '\0' || !point || strlen(point) != 5) return false;
  return std::fabs(value - expected) <= 0.00005 + std::fabs(expected) * 1e-15;
}

void PhaseOffsetMove() {
  Phase p("offset-move: extreme and non-finite positions and offsets");
  const double inf = HUGE_VAL, nan = std::nan("");
  const double positions[] = {
      nan, -nan, inf,  -inf,        1e300, -1e300, 4.9e-324, -4.9e-324, DBL_MAX, -DBL_MAX, 2.2250738585072014e-308,
      0.0, -0.0, 1e15, -123.456789, 1e18};
  const double offsets[] = {0.0, 1e300, -1e300, nan, inf, 4.9e-324, 1e-300, 5.5, -DBL_MAX, 1e16};
  const int positionCount = int(sizeof positions / sizeof positions[0]);
  const int offsetCount = int(sizeof offsets / sizeof offsets[0]);
  WriteDword("Show warning", 1);  // the confirmation, answered Yes

  Begin(p);
  int presses = 0, moves = 0, refusedMoves = 0, truncated = 0, nonFinite = 0, stuck = 0;
  size_t seen = simhost::GCodeLines().size();
  for (int k = 0; k < offsetCount; ++k) {
    const double offsetX = offsets[k], offsetY = offsets[(k + 3) % offsetCount];
    const bool addX = k % 2 == 0, addY = k % 3 == 0;
    WriteDouble("Offset X", offsetX);
    WriteDouble("Offset Y", offsetY);
    WriteDword("Offset X add", addX);
    WriteDword("Offset Y add", addY);
    HWND window = OpenCamera();
    if (!window) break;
    for (int i = 0; i < positionCount; ++i) {
      for (int j = 0; j < positionCount; ++j) {
        const double x = positions[i], y = positions[(i + j) % positionCount];
        simhost::SetDro(800, x);
        simhost::SetDro(801, y);
        simhost::SetDro(818, 1234.0);
        Ticks(1);
        const int boxesBefore = boxesAnswered;
        SendDlgItemMessageA(window, IDC_CALC_OFFSET, BM_CLICK, 0, 0);
        ++presses;
        const std::vector<std::string>& lines = simhost::GCodeLines();
        const double targetX = addX ? x + offsetX : x - offsetX;
        const double targetY = addY ? y + offsetY : y - offsetY;
        bool sent = lines.size() > seen;
        for (size_t n = seen; n < lines.size(); ++n) {
          const char axis = n == seen ? 'X' : 'Y';
          if (ContainsNonFinite(lines[n])) ++nonFinite;
          if (!IsWholeLine(lines[n], axis, axis == 'X' ? targetX : targetY)) {
            if (truncated < 5) printf("  line not whole: \"%.140s\"\n", lines[n].c_str());
            ++truncated;
          }
        }
        seen = lines.size();
        moves += sent;
        refusedMoves += !sent && boxesAnswered > boxesBefore + 1;
        // Until the move is done and the button back.
        int t = 0;
        while (!IsWindowEnabled(GetDlgItem(window, IDC_CALC_OFFSET)) && t++ < 50) Tick();
        stuck += t >= 50;
      }
    }
    CloseCamera();
    if (k == 0) Warm(p);
  }
  WriteDouble("Offset X", 0.0);
  WriteDouble("Offset Y", 0.0);
  p.figures.push_back({"calc offset presses", presses});
  p.figures.push_back({"moves sent", moves});
  p.figures.push_back({"moves refused with a box", refusedMoves});
  p.checks.push_back({"lines truncated", truncated});
  p.checks.push_back({"lines non-finite sent", nonFinite});
  p.checks.push_back({"button not back within 50 ticks", stuck});
  End(p);
}

}  // namespace

int main(int argc, char** argv) {
  const int divisor = argc > 1 ? atoi(argv[1]) : 1;
  if (divisor < 1) {
    fprintf(stderr, "usage: soak.exe [divisor [phase]]\n");
    return 2;
  }
  SetUnhandledExceptionFilter(OnCrash);
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  Beat();
  CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));

  if (!LoadTestPatternCamera(&camera)) return 1;
  StoreStartSettings();
  simhost::CreateMainWindow();
  simhost::RegisterAutomation();
  simhost::ResetRecords();
  for (int axis = 0; axis < 3; ++axis) simhost::SetAxisEnabled(axis, true);
  if (!Load()) return 1;
  // The host, a framework application, has the common dialogs loaded for
  // its own use, so they stay when webcam.dll is unloaded. (Wine's print
  // spooler, which comdlg32 loads, leaves a mutex and a semaphore behind at
  // each unload of comdlg32.)
  LoadLibraryA("comdlg32.dll");
  // Likewise video: the composed picture loads msvfw32.dll while it is on,
  // and each load of it under Wine reads the audio codecs' driver cache
  // through msacm32 and leaves six registry key handles of that cache open.
  // The registry phase opens
  // the window with the composed picture on some two thousand times.
  LoadLibraryA("msvfw32.dll");
  SetTimer(nullptr, 0, 20, OnAnswerTimer);
  printf("soak: webcam.dll in the stand-in host; counts before -> after each phase\n\n");
  fflush(stdout);

  const char* only = argc > 2 ? argv[2] : nullptr;
  auto wanted = [only](const char* name) { return !only || strcmp(only, name) == 0; };
  if (wanted("ticks")) PhaseTicks(100000 / divisor);
  if (wanted("open-close")) PhaseOpenClose(1000 / divisor);
  if (wanted("stop-reload")) PhaseStopReload(1000 / divisor);
  if (wanted("registry")) PhaseRegistry();
  if (wanted("profiles")) PhaseProfiles();
  if (wanted("fields")) PhaseFields();
  if (wanted("offset-move")) PhaseOffsetMove();

  simhost::StopPlugin();
  simhost::DestroyMainWindow();
  simhost::UnloadPlugin();
  simhost::RevokeAutomation();
  printf("soak: %s\n", allHold ? "every phase holds" : "SOME PHASE DOES NOT HOLD");
  return allHold ? 0 : 1;
}
