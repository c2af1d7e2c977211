// "Move here" through real input: a right click on the picture of the
// stand-in camera's workpiece, the item, the question answered; the two
// lines the host receives put the clicked point under the crosshair (by the
// picture's calibration, and end to end: the workpiece the click showed is
// under the crosshair once the simulated machine has moved), the feed rate
// comes back, at 2x zoom and in the steady picture too; the item's greying.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"
#include "popup_menu.h"

namespace {

const double OperatorFeed = 1234.5;
const double StartX = 12.5, StartY = 12.5;  // holes and grain in every corner
const double MmPerPixel = 0.1;              // the stand-in camera's default view

double __cdecl MachineDro(int dro) { return simhost::Dro(dro); }

// A frame pixel's grey level in the last grabbed frame.
int Grey(int x, int y) {
  const COLORREF c = SimCam().FramePixel(x, y);
  return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
}

// A square of the last frame around (x, y), large enough to hold grain
// or a hole's rim wherever it lies on the workpiece (in a plain square
// every place would match alike).
constexpr int PatchHalf = 15;
std::vector<int> PatchAt(int x, int y) {
  std::vector<int> patch;
  for (int dy = -PatchHalf; dy <= PatchHalf; ++dy)
    for (int dx = -PatchHalf; dx <= PatchHalf; ++dx) patch.push_back(Grey(x + dx, y + dy));
  return patch;
}

int Spread(const std::vector<int>& patch) {
  int low = 255, high = 0;
  for (int g : patch) low = std::min(low, g), high = std::max(high, g);
  return high - low;
}

// Where in the last frame, within `reach` pixels of (x, y), the patch fits
// best (least squared difference).
POINT BestMatch(const std::vector<int>& patch, int x, int y, int reach) {
  POINT best = {x, y};
  double bestCost = 1e300;
  for (int cy = y - reach; cy <= y + reach; ++cy)
    for (int cx = x - reach; cx <= x + reach; ++cx) {
      const std::vector<int> here = PatchAt(cx, cy);
      double cost = 0;
      for (size_t i = 0; i < here.size(); ++i) cost += double(here[i] - patch[i]) * (here[i] - patch[i]);
      if (cost < bestCost) bestCost = cost, best = {cx, cy};
    }
  return best;
}

// The number after `axis` in a line "F10 G0 X12.3456".
double NumberAfter(const std::string& line, char axis) {
  const size_t at = line.rfind(axis);
  return at == std::string::npos ? NAN : atof(line.c_str() + at + 1);
}

class MoveHere : public PluginTest {
 protected:
  void StoreCalibration(double s, double r, DWORD mirrored, DWORD width, DWORD height) {
    reg::WriteDouble("Picture units per pixel", s);
    reg::WriteDouble("Picture rotation", r);
    reg::WriteDword("Picture mirrored", mirrored);
    reg::WriteDword("Picture calibration width", width);
    reg::WriteDword("Picture calibration height", height);
  }
  // The camera window over the workpiece, the machine standing at the start.
  void Open(bool calibrated = true) {
    if (calibrated) StoreCalibration(MmPerPixel, 0.0, 0, 640, 480);
    reg::WriteDword("F speed", 10);
    SimCam().SetPicture(SimCamWorkpiece, 0);
    SimCam().SetPositionCallback(MachineDro);
    simhost::ResetRecords();
    simhost::SetDro(800, StartX);
    simhost::SetDro(801, StartY);
    simhost::SetDro(818, OperatorFeed);
    w_ = OpenCameraWindow();
    ASSERT_NE(w_.camera, nullptr);
    SetForegroundWindow(w_.camera);
    simhost::PumpMessages(50);
    boxes::Clear();
  }
  void TearDown() override {
    SimCam().SetPositionCallback(nullptr);
    PluginTest::TearDown();
  }
  // The window that shows the picture now.
  HWND Shown() {
    HWND picture = GetDlgItem(w_.camera, IDC_PICTURE_WINDOW);
    return picture && IsWindowVisible(picture) ? picture : w_.capture;
  }
  // A fresh frame grabbed at the machine's position now: a tick signals
  // the refresh pass, whose grab asks the machine's position.
  void Grab() {
    const LONG before = SimCam().GrabCount();
    ASSERT_TRUE(WaitUntil([&] {
      simhost::Tick();
      return SimCam().GrabCount() > before + 1;
    })) << "no refresh pass";
  }
  // A right click at a client point of the shown picture and its menu,
  // `pick` clicked.
  PopupMenuSeen RightClickAt(POINT client, UINT pick) {
    POINT screen = client;
    ClientToScreen(Shown(), &screen);
    return simhost::UsePopupMenu([screen] { simhost::ClickAt(screen, true); }, pick);
  }
  // A fresh frame shows the patch `before` under the crosshair's centre
  // (320, 240), within one frame pixel.
  void ExpectUnderTheCrosshair(const std::vector<int>& before) {
    Grab();
    const POINT found = BestMatch(before, 320, 240, 6);
    EXPECT_LE(std::fabs(found.x + 0.5 - 320.0), 1.0) << "found at x " << found.x;
    EXPECT_LE(std::fabs(found.y + 0.5 - 240.0), 1.0) << "found at y " << found.y;
  }
  const PopupMenuItem* Item(const PopupMenuSeen& seen, UINT id) {
    for (const PopupMenuItem& item : seen.items)
      if (item.id == id) return &item;
    return nullptr;
  }
  CameraWindows w_;
};

// Where a click at the shown picture's client pixel lands in the frame for
// a 640x480 frame at `zoom` (the picture window as large as the frame:
// magnified around the crosshair, which stays at 320, 240).
double FrameX(int client, int zoom) { return 320.0 + (client + 0.5 - 320.0) / zoom; }
double FrameY(int client, int zoom) { return 240.0 + (client + 0.5 - 240.0) / zoom; }

class MoveHereCorners : public MoveHere {
 protected:
  // Clicks near each corner, the item, Yes: the target by the model within
  // one frame pixel, the machine there, the clicked workpiece under the
  // crosshair, the feed rate back. The machine goes back to the start
  // before each click.
  void MoveToEachCorner(int zoom) {
    const POINT corners[] = {{60, 50}, {580, 50}, {60, 430}, {580, 430}};
    for (const POINT& c : corners) {
      SCOPED_TRACE(testing::Message() << "client " << c.x << "," << c.y << " at zoom " << zoom);
      simhost::SetDro(800, StartX);
      simhost::SetDro(801, StartY);
      simhost::SetDro(818, OperatorFeed);
      Grab();
      boxes::Clear();
      const double fx = FrameX(c.x, zoom), fy = FrameY(c.y, zoom);
      const std::vector<int> before = PatchAt(int(fx), int(fy));
      ASSERT_GT(Spread(before), 8) << "no texture to find again around the clicked point";
      const size_t sent = simhost::GCodeLines().size();
      boxes::QueueAnswer(IDYES);
      ASSERT_TRUE(RightClickAt(c, IDM_MOVE_HERE).opened);
      const std::vector<std::string> all = simhost::GCodeLines();
      ASSERT_EQ(all.size(), sent + 2);
      const std::string xLine = all[sent], yLine = all[sent + 1];
      EXPECT_EQ(xLine.rfind("F10 G0 X", 0), 0u) << xLine;
      EXPECT_EQ(yLine.rfind("F10 G0 Y", 0), 0u) << yLine;
      // By the model: du right, dv up from the crosshair's centre, 0.1 mm
      // a pixel, 0 degrees, not mirrored.
      EXPECT_NEAR(NumberAfter(xLine, 'X'), StartX + MmPerPixel * (fx - 320.0), MmPerPixel);
      EXPECT_NEAR(NumberAfter(yLine, 'Y'), StartY + MmPerPixel * (240.0 - fy), MmPerPixel);
      // The question showed the target the lines carry.
      ASSERT_EQ(boxes::All().size(), 1u);
      EXPECT_NE(boxes::All()[0].text.find("X " + xLine.substr(8)), std::string::npos) << boxes::All()[0].text;
      EXPECT_NE(boxes::All()[0].text.find("Y " + yLine.substr(8)), std::string::npos) << boxes::All()[0].text;
      // The machine moves and stands; the feed rate comes back.
      EXPECT_EQ(simhost::Dro(818), 10.0) << "the F word during the move";
      simhost::Tick(10);
      EXPECT_EQ(simhost::Dro(818), OperatorFeed);
      EXPECT_DOUBLE_EQ(simhost::Dro(800), NumberAfter(xLine, 'X'));
      EXPECT_DOUBLE_EQ(simhost::Dro(801), NumberAfter(yLine, 'Y'));
      // End to end: the workpiece that was clicked lies under the crosshair.
      ExpectUnderTheCrosshair(before);
    }
  }
};

TEST_F(MoveHereCorners, ClickedPointComesUnderTheCrosshair) {
  Open();
  MoveToEachCorner(1);
}

TEST_F(MoveHereCorners, AtTwiceTheZoom) {
  Open();
  SendCommand(w_.camera, IDM_ZOOM_2X);
  ASSERT_TRUE(WaitUntil([&] { return Shown() != w_.capture; }));
  MoveToEachCorner(2);
}

TEST_F(MoveHereCorners, InTheSteadyPicture) {
  Open();
  SendCommand(w_.camera, IDM_STEADY_PICTURE);
  ASSERT_TRUE(WaitUntil([&] { return Shown() != w_.capture; }));
  MoveToEachCorner(1);
}

// A point off the crosshair's centre, a calibration turned and at another
// scale: the target by the model, the workpiece under the crosshair.
TEST_F(MoveHere, TurnedViewAtItsOwnCalibration) {
  StoreCalibration(0.05, 30.0, 0, 640, 480);
  SimCam().SetWorkpieceView(0.05, 30.0, 0, 0, 0);
  Open(false);
  Grab();
  const POINT c = {500, 120};
  const std::vector<int> before = PatchAt(c.x, c.y);
  boxes::QueueAnswer(IDYES);
  ASSERT_TRUE(RightClickAt(c, IDM_MOVE_HERE).opened);
  const std::vector<std::string> lines = simhost::GCodeLines();
  ASSERT_EQ(lines.size(), 2u);
  const double du = c.x + 0.5 - 320.0, dv = 240.0 - (c.y + 0.5);
  const double r = 30.0 * 3.14159265358979323846 / 180.0;
  EXPECT_NEAR(NumberAfter(lines[0], 'X'), StartX + 0.05 * (du * std::cos(r) - dv * std::sin(r)), 0.05);
  EXPECT_NEAR(NumberAfter(lines[1], 'Y'), StartY + 0.05 * (du * std::sin(r) + dv * std::cos(r)), 0.05);
  simhost::Tick(10);
  EXPECT_EQ(simhost::Dro(818), OperatorFeed);
  ExpectUnderTheCrosshair(before);
}

TEST_F(MoveHere, NoMovesNothing) {
  Open();
  boxes::QueueAnswer(IDNO);
  ASSERT_TRUE(RightClickAt({100, 100}, IDM_MOVE_HERE).opened);
  EXPECT_EQ(boxes::All().size(), 1u);
  simhost::Tick(6);
  EXPECT_TRUE(simhost::GCodeLines().empty());
  EXPECT_TRUE(simhost::SetDroCalls().empty());
  EXPECT_EQ(simhost::Dro(800), StartX);
  EXPECT_EQ(simhost::Dro(801), StartY);
}

// The item is offered only with a calibration for the frames of now, a
// point chosen with the mouse and the machine standing.
TEST_F(MoveHere, GreyedWhereItCannotMove) {
  const struct {
    const char* what;
    bool calibrated;
    DWORD width;          // the calibration's format
    bool moving;          // the host's queue words differ
    bool keyboard;        // the menu key opens the menu
    bool greyed;
  } rows[] = {
      {"calibrated, standing, mouse", true, 640, false, false, false},
      {"no calibration", false, 640, false, false, true},
      {"another format", true, 800, false, false, true},
      {"machine moving", true, 640, true, false, true},
      {"menu key", true, 640, false, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    reg::Delete("Picture units per pixel");
    if (r.calibrated) StoreCalibration(MmPerPixel, 0.0, 0, r.width, 480);
    Open(false);
    simhost::SetQueueWords(r.moving ? 3 : 4, 4);
    PopupMenuSeen seen = r.keyboard ? simhost::UsePopupMenu([] { simhost::PressKeys({VK_APPS}); })
                                    : RightClickAt({200, 150}, 0);
    ASSERT_TRUE(seen.opened);
    const PopupMenuItem* item = Item(seen, IDM_MOVE_HERE);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text, "Move here");
    EXPECT_EQ(item->grayed, r.greyed);
    EXPECT_TRUE(simhost::GCodeLines().empty());
    simhost::SetQueueWords(4, 4);
    SendMessageA(w_.camera, WM_CLOSE, 0, 0);
    simhost::PumpMessages();
  }
}

}  // namespace
