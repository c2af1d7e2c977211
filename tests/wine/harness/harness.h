// Shared fixture of the Wine tests: every test gets a fresh host window, a
// fresh webcam.dll and a clean HKCU\Software\Lumatek, and every message box
// the plug-in shows is recorded and answered.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host.h"
#include "simcam.h"

enum class BoxIcon { None, Error, Warning, Information, Question, Unknown };

struct BoxRecord {
  std::string caption;
  std::string text;
  BoxIcon icon = BoxIcon::None;
  std::vector<int> buttons;  // control ids present: IDOK, IDYES, IDNO, ...
  bool hasOwner = false;     // the box's owner window (none expected)
  bool topmost = false;      // MB_SYSTEMMODAL shows as WS_EX_TOPMOST
  bool taskModal = false;    // MB_TASKMODAL: the thread's other windows were disabled
  int answer = 0;            // the button the test pressed
};

// Message boxes on the test thread: recorded and answered with the next
// queued answer, or the first of IDOK, IDYES, IDNO, IDCANCEL present. A
// dialog with an entry field (a common dialog) is not a message box: the
// test that opens one answers it.
namespace boxes {
void Install();
void Uninstall();
const std::vector<BoxRecord>& All();
void Clear();
void QueueAnswer(int id);
}  // namespace boxes

// Text the plug-in writes with OutputDebugStringA, caught in-process.
namespace debugout {
void Start();
void Stop();
std::vector<std::string> Texts();  // one entry per OutputDebugStringA call
}  // namespace debugout

// Registry helpers under HKCU.
namespace reg {
constexpr const char* MakerKey = "Software\\Lumatek";
constexpr const char* SettingsKey = "Software\\Lumatek\\DirereVovOdo";
void DeleteMakerKey();
bool ReadValue(const char* key, const char* name, DWORD* type, std::vector<unsigned char>* data);
DWORD ReadDword(const char* name);          // from SettingsKey; fails the test if missing
void WriteValue(const char* key, const char* name, DWORD type, const void* data, DWORD size);
void DeleteValue(const char* key, const char* name);
std::vector<std::string> ValueNames(const char* key);  // in enumeration order
}  // namespace reg

// The stand-in camera's control API (loaded once, kept loaded). PluginTest's
// SetUp resets it to its defaults before every test.
const SimCamApi& SimCam();

// The system's own message text for an error code (neutral language), as
// the plug-in shows it; empty when the system has none.
std::string SystemErrorText(DWORD code);

// Runs of this test program under another Unix locale. Wine takes the input
// locale (and so GetKeyboardLayout) only from the Unix environment it starts
// in, not from a Windows environment block; LC_ALL=de_DE.UTF-8 gives the
// layout 0x04070407. The program starts itself again through /bin/sh (Wine
// starts Unix programs) with LC_ALL set and the environment variable
// `variable` naming a report file, running only the tests of `filter`; the
// second run writes what it saw into that file.
namespace localerun {
// Starts the second run; the report file's path, or "" when it did not start.
std::string Start(const char* locale, const char* variable, const char* filter);
// The report's content once it is there (up to 60 s), then deletes the file;
// "" when none came.
std::string AwaitReport(const std::string& path);
// In the second run: the report path from `variable`, or "" in a normal run.
std::string RequestedReport(const char* variable);
// Writes the report whole (through a temporary file, so that the first run
// never reads half of it).
bool WriteReport(const std::string& path, const std::string& text);
}  // namespace localerun

// The directory of the test program (webcam.dll and avicap32.dll sit there).
std::string ProgramDir();

// Counts of what a process holds, for leak checks.
struct ResourceCounts {
  DWORD handles = 0;      // GetProcessHandleCount, where available
  DWORD gdiObjects = 0;   // GetGuiResources(GR_GDIOBJECTS)
  DWORD userObjects = 0;  // GetGuiResources(GR_USEROBJECTS)
  int threadWindows = 0;  // top-level windows of this thread
};
ResourceCounts CountResources();

// Threads of this process other than the calling one, with priorities.
struct ThreadInfo {
  DWORD id;
  int priority;
};
std::vector<ThreadInfo> OtherThreads();

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads nothing else: Set..., InitControl, SetProName, PostInitControl.
  std::string Start(const char* profileName = "");
  void Stop();  // StopPlug (TearDown calls it if the test did not)

  // Set before SetUp runs (in the test's constructor) to change the host.
  std::string hostTitle_ = simhost::MainWindowTitle;
  std::vector<std::string> hostMenus_ = {"File", "PlugIn Control", "Help"};
  bool createHostWindow_ = true;
  bool registerAutomation_ = true;  // the host's "Velk4.Document" object is running

  bool started_ = false;
  bool stopped_ = false;
};
