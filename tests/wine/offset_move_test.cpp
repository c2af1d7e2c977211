// The offset move through the real "calc offset" button of the camera
// window: the confirmation, the two G-code lines the host's object receives,
// the feed-rate restore after four settled ticks, and the refusals that keep
// a cut or non-numeric line from ever reaching the machine.
#include <windows.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"

namespace {

const double OperatorFeed = 1234.5;  // the host's feed rate before the move
const char* const ErrorCaption = "Direre VovOdo ERROR";

class OffsetMove : public PluginTest {
 protected:
  // The offsets and the F word of the move, and whether the operator is
  // asked first; the settings are read at each opening.
  void StoreOffsets(double x, double y, DWORD xAdd = 1, DWORD yAdd = 0, DWORD feed = 10, DWORD warning = 1) {
    reg::WriteDouble("Offset X", x);
    reg::WriteDouble("Offset Y", y);
    reg::WriteDword("Offset X add", xAdd);
    reg::WriteDword("Offset Y add", yAdd);
    reg::WriteDword("F speed", feed);
    reg::WriteDword("Show warning", warning);
  }

  // Opens the camera window (starting the host the first time) over fresh
  // host records, with the machine at X 10, Y 5 and the operator's feed
  // rate; a tick enables the button while the host allows the move.
  void OpenWindow() {
    simhost::ResetRecords();
    simhost::SetDro(800, 10.0);
    simhost::SetDro(801, 5.0);
    simhost::SetDro(818, OperatorFeed);
    window_ = OpenCameraWindow().camera;
    ASSERT_NE(window_, nullptr);
    button_ = GetDlgItem(window_, IDC_CALC_OFFSET);
    ASSERT_NE(button_, nullptr);
    simhost::Tick();
    ASSERT_TRUE(IsWindowEnabled(button_));
    boxes::Clear();
  }

  void CloseWindow() {
    SendMessageA(window_, WM_CLOSE, 0, 0);
    simhost::PumpMessages();
  }

  // The operator's click on the button.
  void Click() { SendMessageA(button_, BM_CLICK, 0, 0); }
  // A press that reaches the window whatever the button's state (a click
  // already queued, a keyboard press).
  void Command() { SendCommand(window_, IDC_CALC_OFFSET); }

  HWND window_ = nullptr;
  HWND button_ = nullptr;
};

// One tick and what must follow it.
struct TickStep {
  int queue1, queue2;  // the host's queue words; -1: leave them to the simulated machine
  bool restored;       // SetDRO(818) has been called by the end of this tick
  bool enabled;        // button state after the tick
};

// The question before the mill head moves.
const BoxExpectation ConfirmationBox = {
    ErrorCaption, "Attention !\n Due to this operation the mill-head will be be moved\n Accept?", BoxIcon::Warning,
    {IDYES, IDNO}, BoxModality::System};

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

  EXPECT_TRUE(BoxesShown({ConfirmationBox}));
  EXPECT_TRUE(SameSequence(simhost::GCodeLines(), {"F10 G0 X12.5000", "F10 G0 Y4.7500"}));
  // The feed rate is saved before anything else is read, and the Y
  // position is read again after the X line has gone out.
  EXPECT_TRUE(SameSequence(simhost::HostThreadDroReads(), {818, 800, 801, 801}));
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
  EXPECT_TRUE(SameSequence(simhost::SetDroCalls(), std::vector<DroWrite>{{818, OperatorFeed}}));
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
  EXPECT_TRUE(BoxesShown({ConfirmationBox}));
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xLine);
    // The settings are read at each opening (and saved at each closing).
    StoreOffsets(c.x, c.y, c.xAdd, c.yAdd, c.feed, 0);
    OpenWindow();
    Click();
    EXPECT_TRUE(boxes::All().empty()) << "no confirmation with the warning off";
    EXPECT_TRUE(SameSequence(simhost::GCodeLines(), {c.xLine, c.yLine}));
    simhost::Tick(8);  // settles and restores
    EXPECT_EQ(simhost::SetDroCalls().size(), 1u);
    EXPECT_TRUE(IsWindowEnabled(button_));
    CloseWindow();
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
  EXPECT_TRUE(SameSequence(simhost::SetDroCalls(), std::vector<DroWrite>{{818, 77.0}}));
}

