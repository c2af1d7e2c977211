// The settings store of the real webcam.dll: the values that post-
// initialisation creates and reads in HKCU\Software\Lumatek\DirereVovOdo,
// the error box of a value that cannot be read, and the host's XML profile
// that SetProName loads and saves back.
#include <windows.h>
#include <msxml.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"

namespace {

// The 35 values in the order a load against an empty key creates them.
struct DefaultValue {
  const char* name;
  DWORD type;
  DWORD dword;  // REG_DWORD values
};

const DefaultValue Defaults[] = {
    {"Offset X", REG_BINARY, 0},
    {"Offset Y", REG_BINARY, 0},
    {"Offset X add", REG_DWORD, 0},
    {"Offset Y add", REG_DWORD, 0},
    {"Show warning", REG_DWORD, 1},
    {"F speed", REG_DWORD, 10},
    {"Dlg camera left", REG_DWORD, 0},
    {"Dlg camera top", REG_DWORD, 0},
    {"Dlg camera width", REG_DWORD, 0},
    {"Dlg camera height", REG_DWORD, 0},
    {"Wnd view left", REG_DWORD, 0},
    {"Wnd view top", REG_DWORD, 0},
    {"Wnd view width", REG_DWORD, 0},
    {"Wnd view height", REG_DWORD, 0},
    {"Size view window relative", REG_DWORD, 0},
    {"Show coords", REG_DWORD, 0},
    {"Show pos of axis X", REG_DWORD, 0},
    {"Show pos of axis Y", REG_DWORD, 0},
    {"Show pos of axis Z", REG_DWORD, 0},
    {"Show pos of axis A", REG_DWORD, 0},
    {"Show pos of axis B", REG_DWORD, 0},
    {"Show pos of axis C", REG_DWORD, 0},
    {"Font face name", REG_SZ, 0},
    {"Font height", REG_DWORD, 14},
    {"No system menu bar", REG_DWORD, 0},
    {"Remember window position", REG_DWORD, 0},
    {"Color value red circle", REG_DWORD, 255},
    {"Color value green circle", REG_DWORD, 0},
    {"Color value blue circle", REG_DWORD, 0},
    {"Color value red crosshair", REG_DWORD, 255},
    {"Color value green crosshair", REG_DWORD, 0},
    {"Color value blue crosshair", REG_DWORD, 0},
    {"Crosshair changeable", REG_DWORD, 0},
    {"Crosshair broken", REG_DWORD, 0},
    {"Crosshair gap", REG_DWORD, 5},
};

std::vector<unsigned char> Dword(DWORD v) {
  std::vector<unsigned char> bytes(4);
  memcpy(bytes.data(), &v, 4);
  return bytes;
}

// Watches the settings key for any value written from now on.
class KeyWatch {
 public:
  KeyWatch() {
    event_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, reg::SettingsKey, 0, KEY_NOTIFY, &key_) != ERROR_SUCCESS) key_ = nullptr;
    armed_ = key_ && RegNotifyChangeKeyValue(key_, FALSE, REG_NOTIFY_CHANGE_LAST_SET, event_, TRUE) == ERROR_SUCCESS;
  }
  ~KeyWatch() {
    if (key_) RegCloseKey(key_);
    CloseHandle(event_);
  }
  bool armed() const { return armed_; }
  bool Changed() const { return WaitForSingleObject(event_, 200) == WAIT_OBJECT_0; }

 private:
  HANDLE event_ = nullptr;
  HKEY key_ = nullptr;
  bool armed_ = false;
};

class Store : public PluginTest {
 protected:
  // A second host session in the same process: StopPlug, unload, load,
  // start again. Post-initialisation loads the settings once more.
  void Restart() {
    simhost::StopPlugin();
    simhost::UnloadPlugin();
    ASSERT_TRUE(simhost::LoadPlugin((ProgramDir() + "\\webcam.dll").c_str())) << simhost::LastLoadError();
    simhost::StartPlugin("");
  }
};

