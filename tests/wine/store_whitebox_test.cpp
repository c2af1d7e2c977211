// The settings store's own operations, linked into this program from the
// plug-in's store library: the value reads and writes with the record's
// fields in view, the saves (which the real library runs only from its
// windows), the language choice under other input locales, and the
// profile's value operations (which no export calls).
#include <windows.h>

#include "host/host_link.h"
#include "store/registry.h"
#include "store/setting_bindings.h"
#include "store/settings.h"
#include "store/xml_profile.h"
#include "ui/language.h"
#include "ui/messages.h"
#include "ui/texts.h"

#include <algorithm>
#include <cmath>
#include <cmath>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"

namespace {

void ZeroPersistedFields() {
  for (const SettingBinding& row : SettingBindings) memset(row.field, 0, row.loadSize);
}

const char* const ErrorCaptionGerman = "Direre VovOdo FEHLER";
const char* const ErrorCaptionEnglish = "Direre VovOdo ERROR";

// The store's error boxes are task-modal: a window of this thread (the
// host's, as in the host) shows that they disable the thread's windows.
class StoreOps : public ::testing::Test {
 protected:
  void SetUp() override {
    reg::DeleteMakerKey();
    boxes::Clear();
    boxes::Install();
    ZeroPersistedFields();
    LanguageIndex = 0;
    ASSERT_NE(simhost::CreateMainWindow(), nullptr);
  }
  void TearDown() override {
    simhost::DestroyMainWindow();
    boxes::Uninstall();
    reg::DeleteMakerKey();
    ZeroPersistedFields();
    LanguageIndex = 0;
  }
};

// Zero before the first load; the defaults after a load against no key.
TEST_F(StoreOps, FirstLoadGivesTheDefaults) {
  EXPECT_EQ(WebCamSettings.CircleRed, 0);
  EXPECT_STREQ(WebCamSettings.FontFaceName, "");
  EXPECT_EQ(LoadSettings(), 1);
  const WebCamSettingsRecord& s = WebCamSettings;
  EXPECT_EQ(s.CircleRed, 255);
  EXPECT_EQ(s.CrosshairRed, 255);
  EXPECT_EQ(s.ShowWarning, 1);
  EXPECT_EQ(s.CrosshairGap, 5);
  EXPECT_EQ(s.FeedSpeed, 10);
  EXPECT_EQ(s.FontHeight, 14);
  EXPECT_STREQ(s.FontFaceName, "Arial");
  // Missing, the composed picture's values take their defaults without
  // being written: steady off, zoom 1.
  EXPECT_EQ(s.SteadyPicture, 0);
  EXPECT_EQ(s.PictureZoom, 1);
  int nonZero = 0;
  for (const SettingBinding& row : SettingBindings) {
    const unsigned char* bytes = static_cast<const unsigned char*>(row.field);
    if (std::any_of(bytes, bytes + row.loadSize, [](unsigned char b) { return b != 0; })) ++nonZero;
  }
  // Not calibrated: no scale, no rotation (NaN), mirroring unknown (-1).
  EXPECT_TRUE(std::isnan(s.PictureUnitsPerPixel));
  EXPECT_TRUE(std::isnan(s.PictureRotation));
  EXPECT_EQ(s.PictureMirrored, -1);
  EXPECT_EQ(s.PictureCalibrationWidth, 0);
  EXPECT_EQ(s.PictureCalibrationHeight, 0);
  EXPECT_EQ(nonZero, 11);  // the eleven fields above; everything else is 0
  EXPECT_EQ(s.CircleSize, 50);  // runtime fields are not touched by a load
  EXPECT_EQ(s.CrosshairAngle, 1800);
  EXPECT_EQ(s.RefreshTicks, 1);
  EXPECT_TRUE(boxes::All().empty());
}

// "Steady picture" and "Picture zoom" are read when stored and never
// created: a load leaves the key with its 35 values; each is written alone
// when it changes, and the whole set never writes them.
TEST_F(StoreOps, ComposedPictureValuesOnlyWhenStored) {
  auto present = [](const char* name) {
    const std::vector<std::string> names = reg::ValueNames(reg::SettingsKey);
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_EQ(LoadSettings(), 1);
  EXPECT_EQ(reg::ValueNames(reg::SettingsKey).size(), 35u);
  EXPECT_FALSE(present("Steady picture"));
  EXPECT_FALSE(present("Picture zoom"));

  reg::WriteDword("Steady picture", 1);
  reg::WriteDword("Picture zoom", 4);
  EXPECT_EQ(LoadSettings(), 1);
  EXPECT_EQ(WebCamSettings.SteadyPicture, 1);
  EXPECT_EQ(WebCamSettings.PictureZoom, 4);

  reg::Delete("Steady picture");
  reg::Delete("Picture zoom");
  EXPECT_EQ(LoadSettings(), 1);
  EXPECT_EQ(WebCamSettings.SteadyPicture, 0);
  EXPECT_EQ(WebCamSettings.PictureZoom, 1);
  EXPECT_FALSE(present("Steady picture"));
  EXPECT_FALSE(present("Picture zoom"));

  WebCamSettings.PictureZoom = 2;
  EXPECT_EQ(SaveOptionalSetting(SettingPictureZoom), 1);
  EXPECT_EQ(reg::ReadDword("Picture zoom"), 2u);
  EXPECT_FALSE(present("Steady picture"));
  WebCamSettings.SteadyPicture = 1;
  EXPECT_EQ(SaveSettings(), 1);
  EXPECT_FALSE(present("Steady picture")) << "the whole set does not write it";
  EXPECT_TRUE(boxes::All().empty());
}

// Stored values of another type, no longer than the field, are taken as
// raw bytes; a colour above 255 is taken as stored.
TEST_F(StoreOps, ForeignTypesAreReadAsRawBytes) {
  const unsigned char two[2] = {0x34, 0x12};
  reg::WriteValue(reg::SettingsKey, "F speed", REG_BINARY, two, 2);
  reg::WriteValue(reg::SettingsKey, "Font height", REG_SZ, "ab", 3);
  reg::WriteDword("Color value red circle", 300);
  const unsigned char threeBytes[3] = {1, 2, 3};
  reg::WriteValue(reg::SettingsKey, "Crosshair gap", REG_BINARY, threeBytes, 3);
  EXPECT_EQ(LoadSettings(), 1);
  EXPECT_EQ(WebCamSettings.FeedSpeed, 0x1234);
  EXPECT_EQ(WebCamSettings.FontHeight, 0x00006261);
  EXPECT_EQ(WebCamSettings.CircleRed, 300);
  EXPECT_EQ(MakeColour(WebCamSettings.CircleRed, 0, 0), 300u & 0xFF);
  EXPECT_EQ(WebCamSettings.CrosshairGap, 0x030201);
  EXPECT_TRUE(boxes::All().empty());
}

// A face name stored with its full 128 bytes and no NUL, or shorter and
// without a NUL, still ends inside the field; so does a field that a failed
// read left as it was. (Wine hands a REG_SZ out only with its NUL, so the
// unterminated texts are stored as REG_BINARY, which is read the same way.)
TEST_F(StoreOps, LoadedFaceNameIsAlwaysTerminated) {
  std::string full(128, 'C');
  reg::WriteValue(reg::SettingsKey, "Font face name", REG_BINARY, full.data(), 128);
  memset(WebCamSettings.FontFaceName, 'x', sizeof WebCamSettings.FontFaceName);
  EXPECT_EQ(LoadSettings(), 1);
  EXPECT_EQ(std::string(WebCamSettings.FontFaceName), std::string(127, 'C'));

  reg::WriteValue(reg::SettingsKey, "Font face name", REG_BINARY, "Tahoma", 6);
  memset(WebCamSettings.FontFaceName, 'x', sizeof WebCamSettings.FontFaceName);
  EXPECT_EQ(LoadSettings(), 1);
  EXPECT_STREQ(WebCamSettings.FontFaceName, "Tahoma");
  EXPECT_TRUE(boxes::All().empty());

  std::string tooLong(200, 'T');
  reg::WriteValue(reg::SettingsKey, "Font face name", REG_BINARY, tooLong.data(), 200);
  memset(WebCamSettings.FontFaceName, 'x', sizeof WebCamSettings.FontFaceName);
  EXPECT_EQ(LoadSettings(), 1);
  EXPECT_EQ(boxes::All().size(), 1u);
  EXPECT_EQ(std::string(WebCamSettings.FontFaceName), std::string(127, 'x'));
}

// A value too large for its field is reported with the system's text; the
// field keeps what it held, no default is written, the remaining values are
// still loaded, and the key is closed once (no handle left behind).
TEST_F(StoreOps, UnreadableValueIsReportedAndTheLoadGoesOn) {
  std::string longName(299, 'L');
  reg::WriteValue(reg::SettingsKey, "Font face name", REG_SZ, longName.c_str(), 300);
  strcpy(WebCamSettings.FontFaceName, "Courier");
  EXPECT_EQ(LoadSettings(), 1);
  EXPECT_TRUE(BoxesShown(
      {{ErrorCaptionGerman, SystemErrorText(ERROR_MORE_DATA), BoxIcon::Error, {IDOK}, BoxModality::Task}}));
  EXPECT_STREQ(WebCamSettings.FontFaceName, "Courier");
  EXPECT_EQ(reg::Read("Font face name").bytes.size(), 300u);
  EXPECT_EQ(WebCamSettings.FontHeight, 14);  // loaded after the face name
  EXPECT_EQ(WebCamSettings.CrosshairGap, 5);  // the last value of the load

  // English once a window has chosen it.
  LanguageIndex = 1;
  boxes::Clear();
  EXPECT_EQ(LoadSettings(), 1);
  EXPECT_TRUE(BoxesShown(
      {{ErrorCaptionEnglish, SystemErrorText(ERROR_MORE_DATA), BoxIcon::Error, {IDOK}, BoxModality::Task}}));
}

// SaveSettings writes the 29 values of the whole set and no colour; the
// doubles go out as their 8 bytes and come back bit for bit; the face name
// is written with its length plus the NUL.
TEST_F(StoreOps, SaveWritesTheWholeSetAndReadsBackExactly) {
  ASSERT_EQ(LoadSettings(), 1);
  reg::DeleteMakerKey();

  int32_t n = 100;
  for (const SettingBinding& row : SettingBindings)
    if (row.type == SettingTypeDword) *static_cast<int32_t*>(row.field) = n++;
  const double offsets[][2] = {{0.1, -123.456e-7}, {DBL_MIN / 4, -DBL_MAX}, {1.0 / 3.0, -0.0}};
  strcpy(WebCamSettings.FontFaceName, "Lucida Console");

  for (const auto& pair : offsets) {
    WebCamSettings.OffsetX = pair[0];
    WebCamSettings.OffsetY = pair[1];
    EXPECT_EQ(SaveSettings(), 1);

    std::vector<std::string> names = reg::ValueNames(reg::SettingsKey);
    std::vector<std::string> expected;
    for (SettingId id : SettingSaveOrder) expected.push_back(SettingBindings[id].name);
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    // The offsets bit for bit (-0.0 among them).
    reg::Setting x = reg::Read("Offset X");
    EXPECT_EQ(x.type, DWORD(REG_BINARY));
    ASSERT_EQ(x.bytes.size(), 8u);
    EXPECT_EQ(memcmp(x.bytes.data(), &pair[0], 8), 0);
    reg::Setting y = reg::Read("Offset Y");
    ASSERT_EQ(y.bytes.size(), 8u);
    EXPECT_EQ(memcmp(y.bytes.data(), &pair[1], 8), 0);
    reg::Setting face = reg::Read("Font face name");
    EXPECT_EQ(face.bytes, std::vector<unsigned char>({'L', 'u', 'c', 'i', 'd', 'a', ' ', 'C', 'o', 'n', 's', 'o', 'l',
                                                      'e', 0}));
    EXPECT_EQ(face.type, DWORD(REG_SZ));
    EXPECT_EQ(reg::ReadDword("F speed"), DWORD(WebCamSettings.FeedSpeed));
    EXPECT_EQ(reg::ReadDword("Size view window relative"), DWORD(WebCamSettings.CrosshairCentered));

    WebCamSettingsRecord saved = WebCamSettings;
    ZeroPersistedFields();
    EXPECT_EQ(LoadSettings(), 1);
    EXPECT_EQ(memcmp(&WebCamSettings.OffsetX, &pair[0], 8), 0);
    EXPECT_EQ(memcmp(&WebCamSettings.OffsetY, &pair[1], 8), 0);
    EXPECT_STREQ(WebCamSettings.FontFaceName, "Lucida Console");
    for (SettingId id : SettingSaveOrder) {
      const SettingBinding& row = SettingBindings[id];
      size_t offset = static_cast<const char*>(row.field) - reinterpret_cast<const char*>(&WebCamSettings);
      EXPECT_EQ(memcmp(row.field, reinterpret_cast<const char*>(&saved) + offset, SettingSaveSize(row)), 0)
          << row.name;
    }
    EXPECT_EQ(WebCamSettings.CircleRed, 255);  // not saved, so created from its default by the load
    reg::DeleteMakerKey();
  }
  EXPECT_TRUE(boxes::All().empty());
}

// Each colour group writes its own three values and nothing else.
TEST_F(StoreOps, ColourGroupsWriteTheirThreeValues) {
  WebCamSettings.CircleRed = 1;
  WebCamSettings.CircleGreen = 2;
  WebCamSettings.CircleBlue = 3;
  WebCamSettings.CrosshairRed = 4;
  WebCamSettings.CrosshairGreen = 5;
  WebCamSettings.CrosshairBlue = 6;
  EXPECT_EQ(SaveCircleColour(), 1);
  std::vector<std::string> names = reg::ValueNames(reg::SettingsKey);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, std::vector<std::string>(
                       {"Color value blue circle", "Color value green circle", "Color value red circle"}));
  EXPECT_EQ(reg::ReadDword("Color value red circle"), 1u);
  EXPECT_EQ(reg::ReadDword("Color value green circle"), 2u);
  EXPECT_EQ(reg::ReadDword("Color value blue circle"), 3u);

  reg::DeleteMakerKey();
  EXPECT_EQ(SaveCrosshairColour(), 1);
  names = reg::ValueNames(reg::SettingsKey);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, std::vector<std::string>({"Color value blue crosshair", "Color value green crosshair",
                                             "Color value red crosshair"}));
  EXPECT_EQ(reg::ReadDword("Color value red crosshair"), 4u);
  EXPECT_EQ(reg::ReadDword("Color value green crosshair"), 5u);
  EXPECT_EQ(reg::ReadDword("Color value blue crosshair"), 6u);
  EXPECT_TRUE(boxes::All().empty());
}

