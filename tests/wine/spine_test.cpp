// The plug-in's life in the host: exports in the host's order, the menu
// item, the refresh thread, unload and reload, and the COM exports.
#include <windows.h>
#include <oleauto.h>
#include <olectl.h>

#include <algorithm>
#include <set>

#include "harness.h"

namespace {

// The name every SetProName call returns and Start reports; its first word is the library's base
// file name, so a copy named web.cam.dll would answer "web.cam ..." instead, as the rename test
// checks.
const char* const DisplayName = "webcam Digitizing PlugIn - N.Sorvald Ver 1.0a P.Varkin";
const char* const MenuText = "Velk3 Camera Plugin V2.06.00";
// The same identifier appears in registry form in LibKey below; LoadRegTypeLib looks the library
// up by LibId while TypeLibRegistered reads the registry through LibKey, so the two must name one
// id.
const GUID LibId = {0x6b1f0c52, 0x3d4e, 0x4c1a, {0x9e, 0x27, 0x51, 0x8a, 0x0d, 0x44, 0x6f, 0x31}};
const char* const LibKey = "TypeLib\\{6B1F0C52-3D4E-4C1A-9E27-518A0D446F31}";

// One drop-down entry, read by position: its text and the command id GetMenuItemID returns for it.
struct MenuItem {
  std::string text;
  UINT id;
};

// The items of the drop-down under each top-level item with this text.
std::vector<std::vector<MenuItem>> DropDowns(HWND window, const char* title) {
  // One vector per top-level item whose text matches, so a size above one means the title occurs
  // more than once; an item whose text cannot be read, such as a separator, reads as an empty
  // string and simply fails to match.
  std::vector<std::vector<MenuItem>> result;
  HMENU bar = GetMenu(window);
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    char text[128] = {};
    GetMenuStringA(bar, i, text, sizeof text, MF_BYPOSITION);
    // strcmp is exact and case-sensitive, so "PlugIn control" is a different drop-down from
    // "PlugIn Control".
    if (strcmp(text, title) != 0) continue;
    HMENU sub = GetSubMenu(bar, i);
    std::vector<MenuItem> items;
    for (int j = 0; j < GetMenuItemCount(sub); ++j) {
      char itemText[128] = {};
      GetMenuStringA(sub, j, itemText, sizeof itemText, MF_BYPOSITION);
      items.push_back({itemText, GetMenuItemID(sub, j)});
    }
    result.push_back(items);
  }
  return result;
}

// Thread ids are gathered into a set so tests can take one before Start and one after and compare
// sizes or look up a single id; the difference is the refresh thread.
std::set<DWORD> ThreadIds() {
  std::set<DWORD> ids;
  for (const ThreadInfo& t : OtherThreads()) ids.insert(t.id);
  return ids;
}

class Spine : public PluginTest {};

// Runs the exports in the order the host uses: start, menu, timer ticks, reset, dwell, a foreign
// command, message pumping and stop.
TEST_F(Spine, ExportsInTheHostsOrder) {
  std::string name = Start("C:\\velk\\profile.xml");
  EXPECT_EQ(name, DisplayName);
  EXPECT_EQ(simhost::GetMenuRangeCalls(), 1);

  auto dropDowns = DropDowns(simhost::MainWindow(), "PlugIn Control");
  ASSERT_EQ(dropDowns.size(), 1u);
  ASSERT_EQ(dropDowns[0].size(), 2u);
  EXPECT_EQ(dropDowns[0][0].text, "Plugins...");
  EXPECT_EQ(dropDowns[0][1].text, MenuText);
  EXPECT_EQ(int(dropDowns[0][1].id), simhost::PluginCommandId());
  // Other drop-downs are left alone.
  EXPECT_EQ(DropDowns(simhost::MainWindow(), "File")[0].size(), 1u);

  // Five timer ticks while started; none of them may open a box, as checked after Stop.
  simhost::Tick(5);
  simhost::Plugin().Reset();
  simhost::Plugin().DoDwell();
  simhost::Plugin().Notify(simhost::PluginCommandId() + 1);  // another plug-in's command: ignored
  simhost::PumpMessages(50);
  Stop();
  EXPECT_TRUE(boxes::All().empty());
  EXPECT_EQ(simhost::OtherCallbackCalls(), 0) << "DoButton, GetLED, SetLED and Code are kept, never called";
}

