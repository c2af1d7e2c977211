// "Calibrate picture..." through the camera window's command: the stand-in
// camera renders the workpiece through a known view from the simulated
// machine's position, the host moves the machine as the lines arrive, and
// the stored calibration, the lines, the machine's return and the feed
// rate's restore are checked; then the runs that give up, each with its box
// and nothing stored.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"
#include "host_popup_menu.h"

namespace {

const double StartX = 10.0, StartY = 5.0;
const double OperatorFeed = 1234.5;
const DWORD FeedSpeed = 1500;
const char* const ErrorCaption = "Direre VovOdo ERROR";
const char* const ConfirmText =
    "Calibrate the picture?\nThe machine moves at rapid speed by at most 10.0 mm, first in X, then in Y, and then "
    "returns to where it stands now.\nPress Escape to stop.";

double __cdecl MachinePosition(int dro) { return simhost::Dro(dro); }

std::string NotCalibrated(const char* why) { return std::string("The picture was not calibrated.\n") + why; }

class PictureCalibration : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    simhost::SetMachineTravel(3);
  }
  void TearDown() override {
    PluginTest::TearDown();
    simhost::SetMachineTravel(0);
    SimCam().SetPositionCallback(nullptr);
  }

  // The workpiece under the machine, seen through the view; the machine at
  // its start with the operator's feed rate; the window open.
  void OpenWindow(double mmPerPixel, double rotationDeg, int mirrored, int noise = 2, int blur = 1) {
    reg::WriteDword("F speed", FeedSpeed);
    SimCam().SetPicture(SimCamWorkpiece, 0);
    SimCam().SetWorkpieceView(mmPerPixel, rotationDeg, mirrored, noise, blur);
    SimCam().SetPositionCallback(MachinePosition);
    simhost::ResetRecords();
    simhost::SetDro(800, startX_);
    simhost::SetDro(801, startY_);
    simhost::SetDro(818, OperatorFeed);
    window_ = OpenCameraWindow().camera;
    ASSERT_NE(window_, nullptr);
    simhost::Tick();
    boxes::Clear();
  }

  // The command confirmed; ticks until a box after the question came, or
  // `ticks` ran out. `each` runs after every tick.
  void Calibrate(int ticks, void (*each)(int tick) = nullptr) {
    boxes::QueueAnswer(IDYES);  // the question
    boxes::QueueAnswer(IDYES);  // store the result
    SendCommand(window_, IDM_CALIBRATE_PICTURE);
    for (int i = 0; i < ticks && boxes::All().size() < 2; ++i) {
      simhost::Tick();
      if (each) each(i);
    }
  }

  // Every line well formed ("F1500 G0 X10.2000"), within the announced
  // distance of the start and within a quarter of the field.
  void ExpectLinesWithin(double field) {
    const std::vector<std::string>& lines = simhost::GCodeLines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
      SCOPED_TRACE(line);
      char axis = 0;
      int feed = 0, consumed = 0;
      double value = 0;
      ASSERT_EQ(sscanf(line.c_str(), "F%d G0 %c%lf%n", &feed, &axis, &value, &consumed), 3);
      EXPECT_EQ(size_t(consumed), line.size());
      EXPECT_EQ(feed, int(FeedSpeed));
      const char* point = strchr(line.c_str(), '.');
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(strlen(point + 1), 4u) << "four decimals";
      const double start = axis == 'X' ? startX_ : startY_;
      ASSERT_TRUE(axis == 'X' || axis == 'Y');
      EXPECT_GE(value, start - 1e-9);
      EXPECT_LE(value - start, 10.0 + 1e-9);
      // A quarter of the field as the first small step measured it: within
      // that step's own error of the rendered field's quarter.
      EXPECT_LE(value - start, field / 4 * 1.01);
    }
  }

  // The machine back at its start, the operator's feed rate back.
  void ExpectBackAtStart() {
    const std::vector<std::string>& lines = simhost::GCodeLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NEAR(simhost::Dro(800), startX_, 1e-9);
    EXPECT_NEAR(simhost::Dro(801), startY_, 1e-9);
    EXPECT_EQ(simhost::Dro(818), OperatorFeed);
    const auto& writes = simhost::SetDroCalls();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back().first, 818);
    EXPECT_EQ(writes.back().second, OperatorFeed);
  }

  void ExpectNothingStored() {
    EXPECT_FALSE(reg::Read("Picture units per pixel").present);
    EXPECT_FALSE(reg::Read("Picture rotation").present);
    EXPECT_FALSE(reg::Read("Picture mirrored").present);
  }

  void ExpectRefused(const char* why) {
    ASSERT_EQ(boxes::All().size(), 2u);
    EXPECT_TRUE(BoxIs(boxes::All()[0], {ErrorCaption, ConfirmText, BoxIcon::Warning, {IDYES, IDNO},
                                        BoxModality::System}));
    EXPECT_TRUE(BoxIs(boxes::All()[1], {ErrorCaption, NotCalibrated(why), BoxIcon::Error, {IDOK},
                                        BoxModality::Application}));
  }

  void EndToEnd(double mmPerPixel, double rotationDeg, int mirrored) {
    OpenWindow(mmPerPixel, rotationDeg, mirrored);
    Calibrate(200);
    ASSERT_EQ(boxes::All().size(), 2u);
    EXPECT_TRUE(BoxIs(boxes::All()[0], {ErrorCaption, ConfirmText, BoxIcon::Warning, {IDYES, IDNO},
                                        BoxModality::System}));
    const BoxRecord& result = boxes::All()[1];
    EXPECT_EQ(result.caption, "Direre VovOdo warning");
    EXPECT_EQ(result.text.find("Scale along X: "), 0u) << result.text;
    EXPECT_NE(result.text.find(mirrored ? "Mirrored: yes\n" : "Mirrored: no\n"), std::string::npos) << result.text;
    EXPECT_NE(result.text.find("Store this calibration?"), std::string::npos) << result.text;

    const double scale = reg::ReadDouble("Picture units per pixel");
    EXPECT_NEAR(scale, mmPerPixel, mmPerPixel * 0.002);
    EXPECT_NEAR(reg::ReadDouble("Picture rotation"), rotationDeg, 0.1);
    EXPECT_EQ(reg::ReadDword("Picture mirrored"), DWORD(mirrored));
    EXPECT_EQ(reg::ReadDword("Picture calibration width"), 640u);
    EXPECT_EQ(reg::ReadDword("Picture calibration height"), 480u);
    ExpectBackAtStart();
    ExpectLinesWithin(mmPerPixel * 480);
    // Out in X, back, out in Y, back: the first small step 0.2 mm in X, the
    // last line returns Y to its start.
    const std::vector<std::string>& lines = simhost::GCodeLines();
    char first[64], last[64];
    snprintf(first, sizeof first, "F1500 G0 X%.4f", startX_ + 0.2);
    snprintf(last, sizeof last, "F1500 G0 Y%.4f", startY_);
    EXPECT_EQ(lines.front(), first);
    EXPECT_EQ(lines.back(), last);
  }

  HWND window_ = nullptr;
  double startX_ = StartX, startY_ = StartY;
};