// The lowest free handle slot of the process: a handle left open anywhere
// occupies it, so the slot moves.
HANDLE LowestFreeHandle() {
  HANDLE probe = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CloseHandle(probe);
  return probe;
}

// Every operation opens the key and closes it again, failures included.
TEST_F(StoreOps, NoKeyHandleOutlivesAnOperation) {
  ASSERT_EQ(LoadSettings(), 1);
  std::string longName(299, 'L');
  reg::WriteValue(reg::SettingsKey, "Font face name", REG_SZ, longName.c_str(), 300);
  HANDLE before = LowestFreeHandle();
  // The probe itself shows a leak: a key left open takes the slot.
  HKEY leaked = OpenSettingsKey(HKEY_CURRENT_USER, SettingsKeyPath);
  ASSERT_NE(leaked, nullptr);
  EXPECT_NE(LowestFreeHandle(), before);
  RegCloseKey(leaked);
  ASSERT_EQ(LowestFreeHandle(), before);

  for (int i = 0; i < 20; ++i) {
    LoadSettings();
    SaveCircleColour();
    SaveCrosshairColour();
  }
  strcpy(WebCamSettings.FontFaceName, "Arial");
  for (int i = 0; i < 20; ++i) SaveSettings();
  EXPECT_EQ(LowestFreeHandle(), before);
  EXPECT_EQ(boxes::All().size(), 20u);  // one per load, for the face name
}

