// The settings dialog behind the host's configure command, run for real:
// Config opens it modally on this thread, and the test works it from inside
// its own message loop (SettingsDialogDriver in the harness): it types into the
// fields, clicks, presses keys, answers the font chooser and reads the
// controls; the harness answers and records the message boxes.
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "harness.h"
#include "imports.h"
#include "settings_dialog/settings_ids.h"
#include "settings_driver.h"

namespace {

// ---------------------------------------------------------------- operator's actions

// Replaces a field's text as typing over it does: select all, then type.
void Type(HWND dialog, int id, const std::string& text) {
  HWND field = GetDlgItem(dialog, id);
  SendMessageA(field, EM_SETSEL, 0, -1);
  SendMessageA(field, EM_REPLACESEL, TRUE, LPARAM(text.c_str()));
}

void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// A key pressed while `id` has the focus; the dialog's loop handles it after
// the step.
void PostKey(HWND dialog, int id, WPARAM key) {
  SetFocus(GetDlgItem(dialog, id));
  PostMessageA(GetFocus(), WM_KEYDOWN, key, 1);
  PostMessageA(GetFocus(), WM_KEYUP, key, 0xC0000001);
}

// ---------------------------------------------------------------- registry

// Stored settings unlike the defaults, so that the dialog shows what was
// read; axis C is shown but disabled by the host in the tests below.
void WriteStoredSettings() {
  reg::WriteDouble("Offset X", 12.5);
  reg::WriteDouble("Offset Y", -0.25);
  reg::WriteDword("Offset X add", 1);
  reg::WriteDword("Offset Y add", 0);
  reg::WriteDword("Show warning", 0);
  reg::WriteDword("F speed", 250);
  reg::WriteDword("No system menu bar", 1);
  reg::WriteDword("Size view window relative", 1);
  reg::WriteDword("Crosshair gap", 7);
  reg::WriteDword("Remember window position", 1);
  reg::WriteDword("Show pos of axis X", 1);
  reg::WriteDword("Show pos of axis Y", 0);
  reg::WriteDword("Show pos of axis Z", 1);
  reg::WriteDword("Show pos of axis A", 0);
  reg::WriteDword("Show pos of axis B", 0);
  reg::WriteDword("Show pos of axis C", 1);
  reg::WriteText("Font face name", "Courier New");
  reg::WriteDword("Font height", 21);
}

class SettingsDialogTest : public PluginTest {
 protected:
  // The host reports axes X to B, not C.
  void StartWithAxesXToB() {
    Start();
    for (int axis = 0; axis < 6; ++axis) simhost::SetAxisEnabled(axis, axis < 5);
  }
};

// ---------------------------------------------------------------- template

const DWORD Child = WS_CHILD | WS_VISIBLE;
const DWORD Group = Child | BS_GROUPBOX;
const DWORD OffsetField = Child | ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
const DWORD FirstRadio = Child | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
const DWORD Radio = Child | BS_AUTORADIOBUTTON;
const DWORD AutoCheck = Child | BS_AUTOCHECKBOX | WS_TABSTOP;
const DWORD Label = Child | SS_LEFT;

// The controls of the settings dialog's template in template order.
const std::vector<TemplateRow> SettingsControls = {
    {-1, "Button", Group, 20, 18, 51, 74, L"Offset  X"},
    {IDC_OFFSET_X, "RichEdit20A", OffsetField, 25, 36, 40, 14, L""},
    {IDC_OFFSET_X_ADD, "Button", FirstRadio, 30, 59, 29, 10, L"Add"},
    {IDC_OFFSET_X_SUB, "Button", Radio, 30, 74, 28, 10, L"Sub"},
    {-1, "Button", Group, 84, 18, 51, 74, L"Offset  Y"},
    {IDC_OFFSET_Y, "RichEdit20A", OffsetField, 88, 36, 40, 14, L""},
    {IDC_OFFSET_Y_ADD, "Button", FirstRadio, 94, 59, 29, 10, L"Add"},
    {IDC_OFFSET_Y_SUB, "Button", Radio, 94, 74, 28, 10, L"Sub"},
    {IDC_SETTINGS_CANCEL, "Button", Child | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 254, 164, 50, 14, L"Abbrechen"},
    {IDC_SETTINGS_OK, "Button", Child | BS_DEFPUSHBUTTON | WS_TABSTOP, 254, 143, 50, 14, L"OK"},
    {IDC_SHOW_WARNING, "Button", AutoCheck, 131, 113, 113, 10, L"Warnung anzeigen"},
    {IDC_CROSSHAIR_CENTERED, "Button", AutoCheck, 131, 131, 113, 10, L"Crosshair centered"},
    {IDC_SHOW_POS_GROUP, "Button", Group, 144, 18, 61, 93, L"Pos anzeigen"},
    {IDC_CHANGE_FONT, "Button", Child | BS_PUSHBUTTON | WS_TABSTOP, 235, 79, 50, 14, L"\u00e4ndern"},
    {IDC_SHOW_POS_X, "Button", AutoCheck, 153, 34, 20, 10, L"X"},
    {IDC_SHOW_POS_Y, "Button", AutoCheck, 153, 46, 20, 10, L"Y"},
    {IDC_SHOW_POS_Z, "Button", AutoCheck, 153, 58, 20, 10, L"Z"},
    {IDC_SHOW_POS_A, "Button", AutoCheck, 153, 70, 21, 10, L"A"},
    {IDC_SHOW_POS_B, "Button", AutoCheck, 153, 82, 20, 10, L"B"},
    {IDC_SHOW_POS_C, "Button", AutoCheck, 153, 94, 21, 10, L"C"},
    {IDC_FONT_GROUP, "Button", Group, 225, 17, 72, 91, L"Font"},
    {IDC_FONT_FACE, "Static", Label, 237, 36, 48, 8, L"Name"},
    {IDC_FONT_HEIGHT, "Static", Label, 237, 50, 48, 8, L"Gr\u00f6\u00dfe"},
    {IDC_NO_SYSTEM_MENU_BAR, "Button", Child | BS_CHECKBOX | WS_TABSTOP, 131, 149, 113, 10, L"Kein System Men\u00fc"},
    {IDC_SPEED, "RichEdit20A", Child | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 31, 121, 40, 14, L""},
    {IDC_SPEED_LABEL, "Static", Label, 31, 110, 89, 8, L"Geschwindigkeit"},
    {IDC_REMEMBER_WINDOW_POS, "Button", AutoCheck, 131, 167, 113, 10, L"Fenstergr\u00f6\u00dfe merken"},
    {IDC_GAP, "Edit", Child | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 34, 156, 40, 14, L""},
    {IDC_GAP_LABEL, "Static", Label, 33, 144, 58, 8, L"Fadenkreuz L\u00fccke"},
};

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param) {
  reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
  return TRUE;
}