// Post-initialisation against an empty key: all 35 values with their types,
// sizes and defaults; no message. (The registry lists values by name, so
// the order of creation is not visible here.)
TEST_F(Store, EmptyKeyGetsAllValuesWithDefaults) {
  Start();
  std::vector<std::string> expectedNames;
  for (const DefaultValue& d : Defaults) expectedNames.push_back(d.name);
  std::vector<std::string> names = reg::ValueNames(reg::SettingsKey);
  std::sort(names.begin(), names.end());
  std::sort(expectedNames.begin(), expectedNames.end());
  EXPECT_EQ(names, expectedNames);

  for (const DefaultValue& d : Defaults) {
    SCOPED_TRACE(d.name);
    reg::Setting value = reg::Read(d.name);
    ASSERT_TRUE(value.present);
    EXPECT_EQ(value.type, d.type);
    if (d.type == REG_DWORD) {
      EXPECT_EQ(value.bytes, Dword(d.dword));
    } else if (d.type == REG_BINARY) {
      EXPECT_EQ(value.bytes, std::vector<unsigned char>(8, 0));
    } else {
      std::vector<unsigned char> face(128, 0);
      memcpy(face.data(), "Arial", 5);
      EXPECT_EQ(value.bytes, face);
    }
  }
  EXPECT_TRUE(reg::ValueNames(reg::MakerKey).empty());
  EXPECT_TRUE(boxes::All().empty());
}

// A second load finds every value and writes nothing; a deleted value is
// created again alone: every other value keeps what was stored by hand.
TEST_F(Store, LoadWritesOnlyMissingValues) {
  Start();
  {
    KeyWatch watch;
    ASSERT_TRUE(watch.armed());
    Restart();
    EXPECT_FALSE(watch.Changed()) << "a load with every value present wrote to the key";
  }

  DWORD stored = 1000;
  for (const DefaultValue& d : Defaults)
    if (d.type == REG_DWORD) reg::WriteDword(d.name, stored++);
  const double offset = -12.375;
  reg::WriteDouble("Offset X", offset);
  reg::WriteText("Font face name", "Tahoma");
  reg::Delete("Crosshair gap");
  ASSERT_EQ(reg::ValueNames(reg::SettingsKey).size(), 34u);
  {
    KeyWatch watch;
    ASSERT_TRUE(watch.armed());
    Restart();
    EXPECT_TRUE(watch.Changed());
  }
  EXPECT_EQ(reg::ValueNames(reg::SettingsKey).size(), 35u);
  EXPECT_EQ(reg::ReadDword("Crosshair gap"), 5u);
  stored = 1000;
  for (const DefaultValue& d : Defaults)
    if (d.type == REG_DWORD) {
      if (strcmp(d.name, "Crosshair gap") != 0) EXPECT_EQ(reg::ReadDword(d.name), stored) << d.name;
      ++stored;
    }
  EXPECT_EQ(reg::ReadDouble("Offset X"), offset);
  EXPECT_EQ(reg::Read("Font face name").bytes, std::vector<unsigned char>({'T', 'a', 'h', 'o', 'm', 'a', 0}));
  EXPECT_TRUE(boxes::All().empty());
}

// A value of another type but no more than its field's bytes is read as it
// is: no message, and the value keeps its type and bytes.
TEST_F(Store, ForeignTypeWithinFieldSizeIsReadAsItIs) {
  const unsigned char two[2] = {0x34, 0x12};
  reg::WriteValue(reg::SettingsKey, "F speed", REG_BINARY, two, 2);
  reg::WriteValue(reg::SettingsKey, "Font height", REG_SZ, "20", 3);
  Start();
  EXPECT_TRUE(boxes::All().empty());
  reg::Setting speed = reg::Read("F speed");
  ASSERT_TRUE(speed.present);
  EXPECT_EQ(speed.type, DWORD(REG_BINARY));
  EXPECT_EQ(speed.bytes, std::vector<unsigned char>(two, two + 2));
  reg::Setting height = reg::Read("Font height");
  ASSERT_TRUE(height.present);
  EXPECT_EQ(height.type, DWORD(REG_SZ));
  EXPECT_EQ(reg::ValueNames(reg::SettingsKey).size(), 35u);
}