// A settings key that cannot be had for another reason than a missing path
// is no key and no message; the maker key has been created on the way.
TEST_F(StoreOps, KeyThatCannotBeOpenedIsNoKeyAndNoMessage) {
  EXPECT_EQ(OpenSettingsKey(HKEY(ULONG_PTR(0x1234)), SettingsKeyPath), nullptr);
  EXPECT_TRUE(boxes::All().empty());
  HKEY maker = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, MakerKeyPath, 0, KEY_READ, &maker), ERROR_SUCCESS);
  if (maker) RegCloseKey(maker);
}

// The system error box: the system's text, the error caption of the
// current language.
TEST_F(StoreOps, SystemErrorShowsTheSystemsText) {
  for (int language : {0, 1}) {
    LanguageIndex = language;
    boxes::Clear();
    ShowSystemError(ERROR_ACCESS_DENIED);
    EXPECT_TRUE(BoxesShown({{language == 0 ? ErrorCaptionGerman : ErrorCaptionEnglish,
                             SystemErrorText(ERROR_ACCESS_DENIED), BoxIcon::Error, {IDOK}, BoxModality::Task}}));
    EXPECT_FALSE(SystemErrorText(ERROR_ACCESS_DENIED).empty());
  }
}

// ---------------------------------------------------------------- language

