// The offset move through the real "calc offset" button of the camera
// window: the confirmation, the two G-code lines the host's object receives,
// the feed-rate restore after four settled ticks, and the refusals that keep
// a cut or non-numeric line from ever reaching the machine.
#include <windows.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "overlay_util.h"

namespace {

const int CalcOffsetButton = 2369;
const double OperatorFeed = 1234.5;  // the host's feed rate before the move

class OffsetMove : public PluginTest {
 protected:
  // The machine at X 10, Y 5 with the operator's feed rate; offsets 2.5
  // added in X and 1.25 subtracted in Y, F word 10.
  void StoreOffsets(double x, double y, DWORD xAdd = 1, DWORD yAdd = 0, DWORD feed = 10, DWORD warning = 1) {
    reg::WriteValue(reg::SettingsKey, "Offset X", REG_BINARY, &x, 8);
    reg::WriteValue(reg::SettingsKey, "Offset Y", REG_BINARY, &y, 8);
    reg::WriteValue(reg::SettingsKey, "Offset X add", REG_DWORD, &xAdd, 4);
    reg::WriteValue(reg::SettingsKey, "Offset Y add", REG_DWORD, &yAdd, 4);
    reg::WriteValue(reg::SettingsKey, "F speed", REG_DWORD, &feed, 4);
    reg::WriteValue(reg::SettingsKey, "Show warning", REG_DWORD, &warning, 4);
  }

  // Starts the host and opens the camera window with the offsets stored.
  void OpenWindow() {
    simhost::SetDro(800, 10.0);
    simhost::SetDro(801, 5.0);
    simhost::SetDro(818, OperatorFeed);
    Start();
    simhost::SendPluginMenuCommand();
    window_ = FindCameraWindows().camera;
    ASSERT_NE(window_, nullptr);
    button_ = GetDlgItem(window_, CalcOffsetButton);
    ASSERT_NE(button_, nullptr);
    simhost::Tick();  // the tick enables the button while the host allows the move
    ASSERT_TRUE(IsWindowEnabled(button_));
    boxes::Clear();
  }

  // The operator's click on the button.
  void Click() { SendMessageA(button_, BM_CLICK, 0, 0); }
  // A press that reaches the window whatever the button's state (a click
  // already queued, a keyboard press).
  void Command() { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(CalcOffsetButton, BN_CLICKED), LPARAM(button_)); }

  HWND window_ = nullptr;
  HWND button_ = nullptr;
};

// One tick and what must follow it.
struct TickStep {
  int queue1, queue2;  // the host's queue words; -1: leave them to the simulated machine
  bool restored;       // SetDRO(818) has been called by the end of this tick
  bool enabled;        // button state after the tick
};

void RunTicks(HWND button, const std::vector<TickStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const TickStep& s = steps[i];
    if (s.queue1 >= 0) simhost::SetQueueWords(s.queue1, s.queue2);
    simhost::Tick();
    EXPECT_EQ(!simhost::SetDroCalls().empty(), s.restored) << "tick " << i + 1;
    EXPECT_EQ(IsWindowEnabled(button) != FALSE, s.enabled) << "tick " << i + 1;
  }
}

