// The camera window as the operator first sees it: its dialog template as
// the library carries it, the window made from it in the template's size,
// its English labels, read-outs, ranges and picture, and the German labels
// under the German keyboard layout only.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "dialog_template.h"
#include "harness.h"

namespace {

const char* const Title = "Velk3 Camera Plugin V2.06.00  www.lumatek.de";

class CameraTemplate : public PluginTest {};

const DWORD Child = WS_CHILD | WS_VISIBLE;
const DWORD Trackbar = Child | TBS_VERT | TBS_AUTOTICKS | TBS_NOTICKS | WS_TABSTOP;
const DWORD Entry = Child | ES_CENTER | WS_BORDER | ES_WANTRETURN | ES_AUTOHSCROLL | WS_TABSTOP;
const DWORD Swatch = Child | WS_BORDER | SS_NOTIFY;
const DWORD Check = Child | BS_AUTOCHECKBOX | WS_TABSTOP;
const DWORD Push = Child | BS_PUSHBUTTON | WS_TABSTOP;
const DWORD Group = Child | BS_GROUPBOX;
const DWORD ColourBar = Child | SBS_VERT;
// A text label of the template (the resource compiler's LTEXT) starts a
// group, as labels do for the keyboard.
const DWORD Label = Child | SS_LEFT | WS_GROUP;

// The 38 controls of the camera window's template in template order; null
// texts are labels the window replaces with the language's texts.
const std::vector<TemplateRow> CameraControls = {
    {IDC_CIRCLE_SIZE_BAR, "msctls_trackbar32", Trackbar, 463, 31, 17, 70, nullptr},
    {IDC_ANGLE_BAR, "msctls_trackbar32", Trackbar, 499, 31, 17, 70, nullptr},
    {IDC_REFRESH_BAR, "msctls_trackbar32", Trackbar, 533, 31, 17, 70, nullptr},
    {IDC_CIRCLE_SIZE_LABEL, "Static", Label, 461, 17, 16, 8, nullptr},
    {IDC_ANGLE_LABEL, "Static", Label, 495, 17, 22, 8, nullptr},
    {IDC_REFRESH_LABEL, "Static", Label, 525, 17, 36, 8, nullptr},
    {IDC_CIRCLE_SIZE_EDIT, "RichEdit20A", Entry | ES_NUMBER, 458, 101, 26, 14, L""},
    {IDC_ANGLE_EDIT, "RichEdit20A", Entry, 494, 101, 26, 14, L""},
    {IDC_REFRESH_READOUT, "Static", Child | SS_CENTER | WS_BORDER, 532, 101, 20, 11, L""},
    {-1, "Static", Label, 556, 102, 10, 8, L"ms"},
    {IDC_SHOW_COORDS, "Button", Check, 454, 119, 85, 10, nullptr},
    {IDC_CROSSHAIR_CHANGEABLE, "Button", Check, 454, 135, 85, 10, nullptr},
    {IDC_CROSSHAIR_BROKEN, "Button", Check, 27, 349, 99, 10, nullptr},
    {IDC_CIRCLE_GROUP, "Button", Group, 451, 151, 55, 95, nullptr},
    {IDC_CROSSHAIR_GROUP, "Button", Group, 515, 150, 55, 95, nullptr},
    {-1, "Static", Label, 461, 161, 8, 8, L"R"},
    {-1, "Static", Label, 477, 161, 8, 8, L"G"},
    {-1, "Static", Label, 491, 161, 8, 8, L"B"},
    {-1, "Static", Label, 519, 161, 8, 8, L"R"},
    {-1, "Static", Label, 533, 161, 8, 8, L"G"},
    {-1, "Static", Label, 547, 161, 8, 8, L"B"},
    {IDC_CIRCLE_RED, "ScrollBar", ColourBar, 461, 172, 10, 54, nullptr},
    {IDC_CIRCLE_GREEN, "ScrollBar", ColourBar, 477, 172, 10, 54, nullptr},
    {IDC_CIRCLE_BLUE, "ScrollBar", ColourBar, 491, 172, 10, 54, nullptr},
    {IDC_CROSSHAIR_RED, "ScrollBar", ColourBar, 519, 172, 10, 54, nullptr},
    {IDC_CROSSHAIR_GREEN, "ScrollBar", ColourBar, 533, 172, 10, 54, nullptr},
    {IDC_CROSSHAIR_BLUE, "ScrollBar", ColourBar, 547, 172, 10, 54, nullptr},
    {IDC_CIRCLE_SWATCH, "Static", Swatch, 469, 229, 31, 12, L""},
    {IDC_CROSSHAIR_SWATCH, "Static", Swatch, 523, 229, 31, 12, L""},
    {IDC_CALC_OFFSET, "Button", Push, 453, 252, 69, 14, nullptr},
    {IDC_VIDEO_SOURCE, "Button", Push, 453, 273, 59, 14, L"Einstellugen"},
    {IDC_CLOSE, "Button", Push, 534, 252, 58, 33, nullptr},
    {IDC_PICTURE_GROUP, "Button", Group, 450, 294, 139, 40, nullptr},
    {IDC_PICTURE_WIDTH_LABEL, "Static", Label, 458, 310, 20, 8, nullptr},
    {IDC_PICTURE_HEIGHT_LABEL, "Static", Label, 460, 324, 18, 8, nullptr},
    {IDC_PICTURE_WIDTH, "Static", Label, 493, 310, 33, 8, L"0"},
    {IDC_PICTURE_HEIGHT, "Static", Label, 493, 324, 33, 8, L"0"},
    {IDC_VIDEO_FORMAT, "Button", Push, 535, 310, 50, 14, L"\u00e4ndern"},
};

TEST_F(CameraTemplate, TemplateIsGermanWithItsStyleSizeTitleAndControls) {
  DialogTemplate t;
  ASSERT_TRUE(
      ReadDialogTemplate(simhost::PluginModule(), IDD_CAMERA_WINDOW, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), &t));
  EXPECT_EQ(t.style, DWORD(DS_SETFONT | DS_FIXEDSYS | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
  EXPECT_EQ(t.cx, 608);
  EXPECT_EQ(t.cy, 366);
  EXPECT_EQ(t.title, L"RuzAze Einstellungen");
  EXPECT_EQ(t.points, 8);
  EXPECT_EQ(t.face, L"MS Shell Dlg");
  EXPECT_TRUE(SameSequence(t.items, CameraControls));
  // No "report capture errors" box in the template, and nothing left of x
  // 450 (where the picture goes) but "Crosshair interrupted".
  for (const TemplateItem& item : t.items) {
    EXPECT_NE(item.id, DWORD(IDC_REPORT_CAPTURE_ERRORS));
    if (item.id != IDC_CROSSHAIR_BROKEN) EXPECT_GE(item.x, 450);
  }
}

TEST_F(CameraTemplate, OpensWithTheTemplatesControlsInTheTemplateSize) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  for (const TemplateRow& row : CameraControls) {
    if (row.id == -1) continue;
    SCOPED_TRACE(row.id);
    HWND control = GetDlgItem(w.camera, row.id);
    ASSERT_NE(control, nullptr);
    EXPECT_STRCASEEQ(ClassName(control).c_str(), row.cls);
    RECT expected = {row.x, row.y, row.x + row.cx, row.y + row.cy};
    MapDialogRect(w.camera, &expected);
    RECT got = RectInClient(w.camera, control);
    EXPECT_EQ(got.left, expected.left);
    EXPECT_EQ(got.top, expected.top);
  }
  EXPECT_TRUE(ClientSizeInDialogUnits(w.camera, 608, 366));
}

// The labels the window sets when it opens, in German and in English.
const std::vector<LabelText> Labels = {
    {IDC_CIRCLE_SIZE_LABEL, "circle size label", "Kreis", "Circle"},
    {IDC_ANGLE_LABEL, "angle label", "Winkel", "Angle"},
    {IDC_REFRESH_LABEL, "frame label", "Abtastrate", "Framerate"},
    {IDC_CIRCLE_GROUP, "circle group", "Kreis", "Circle"},
    {IDC_CROSSHAIR_GROUP, "crosshair group", "Fadenkreuz", "Crosshair"},
    {IDC_VIDEO_SOURCE, "video source", "Einstellungen", "Settings"},
    {IDC_CLOSE, "close", "schlie\xDF" "en", "close"},
    {IDC_CALC_OFFSET, "calc offset", "Offset verrechnen", "calc offset"},
    {IDC_SHOW_COORDS, "show coords", "Koordinaten anzeigen", "Show coordinates"},
    {IDC_CROSSHAIR_CHANGEABLE, "crosshair changeable", "Fadenkreuz \xE4" "nderbar", "Crosshair changeable"},
    {IDC_CROSSHAIR_BROKEN, "crosshair broken", "Fadenkreuz unterbrochen", "Crosshair interrupted"},
    {IDC_PICTURE_GROUP, "picture group", "Bild Gr\xF6\xDF" "e", "Picture size"},
    {IDC_PICTURE_WIDTH_LABEL, "width label", "Breite", "Width"},
    {IDC_PICTURE_HEIGHT_LABEL, "height label", "H\xF6" "he", "Height"},
    {IDC_VIDEO_FORMAT, "video format", "\xC4" "ndern", "Change"},
};

TEST_F(CameraTemplate, OpensInEnglishWithTitleReadoutsAndThePicture) {
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  ASSERT_NE(w.capture, nullptr);
  EXPECT_EQ(w.capture, SimCam().LastWindow());
  EXPECT_EQ(WindowText(w.camera), Title);

  // Wine's keyboard layout is not German (Germany).
  EXPECT_EQ(LabelLines(w.camera, Labels), LabelLines(Labels, false));

  EXPECT_EQ(ControlText(w.camera, IDC_PICTURE_WIDTH), "640");
  EXPECT_EQ(ControlText(w.camera, IDC_PICTURE_HEIGHT), "480");
  EXPECT_EQ(ControlText(w.camera, IDC_CIRCLE_SIZE_EDIT), "50");
  EXPECT_EQ(ControlText(w.camera, IDC_ANGLE_EDIT), "180.0");
  EXPECT_EQ(ControlText(w.camera, IDC_REFRESH_READOUT), "100");

  // The capture window: 640 x 480 at the client origin, the style and id.
  RECT r = RectInClient(w.camera, w.capture);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  EXPECT_EQ(DWORD(GetWindowLongA(w.capture, GWL_STYLE)), 0x50040000u);  // child, visible, sizing border
  EXPECT_EQ(GetDlgCtrlID(w.capture), IDC_CAPTURE_WINDOW);
  EXPECT_EQ(WindowText(w.capture), "Camera");

  // Trackbar ranges and positions.
  const struct {
    int id;
    LRESULT low, high, position;
  } trackbars[] = {
      {IDC_CIRCLE_SIZE_BAR, 10, 1000, 50},
      {IDC_ANGLE_BAR, 0, 1800, 1800},
      {IDC_REFRESH_BAR, 1, 10, 1},
  };
  for (const auto& t : trackbars) {
    SCOPED_TRACE(t.id);
    EXPECT_EQ(SendDlgItemMessageA(w.camera, t.id, TBM_GETRANGEMIN, 0, 0), t.low);
    EXPECT_EQ(SendDlgItemMessageA(w.camera, t.id, TBM_GETRANGEMAX, 0, 0), t.high);
    EXPECT_EQ(TrackbarPosition(w.camera, t.id), t.position);
  }
  // Colour bars: 0 to 255, both groups red.
  const struct {
    int id;
    int position;
  } bars[] = {
      {IDC_CIRCLE_RED, 255},    {IDC_CIRCLE_GREEN, 0},    {IDC_CIRCLE_BLUE, 0},
      {IDC_CROSSHAIR_RED, 255}, {IDC_CROSSHAIR_GREEN, 0}, {IDC_CROSSHAIR_BLUE, 0},
  };
  for (const auto& bar : bars) {
    SCOPED_TRACE(bar.id);
    int low = -1, high = -1;
    GetScrollRange(GetDlgItem(w.camera, bar.id), SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 255);
    EXPECT_EQ(ScrollPosition(w.camera, bar.id), bar.position);
  }
  EXPECT_EQ(IsDlgButtonChecked(w.camera, IDC_SHOW_COORDS), 0u);
  EXPECT_EQ(IsDlgButtonChecked(w.camera, IDC_CROSSHAIR_CHANGEABLE), 0u);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(w.camera, IDC_CROSSHAIR_BROKEN)));
  EXPECT_TRUE(boxes::All().empty());
}