// The first result is copied before the second call, so the check compares the text each call gave
// rather than whatever the first pointer shows after the second call.
TEST_F(Spine, DisplayNameIsTheSameForEveryProfileNameAndStaysValid) {
  const char* first = simhost::Plugin().SetProName("one");
  std::string firstText = first;
  const char* second = simhost::Plugin().SetProName("C:\\another\\name.xml");
  EXPECT_EQ(firstText, DisplayName);
  EXPECT_STREQ(second, DisplayName);
}

// The display name comes from the library's own file name, cut at its last
// dot only: a copy renamed "web.cam.dll" calls itself "web.cam".
TEST_F(Spine, RenamedLibraryKeepsTheDotsOfItsName) {
  struct Case {
    const char* file;
    const char* base;
  } cases[] = {{"web.cam.dll", "web.cam"}, {"Cam2.plugin.DLL", "Cam2.plugin"}};
  // Unloads first so each renamed copy is the only plug-in loaded when its name is asked for.
  simhost::UnloadPlugin();
  for (const Case& c : cases) {
    std::string copy = ProgramDir() + "\\" + c.file;
    // FALSE lets CopyFileA overwrite a copy left by an earlier run.
    ASSERT_TRUE(CopyFileA((ProgramDir() + "\\webcam.dll").c_str(), copy.c_str(), FALSE));
    ASSERT_TRUE(simhost::LoadPlugin(copy.c_str())) << simhost::LastLoadError();
    const char* name = simhost::Plugin().SetProName("profile");
    EXPECT_EQ(std::string(name), std::string(c.base) + " Digitizing PlugIn - N.Sorvald Ver 1.0a P.Varkin");
    simhost::UnloadPlugin();
    DeleteFileA(copy.c_str());
  }
  // Reloads the original library so the test ends with the plug-in it found loaded.
  ASSERT_TRUE(simhost::LoadPlugin((ProgramDir() + "\\webcam.dll").c_str()));
}

// Update calls made before Start must produce no box, even once the later ticks run.
TEST_F(Spine, UpdateBeforePostInitOnlyCounts) {
  simhost::Plugin().Update();
  simhost::Plugin().Update();
  Start();
  simhost::Tick(2);
  EXPECT_TRUE(boxes::All().empty());
}

// gtest builds the fixture before it calls SetUp, so a constructor is where hostMenus_ is set in
// time.
class TwoPluginMenus : public PluginTest {
 public:
  // A separator stands first: its text cannot be read, and the walk goes on.
  TwoPluginMenus() { hostMenus_ = {"", "PlugIn Control", "Edit", "PlugIn Control", "PlugIn control"}; }
};

TEST_F(TwoPluginMenus, EveryPluginControlDropDownGetsTheItem) {
  auto before = ThreadIds();
  Start();
  auto dropDowns = DropDowns(simhost::MainWindow(), "PlugIn Control");
  ASSERT_EQ(dropDowns.size(), 2u);
  for (const auto& items : dropDowns) {
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, MenuText);
    EXPECT_EQ(int(items[1].id), simhost::PluginCommandId());
  }
  // Exact, case-sensitive comparison.
  EXPECT_EQ(DropDowns(simhost::MainWindow(), "PlugIn control")[0].size(), 1u);
  // Post-initialisation went on past the unreadable item: the thread runs.
  auto after = ThreadIds();
  // Exactly one new thread shows that post-initialisation reached the refresh thread after
  // skipping the separator.
  EXPECT_EQ(after.size(), before.size() + 1);
}