TEST_F(OffsetMove, ConfirmedMoveSendsBothLinesAndRestoresTheFeedRateOnTheFourthSettledTick) {
  StoreOffsets(2.5, 1.25);
  OpenWindow();
  // The host's Y position changes while it takes the X line: the Y line
  // must be built from the position read after it.
  simhost::OnLineArrived([](const std::string& line) {
    if (line.find(" X") != std::string::npos) simhost::SetDro(801, 6.0);
  });
  boxes::QueueAnswer(IDYES);
  Click();

  ASSERT_EQ(boxes::All().size(), 1u);
  const BoxRecord& box = boxes::All()[0];
  EXPECT_EQ(box.caption, "Direre VovOdo ERROR");
  EXPECT_EQ(box.text, "Attention !\n Due to this operation the mill-head will be be moved\n Accept?");
  EXPECT_EQ(box.icon, BoxIcon::Warning);
  EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
  EXPECT_TRUE(box.topmost) << "system-modal";
  EXPECT_FALSE(box.hasOwner);

  EXPECT_EQ(simhost::GCodeLines(), (std::vector<std::string>{"F10 G0 X12.5000", "F10 G0 Y4.7500"}));
  std::vector<int> reads = simhost::HostThreadDroReads();
  ASSERT_GE(reads.size(), 3u);
  EXPECT_EQ(reads[0], 818) << "the feed rate is saved before anything else is read";
  EXPECT_EQ(reads.back(), 801) << "the Y position is read again after the X line";
  EXPECT_FALSE(IsWindowEnabled(button_)) << "disabled at once on the press";
  EXPECT_EQ(simhost::Dro(818), 10.0) << "the F word is the host's feed rate during the move";

  // The simulated machine moves for two ticks, then its queue words agree;
  // unequal ticks in between neither count nor reset.
  RunTicks(button_, {
                        {-1, -1, false, false},  // moving
                        {-1, -1, false, false},  // arrived: settled tick 1
                        {3, 4, false, false},
                        {4, 4, false, false},  // 2
                        {4, 4, false, false},  // 3
                        {4, 5, false, false},
                        {6, 7, false, false},
                        {5, 5, true, false},  // 4: restored, still disabled on this tick
                        {5, 5, true, true},   // enabled on the tick after the restore
                    });
  EXPECT_EQ(simhost::SetDroCalls(), (std::vector<std::pair<int, double>>{{818, OperatorFeed}}));
  EXPECT_EQ(simhost::Dro(800), 12.5);
  EXPECT_EQ(simhost::Dro(801), 4.75);
  EXPECT_EQ(simhost::GCodeLines().size(), 2u);
  EXPECT_TRUE(debugout::Texts().empty());
}

TEST_F(OffsetMove, AnsweringNoReadsAndSendsNothing) {
  StoreOffsets(2.5, 1.25);
  OpenWindow();
  boxes::QueueAnswer(IDNO);
  Click();
  ASSERT_EQ(boxes::All().size(), 1u);
  EXPECT_TRUE(simhost::HostThreadDroReads().empty());
  EXPECT_TRUE(simhost::GCodeLines().empty());
  simhost::Tick(6);
  EXPECT_TRUE(IsWindowEnabled(button_));
  EXPECT_TRUE(simhost::SetDroCalls().empty());
}

// Offsets of 0 still send both lines; without the warning there is no box;
// signs, negative results and rounding at the fourth decimal.
TEST_F(OffsetMove, LinesForStoredOffsetsAndSigns) {
  struct Case {
    double x, y;
    DWORD xAdd, yAdd, feed;
    const char* xLine;
    const char* yLine;
  } cases[] = {
      {0.0, 0.0, 1, 0, 10, "F10 G0 X10.0000", "F10 G0 Y5.0000"},
      {12.25, 7.5, 0, 0, 1000, "F1000 G0 X-2.2500", "F1000 G0 Y-2.5000"},
      {0.12346, 0.00004, 1, 1, 250, "F250 G0 X10.1235", "F250 G0 Y5.0000"},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xLine);
    // The settings are read at each opening (and saved at each closing).
    StoreOffsets(c.x, c.y, c.xAdd, c.yAdd, c.feed, 0);
    simhost::ResetRecords();
    simhost::SetDro(800, 10.0);
    simhost::SetDro(801, 5.0);
    simhost::SendPluginMenuCommand();
    window_ = FindCameraWindows().camera;
    ASSERT_NE(window_, nullptr);
    button_ = GetDlgItem(window_, CalcOffsetButton);
    simhost::Tick();
    Click();
    EXPECT_TRUE(boxes::All().empty()) << "no confirmation with the warning off";
    EXPECT_EQ(simhost::GCodeLines(), (std::vector<std::string>{c.xLine, c.yLine}));
    simhost::Tick(8);  // settles and restores
    EXPECT_EQ(simhost::SetDroCalls().size(), 1u);
    EXPECT_TRUE(IsWindowEnabled(button_));
    SendMessageA(window_, WM_CLOSE, 0, 0);
    simhost::PumpMessages();
  }
}