TEST_F(SettingsDialogTest, TemplateIsGermanWithItsStyleSizeFontAndControls) {
  std::vector<WORD> languages;
  EnumResourceLanguagesA(simhost::PluginModule(), MAKEINTRESOURCEA(5) /* RT_DIALOG */,
                         MAKEINTRESOURCEA(IDD_SETTINGS_DIALOG), CollectLanguage, LONG_PTR(&languages));
  EXPECT_EQ(languages, std::vector<WORD>{1031});

  DialogTemplate t;
  ASSERT_TRUE(ReadDialogTemplate(simhost::PluginModule(), IDD_SETTINGS_DIALOG, 1031, &t));
  EXPECT_EQ(t.style, DWORD(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SYSMODAL |
                           DS_SETFONT | DS_FIXEDSYS));
  EXPECT_EQ(t.exStyle, 0u);
  EXPECT_EQ(t.x, 0);
  EXPECT_EQ(t.y, 0);
  EXPECT_EQ(t.cx, 322);
  EXPECT_EQ(t.cy, 198);
  EXPECT_EQ(t.menu, L"");
  EXPECT_EQ(t.cls, L"");
  EXPECT_EQ(t.title, L"Webcam Settings");
  EXPECT_EQ(t.points, 8);
  EXPECT_EQ(t.face, L"MS Shell Dlg");
  EXPECT_TRUE(SameSequence(t.items, SettingsControls));
}

// ---------------------------------------------------------------- opening

// What one control shows: text, mark, enabled.
struct ShownControl {
  int id;
  const char* text;  // null: not compared
  int checked;       // -1: not compared
  bool enabled;
};

template <size_t count>
void ExpectShown(HWND dialog, const ShownControl (&rows)[count]) {
  for (const ShownControl& row : rows) {
    SCOPED_TRACE(row.id);
    if (row.text) EXPECT_EQ(ControlText(dialog, row.id), row.text);
    if (row.checked >= 0) EXPECT_EQ(Checked(dialog, row.id), row.checked == 1);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, row.id)) != FALSE, row.enabled);
  }
}