// Wine takes the input locale of a process from the Unix locale it starts
// under, so this program runs again under other locales (localerun in the
// harness); the second run (LanguageReport below) reports what
// ChooseLanguage chose.
const char* const ReportVariable = "WEBCAM_LANGUAGE_REPORT";

TEST(LanguageReport, WritesTheChosenLanguage) {
  std::string path = localerun::RequestedReport(ReportVariable);
  if (path.empty()) GTEST_SKIP() << "run by Language.GermanOnlyForGermanWithTheGermanLayout";
  LanguageIndex = 7;
  ChooseLanguage();
  char line[256];
  snprintf(line, sizeof line, "%08lx %d %s|", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetKeyboardLayout(0))),
           LanguageIndex, Text(CaptionError));
  ASSERT_TRUE(localerun::WriteReport(path, line));
}

TEST(Language, GermanOnlyForGermanWithTheGermanLayout) {
  // This process: whatever its layout, the choice follows it.
  LanguageIndex = 7;
  ChooseLanguage();
  EXPECT_EQ(LanguageIndex,
            LanguageForKeyboardLayout(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetKeyboardLayout(0)))));

  struct Case {
    const char* locale;
    bool german;
    std::string report;
  } cases[] = {{"de_DE.UTF-8", true, ""},
               {"en_US.UTF-8", false, ""},
               {"de_CH.UTF-8", false, ""},
               {"de_AT.UTF-8", false, ""},
               {"fr_FR.UTF-8", false, ""}};
  for (Case& c : cases) {
    c.report = localerun::Start(c.locale, ReportVariable, "LanguageReport.*");
    ASSERT_FALSE(c.report.empty()) << "cannot start /bin/sh: " << GetLastError();
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.locale);
    std::string content = localerun::AwaitReport(c.report);
    ASSERT_FALSE(content.empty()) << "no report from the run under " << c.locale;
    unsigned long layout = 0;
    int language = -1;
    char caption[128] = {};
    ASSERT_EQ(sscanf(content.c_str(), "%lx %d %127[^|]", &layout, &language, caption), 3) << content;
    if (c.german) {
      EXPECT_EQ(layout, 0x04070407UL);
      EXPECT_EQ(language, 0);
      EXPECT_STREQ(caption, ErrorCaptionGerman);
    } else {
      EXPECT_NE(layout, 0x04070407UL);
      EXPECT_EQ(language, 1);
      EXPECT_STREQ(caption, ErrorCaptionEnglish);
    }
  }
}