TEST_F(OffsetMove, ForbidByteDropsThePendingRestore) {
  StoreOffsets(2.5, 1.25, 1, 0, 10, 0);
  OpenWindow();
  Click();
  ASSERT_EQ(simhost::GCodeLines().size(), 2u);
  simhost::SetMoveForbidden(true);
  RunTicks(button_, {{-1, -1, false, false}, {-1, -1, false, false}, {7, 7, false, false}, {7, 7, false, false},
                     {7, 7, false, false}, {7, 7, false, false}});
  simhost::SetMoveForbidden(false);
  RunTicks(button_, {{7, 7, false, true}, {7, 7, false, true}, {7, 7, false, true}, {7, 7, false, true}});
  EXPECT_EQ(simhost::Dro(818), 10.0) << "the feed rate stays as the F word left it";
}

class OffsetMoveWithoutHostObject : public OffsetMove {
 public:
  OffsetMoveWithoutHostObject() { registerAutomation_ = false; }
};

TEST_F(OffsetMoveWithoutHostObject, NothingIsSentAndTheRestoreStillFollows) {
  StoreOffsets(2.5, 1.25, 1, 0, 10, 0);
  OpenWindow();
  simhost::SetDro(818, 77.0);
  Click();
  EXPECT_TRUE(simhost::GCodeLines().empty());
  EXPECT_FALSE(IsWindowEnabled(button_));
  RunTicks(button_, {{0, 0, false, false}, {0, 0, false, false}, {0, 0, false, false}, {0, 0, true, false},
                     {0, 0, true, true}});
  EXPECT_EQ(simhost::SetDroCalls(), (std::vector<std::pair<int, double>>{{818, 77.0}}));
}

TEST_F(OffsetMove, FailingXLineIsReportedAndTheYLineStillGoesOut) {
  StoreOffsets(2.5, 1.25, 1, 0, 10, 0);
  OpenWindow();
  simhost::FailLines(0x80040203);
  simhost::OnLineArrived([](const std::string& line) {
    if (line.find(" Y") != std::string::npos) simhost::FailLines(S_OK);  // only the X line fails
  });
  Click();
  EXPECT_EQ(simhost::GCodeLines(), (std::vector<std::string>{"F10 G0 X12.5000", "F10 G0 Y3.7500"}));
  std::vector<std::string> expected = {"\tCode = 80040203\n", "\tCode meaning = IDispatch error #3\n",
                                       "\tSource = Velk4.Document\n", "\tDescription = line refused\n"};
  EXPECT_EQ(debugout::Texts(), expected);
  EXPECT_TRUE(boxes::All().empty()) << "COM errors never reach the operator";
  simhost::Tick(8);
  EXPECT_EQ(simhost::SetDroCalls(), (std::vector<std::pair<int, double>>{{818, OperatorFeed}}));
}

// A position or offset that is not a finite number, or a target too large
// for its line: nothing is sent, the feed rate is not touched, the button
// stays usable, and the operator is told the move was not made.
TEST_F(OffsetMove, RefusedMovesSendNothing) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double offsetX, offsetY;
    int nanDro;  // a DRO that reads NaN, or 0
    const char* why;
  } cases[] = {
      {"NaN X position", 2.5, 1.25, 800, "A position or an offset is not a valid number."},
      {"NaN Y position", 2.5, 1.25, 801, "A position or an offset is not a valid number."},
      {"infinite stored offset X", Inf, 1.25, 0, "A position or an offset is not a valid number."},
      {"NaN stored offset Y", 2.5, NaN, 0, "A position or an offset is not a valid number."},
      {"offset Y too large for a line", 2.5, 1e200, 0, "The target position is too large for a G-code line."},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreOffsets(c.offsetX, c.offsetY, 1, 0, 10, 1);
    simhost::ResetRecords();
    simhost::SetDro(800, 10.0);
    simhost::SetDro(801, 5.0);
    simhost::SetDro(818, OperatorFeed);
    if (c.nanDro) simhost::SetDro(c.nanDro, NaN);
    simhost::SendPluginMenuCommand();
    window_ = FindCameraWindows().camera;
    ASSERT_NE(window_, nullptr);
    button_ = GetDlgItem(window_, CalcOffsetButton);
    simhost::Tick();
    boxes::Clear();
    boxes::QueueAnswer(IDYES);
    Click();
    EXPECT_TRUE(simhost::GCodeLines().empty());
    ASSERT_EQ(boxes::All().size(), 2u) << "the confirmation, then the refusal";
    const BoxRecord& box = boxes::All()[1];
    EXPECT_EQ(box.caption, "Direre VovOdo ERROR");
    EXPECT_EQ(box.text, std::string("The mill head was not moved.\n") + c.why);
    EXPECT_EQ(box.icon, BoxIcon::Error);
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    EXPECT_FALSE(box.hasOwner);
    EXPECT_TRUE(IsWindowEnabled(button_));
    simhost::Tick(6);
    EXPECT_TRUE(simhost::SetDroCalls().empty()) << "no move pending, no restore";
    EXPECT_EQ(simhost::Dro(818), OperatorFeed);
    EXPECT_TRUE(IsWindowEnabled(button_));
    SendMessageA(window_, WM_CLOSE, 0, 0);
    simhost::PumpMessages();
  }
  // Nothing stays half done: a sound move afterwards restores the operator's
  // feed rate as usual.
  StoreOffsets(2.5, 1.25, 1, 0, 10, 0);
  simhost::ResetRecords();
  simhost::SetDro(800, 10.0);
  simhost::SetDro(801, 5.0);
  simhost::SetDro(818, OperatorFeed);
  simhost::SendPluginMenuCommand();
  window_ = FindCameraWindows().camera;
  button_ = GetDlgItem(window_, CalcOffsetButton);
  Click();
  EXPECT_EQ(simhost::GCodeLines().size(), 2u);
  simhost::Tick(8);
  EXPECT_EQ(simhost::SetDroCalls(), (std::vector<std::pair<int, double>>{{818, OperatorFeed}}));
}