TEST_F(SettingsDialogTest, OpensOwnedByTheHostWithTheStoredSettingsAndEnglishLabels) {
  WriteStoredSettings();
  StartWithAxesXToB();
  const ShownControl shown[] = {
      // labels (Wine's keyboard layout is not German (Germany))
      {IDC_SETTINGS_OK, "OK", -1, true},
      {IDC_SETTINGS_CANCEL, "Cancel", -1, true},
      {IDC_SHOW_WARNING, "Show warning", 0, true},
      {IDC_CROSSHAIR_CENTERED, "Crosshair centered", 1, true},
      {IDC_SHOW_POS_GROUP, "Show pos", -1, true},
      {IDC_FONT_GROUP, "Font", -1, true},
      {IDC_CHANGE_FONT, "change", -1, true},
      {IDC_NO_SYSTEM_MENU_BAR, "No system menu bar", 1, true},
      {IDC_SPEED_LABEL, "Speed (F)", -1, true},
      {IDC_REMEMBER_WINDOW_POS, "Remember window positions", 1, true},
      {IDC_GAP_LABEL, "Crosshair gap", -1, true},
      // the font statics show the settings, not their labels
      {IDC_FONT_FACE, "Courier New", -1, true},
      {IDC_FONT_HEIGHT, "21", -1, true},
      // fields as stored
      {IDC_OFFSET_X, "12.500000", -1, true},
      {IDC_OFFSET_Y, "-0.250000", -1, true},
      {IDC_GAP, "7", -1, true},
      {IDC_SPEED, "250", -1, true},
      // directions
      {IDC_OFFSET_X_ADD, "Add", 1, true},
      {IDC_OFFSET_X_SUB, "Sub", 0, true},
      {IDC_OFFSET_Y_ADD, "Add", 0, true},
      {IDC_OFFSET_Y_SUB, "Sub", 1, true},
      // axes: C is shown in the settings but the host has no axis C
      {IDC_SHOW_POS_X, "X", 1, true},
      {IDC_SHOW_POS_Y, "Y", 0, true},
      {IDC_SHOW_POS_Z, "Z", 1, true},
      {IDC_SHOW_POS_A, "A", 0, true},
      {IDC_SHOW_POS_B, "B", 0, true},
      {IDC_SHOW_POS_C, "C", 0, false},
  };
  SettingsDialogDriver driver;
  driver.Then([&](HWND dialog) {
    EXPECT_EQ(WindowText(dialog), "Webcam Settings");
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), simhost::MainWindow());
    EXPECT_FALSE(IsWindowEnabled(simhost::MainWindow())) << "not modal";
    ExpectShown(dialog, shown);
    Click(dialog, IDC_SETTINGS_CANCEL);
  });
  driver.RunConfig();
  EXPECT_TRUE(driver.sawDialog);
  EXPECT_TRUE(boxes::All().empty());
}

TEST_F(SettingsDialogTest, OpensWithTheDefaultsOnAFreshRegistry) {
  Start();  // no axis enabled by the host
  const ShownControl shown[] = {
      {IDC_OFFSET_X, "0.000000", -1, true},
      {IDC_OFFSET_Y, "0.000000", -1, true},
      {IDC_GAP, "5", -1, true},
      {IDC_SPEED, "10", -1, true},
      {IDC_OFFSET_X_ADD, nullptr, 0, true},
      {IDC_OFFSET_X_SUB, nullptr, 1, true},
      {IDC_OFFSET_Y_ADD, nullptr, 0, true},
      {IDC_OFFSET_Y_SUB, nullptr, 1, true},
      {IDC_SHOW_WARNING, nullptr, 1, true},
      {IDC_CROSSHAIR_CENTERED, nullptr, 0, true},
      {IDC_NO_SYSTEM_MENU_BAR, nullptr, 0, true},
      {IDC_REMEMBER_WINDOW_POS, nullptr, 0, true},
      {IDC_FONT_FACE, "Arial", -1, true},
      {IDC_FONT_HEIGHT, "14", -1, true},
      {IDC_SHOW_POS_X, nullptr, 0, false},
      {IDC_SHOW_POS_C, nullptr, 0, false},
  };
  SettingsDialogDriver driver;
  driver.Then([&](HWND dialog) {
    ExpectShown(dialog, shown);
    Click(dialog, IDC_SETTINGS_CANCEL);
  });
  driver.RunConfig();
  EXPECT_TRUE(driver.sawDialog);
}

// ---------------------------------------------------------------- OK