TEST_F(OffsetMove, FailingXLineIsReportedAndTheYLineStillGoesOut) {
  StoreOffsets(2.5, 1.25, 1, 0, 10, 0);
  OpenWindow();
  simhost::FailLines(0x80040203);
  simhost::OnLineArrived([](const std::string& line) {
    if (line.find(" Y") != std::string::npos) simhost::FailLines(S_OK);  // only the X line fails
  });
  Click();
  EXPECT_TRUE(SameSequence(simhost::GCodeLines(), {"F10 G0 X12.5000", "F10 G0 Y3.7500"}));
  EXPECT_TRUE(SameSequence(debugout::Texts(), {"\tCode = 80040203\n", "\tCode meaning = IDispatch error #3\n",
                                               "\tSource = Velk4.Document\n", "\tDescription = line refused\n"}));
  EXPECT_TRUE(boxes::All().empty()) << "COM errors never reach the operator";
  simhost::Tick(8);
  EXPECT_TRUE(SameSequence(simhost::SetDroCalls(), std::vector<DroWrite>{{818, OperatorFeed}}));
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreOffsets(c.offsetX, c.offsetY, 1, 0, 10, 1);
    OpenWindow();
    if (c.nanDro) simhost::SetDro(c.nanDro, NaN);
    boxes::QueueAnswer(IDYES);
    Click();
    EXPECT_TRUE(simhost::GCodeLines().empty());
    // The confirmation, then the refusal.
    EXPECT_TRUE(BoxesShown({ConfirmationBox,
                            {ErrorCaption, std::string("The mill head was not moved.\n") + c.why, BoxIcon::Error,
                             {IDOK}, BoxModality::Application}}));
    EXPECT_TRUE(IsWindowEnabled(button_));
    simhost::Tick(6);
    EXPECT_TRUE(simhost::SetDroCalls().empty()) << "no move pending, no restore";
    EXPECT_EQ(simhost::Dro(818), OperatorFeed);
    EXPECT_TRUE(IsWindowEnabled(button_));
    CloseWindow();
  }
  // Nothing stays half done: a sound move afterwards restores the operator's
  // feed rate as usual.
  StoreOffsets(2.5, 1.25, 1, 0, 10, 0);
  OpenWindow();
  Click();
  EXPECT_EQ(simhost::GCodeLines().size(), 2u);
  simhost::Tick(8);
  EXPECT_TRUE(SameSequence(simhost::SetDroCalls(), std::vector<DroWrite>{{818, OperatorFeed}}));
}

// The host's Y position turns into NaN while it takes the X line: the X line
// has gone out with its F word, so the Y line is refused, the operator is
// told only X moved, and the feed-rate restore still follows.
TEST_F(OffsetMove, YLineRefusedAfterTheXLineKeepsTheRestore) {
  StoreOffsets(2.5, 1.25, 1, 0, 10, 0);
  OpenWindow();
  simhost::OnLineArrived([](const std::string&) { simhost::SetDro(801, std::nan("")); });
  Click();
  EXPECT_TRUE(SameSequence(simhost::GCodeLines(), {"F10 G0 X12.5000"}));
  EXPECT_TRUE(BoxesShown({{ErrorCaption,
                           "The mill head was moved in X only, not in Y.\nA position or an offset is not a valid number.",
                           BoxIcon::Error, {IDOK}, BoxModality::Application}}));
  simhost::Tick(8);
  EXPECT_TRUE(SameSequence(simhost::SetDroCalls(), std::vector<DroWrite>{{818, OperatorFeed}}));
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
  EXPECT_TRUE(BoxesShown({ConfirmationBox})) << "no second confirmation";
  EXPECT_EQ(simhost::GCodeLines().size(), 2u);
  simhost::Tick(8);
  EXPECT_TRUE(SameSequence(simhost::SetDroCalls(), std::vector<DroWrite>{{818, OperatorFeed}}));
  EXPECT_EQ(simhost::Dro(818), OperatorFeed);
  EXPECT_TRUE(IsWindowEnabled(button_));
}

// While a move waits for its feed-rate restore each tick holds the button
// disabled, whatever enabled it meanwhile: another program enabling it, or
// the window closed and opened again (its button new and enabled). The tick
// after the restore enables it.
TEST_F(OffsetMove, TicksHoldTheButtonDisabledUntilTheRestore) {
  const struct {
    const char* name;
    std::function<void()> enable;
  } rows[] = {
      {"enabled from outside", [this] { EnableWindow(button_, TRUE); }},
      {"window closed and opened again",
       [this] {
         CloseWindow();
         window_ = OpenCameraWindow().camera;
         button_ = window_ ? GetDlgItem(window_, IDC_CALC_OFFSET) : nullptr;
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    StoreOffsets(2.5, 1.25, 1, 0, 10, 0);
    OpenWindow();
    Click();
    ASSERT_EQ(simhost::GCodeLines().size(), 2u);
    ASSERT_FALSE(IsWindowEnabled(button_)) << "disabled at once on the press";
    row.enable();
    ASSERT_NE(button_, nullptr);
    ASSERT_TRUE(IsWindowEnabled(button_)) << "enabled before the tick";
    RunTicks(button_, {{-1, -1, false, false},    // moving
                       {-1, -1, false, false}});  // arrived: settled tick 1
    row.enable();
    ASSERT_TRUE(IsWindowEnabled(button_)) << "enabled again before the tick";
    RunTicks(button_, {{5, 5, false, false},  // 2
                       {5, 5, false, false},  // 3
                       {5, 5, true, false},   // 4: restored, still disabled on this tick
                       {5, 5, true, true}});
    EXPECT_TRUE(SameSequence(simhost::SetDroCalls(), std::vector<DroWrite>{{818, OperatorFeed}}));
    CloseWindow();
  }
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
  EXPECT_TRUE(SameSequence(simhost::GCodeLines(), {"F10 G0 X12.5000", "F10 G0 Y3.7500"}));
}

}  // namespace