// The host's Y position turns into NaN while it takes the X line: the X line
// has gone out with its F word, so the Y line is refused, the operator is
// told only X moved, and the feed-rate restore still follows.
TEST_F(OffsetMove, YLineRefusedAfterTheXLineKeepsTheRestore) {
  StoreOffsets(2.5, 1.25, 1, 0, 10, 0);
  OpenWindow();
  simhost::OnLineArrived([](const std::string&) { simhost::SetDro(801, std::nan("")); });
  Click();
  EXPECT_EQ(simhost::GCodeLines(), std::vector<std::string>{"F10 G0 X12.5000"});
  ASSERT_EQ(boxes::All().size(), 1u);
  EXPECT_EQ(boxes::All()[0].text,
            "The mill head was moved in X only, not in Y.\nA position or an offset is not a valid number.");
  EXPECT_EQ(boxes::All()[0].icon, BoxIcon::Error);
  simhost::Tick(8);
  EXPECT_EQ(simhost::SetDroCalls(), (std::vector<std::pair<int, double>>{{818, OperatorFeed}}));
}

// A second press before the restore must not save the move's F word as the
// feed rate to restore: one move, the operator's feed rate comes back.
TEST_F(OffsetMove, SecondPressWhilePendingDoesNothing) {
  StoreOffsets(2.5, 1.25);
  OpenWindow();
  boxes::QueueAnswer(IDYES);
  Click();
  ASSERT_EQ(simhost::GCodeLines().size(), 2u);
  ASSERT_EQ(simhost::Dro(818), 10.0);
  Command();  // before the next tick
  Click();
  simhost::Tick();
  Command();  // while the machine moves
  EXPECT_EQ(boxes::All().size(), 1u) << "no second confirmation";
  EXPECT_EQ(simhost::GCodeLines().size(), 2u);
  simhost::Tick(8);
  EXPECT_EQ(simhost::SetDroCalls(), (std::vector<std::pair<int, double>>{{818, OperatorFeed}}));
  EXPECT_EQ(simhost::Dro(818), OperatorFeed);
  EXPECT_TRUE(IsWindowEnabled(button_));
}

// The host may run under a C locale with a comma as its decimal mark; the
// lines keep the point.
TEST_F(OffsetMove, GermanCLocaleStillWritesAPoint) {
  StoreOffsets(2.5, 1.25, 1, 0, 10, 0);
  OpenWindow();
  std::string saved = setlocale(LC_ALL, nullptr);
  ASSERT_NE(setlocale(LC_ALL, "German"), nullptr);
  char probe[16];
  snprintf(probe, sizeof probe, "%.1f", 1.5);
  Click();
  setlocale(LC_ALL, saved.c_str());
  EXPECT_STREQ(probe, "1,5") << "the C library writes a comma in this locale";
  EXPECT_EQ(simhost::GCodeLines(), (std::vector<std::string>{"F10 G0 X12.5000", "F10 G0 Y3.7500"}));
}

}  // namespace
