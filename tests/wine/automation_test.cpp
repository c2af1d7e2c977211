// The link to the host's automation object, attached at post-initialisation.
#include <windows.h>

#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"

namespace {

class Automation : public PluginTest {};

bool HostApartmentIsSingleThreaded() {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  return CoGetApartmentType(&type, &qualifier) == S_OK && (type == APTTYPE_STA || type == APTTYPE_MAINSTA);
}

TEST_F(Automation, AttachesToTheRunningDocumentAndGivesItBackAtStop) {
  LONG before = simhost::AutomationReferences();
  Start();
  EXPECT_EQ(simhost::CodeObjectRequests(), 1);
  EXPECT_GT(simhost::AutomationReferences(), before) << "the plug-in holds the document and the code object";
  simhost::Tick(3);
  Stop();
  EXPECT_EQ(simhost::AutomationReferences(), before) << "references left after StopPlug";
  EXPECT_TRUE(debugout::Texts().empty());
  EXPECT_TRUE(boxes::All().empty());
}

TEST_F(Automation, FailingCodeObjectRequestGoesToTheDebuggerOutputOnly) {
  simhost::FailCodeObject(0x80040203);  // no system text for it
  Start();
  EXPECT_EQ(simhost::CodeObjectRequests(), 1);
  EXPECT_TRUE(SameSequence(debugout::Texts(), {"\tCode = 80040203\n", "\tCode meaning = IDispatch error #3\n",
                                               "\tSource = Velk4.Document\n", "\tDescription = no code object\n"}));
  EXPECT_TRUE(boxes::All().empty()) << "COM errors never reach the operator";
  Stop();
}

// A dispatch id 3 that succeeds without handing back an object raised no
// error: nothing is reported, and lines go nowhere.
TEST_F(Automation, CodeObjectRequestWithoutAnObjectIsNoError) {
  simhost::HandOutNoCodeObject(true);
  Start();
  EXPECT_EQ(simhost::CodeObjectRequests(), 1);
  EXPECT_TRUE(debugout::Texts().empty());
  EXPECT_TRUE(boxes::All().empty());
}

// Errors raised by the line call: an exception with only a wCode becomes
// 0x80040200 + wCode, within FACILITY_ITF; a line longer than the
// debugger's buffer is cut before its line break, not after it.
TEST_F(Automation, LineErrorsOnTheDebuggerOutput) {
  struct Case {
    HRESULT scode;
    WORD wCode;
    std::wstring description;
    std::vector<std::string> lines;
  } cases[] = {
      {0, 7, L"seven", {"\tCode = 80040207\n", "\tCode meaning = IDispatch error #7\n", "\tSource = Velk4.Document\n",
                        "\tDescription = seven\n"}},
      {0, 0xFE05, L"big", {"\tCode = 8004ffff\n", "\tCode meaning = IDispatch error #65023\n",
                           "\tSource = Velk4.Document\n", "\tDescription = big\n"}},
      {HRESULT(0x80040203), 0, std::wstring(3000, L'd'),
       {"\tCode = 80040203\n", "\tCode meaning = IDispatch error #3\n", "\tSource = Velk4.Document\n",
        "\tDescription = " + std::string(1022 - 15, 'd') + "\n"}},
  };
  Start();
  // One line through the same path the offset move uses: the camera
  // window's button.
  reg::WriteDword("Show warning", 0);
  HWND camera = OpenCameraWindow().camera;
  ASSERT_NE(camera, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    simhost::ResetAutomation();
    simhost::FailLinesWith(c.scode, c.wCode, c.description);
    debugout::Stop();
    debugout::Start();
    simhost::Tick(8);  // any earlier move settles, the button is enabled
    SendMessageA(GetDlgItem(camera, IDC_CALC_OFFSET), BM_CLICK, 0, 0);
    ASSERT_EQ(simhost::GCodeLines().size(), 2u);
    std::vector<std::string> both = c.lines;
    both.insert(both.end(), c.lines.begin(), c.lines.end());  // the X line's and the Y line's
    EXPECT_TRUE(SameSequence(debugout::Texts(), both));
  }
}

class NoHostObject : public PluginTest {
 public:
  NoHostObject() { registerAutomation_ = false; }
};

TEST_F(NoHostObject, StartsWithAnEmptyLinkAndNoMessage) {
  Start();
  EXPECT_EQ(simhost::CodeObjectRequests(), 0);
  simhost::Tick(2);
  Stop();
  EXPECT_TRUE(debugout::Texts().empty());
  EXPECT_TRUE(boxes::All().empty());
}

TEST_F(Automation, StopPlugEndsOnlyItsOwnComUse) {
  // The host's OLE stays initialised after the plug-in stops.
  ASSERT_TRUE(HostApartmentIsSingleThreaded());
  Start();
  Stop();
  EXPECT_TRUE(HostApartmentIsSingleThreaded());
}

// A host thread of its own, where nothing else initialises COM: OLE is
// initialised once, the plug-in is stopped without a post-initialisation,
// and the apartment must still be there.
DWORD WINAPI StopOnFreshHostThread(LPVOID result) {
  OleInitialize(nullptr);
  simhost::Plugin().StopPlug();
  *static_cast<bool*>(result) = HostApartmentIsSingleThreaded();
  OleUninitialize();
  return 0;
}

TEST_F(NoHostObject, StopPlugWithoutPostInitLeavesTheHostsComAlone) {
  bool stillInitialised = false;
  HANDLE thread = CreateThread(nullptr, 0, StopOnFreshHostThread, &stillInitialised, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
  stopped_ = true;
  EXPECT_TRUE(stillInitialised);
}

// The whole host on a thread of its own, where nothing else initialises COM:
// OLE once, the host's object registered there, post-initialisation,
// StopPlug. The plug-in's own initialisation must be undone exactly once:
// the host's apartment is still there after StopPlug, and gone after the
// host's one uninitialisation.
struct ComUse {
  bool attached = false;
  bool afterStop = false;
  bool afterHostsEnd = true;
};

DWORD WINAPI RunHostOnFreshThread(LPVOID param) {
  auto* use = static_cast<ComUse*>(param);
  OleInitialize(nullptr);
  if (simhost::RegisterAutomation()) {
    simhost::StartPlugin("");
    use->attached = simhost::CodeObjectRequests() == 1;
    simhost::StopPlugin();
    use->afterStop = HostApartmentIsSingleThreaded();
    simhost::RevokeAutomation();
  }
  OleUninitialize();
  use->afterHostsEnd = HostApartmentIsSingleThreaded();
  return 0;
}

TEST_F(NoHostObject, ComUseOfAFullStartIsUndoneOnceAtStopPlug) {
  ComUse use;
  HANDLE thread = CreateThread(nullptr, 0, RunHostOnFreshThread, &use, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // The plug-in adds its menu item to the host window of this thread: its
  // messages are taken while the other thread runs.
  DWORD start = GetTickCount();
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 &&
         GetTickCount() - start < 20000)
    simhost::PumpMessages();
  bool ended = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
  CloseHandle(thread);
  ASSERT_TRUE(ended) << "the host thread did not finish";
  stopped_ = true;
  EXPECT_TRUE(use.attached) << "post-initialisation did not reach the host's object";
  EXPECT_TRUE(use.afterStop) << "StopPlug ended the host's own COM use";
  EXPECT_FALSE(use.afterHostsEnd) << "the plug-in's COM initialisation was left open";
  EXPECT_TRUE(boxes::All().empty());
}

}  // namespace