TEST_F(SettingsDialogTest, OkSavesWhatTheDialogShowsAndLeavesADisabledAxisAlone) {
  WriteStoredSettings();
  StartWithAxesXToB();
  SettingsDialogDriver driver;
  driver.Then([](HWND dialog) {
    Type(dialog, IDC_OFFSET_X, "1,5");
    Type(dialog, IDC_OFFSET_Y, "-2.25");
    Type(dialog, IDC_GAP, "");
    Type(dialog, IDC_SPEED, "1000");
    Click(dialog, IDC_OFFSET_X_SUB);
    Click(dialog, IDC_OFFSET_Y_ADD);
    Click(dialog, IDC_SHOW_WARNING);         // on
    Click(dialog, IDC_CROSSHAIR_CENTERED);   // off
    Click(dialog, IDC_REMEMBER_WINDOW_POS);  // off
    Click(dialog, IDC_NO_SYSTEM_MENU_BAR);   // off: the dialog clears the mark itself
    EXPECT_FALSE(Checked(dialog, IDC_NO_SYSTEM_MENU_BAR));
    Click(dialog, IDC_SHOW_POS_X);  // off
    Click(dialog, IDC_SHOW_POS_Y);  // on
    Click(dialog, IDC_SHOW_POS_C);  // disabled: no effect
    // Enter presses the default button.
    PostKey(dialog, IDC_SHOW_WARNING, VK_RETURN);
  });
  driver.RunConfig();
  EXPECT_TRUE(boxes::All().empty());

  EXPECT_EQ(reg::ReadDouble("Offset X"), 1.5);
  EXPECT_EQ(reg::ReadDouble("Offset Y"), -2.25);
  const struct {
    const char* name;
    DWORD value;
  } dwords[] = {
      {"Offset X add", 0},
      {"Offset Y add", 1},
      {"Show warning", 1},
      {"Size view window relative", 0},
      {"Remember window position", 0},
      {"No system menu bar", 0},
      {"F speed", 1000},
      {"Crosshair gap", 0},
      {"Show pos of axis X", 0},
      {"Show pos of axis Y", 1},
      {"Show pos of axis Z", 1},
      {"Show pos of axis A", 0},
      {"Show pos of axis B", 0},
      {"Show pos of axis C", 1},  // untouched
      {"Font height", 21},
  };
  for (const auto& d : dwords) EXPECT_EQ(reg::ReadDword(d.name), d.value) << d.name;
  EXPECT_EQ(reg::ReadText("Font face name"), "Courier New");

  // The camera window opens with its caption bar again.
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_NE(GetWindowLongA(w.camera, GWL_STYLE) & WS_DLGFRAME, 0);
}

TEST_F(SettingsDialogTest, NoSystemMenuBarClickedOnTakesEffectAtTheCameraWindowsNextOpening) {
  Start();
  SettingsDialogDriver driver;
  driver.Then([](HWND dialog) {
    Click(dialog, IDC_NO_SYSTEM_MENU_BAR);
    EXPECT_TRUE(Checked(dialog, IDC_NO_SYSTEM_MENU_BAR));
    Click(dialog, IDC_SETTINGS_OK);
  });
  driver.RunConfig();
  EXPECT_EQ(reg::ReadDword("No system menu bar"), 1u);
  EXPECT_EQ(reg::ReadDword("F speed"), 10u);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  EXPECT_EQ(GetWindowLongA(w.camera, GWL_STYLE) & WS_DLGFRAME, 0);
}

// Each refused row leaves the dialog open with the fields as typed and
// nothing saved.
TEST_F(SettingsDialogTest, RefusalsKeepTheDialogOpenWithTheInputAsTyped) {
  WriteStoredSettings();
  StartWithAxesXToB();
  auto before = reg::AllSettings();
  const struct {
    const char* x;
    const char* y;
    const char* gap;
    const char* speed;
    const char* message;
  } rows[] = {
      {"1,5.3", "0", "3", "100", "More then 1 delimiter"},
      {"0", "1.2.3", "3", "100", "More then 1 delimiter"},
      {"1,5", "2,5", "3", "9", "Invalid speed value"},
      {"1,5", "2,5", "", "1001", "Invalid speed value"},
      {"1,5", "2,5", "3", "abc", "Invalid speed value"},
      {"1,5", "2,5", "3", "", "Invalid speed value"},
  };
  SettingsDialogDriver driver;
  for (const auto& row : rows) {
    driver.Then([&row](HWND dialog) {
      boxes::Clear();
      Type(dialog, IDC_OFFSET_X, row.x);
      Type(dialog, IDC_OFFSET_Y, row.y);
      Type(dialog, IDC_GAP, row.gap);
      Type(dialog, IDC_SPEED, row.speed);
      Click(dialog, IDC_SETTINGS_OK);
    });
    driver.Then([&row](HWND dialog) {
      SCOPED_TRACE(std::string(row.x) + " " + row.y + " " + row.gap + " " + row.speed);
      EXPECT_TRUE(IsWindowVisible(dialog));
      EXPECT_TRUE(BoxesShown({{"Direre VovOdo ERROR", row.message, BoxIcon::None, {IDOK}, BoxModality::Application}}));
      EXPECT_EQ(ControlText(dialog, IDC_OFFSET_X), row.x);
      EXPECT_EQ(ControlText(dialog, IDC_OFFSET_Y), row.y);
      EXPECT_EQ(ControlText(dialog, IDC_GAP), row.gap);
      EXPECT_EQ(ControlText(dialog, IDC_SPEED), row.speed);
    });
  }
  driver.Then([](HWND dialog) { Click(dialog, IDC_SETTINGS_CANCEL); });
  driver.RunConfig();
  EXPECT_FALSE(driver.forcedEnd);
  EXPECT_TRUE(before == reg::AllSettings()) << "a refused OK or Cancel saved something";
}