TEST_F(PictureCalibration, StoresTheRenderedView) { EndToEnd(0.05, 12.0, 0); }

TEST_F(PictureCalibration, StoresAMirroredView) { EndToEnd(0.05, 12.0, 1); }

// Other scales and turns, other places on the plate, the machine taking
// longer for each line (as a real one does).
TEST_F(PictureCalibration, StoresViewsAcrossScalesAndPlaces) {
  const struct {
    double mmPerPixel, rotationDeg;
    int mirrored;
    double x, y;
    int travel, noise, blur;
  } rows[] = {
      {0.1, 3.0, 0, 37.5, 12.5, 12, 2, 0},  // between four holes, slow axes
      {0.1, -25.0, 1, 60.0, 40.0, 3, 2, 1},
      // Magnified: over the fiducial's cross (the plate's fine stripes alone
      // repeat every 0.2 mm, a hole's rim looks alike along itself, and a
      // picture that fits itself elsewhere is refused as ambiguous; at 0.01
      // mm a pixel the stripes fill the picture and the run refuses).
      {0.02, 30.0, 0, 0.5, 0.3, 3, 3, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.mmPerPixel << " mm a pixel, " << row.rotationDeg << " degrees, mirrored "
                                    << row.mirrored << " at X " << row.x << " Y " << row.y);
    for (const char* name : {"Picture units per pixel", "Picture rotation", "Picture mirrored"}) reg::Delete(name);
    startX_ = row.x;
    startY_ = row.y;
    simhost::SetMachineTravel(row.travel);
    OpenWindow(row.mmPerPixel, row.rotationDeg, row.mirrored, row.noise, row.blur);
    Calibrate(400);
    ASSERT_EQ(boxes::All().size(), 2u);
    EXPECT_EQ(boxes::All()[1].text.find("Scale along X: "), 0u) << boxes::All()[1].text;
    EXPECT_NEAR(reg::ReadDouble("Picture units per pixel"), row.mmPerPixel, row.mmPerPixel * 0.002);
    EXPECT_NEAR(reg::ReadDouble("Picture rotation"), row.rotationDeg, 0.1);
    EXPECT_EQ(reg::ReadDword("Picture mirrored"), DWORD(row.mirrored));
    ExpectBackAtStart();
    ExpectLinesWithin(row.mmPerPixel * 480);
    SendMessageA(window_, WM_CLOSE, 0, 0);
  }
}

// The operator says No to the result: the machine is back, nothing stored.
TEST_F(PictureCalibration, ResultNotStoredWhenDeclined) {
  OpenWindow(0.05, -30.0, 0);
  boxes::QueueAnswer(IDYES);
  boxes::QueueAnswer(IDNO);
  SendCommand(window_, IDM_CALIBRATE_PICTURE);
  for (int i = 0; i < 200 && boxes::All().size() < 2; ++i) simhost::Tick();
  ASSERT_EQ(boxes::All().size(), 2u);
  EXPECT_EQ(boxes::All()[1].answer, IDNO);
  ExpectNothingStored();
  ExpectBackAtStart();
}

