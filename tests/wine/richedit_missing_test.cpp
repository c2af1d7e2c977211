// The rich-edit library that the entry fields need cannot be loaded: the
// camera window's opening and the settings dialog's report it. Wine reads which libraries it must not
// load when a process starts, so the test runs its body in a second copy of
// this program started with the library switched off for it.
#include "harness.h"
#include "settings_dialog/settings_ids.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

const char* const ChildMarker = "WEBCAM_RICHEDIT_MISSING_CHILD";

const char* const AppDefaultsKey = "Software\\Wine\\AppDefaults\\richedit_missing_test.exe";

// Runs the current test again in a child process for which Wine's own
// settings switch riched20.dll off; the child's exit code is its result.
DWORD RunInChildWithoutRichEdit() {
  reg::WriteValue((std::string(AppDefaultsKey) + "\\DllOverrides").c_str(), "riched20", REG_SZ, "", 1);
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH - 1);
  SetEnvironmentVariableA(ChildMarker, "1");
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string command = std::string("\"") + self + "\" --gtest_filter=" + test->test_suite_name() + "." + test->name();
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child = {};
  BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child);
  SetEnvironmentVariableA(ChildMarker, nullptr);
  DWORD code = started ? STILL_ACTIVE : (GetLastError() | 0x80000000u);
  if (started) {
    WaitForSingleObject(child.hProcess, 120000);
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  }
  RegDeleteTreeA(HKEY_CURRENT_USER, AppDefaultsKey);
  return code;
}

// In the first process: runs the current test in the child and takes its
// result (false: nothing more to do here). In the child: whether the
// library is really missing, so that the test goes on.
bool InChildWithoutRichEdit() {
  if (!getenv(ChildMarker)) {
    EXPECT_EQ(RunInChildWithoutRichEdit(), 0u) << "the test failed in the process without riched20.dll";
    return false;
  }
  HMODULE richEdit = LoadLibraryA("riched20.dll");
  EXPECT_EQ(richEdit, nullptr) << "Wine loads the library all the same";
  return richEdit == nullptr;
}

class RichEditMissingTest : public PluginTest {};

// The box of a missing rich-edit library, shown before any window chose
// the language: German.
const BoxExpectation MissingLibraryBox = {"Direre VovOdo FEHLER", "Datei RichEd20.dll nicht gefunden",
                                          BoxIcon::Error, {IDOK}, BoxModality::Task};

bool settingsDialogOpened = false;

LRESULT CALLBACK EndSettingsDialog(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && msg->message == WM_INITDIALOG && GetDlgItem(msg->hwnd, IDC_SETTINGS_OK) &&
      GetDlgItem(msg->hwnd, IDC_CHANGE_FONT)) {
    settingsDialogOpened = true;
    EndDialog(msg->hwnd, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(RichEditMissingTest, OpeningReportsTheMissingLibraryInAnErrorBox) {
  if (!InChildWithoutRichEdit()) return;

  OpenCameraWindow();
  ASSERT_FALSE(boxes::All().empty()) << "no message box";
  // Shown before the camera window chose its language: German.
  EXPECT_TRUE(BoxIs(boxes::All().front(), MissingLibraryBox));
}

TEST_F(RichEditMissingTest, ConfigReportsTheMissingLibraryAndOpensNoDialog) {
  if (!InChildWithoutRichEdit()) return;

  Start();
  // A settings dialog that opened all the same is ended at once, so that
  // the test can say so instead of waiting.
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, EndSettingsDialog, nullptr, GetCurrentThreadId());
  simhost::Plugin().Config();
  UnhookWindowsHookEx(hook);
  EXPECT_FALSE(settingsDialogOpened);

  EXPECT_TRUE(BoxesShown({MissingLibraryBox}));
}

}  // namespace
