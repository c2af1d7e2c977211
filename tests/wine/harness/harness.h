// Shared fixture of the Wine tests: every test gets a fresh host window, a
// fresh webcam.dll and a clean HKCU\Software\Lumatek, and every message box
// the plug-in shows is recorded and answered.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controls.h"
#include "host.h"
#include "overlay_util.h"
#include "sequence.h"
#include "simcam.h"

enum class BoxIcon { None, Error, Warning, Information, Question, Unknown };

struct BoxRecord {
  std::string caption;
  std::string text;
  BoxIcon icon = BoxIcon::None;
  std::vector<int> buttons;  // control ids present: IDOK, IDYES, IDNO, ...
  bool hasOwner = false;     // the box's owner window (none expected)
  bool topmost = false;      // MB_SYSTEMMODAL shows as WS_EX_TOPMOST
  bool taskModal = false;    // MB_TASKMODAL: the box disabled the thread's other windows
  int answer = 0;            // the button the test pressed
};

// How a box holds the program up: MB_APPLMODAL without an owner holds
// nothing, MB_TASKMODAL disables the thread's other windows, MB_SYSTEMMODAL
// stands on top of every window.
enum class BoxModality { Application, Task, System };

// A message box as a row of a test's table. The plug-in's boxes never have
// an owner window, so a box with one matches no row.
struct BoxExpectation {
  std::string caption;
  std::string text;
  BoxIcon icon;
  std::vector<int> buttons;
  BoxModality modality;
};

bool RowMatches(const BoxRecord& got, const BoxExpectation& want);
std::string DescribeRow(const BoxRecord& box);
std::string DescribeRow(const BoxExpectation& box);

// One box as expected: EXPECT_TRUE(BoxIs(boxes::All()[0], {...})).
[[nodiscard]] ::testing::AssertionResult BoxIs(const BoxRecord& got, const BoxExpectation& want);
// Every box shown since the last boxes::Clear(), in order:
//   EXPECT_TRUE(BoxesShown({{ErrorCaption, "No camera found", BoxIcon::Error, {IDOK}, BoxModality::Task}}));
[[nodiscard]] ::testing::AssertionResult BoxesShown(const std::vector<BoxExpectation>& want);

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
// The next box runs `action` from its own message loop, while it stands on
// the screen (the operator acting on the program meanwhile), then is
// answered as any box is. Boxes the action leads to are recorded after it
// and answered at once.
void WhileNextBoxShown(std::function<void(HWND box)> action);
}  // namespace boxes

// Text the plug-in writes with OutputDebugStringA, caught in-process.
namespace debugout {
void Start();
void Stop();
std::vector<std::string> Texts();  // one entry per OutputDebugStringA call
}  // namespace debugout

// Registry helpers under HKCU. The settings are read and written by name in
// SettingsKey, each with the type the plug-in stores it as: numbers as
// REG_DWORD, the offsets as the 8 bytes of a double (REG_BINARY), the font's
// face name as REG_SZ with its NUL. A read of a value that is missing or of
// another type or size fails the test.
namespace reg {
constexpr const char* MakerKey = "Software\\Lumatek";
constexpr const char* SettingsKey = "Software\\Lumatek\\DirereVovOdo";
void DeleteMakerKey();
bool ReadValue(const char* key, const char* name, DWORD* type, std::vector<unsigned char>* data);
void WriteValue(const char* key, const char* name, DWORD type, const void* data, DWORD size);
void DeleteValue(const char* key, const char* name);
std::vector<std::string> ValueNames(const char* key);  // in enumeration order

// A setting as stored: whether it is there, its type and its bytes.
struct Setting {
  bool present = false;
  DWORD type = REG_NONE;
  std::vector<unsigned char> bytes;
};
Setting Read(const char* name);
DWORD ReadDword(const char* name);         // 0xFFFFFFFF when it fails
double ReadDouble(const char* name);       // NaN when it fails
std::string ReadText(const char* name);    // up to its NUL; "" when it fails
void WriteDword(const char* name, DWORD value);
void WriteDouble(const char* name, double value);
void WriteText(const char* name, const char* text);
// The six colour values of the overlay's two groups, as the colour bars
// store them.
void WriteOverlayColours(COLORREF crosshair, COLORREF circle);
void Delete(const char* name);
// Every setting with its type and bytes, by name.
std::map<std::string, Setting> AllSettings();
bool operator==(const Setting& a, const Setting& b);
}  // namespace reg

// The stand-in camera's control API (loaded once, kept loaded). PluginTest's
// SetUp resets it to its defaults before every test.
const SimCamApi& SimCam();

// The stand-in camera's log of capture requests, in the order they came.
std::vector<SimCamRequest> CaptureRequests();
int CountCaptureRequests(UINT message);
// WM_CAP_GRAB_FRAME and the like; "capture message 0x..." for others.
std::string CaptureMessageName(UINT message);

// One row of an expected table of capture requests: the message, and where
// given the wParam, whether an lParam came, what the window answered and
// whether a thread other than the window's sent it.
struct CaptureRequestRow {
  UINT message;
  std::optional<WPARAM> wParam = std::nullopt;
  std::optional<bool> lParamSet = std::nullopt;
  std::optional<LRESULT> result = std::nullopt;
  std::optional<bool> fromOtherThread = std::nullopt;
};
bool RowMatches(const SimCamRequest& got, const CaptureRequestRow& want);
std::string DescribeRow(const SimCamRequest& request);
std::string DescribeRow(const CaptureRequestRow& request);
// The expected rows written in place: SameSequence(CaptureRequests(), {{WM_CAP_GRAB_FRAME}}).
::testing::AssertionResult SameSequence(const std::vector<SimCamRequest>& got,
                                        const std::vector<CaptureRequestRow>& want);

// A DRO write the host recorded: DRO number and value.
using DroWrite = std::pair<int, double>;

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

  // The operator's way to the camera window: starts the plug-in unless the
  // test did, picks the plug-in's menu item, lets the window's messages run
  // and finds the window and its capture child (nulls when none opened).
  CameraWindows OpenCameraWindow();

  // Set before SetUp runs (in the test's constructor) to change the host.
  std::string hostTitle_ = simhost::MainWindowTitle;
  std::vector<std::string> hostMenus_ = {"File", "PlugIn Control", "Help"};
  bool createHostWindow_ = true;
  bool registerAutomation_ = true;  // the host's "Velk4.Document" object is running

  bool started_ = false;
  bool stopped_ = false;
};