// A face name longer than its field cannot be read: the system's own text
// for ERROR_MORE_DATA under the German error caption (no window has chosen a
// language yet), task-modal, error icon, OK only, no owner. No default is
// written over it, and the values after it are still loaded.
TEST_F(Store, OversizedFaceNameShowsTheSystemErrorAndKeepsTheValue) {
  std::string longName(299, 'F');
  reg::WriteValue(reg::SettingsKey, "Font face name", REG_SZ, longName.c_str(), 300);
  Start();

  std::string expected = SystemErrorText(ERROR_MORE_DATA);
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(BoxesShown({{"Direre VovOdo FEHLER", expected, BoxIcon::Error, {IDOK}, BoxModality::Task}}));

  reg::Setting face = reg::Read("Font face name");
  ASSERT_TRUE(face.present);
  EXPECT_EQ(face.type, DWORD(REG_SZ));
  EXPECT_EQ(face.bytes.size(), 300u);
  EXPECT_EQ(reg::ReadText("Font face name"), longName);
  EXPECT_EQ(reg::ValueNames(reg::SettingsKey).size(), 35u);
  EXPECT_EQ(reg::ReadDword("Crosshair gap"), 5u);
}

// The composed picture's two values, stored by the operator's choice, stay
// as they are through a load and a save whatever bad value one of the 35
// others holds: one too large for its field (the load shows the system's
// error), an empty one of no type, one of another type within the field.
// The bad value itself is left as the store always leaves it.
TEST_F(Store, ComposedPictureChoiceSurvivesABadValueOfAnyOther) {
  std::vector<unsigned char> bad(4096);
  for (size_t i = 0; i < bad.size(); ++i) bad[i] = static_cast<unsigned char>(0xF0 | (i & 0x0F));
  const struct Form {
    const char* what;
    DWORD type;
    DWORD size;
    bool box;  // the load cannot read it
  } forms[] = {
      {"too large", REG_SZ, 4096, true},
      {"empty, no type", REG_NONE, 0, false},
      {"another type, one byte", REG_BINARY, 1, false},
  };
  Start();
  // A window has chosen the language (English here) before the first row.
  CameraWindows first = OpenCameraWindow();
  ASSERT_NE(first.camera, nullptr);
  SendCommand(first.camera, IDC_CLOSE);
  for (const DefaultValue& d : Defaults) {
    for (const Form& form : forms) {
      SCOPED_TRACE(d.name);
      SCOPED_TRACE(form.what);
      reg::DeleteMakerKey();
      reg::WriteDword("Steady picture", 1);
      reg::WriteDword("Picture zoom", 2);
      reg::WriteValue(reg::SettingsKey, d.name, form.type, bad.data(), form.size);
      boxes::Clear();
      CameraWindows w = OpenCameraWindow();
      ASSERT_NE(w.camera, nullptr);
      SendCommand(w.camera, IDC_CLOSE);
      simhost::PumpMessages(20);
      ASSERT_FALSE(IsWindow(w.camera));

      const reg::Setting steady = reg::Read("Steady picture");
      EXPECT_EQ(steady.type, DWORD(REG_DWORD));
      EXPECT_EQ(steady.bytes, Dword(1));
      const reg::Setting zoom = reg::Read("Picture zoom");
      EXPECT_EQ(zoom.type, DWORD(REG_DWORD));
      EXPECT_EQ(zoom.bytes, Dword(2));
      // The menu command and the window's opening each load the settings.
      if (form.box) {
        EXPECT_FALSE(boxes::All().empty());
        for (const BoxRecord& box : boxes::All())
          EXPECT_TRUE(BoxIs(box, {"Direre VovOdo ERROR", SystemErrorText(ERROR_MORE_DATA), BoxIcon::Error, {IDOK},
                                  BoxModality::Task}));
      } else {
        EXPECT_TRUE(boxes::All().empty());
      }
    }
  }
}

