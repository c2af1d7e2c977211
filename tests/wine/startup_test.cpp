// Start-up calls that fail: the socket start-up at the library's load, and
// the event, the thread and its priority at post-initialisation. Each is
// made to fail by standing in for the library's import of it (for the
// socket start-up, which runs while the library loads, for ws2_32's export
// that the loader links the library to); then the box it shows, what does
// not follow, and a StopPlug that releases what was made and nothing else.
#include <windows.h>
#include <winsock2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "harness.h"
#include "imports.h"

namespace {

const DWORD StartUpError = ERROR_NOT_ENOUGH_MEMORY;

bool ThreadRuns(DWORD id) {
  std::vector<ThreadInfo> threads = OtherThreads();
  return std::any_of(threads.begin(), threads.end(), [id](const ThreadInfo& t) { return t.id == id; });
}

bool HandleOpen(HANDLE handle) {
  DWORD flags = 0;
  return handle && GetHandleInformation(handle, &flags);
}

// ---------------------------------------------------------------- socket start-up

struct SocketCalls {
  int startups = 0;
  WORD version = 0;
  int cleanups = 0;
  int startupResult = 0;  // what the stand-in answers; 0 passes the call on
};
SocketCalls socketCalls;
decltype(&WSAStartup) realStartup = nullptr;
decltype(&WSACleanup) realCleanup = nullptr;

int WSAAPI StandInStartup(WORD version, WSADATA* data) {
  ++socketCalls.startups;
  socketCalls.version = version;
  if (socketCalls.startupResult) return socketCalls.startupResult;
  return realStartup(version, data);
}

int WSAAPI CountedCleanup() {
  ++socketCalls.cleanups;
  return realCleanup();
}

class SocketStartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes::Clear();
    boxes::Install();
    socketCalls = SocketCalls();
    ASSERT_EQ(GetModuleHandleA("webcam.dll"), nullptr);
    ws2_ = LoadLibraryA("ws2_32.dll");
    ASSERT_NE(ws2_, nullptr);
    realStartup = reinterpret_cast<decltype(&WSAStartup)>(GetProcAddress(ws2_, "WSAStartup"));
    realCleanup = reinterpret_cast<decltype(&WSACleanup)>(GetProcAddress(ws2_, "WSACleanup"));
    ASSERT_TRUE(realStartup && realCleanup);
  }
  void TearDown() override {
    boxes::Uninstall();
    EXPECT_EQ(GetModuleHandleA("webcam.dll"), nullptr);
    FreeLibrary(ws2_);
  }

  // Loads webcam.dll with ws2_32's exports standing in while it links.
  HMODULE LoadWithStandIns() {
    ExportPatch startup(ws2_, "WSAStartup", reinterpret_cast<const void*>(StandInStartup));
    ExportPatch cleanup(ws2_, "WSACleanup", reinterpret_cast<const void*>(CountedCleanup));
    EXPECT_TRUE(startup.applied() && cleanup.applied());
    return LoadLibraryA((ProgramDir() + "\\webcam.dll").c_str());
  }

  HMODULE ws2_ = nullptr;
};

TEST_F(SocketStartUp, VersionOneOneIsStartedAtLoadAndEndedAtUnload) {
  HMODULE dll = LoadWithStandIns();
  ASSERT_NE(dll, nullptr);
  EXPECT_EQ(socketCalls.startups, 1);
  EXPECT_EQ(socketCalls.version, MAKEWORD(1, 1));
  EXPECT_EQ(socketCalls.cleanups, 0);
  EXPECT_TRUE(boxes::All().empty());
  FreeLibrary(dll);
  EXPECT_EQ(socketCalls.cleanups, 1);
}

TEST_F(SocketStartUp, FailureShowsTheGermanBoxAndTheLoadFails) {
  socketCalls.startupResult = WSASYSNOTREADY;
  HMODULE dll = LoadWithStandIns();
  EXPECT_EQ(dll, nullptr);
  if (dll) FreeLibrary(dll);
  EXPECT_EQ(socketCalls.startups, 1);
  EXPECT_EQ(socketCalls.cleanups, 0) << "a start-up that failed is not ended";
  // The language is chosen only when a window opens: German at load.
  EXPECT_TRUE(BoxesShown({{"Direre VovOdo FEHLER", "Fehler bei Socket Initialisierung ", BoxIcon::None, {IDOK},
                           BoxModality::Application}}));
}

// ---------------------------------------------------------------- post-initialisation

// What the library made at post-initialisation, recorded by stand-ins that
// pass the calls on; the one under test fails instead.
struct StartUpCalls {
  const char* failing = "";
  HANDLE event = nullptr;
  HANDLE thread = nullptr;
  DWORD threadId = 0;
  int priorityCalls = 0;
};
StartUpCalls startUp;
decltype(&CreateEventA) realCreateEvent = nullptr;
decltype(&CreateThread) realCreateThread = nullptr;
decltype(&SetThreadPriority) realSetThreadPriority = nullptr;