TEST_F(PictureCalibration, UniformPictureIsRefusedBeforeAnythingMoves) {
  OpenWindow(0.05, 12.0, 0);
  SimCam().SetPicture(SimCamUniform, RGB(120, 120, 120));
  Calibrate(40);
  ExpectRefused("The picture has too little texture to measure.");
  EXPECT_TRUE(simhost::GCodeLines().empty());
  EXPECT_EQ(simhost::Dro(818), OperatorFeed);
  ExpectNothingStored();
}

TEST_F(PictureCalibration, EscapeStopsTheRunAndTheMachineReturns) {
  OpenWindow(0.05, 12.0, 0);
  SetForegroundWindow(window_);
  SetFocus(window_);
  Calibrate(200, [](int tick) {
    if (tick == 5) {
      simhost::PressKeys({VK_ESCAPE});
      simhost::PumpMessages(50);
    }
  });
  ExpectRefused("Stopped with Escape.");
  ExpectNothingStored();
  ExpectBackAtStart();
  ExpectLinesWithin(0.05 * 480);
}

TEST_F(PictureCalibration, MachineThatDoesNotMoveIsRefused) {
  OpenWindow(0.05, 12.0, 0);
  // The host takes the lines and reports them done, but its axes stay.
  Calibrate(200, [](int) {
    simhost::SetDro(800, StartX);
    simhost::SetDro(801, StartY);
  });
  ExpectRefused("The machine did not move.");
  ExpectNothingStored();
  EXPECT_EQ(simhost::Dro(818), OperatorFeed);
  const std::vector<std::string>& lines = simhost::GCodeLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "F1500 G0 X10.2000");
  EXPECT_EQ(lines[1], "F1500 G0 X10.0000");
  EXPECT_EQ(lines[2], "F1500 G0 Y5.0000");
}

// Closing the window during the run: the lines back go out and the feed
// rate is restored at once; the box says why nothing was stored.
TEST_F(PictureCalibration, ClosingTheWindowSendsTheMachineBack) {
  OpenWindow(0.05, 12.0, 0);
  boxes::QueueAnswer(IDYES);
  SendCommand(window_, IDM_CALIBRATE_PICTURE);
  simhost::Tick(12);
  ASSERT_EQ(boxes::All().size(), 1u);
  const size_t sent = simhost::GCodeLines().size();
  ASSERT_GE(sent, 2u);
  SendMessageA(window_, WM_CLOSE, 0, 0);
  simhost::PumpMessages();
  const std::vector<std::string>& lines = simhost::GCodeLines();
  ASSERT_EQ(lines.size(), sent + 2);
  EXPECT_EQ(lines[sent], "F1500 G0 X10.0000");
  EXPECT_EQ(lines[sent + 1], "F1500 G0 Y5.0000");
  ASSERT_FALSE(simhost::SetDroCalls().empty());
  EXPECT_EQ(simhost::SetDroCalls().back().first, 818);
  EXPECT_EQ(simhost::SetDroCalls().back().second, OperatorFeed);
  ASSERT_EQ(boxes::All().size(), 2u);
  EXPECT_TRUE(BoxIs(boxes::All()[1], {ErrorCaption, NotCalibrated("The camera window was closed."), BoxIcon::Error,
                                      {IDOK}, BoxModality::Application}));
  ExpectNothingStored();
  simhost::Tick(30);  // nothing more goes out
  EXPECT_EQ(simhost::GCodeLines().size(), sent + 2);
}

// StopPlug during the run: the lines back go out, nobody waits for them.
TEST_F(PictureCalibration, StopPlugSendsTheMachineBack) {
  OpenWindow(0.05, 12.0, 0);
  boxes::QueueAnswer(IDYES);
  SendCommand(window_, IDM_CALIBRATE_PICTURE);
  simhost::Tick(12);
  const size_t sent = simhost::GCodeLines().size();
  ASSERT_GE(sent, 2u);
  Stop();
  const std::vector<std::string>& lines = simhost::GCodeLines();
  ASSERT_EQ(lines.size(), sent + 2);
  EXPECT_EQ(lines[sent], "F1500 G0 X10.0000");
  EXPECT_EQ(lines[sent + 1], "F1500 G0 Y5.0000");
  EXPECT_EQ(simhost::Dro(818), OperatorFeed);
  ExpectNothingStored();
}

TEST_F(PictureCalibration, ForbiddenMovesEndTheRun) {
  OpenWindow(0.05, 12.0, 0);
  Calibrate(200, [](int tick) {
    if (tick == 3) simhost::SetMoveForbidden(true);
  });
  ExpectRefused("The host forbids moves.");
  ExpectNothingStored();
}

}  // namespace