// Closing the camera window writes the whole set as the record holds it:
// the doubles as their 8 bytes, the face name as its text and one NUL.
TEST_F(Store, ClosingTheCameraWindowSavesTheWholeSet) {
  Start();
  const double offset = 0.1;
  reg::WriteDouble("Offset X", offset);
  reg::WriteDword("F speed", 77);
  HWND camera = OpenCameraWindow().camera;
  ASSERT_NE(camera, nullptr) << "the camera window did not open";

  reg::DeleteMakerKey();
  SendCommand(camera, IDC_CLOSE);
  simhost::PumpMessages(100);
  EXPECT_FALSE(IsWindow(camera));

  std::vector<std::string> names;
  for (const std::string& name : reg::ValueNames(reg::SettingsKey))
    if (name.compare(0, 12, "Color value ") != 0) names.push_back(name);  // the swatches save their own
  EXPECT_EQ(names.size(), 29u);
  EXPECT_EQ(reg::ReadDouble("Offset X"), offset);
  EXPECT_EQ(reg::ReadDword("F speed"), 77u);
  reg::Setting face = reg::Read("Font face name");
  EXPECT_EQ(face.type, DWORD(REG_SZ));
  EXPECT_EQ(face.bytes, std::vector<unsigned char>({'A', 'r', 'i', 'a', 'l', 0}));
  EXPECT_EQ(reg::ReadDword("Crosshair gap"), 5u);
}

// ---------------------------------------------------------------- profile

std::string TempPath(const char* name) {
  char dir[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + name;
}

bool ReadFileBytes(const std::string& path, std::string* bytes) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got) bytes->append(buffer, got);
  CloseHandle(f);
  return true;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(f);
  ASSERT_EQ(written, bytes.size());
}

// The document element's name and its child count, read with the system's
// own XML parser; empty name when the text does not parse.
struct ParsedProfile {
  std::string root;
  long children = -1;
};

ParsedProfile Parse(const std::string& bytes) {
  ParsedProfile result;
  IXMLDOMDocument* document = nullptr;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(&document))))
    return result;
  int n = MultiByteToWideChar(CP_UTF8, 0, bytes.c_str(), int(bytes.size()), nullptr, 0);
  BSTR text = SysAllocStringLen(nullptr, UINT(n));
  MultiByteToWideChar(CP_UTF8, 0, bytes.c_str(), int(bytes.size()), text, n);
  VARIANT_BOOL ok = VARIANT_FALSE;
  IXMLDOMElement* root = nullptr;
  if (document->loadXML(text, &ok) == S_OK && ok && document->get_documentElement(&root) == S_OK && root) {
    BSTR name = nullptr;
    if (SUCCEEDED(root->get_nodeName(&name)) && name) {
      char buffer[256] = {};
      WideCharToMultiByte(CP_UTF8, 0, name, -1, buffer, sizeof buffer - 1, nullptr, nullptr);
      result.root = buffer;
    }
    SysFreeString(name);
    IXMLDOMNodeList* nodes = nullptr;
    if (SUCCEEDED(root->get_childNodes(&nodes)) && nodes) {
      nodes->get_length(&result.children);
      nodes->Release();
    }
    root->Release();
  }
  SysFreeString(text);
  document->Release();
  return result;
}

class Profile : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    path_ = TempPath("webcam_store_profile.xml");
    DeleteFileA(path_.c_str());
  }
  void TearDown() override {
    PluginTest::TearDown();
    DeleteFileA(path_.c_str());
  }
  // SetProName as the host calls it, and the file afterwards.
  std::string HandOver() {
    simhost::Plugin().SetProName(path_.c_str());
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(path_, &bytes)) << path_;
    return bytes;
  }
  std::string path_;
};

// A missing profile and an empty one are both saved holding one empty
// "profile" element.
TEST_F(Profile, MissingOrEmptyFileGetsTheProfileRoot) {
  for (bool existsEmpty : {false, true}) {
    SCOPED_TRACE(existsEmpty ? "empty file" : "missing file");
    DeleteFileA(path_.c_str());
    if (existsEmpty) WriteFileBytes(path_, "");
    simhost::Plugin().SetProName(path_.c_str());
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path_, &bytes));
    ParsedProfile parsed = Parse(bytes);
    EXPECT_EQ(parsed.root, "profile") << bytes;
    EXPECT_EQ(parsed.children, 0) << bytes;
    EXPECT_NE(bytes.find("<profile/>"), std::string::npos) << bytes;
  }
}