HANDLE WINAPI StandInCreateEvent(SECURITY_ATTRIBUTES* security, BOOL manual, BOOL initial, const char* name) {
  if (strcmp(startUp.failing, "CreateEvent") == 0) {
    SetLastError(StartUpError);
    return nullptr;
  }
  startUp.event = realCreateEvent(security, manual, initial, name);
  return startUp.event;
}

HANDLE WINAPI StandInCreateThread(SECURITY_ATTRIBUTES* security, SIZE_T stack, LPTHREAD_START_ROUTINE start,
                                  void* parameter, DWORD flags, DWORD* id) {
  if (strcmp(startUp.failing, "CreateThread") == 0) {
    SetLastError(StartUpError);
    return nullptr;
  }
  startUp.thread = realCreateThread(security, stack, start, parameter, flags, &startUp.threadId);
  if (id) *id = startUp.threadId;
  return startUp.thread;
}

BOOL WINAPI StandInSetThreadPriority(HANDLE thread, int priority) {
  ++startUp.priorityCalls;
  if (strcmp(startUp.failing, "SetThreadPriority") == 0) {
    SetLastError(StartUpError);
    return FALSE;
  }
  return realSetThreadPriority(thread, priority);
}

struct FailingStep {
  const char* call;     // the import that fails
  const char* caption;  // of the box
  bool eventMade, threadMade;
};

void PrintTo(const FailingStep& step, std::ostream* os) { *os << step.call; }

class FailedPostInit : public PluginTest, public ::testing::WithParamInterface<FailingStep> {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    if (HasFatalFailure()) return;
    startUp = StartUpCalls();
    startUp.failing = GetParam().call;
    HMODULE dll = simhost::PluginModule();
    event_.reset(new ImportPatch(dll, "kernel32.dll", "CreateEventA", reinterpret_cast<const void*>(StandInCreateEvent)));
    thread_.reset(
        new ImportPatch(dll, "kernel32.dll", "CreateThread", reinterpret_cast<const void*>(StandInCreateThread)));
    priority_.reset(new ImportPatch(dll, "kernel32.dll", "SetThreadPriority",
                                    reinterpret_cast<const void*>(StandInSetThreadPriority)));
    ASSERT_TRUE(event_->applied() && thread_->applied() && priority_->applied());
    realCreateEvent = event_->original<decltype(&CreateEventA)>();
    realCreateThread = thread_->original<decltype(&CreateThread)>();
    realSetThreadPriority = priority_->original<decltype(&SetThreadPriority)>();
  }
  // The library's import table goes with the library: restored first.
  void TearDown() override {
    priority_.reset();
    thread_.reset();
    event_.reset();
    PluginTest::TearDown();
  }

  std::unique_ptr<ImportPatch> event_, thread_, priority_;
};

TEST_P(FailedPostInit, ShowsTheCallsBoxStopsThereAndStopPlugReleasesWhatWasMade) {
  const FailingStep& step = GetParam();
  Start();

  ASSERT_FALSE(SystemErrorText(StartUpError).empty());
  EXPECT_TRUE(BoxesShown(
      {{step.caption, SystemErrorText(StartUpError), BoxIcon::Information, {IDOK}, BoxModality::Application}}));

  // The steps after the failed one did not run.
  EXPECT_EQ(startUp.event != nullptr, step.eventMade);
  EXPECT_EQ(startUp.thread != nullptr, step.threadMade);
  EXPECT_EQ(startUp.priorityCalls, step.threadMade ? 1 : 0);
  EXPECT_EQ(simhost::CodeObjectRequests(), 0) << "the automation link was attached";
  if (step.threadMade) {
    EXPECT_TRUE(ThreadRuns(startUp.threadId));
    HANDLE t = OpenThread(THREAD_QUERY_INFORMATION, FALSE, startUp.threadId);
    EXPECT_NE(GetThreadPriority(t), THREAD_PRIORITY_TIME_CRITICAL);
    CloseHandle(t);
  }
  // The camera window still opens; the tick does not fail without a thread.
  EXPECT_NE(OpenCameraWindow().camera, nullptr);
  simhost::Tick(2);

  boxes::Clear();
  Stop();
  EXPECT_TRUE(boxes::All().empty());
  EXPECT_FALSE(HandleOpen(startUp.event)) << "the event outlived StopPlug";
  EXPECT_FALSE(HandleOpen(startUp.thread)) << "the thread handle outlived StopPlug";
  if (step.threadMade) EXPECT_FALSE(ThreadRuns(startUp.threadId)) << "the refresh thread outlived StopPlug";
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedPostInit,
                         ::testing::Values(FailingStep{"CreateEvent", "CreateEvent", false, false},
                                           FailingStep{"CreateThread", "CreateThread", true, false},
                                           FailingStep{"SetThreadPriority", "SetThreadPriority Centralthread",
                                                       true, true}),
                         [](const ::testing::TestParamInfo<FailingStep>& info) { return info.param.call; });

}  // namespace