// ---------------------------------------------------------------- language

// Wine takes the keyboard layout from the Unix locale a process starts under,
// so this program runs again under another locale (localerun in the
// harness); that run (CameraLanguageReport below) opens the window once
// without a driver and once with one, and reports the box and the labels it
// saw, one "name=text" line each.
const char* const CameraReportVariable = "WEBCAM_CAMERA_LANGUAGE_REPORT";

class CameraLanguageReport : public PluginTest {};

TEST_F(CameraLanguageReport, WritesTheBoxAndLabels) {
  std::string path = localerun::RequestedReport(CameraReportVariable);
  if (path.empty()) GTEST_SKIP() << "run by CameraLanguage.GermanLabelsOnlyWithTheGermanLayout";
  std::string report;
  SimCam().SetDrivers(0);
  OpenCameraWindow();
  ASSERT_EQ(boxes::All().size(), 1u);
  report += "caption=" + boxes::All()[0].caption + "\n";
  report += "box=" + boxes::All()[0].text + "\n";
  SimCam().SetDrivers(1);
  CameraWindows w = OpenCameraWindow();
  ASSERT_NE(w.camera, nullptr);
  report += LabelLines(w.camera, Labels);
  report += "title=" + WindowText(w.camera) + "\n";
  ASSERT_TRUE(localerun::WriteReport(path, report));
}

// The report the second run writes when it sees these texts.
std::string ExpectedReport(const char* caption, const char* box, bool german) {
  return std::string("caption=") + caption + "\nbox=" + box + "\n" + LabelLines(Labels, german) + "title=" + Title +
         "\n";
}

std::string RunCameraLanguageReport(const char* locale) {
  return localerun::AwaitReport(localerun::Start(locale, CameraReportVariable, "CameraLanguageReport.*"));
}

TEST(CameraLanguage, GermanLabelsOnlyWithTheGermanLayout) {
  EXPECT_EQ(RunCameraLanguageReport("de_DE.UTF-8"),
            ExpectedReport("Direre VovOdo FEHLER", "Kein Kamera-Treiber gefunden", true));
  EXPECT_EQ(RunCameraLanguageReport("de_CH.UTF-8"),
            ExpectedReport("Direre VovOdo ERROR", "No camera driver found", false));
}

}  // namespace