// ---------------------------------------------------------------- profile

std::string ReadFileText(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  fclose(f);
  return bytes;
}

void WriteFileText(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

class ProfileOps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "webcam_profile_ops.xml";
    DeleteFileA(path_.c_str());
    SetHostProfileName(path_.c_str());
  }
  void TearDown() override {
    DeleteFileA(path_.c_str());
    SetHostProfileName("");
    CoUninitialize();
  }
  std::string path_;
};

// Integers and strings written and read back through the file: a missing
// section and key are created, numbers are decimal text, ANSI strings are
// stored as proper characters.
TEST_F(ProfileOps, WriteAndReadBack) {
  {
    CXMLProfile profile;
    profile.WriteInt("Camera", "Width", 640);
    profile.WriteInt("Camera", "Offset", -25);
    profile.WriteString("Camera", "Owner", "M\xFCller");
    profile.WriteInt("Camera", "Width", 800);  // the same element again
  }
  std::string saved = ReadFileText(path_);
  EXPECT_NE(saved.find("<profile><Camera><Width>800</Width><Offset>-25</Offset><Owner>M\xC3\xBCller</Owner>"
                       "</Camera></profile>"),
            std::string::npos)
      << saved;

  CXMLProfile profile;
  EXPECT_EQ(profile.ReadInt("Camera", "Width", 1), 800);
  EXPECT_EQ(profile.ReadInt("Camera", "Offset", 1), -25);
  EXPECT_EQ(profile.ReadString("Camera", "Owner", "x"), "M\xFCller");
  EXPECT_EQ(profile.ReadInt("Camera", "Height", 480), 480);  // no such key
  EXPECT_EQ(profile.ReadInt("Lens", "Width", 7), 7);         // no such section
  EXPECT_EQ(profile.ReadString("Lens", "Name", "none"), "none");
  IXMLDOMNode* missing = profile.FindNode("Camera", "Height");
  EXPECT_EQ(missing, nullptr);  // reading does not create
}