class SecondTitle : public PluginTest {
 public:
  SecondTitle() { hostTitle_ = simhost::SecondWindowTitle; }
};

TEST_F(SecondTitle, HostFoundByItsSecondTitle) {
  Start();
  auto dropDowns = DropDowns(simhost::MainWindow(), "PlugIn Control");
  ASSERT_EQ(dropDowns.size(), 1u);
  ASSERT_EQ(dropDowns[0].size(), 2u);
  EXPECT_EQ(dropDowns[0][1].text, MenuText);
}

class OtherTitle : public PluginTest {
 public:
  OtherTitle() { hostTitle_ = "Velk3 CNC Controller"; }  // no trailing blank: not the host
};

TEST_F(OtherTitle, NoHostWindowNoMenuItemNoCameraWindow) {
  auto before = ThreadIds();
  Start();
  auto dropDowns = DropDowns(simhost::MainWindow(), "PlugIn Control");
  ASSERT_EQ(dropDowns.size(), 1u);
  EXPECT_EQ(dropDowns[0].size(), 1u);
  // Without the host window the rest of post-initialisation still ran.
  EXPECT_EQ(ThreadIds().size(), before.size() + 1);
  // Without a module handle for its resources the camera window cannot open.
  int windowsBefore = CountResources().threadWindows;
  // Sends the plug-in's own command id; with no module handle no window may appear on the thread
  // and no box may open.
  simhost::Plugin().Notify(simhost::PluginCommandId());
  simhost::PumpMessages(50);
  EXPECT_EQ(CountResources().threadWindows, windowsBefore);
  EXPECT_TRUE(boxes::All().empty());
}

// The thread added by Start is found by comparing id sets; exactly one is allowed, and its id must
// be gone after Stop.
TEST_F(Spine, OneRefreshThreadAtTimeCriticalPriorityAndNoneAfterStop) {
  auto before = ThreadIds();
  Start();
  std::vector<ThreadInfo> added;
  for (const ThreadInfo& t : OtherThreads())
    if (!before.count(t.id)) added.push_back(t);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].priority, THREAD_PRIORITY_TIME_CRITICAL);
  simhost::Tick(3);
  Stop();
  EXPECT_EQ(ThreadIds().count(added[0].id), 0u) << "the refresh thread outlived StopPlug";
}

// StopPlug with no Start before it; stopped_ records that the stop has already been made.
TEST_F(Spine, StopWithoutPostInitClosesNothingAndSucceeds) {
  simhost::Plugin().StopPlug();
  stopped_ = true;
}

// A full unload, window rebuild and reload in one process; the started_ and stopped_ flags are
// cleared so the second Start counts as a fresh start.
TEST_F(Spine, UnloadAndReloadInOneProcess) {
  EXPECT_EQ(Start(), DisplayName);
  simhost::Tick(2);
  Stop();
  simhost::UnloadPlugin();
  ASSERT_EQ(GetModuleHandleA("webcam.dll"), nullptr);
  simhost::DestroyMainWindow();

  auto threadsBefore = ThreadIds();
  ASSERT_NE(simhost::CreateMainWindow(), nullptr);
  ASSERT_TRUE(simhost::LoadPlugin((ProgramDir() + "\\webcam.dll").c_str())) << simhost::LastLoadError();
  started_ = false;
  stopped_ = false;
  EXPECT_EQ(Start(), DisplayName);
  auto dropDowns = DropDowns(simhost::MainWindow(), "PlugIn Control");
  ASSERT_EQ(dropDowns.size(), 1u);
  EXPECT_EQ(dropDowns[0].size(), 2u);
  EXPECT_EQ(ThreadIds().size(), threadsBefore.size() + 1);
  simhost::Tick(2);
}