// A host profile that parses is saved back with all it holds, layout
// included: declaration, comments, attributes, entities, text, indentation.
// The parser reads CR LF line ends as LF (as every XML parser must); such a
// file comes back with the same content and LF line ends.
TEST_F(Profile, WellFormedProfileIsSavedBackUnchanged) {
  const std::string original =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- Velk3 profile -->\n"
      "<profile version=\"3\">\n"
      "  <Preferences>\n"
      "    <Units>1</Units>\n"
      "    <LastFile>C:\\Velk3\\GCode\\roadrunner.tap</LastFile>\n"
      "    <Note attr=\"a &amp; b\">milling &lt;fast&gt; M\xC3\xBCller</Note>\n"
      "    <!-- spindle -->\n"
      "  </Preferences>\n"
      "  <Motor number=\"0\"><Steps>2000.000000</Steps><Velocity>45</Velocity></Motor>\n"
      "  <Empty/>\n"
      "</profile>\n";
  WriteFileBytes(path_, original);
  EXPECT_EQ(HandOver(), original);

  std::string withCrLf;
  for (char c : original) {
    if (c == '\n') withCrLf += '\r';
    withCrLf += c;
  }
  WriteFileBytes(path_, withCrLf);
  EXPECT_EQ(HandOver(), original);
  EXPECT_TRUE(boxes::All().empty());
}

// Files that exist and hold something but do not parse are left exactly as
// they were: truncated, wrong encoding, another format, and a file the
// host holds open without sharing.
TEST_F(Profile, UnreadableNonEmptyFileIsNeverOverwritten) {
  const std::string cases[] = {
      "<?xml version=\"1.0\"?>\r\n<profile>\r\n  <Preferences>\r\n    <Units>1</Un",
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><profile><Name>M\xFC" "ller</Name></profile>"),
      "[Preferences]\r\nUnits=1\r\n",
      std::string("\xFF\xFE<\0p\0", 6),
  };
  for (const std::string& content : cases) {
    SCOPED_TRACE(content);
    WriteFileBytes(path_, content);
    simhost::Plugin().SetProName(path_.c_str());
    std::string after;
    ASSERT_TRUE(ReadFileBytes(path_, &after));
    EXPECT_EQ(after, content);
  }

  const std::string content = "<profile><Units>1</Units></profile>";
  WriteFileBytes(path_, content);
  HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  simhost::Plugin().SetProName(path_.c_str());
  CloseHandle(held);
  std::string after;
  ASSERT_TRUE(ReadFileBytes(path_, &after));
  EXPECT_EQ(after, content);
  EXPECT_TRUE(boxes::All().empty());
}

// Config loads the profile named at SetProName and saves it back, also
// when it only refuses because the camera window is open.
TEST_F(Profile, ConfigLoadsAndSavesTheProfileNamedAtStart) {
  Start(path_.c_str());
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path_, &bytes));
  EXPECT_EQ(Parse(bytes).root, "profile");

  ASSERT_NE(OpenCameraWindow().camera, nullptr) << "the camera window did not open";
  WriteFileBytes(path_, "");
  boxes::Clear();
  simhost::Plugin().Config();
  ASSERT_EQ(boxes::All().size(), 1u);
  // The camera window chose the language from this thread's input locale.
  bool german = GetKeyboardLayout(0) == HKL(ULONG_PTR(0x04070407));
  EXPECT_EQ(boxes::All()[0].caption, german ? "Direre VovOdo Warnung" : "Direre VovOdo warning");
  ASSERT_TRUE(ReadFileBytes(path_, &bytes));
  ParsedProfile parsed = Parse(bytes);
  EXPECT_EQ(parsed.root, "profile") << bytes;
  EXPECT_EQ(parsed.children, 0) << bytes;
}

}  // namespace