// Integer texts convert as a base-10 long would: blanks, sign, digits; no
// digits give 0. An element with empty text counts as absent and is gone
// from the saved file.
TEST_F(ProfileOps, IntegerTextsAndEmptyElements) {
  WriteFileText(path_,
                "<profile>\n"
                "  <S><A>42</A><B>  -17xyz</B><C>abc</C><D></D><E/><F>+8</F></S>\n"
                "</profile>\n");
  {
    CXMLProfile profile;
    EXPECT_EQ(profile.ReadInt("S", "A", 5), 42);
    EXPECT_EQ(profile.ReadInt("S", "B", 5), -17);
    EXPECT_EQ(profile.ReadInt("S", "C", 5), 0);
    EXPECT_EQ(profile.ReadInt("S", "D", 5), 5);
    EXPECT_EQ(profile.ReadString("S", "E", "dflt"), "dflt");
    EXPECT_EQ(profile.ReadInt("S", "F", 5), 8);
    EXPECT_EQ(profile.FindNode("S", "D"), nullptr);
    EXPECT_EQ(profile.FindNode("S", "E"), nullptr);
  }
  EXPECT_EQ(ReadFileText(path_), "<profile>\n  <S><A>42</A><B>  -17xyz</B><C>abc</C><F>+8</F></S>\n</profile>\n");
}

// Sections: an existing one is found (case matters), a missing one is
// appended once; names that are not element names create nothing and
// select nothing.
TEST_F(ProfileOps, SectionsAndNames) {
  WriteFileText(path_, "<profile><Motor><Steps>2000</Steps></Motor></profile>");
  {
    CXMLProfile profile;
    IXMLDOMNode* motor = profile.GetOrCreateSection("Motor");
    ASSERT_NE(motor, nullptr);
    IXMLDOMNode* first = nullptr;
    ASSERT_EQ(motor->get_firstChild(&first), S_OK);
    BSTR name = nullptr;
    first->get_nodeName(&name);
    EXPECT_STREQ(name, L"Steps");
    SysFreeString(name);
    first->Release();
    motor->Release();

    IXMLDOMNode* lower = profile.GetOrCreateSection("motor");
    ASSERT_NE(lower, nullptr);
    lower->Release();
    IXMLDOMNode* again = profile.GetOrCreateSection("motor");
    ASSERT_NE(again, nullptr);
    again->Release();

    EXPECT_EQ(profile.GetOrCreateNode("Motor/Steps", "x"), nullptr);
    EXPECT_EQ(profile.GetOrCreateNode("Motor", "a b"), nullptr);
    EXPECT_EQ(profile.FindNode("*", "Steps"), nullptr);
    profile.WriteInt("bad name", "k", 1);
    EXPECT_EQ(profile.ReadInt("Motor", "Steps", 0), 2000);
  }
  EXPECT_EQ(ReadFileText(path_), "<profile><Motor><Steps>2000</Steps></Motor><motor/></profile>\n");
}

// Without a profile name the object has a document and a root but reads
// and writes no file; no object leaves a handle behind, with or without a
// file.
TEST_F(ProfileOps, EmptyNameHasNoFileAndNothingIsLeft) {
  SetHostProfileName("");
  { CXMLProfile warmUp; }  // loads the XML library once
  HANDLE before = LowestFreeHandle();
  for (int i = 0; i < 10; ++i) {
    CXMLProfile profile;
    profile.WriteInt("S", "K", 3);
    EXPECT_EQ(profile.ReadInt("S", "K", 0), 3);
  }
  EXPECT_EQ(GetFileAttributesA(path_.c_str()), INVALID_FILE_ATTRIBUTES);

  SetHostProfileName(path_.c_str());
  for (int i = 0; i < 10; ++i) {
    CXMLProfile profile;
    profile.WriteInt("S", "K", i);
  }
  EXPECT_NE(GetFileAttributesA(path_.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(LowestFreeHandle(), before);
}

}  // namespace