// Registration is judged only by whether the version 1.0 subkey under LibKey can be opened for
// reading.
bool TypeLibRegistered() {
  HKEY key;
  std::string versionKey = std::string(LibKey) + "\\1.0";
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, versionKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

TEST_F(Spine, RegisterServerRegistersTheTypeLibraryAndUnregisterRemovesIt) {
  // The first unregister removes anything left by an interrupted run, so the following checks
  // start from an empty registry.
  simhost::Plugin().DllUnregisterServer();  // whatever an interrupted run left
  ASSERT_FALSE(TypeLibRegistered());
  EXPECT_EQ(simhost::Plugin().DllUnregisterServer(), SELFREG_E_TYPELIB) << "nothing to remove";
  EXPECT_EQ(simhost::Plugin().DllRegisterServer(), S_OK);
  EXPECT_TRUE(TypeLibRegistered());

  ITypeLib* library = nullptr;
  // Loads by id, version 1.0 and locale 0x409, the same values GetLibAttr reports back below.
  ASSERT_EQ(LoadRegTypeLib(LibId, 1, 0, 0x409, &library), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  EXPECT_EQ(attr->lcid, 0x409u);
  library->ReleaseTLibAttr(attr);
  BSTR name = nullptr;
  ASSERT_EQ(library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_STREQ(name, L"VelkDevice");
  SysFreeString(name);
  // The registered library holds no type descriptions, only its name.
  EXPECT_EQ(library->GetTypeInfoCount(), 0u);
  library->Release();

  EXPECT_EQ(simhost::Plugin().DllUnregisterServer(), S_OK);
  EXPECT_FALSE(TypeLibRegistered());
}

TEST_F(Spine, GetClassObjectRefusesEveryClass) {
  const CLSID classes[] = {CLSID_NULL, {0x6b1f0c52, 0x3d4e, 0x4c1a, {0x9e, 0x27, 0x51, 0x8a, 0x0d, 0x44, 0x6f, 0x31}},
                           {0x00020400, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}};
  for (const CLSID& c : classes) {
    // The out pointer starts at a nonzero value so the check below proves the call sets it to
    // null.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(simhost::Plugin().DllGetClassObject(c, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
  }
  EXPECT_EQ(simhost::Plugin().DllCanUnloadNow(), S_OK);
}

// Reads one value from the 040904b0 string table of a version block; a missing value gives an
// empty string.
std::string VersionString(const std::vector<char>& block, const char* name) {
  char* value = nullptr;
  UINT size = 0;
  std::string path = std::string("\\StringFileInfo\\040904b0\\") + name;
  if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &size) || !value) return "";
  return value;
}

TEST_F(Spine, VersionRecordManifestAndTypeLibraryResources) {
  std::string path = ProgramDir() + "\\webcam.dll";
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00020000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00060000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00020000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00060000u);
  EXPECT_EQ(VersionString(block, "CompanyName"), "Lumatek");
  EXPECT_EQ(VersionString(block, "FileDescription"), "RuzAze PlugIn for Velk3");
  EXPECT_EQ(VersionString(block, "InternalName"), "webcam.dll");
  EXPECT_EQ(VersionString(block, "OriginalFilename"), "webcam.dll");
  EXPECT_EQ(VersionString(block, "ProductName"), "Velk3 PlugIn");
  EXPECT_EQ(VersionString(block, "ProductVersion"), "2.06.0");

  HMODULE dll = simhost::PluginModule();
  // Resource type 24 is RT_MANIFEST, and id 2 is the id a DLL's own manifest uses.
  HRSRC manifest = FindResourceA(dll, MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(24));
  ASSERT_NE(manifest, nullptr);
  std::string text(static_cast<const char*>(LockResource(LoadResource(dll, manifest))), SizeofResource(dll, manifest));
  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(text.find("processorArchitecture=\"x86\""), std::string::npos);
  EXPECT_NE(text.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(text.find("uiAccess=\"false\""), std::string::npos);
  // The type library is embedded as resource 1 of type TYPELIB.
  EXPECT_NE(FindResourceA(dll, MAKEINTRESOURCEA(1), "TYPELIB"), nullptr);
}

}  // namespace
