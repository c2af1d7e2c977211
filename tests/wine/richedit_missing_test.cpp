// The rich-edit library that the entry fields need cannot be loaded: the
// camera window's opening and the settings dialog's report it. Wine reads which libraries it must not
// load when a process starts, so the test runs its body in a second copy of
// this program started with the library switched off for it.
#include "harness.h"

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

class RichEditMissingTest : public PluginTest {};

bool settingsDialogOpened = false;

LRESULT CALLBACK EndSettingsDialog(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && msg->message == WM_INITDIALOG && GetDlgItem(msg->hwnd, 2370) &&
      GetDlgItem(msg->hwnd, 2382)) {
    settingsDialogOpened = true;
    EndDialog(msg->hwnd, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(RichEditMissingTest, OpeningReportsTheMissingLibraryInAnErrorBox) {
  if (!getenv(ChildMarker)) {
    EXPECT_EQ(RunInChildWithoutRichEdit(), 0u) << "the test failed in the process without riched20.dll";
    return;
  }
  ASSERT_EQ(LoadLibraryA("riched20.dll"), nullptr) << "Wine loads the library all the same";

  Start();
  simhost::SendPluginMenuCommand();

  const std::vector<BoxRecord>& all = boxes::All();
  ASSERT_FALSE(all.empty()) << "no message box";
  const BoxRecord& box = all.front();
  // Shown before the camera window chose its language: German.
  EXPECT_EQ(box.text, "Datei RichEd20.dll nicht gefunden");
  EXPECT_EQ(box.caption, "Direre VovOdo FEHLER");
  EXPECT_EQ(box.icon, BoxIcon::Error);
  EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
  EXPECT_FALSE(box.hasOwner);
  EXPECT_TRUE(box.taskModal);
}

TEST_F(RichEditMissingTest, ConfigReportsTheMissingLibraryAndOpensNoDialog) {
  if (!getenv(ChildMarker)) {
    EXPECT_EQ(RunInChildWithoutRichEdit(), 0u) << "the test failed in the process without riched20.dll";
    return;
  }
  ASSERT_EQ(LoadLibraryA("riched20.dll"), nullptr) << "Wine loads the library all the same";

  Start();
  // A settings dialog that opened all the same is ended at once, so that
  // the test can say so instead of waiting.
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, EndSettingsDialog, nullptr, GetCurrentThreadId());
  simhost::Plugin().Config();
  UnhookWindowsHookEx(hook);
  EXPECT_FALSE(settingsDialogOpened);

  ASSERT_EQ(boxes::All().size(), 1u);
  const BoxRecord& box = boxes::All().front();
  EXPECT_EQ(box.text, "Datei RichEd20.dll nicht gefunden");
  EXPECT_EQ(box.caption, "Direre VovOdo FEHLER");
  EXPECT_EQ(box.icon, BoxIcon::Error);
  EXPECT_FALSE(box.hasOwner);
}

}  // namespace