// A long text is read as its first 127 characters: here the part beyond
// them would make a second delimiter.
TEST_F(SettingsDialogTest, AFieldIsReadAsItsFirst127Characters) {
  Start();
  const std::string longX = std::string(126, '0') + "7" + ".5.5" + std::string(69, '9');
  SettingsDialogDriver driver;
  driver.Then([&](HWND dialog) {
    SendDlgItemMessageA(dialog, IDC_OFFSET_X, EM_EXLIMITTEXT, 0, 1000);
    Type(dialog, IDC_OFFSET_X, longX);
    ASSERT_EQ(ControlText(dialog, IDC_OFFSET_X), longX);
    Click(dialog, IDC_SETTINGS_OK);
  });
  driver.RunConfig();
  EXPECT_TRUE(boxes::All().empty());
  EXPECT_EQ(reg::ReadDouble("Offset X"), 7.0);
}

// ---------------------------------------------------------------- Escape, close, Cancel

TEST_F(SettingsDialogTest, EscapeAndTheCloseButtonDoNothingAndCancelSavesNothing) {
  WriteStoredSettings();
  StartWithAxesXToB();
  auto before = reg::AllSettings();
  SettingsDialogDriver driver;
  driver.Then([](HWND dialog) {
    Type(dialog, IDC_OFFSET_X, "3.75");
    Type(dialog, IDC_SPEED, "500");
    Click(dialog, IDC_SHOW_POS_Y);           // stored in memory at once
    Click(dialog, IDC_REMEMBER_WINDOW_POS);  // likewise
    Click(dialog, IDC_NO_SYSTEM_MENU_BAR);
    PostKey(dialog, IDC_SHOW_WARNING, VK_ESCAPE);
  });
  driver.Then([](HWND dialog) {
    EXPECT_TRUE(IsWindowVisible(dialog)) << "Escape ended the dialog";
    // The caption's close button.
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  driver.Then([](HWND dialog) {
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the close button ended the dialog";
    EXPECT_EQ(ControlText(dialog, IDC_OFFSET_X), "3.75");
    EXPECT_EQ(ControlText(dialog, IDC_SPEED), "500");
    Click(dialog, IDC_SETTINGS_CANCEL);
  });
  driver.RunConfig();
  EXPECT_FALSE(driver.forcedEnd);
  EXPECT_TRUE(boxes::All().empty());
  EXPECT_TRUE(before == reg::AllSettings()) << "Cancel saved something";

  // The next opening reads the stored settings again.
  SettingsDialogDriver again;
  again.Then([](HWND dialog) {
    EXPECT_EQ(ControlText(dialog, IDC_OFFSET_X), "12.500000");
    EXPECT_FALSE(Checked(dialog, IDC_SHOW_POS_Y));
    EXPECT_TRUE(Checked(dialog, IDC_REMEMBER_WINDOW_POS));
    EXPECT_TRUE(Checked(dialog, IDC_NO_SYSTEM_MENU_BAR));
    Click(dialog, IDC_SETTINGS_CANCEL);
  });
  again.RunConfig();
}

// ---------------------------------------------------------------- font

struct LiveFont {
  HGDIOBJ handle;
  LOGFONTA font;
};

// The fonts this process holds, found by walking the handle values (see
// the design note's Wine findings).
std::vector<LiveFont> LiveFonts() {
  std::vector<LiveFont> fonts;
  for (UINT_PTR value = 1; value <= 0xFFFF; ++value) {
    HGDIOBJ object = reinterpret_cast<HGDIOBJ>(value);
    if (GetObjectType(object) != OBJ_FONT) continue;
    LiveFont f = {object, {}};
    if (GetObjectA(object, sizeof f.font, &f.font) == sizeof f.font) fonts.push_back(f);
  }
  return fonts;
}

// The read-out's font as post-initialisation makes it from the defaults:
// Arial, 14 high, 5 wide, weight 300.
int CountStartupReadoutFonts() {
  int n = 0;
  for (const LiveFont& f : LiveFonts())
    n += strcmp(f.font.lfFaceName, "Arial") == 0 && f.font.lfHeight == 14 && f.font.lfWidth == 5 &&
         f.font.lfWeight == 300;
  return n;
}

std::vector<LiveFont> FontsOfFace(const char* face) {
  std::vector<LiveFont> found;
  for (const LiveFont& f : LiveFonts())
    if (strcmp(f.font.lfFaceName, face) == 0) found.push_back(f);
  return found;
}

// tmHeight of a font like `font`, measured here.
int MeasuredHeight(const LOGFONTA& font) {
  HFONT made = CreateFontIndirectA(&font);
  HDC dc = GetDC(simhost::MainWindow());
  HGDIOBJ old = SelectObject(dc, made);
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(simhost::MainWindow(), dc);
  DeleteObject(made);
  return metrics.tmHeight;
}

TEST_F(SettingsDialogTest, FontChoiceReplacesTheReadoutFontAndShowsFaceAndHeight) {
  Start();
  ASSERT_EQ(CountStartupReadoutFonts(), 1);
  std::vector<LiveFont> before = LiveFonts();
  std::string shownFace, shownHeight;
  SettingsDialogDriver driver;
  driver.AnswerFontChooser({"", "12", IDOK});
  driver.Then([&](HWND dialog) {
    Click(dialog, IDC_CHANGE_FONT);  // returns once the chooser was answered
    shownFace = ControlText(dialog, IDC_FONT_FACE);
    shownHeight = ControlText(dialog, IDC_FONT_HEIGHT);
    Click(dialog, IDC_SETTINGS_OK);
  });
  driver.RunConfig();
  EXPECT_NE(driver.chooserOwner, nullptr);
  EXPECT_EQ(driver.chooserOwner, driver.dialog) << "the chooser is owned by the settings dialog";
  const char* chosenFace = driver.chosenFace.c_str();
  ASSERT_STRNE(chosenFace, "");
  ASSERT_STRNE(chosenFace, "Arial");
  EXPECT_EQ(shownFace, chosenFace);
  for (const LiveFont& f : before)
    ASSERT_STRNE(f.font.lfFaceName, chosenFace) << "a font of that face was there before";

  // The start-up font is gone, one font of the chosen face took its place:
  // 12 points as the chooser gives them, a negative character height.
  EXPECT_EQ(CountStartupReadoutFonts(), 0);
  std::vector<LiveFont> chosen = FontsOfFace(chosenFace);
  ASSERT_EQ(chosen.size(), 1u);
  HDC screen = GetDC(nullptr);
  int points12 = -MulDiv(12, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(chosen[0].font.lfHeight, points12);
  int height = MeasuredHeight(chosen[0].font);
  EXPECT_GT(height, 0);
  EXPECT_EQ(shownHeight, std::to_string(height));
  EXPECT_EQ(reg::ReadText("Font face name"), chosenFace);
  EXPECT_EQ(reg::ReadDword("Font height"), DWORD(height));
}

TEST_F(SettingsDialogTest, CancelledFontChooserChangesNothing) {
  Start();
  std::vector<LiveFont> before = LiveFonts();
  SettingsDialogDriver driver;
  driver.AnswerFontChooser({"", "", IDCANCEL});
  driver.Then([&](HWND dialog) {
    Click(dialog, IDC_CHANGE_FONT);
    EXPECT_EQ(ControlText(dialog, IDC_FONT_FACE), "Arial");
    EXPECT_EQ(ControlText(dialog, IDC_FONT_HEIGHT), "14");
    Click(dialog, IDC_SETTINGS_OK);
  });
  driver.RunConfig();
  EXPECT_NE(driver.chooserOwner, nullptr);
  EXPECT_EQ(CountStartupReadoutFonts(), 1);
  std::vector<LiveFont> after = LiveFonts();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].handle, before[i].handle);
  EXPECT_EQ(reg::ReadText("Font face name"), "Arial");
  EXPECT_EQ(reg::ReadDword("Font height"), 14u);
}

// What the dialog hands the system's font chooser, seen through the
// library's import of ChooseFontA; the stand-in answers as a cancelled
// chooser does.
struct FontChooserCall {
  int calls = 0;
  CHOOSEFONTA record = {};
  bool logFontGiven = false;
  LOGFONTA logFont = {};
};
FontChooserCall fontChooserCall;

BOOL WINAPI CancelledChooseFont(CHOOSEFONTA* choose) {
  ++fontChooserCall.calls;
  fontChooserCall.record = *choose;
  fontChooserCall.logFontGiven = choose->lpLogFont != nullptr;
  if (choose->lpLogFont) fontChooserCall.logFont = *choose->lpLogFont;
  return FALSE;
}

// The fields of a LOGFONTA that are not zero, by name.
std::string NonZeroFields(const LOGFONTA& f) {
  std::string text;
  auto field = [&](const char* name, long value) {
    if (value) text += std::string(" ") + name + "=" + std::to_string(value);
  };
  field("lfHeight", f.lfHeight);
  field("lfWidth", f.lfWidth);
  field("lfEscapement", f.lfEscapement);
  field("lfOrientation", f.lfOrientation);
  field("lfWeight", f.lfWeight);
  field("lfItalic", f.lfItalic);
  field("lfUnderline", f.lfUnderline);
  field("lfStrikeOut", f.lfStrikeOut);
  field("lfCharSet", f.lfCharSet);
  field("lfOutPrecision", f.lfOutPrecision);
  field("lfClipPrecision", f.lfClipPrecision);
  field("lfQuality", f.lfQuality);
  field("lfPitchAndFamily", f.lfPitchAndFamily);
  for (size_t i = 0; i < sizeof f.lfFaceName; ++i)
    if (f.lfFaceName[i]) {
      text += " lfFaceName[" + std::to_string(i) + "]=" + std::to_string(int(f.lfFaceName[i]));
      break;
    }
  return text;
}

// The chooser starts from no font: screen fonts only, no initial choice,
// owned by the dialog, a cleared record of the size Windows XP knows.
TEST_F(SettingsDialogTest, FontChooserIsAskedForScreenFontsWithoutAFontToStartFrom) {
  Start();
  ImportPatch choose(simhost::PluginModule(), "comdlg32.dll", "ChooseFontA",
                     reinterpret_cast<const void*>(CancelledChooseFont));
  ASSERT_TRUE(choose.applied());
  fontChooserCall = FontChooserCall();
  SettingsDialogDriver driver;
  driver.Then([&](HWND dialog) {
    Click(dialog, IDC_CHANGE_FONT);
    EXPECT_EQ(ControlText(dialog, IDC_FONT_FACE), "Arial") << "a cancelled choice changes nothing";
    Click(dialog, IDC_SETTINGS_OK);
  });
  driver.RunConfig();

  ASSERT_EQ(fontChooserCall.calls, 1);
  const CHOOSEFONTA& r = fontChooserCall.record;
  EXPECT_EQ(r.lStructSize, 60u);
  EXPECT_EQ(r.hwndOwner, driver.dialog);
  EXPECT_EQ(r.hDC, nullptr);
  EXPECT_EQ(r.Flags, DWORD(CF_SCREENFONTS)) << "flags 0x" << std::hex << r.Flags;
  EXPECT_EQ(r.iPointSize, 0);
  EXPECT_EQ(r.rgbColors, 0u);
  EXPECT_EQ(r.lCustData, 0);
  EXPECT_EQ(r.lpfnHook, nullptr);
  EXPECT_EQ(r.lpTemplateName, nullptr);
  EXPECT_EQ(r.hInstance, HINSTANCE(simhost::PluginModule())) << "the dialog's module instance";
  EXPECT_EQ(r.lpszStyle, nullptr);
  EXPECT_EQ(r.nFontType, 0);
  EXPECT_EQ(r.nSizeMin, 0);
  EXPECT_EQ(r.nSizeMax, 0);
  ASSERT_TRUE(fontChooserCall.logFontGiven) << "no LOGFONTA to receive the choice";
  EXPECT_EQ(NonZeroFields(fontChooserCall.logFont), "") << "the LOGFONTA handed over is not cleared";
  EXPECT_EQ(reg::ReadText("Font face name"), "Arial");
}

// ---------------------------------------------------------------- camera window open

TEST_F(SettingsDialogTest, ConfigWhileTheCameraWindowIsOpenOnlyWarns) {
  ASSERT_NE(OpenCameraWindow().camera, nullptr);
  boxes::Clear();
  SettingsDialogDriver driver;
  driver.RunConfig();
  EXPECT_FALSE(driver.sawDialog);
  EXPECT_TRUE(BoxesShown({{"Direre VovOdo warning", "Camera window must be closed", BoxIcon::Warning, {IDOK},
                           BoxModality::Application}}));
}

// ---------------------------------------------------------------- the C library's locale

// The host may set a C library locale with a decimal comma; the fields still
// show and read a point.
TEST_F(SettingsDialogTest, NumbersUseAPointUnderAGermanCLibraryLocale) {
  WriteStoredSettings();
  Start();
  ASSERT_NE(setlocale(LC_NUMERIC, "German_Germany.1252"), nullptr);
  char probe[32];
  snprintf(probe, sizeof probe, "%f", 1.5);
  EXPECT_STREQ(probe, "1,500000") << "the locale has no decimal comma: the test proves nothing";
  SettingsDialogDriver driver;
  driver.Then([](HWND dialog) {
    EXPECT_EQ(ControlText(dialog, IDC_OFFSET_X), "12.500000");
    EXPECT_EQ(ControlText(dialog, IDC_OFFSET_Y), "-0.250000");
    Type(dialog, IDC_OFFSET_X, "1,5");
    Type(dialog, IDC_OFFSET_Y, "0.125");
    Click(dialog, IDC_SETTINGS_OK);
  });
  driver.RunConfig();
  setlocale(LC_NUMERIC, "C");
  EXPECT_TRUE(boxes::All().empty());
  EXPECT_EQ(reg::ReadDouble("Offset X"), 1.5);
  EXPECT_EQ(reg::ReadDouble("Offset Y"), 0.125);
}

// ---------------------------------------------------------------- language

// Wine takes the keyboard layout from the Unix locale a process starts under,
// so this program runs again under another locale (localerun in the
// harness); that run (SettingsLanguageReport below) opens the dialog, reports
// its labels, one "name=text" line each, and the box of a refused OK.
const char* const SettingsReportVariable = "WEBCAM_SETTINGS_LANGUAGE_REPORT";

// The labels the dialog sets when it opens, in German and in English (the
// font statics show the font's face and height, in both).
const std::vector<LabelText> Labels = {
    {IDC_SETTINGS_OK, "ok", "OK", "OK"},
    {IDC_SETTINGS_CANCEL, "cancel", "abbrechen", "Cancel"},
    {IDC_SHOW_WARNING, "show warning", "Warnung anzeigen", "Show warning"},
    {IDC_CROSSHAIR_CENTERED, "crosshair centered", "Fadenkreuz zentriert", "Crosshair centered"},
    {IDC_SHOW_POS_GROUP, "show pos group", "Pos anzeigen", "Show pos"},
    {IDC_FONT_GROUP, "font group", "Schrift", "Font"},
    {IDC_CHANGE_FONT, "change font", "\xE4" "ndern", "change"},
    {IDC_NO_SYSTEM_MENU_BAR, "no system menu bar", "Kein System Menu Leiste", "No system menu bar"},
    {IDC_SPEED_LABEL, "speed label", "Geschwindigkeit (F)", "Speed (F)"},
    {IDC_REMEMBER_WINDOW_POS, "remember window pos", "Wnd Positionen merken", "Remember window positions"},
    {IDC_GAP_LABEL, "gap label", "Fadenkreuz L\xFC" "cke", "Crosshair gap"},
    {IDC_FONT_FACE, "font face", "Arial", "Arial"},
    {IDC_FONT_HEIGHT, "font height", "14", "14"},
};

class SettingsLanguageReport : public SettingsDialogTest {};

TEST_F(SettingsLanguageReport, WritesTheLabelsAndABox) {
  std::string path = localerun::RequestedReport(SettingsReportVariable);
  if (path.empty()) GTEST_SKIP() << "run by SettingsLanguage.GermanLabelsOnlyWithTheGermanLayout";
  Start();
  std::string report;
  SettingsDialogDriver driver;
  driver.Then([&](HWND dialog) {
    report = LabelLines(dialog, Labels);
    Type(dialog, IDC_OFFSET_X, "1.2.3");
    Click(dialog, IDC_SETTINGS_OK);
  });
  driver.Then([&](HWND dialog) {
    if (boxes::All().size() == 1) report += "box=" + boxes::All()[0].caption + ": " + boxes::All()[0].text + "\n";
    Click(dialog, IDC_SETTINGS_CANCEL);
  });
  driver.RunConfig();
  ASSERT_TRUE(localerun::WriteReport(path, report));
}

// The report the second run writes when it sees these texts.
std::string ExpectedReport(bool german, const char* box) {
  return LabelLines(Labels, german) + "box=" + box + "\n";
}

std::string RunSettingsLanguageReport(const char* locale) {
  return localerun::AwaitReport(localerun::Start(locale, SettingsReportVariable, "SettingsLanguageReport.*"));
}

TEST(SettingsLanguage, GermanLabelsOnlyWithTheGermanLayout) {
  EXPECT_EQ(RunSettingsLanguageReport("de_DE.UTF-8"),
            ExpectedReport(true, "Direre VovOdo FEHLER: Mehr als 1 Trennzeichen"));
  EXPECT_EQ(RunSettingsLanguageReport("de_CH.UTF-8"),
            ExpectedReport(false, "Direre VovOdo ERROR: More then 1 delimiter"));
}

}  // namespace
