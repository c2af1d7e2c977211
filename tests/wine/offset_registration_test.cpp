// Registering the offset from the camera window's context menu, end to end
// against the real plug-in: the spindle position taken, the crosshair jogged
// onto the same feature, the offset set, asked and written to the registry at
// once; a real "calc offset" press afterwards brings the spindle exactly onto
// the position taken. Each refusal shows its box and stores nothing.
#include <windows.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "harness.h"
#include "popup_menu.h"

namespace {

const char* const ErrorCaption = "Direre VovOdo ERROR";
const char* const WarningCaption = "Direre VovOdo warning";
const double OperatorFeed = 1234.5;
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The question before the offset is stored.
BoxExpectation Question(const std::string& next, const std::string& replaced) {
  return {WarningCaption, "Set the offset to " + next + "?\nThis replaces the offset " + replaced + ".",
          BoxIcon::Question, {IDYES, IDNO}, BoxModality::Application};
}

BoxExpectation Refusal(const std::string& what, const std::string& why) {
  return {ErrorCaption, what + "\n" + why, BoxIcon::Error, {IDOK}, BoxModality::Application};
}

class OffsetRegistration : public PluginTest {
 protected:
  // The stored offset the registration replaces, and the move's settings.
  void StoreOffsets(double x, DWORD xAdd, double y, DWORD yAdd, DWORD warning = 1) {
    reg::WriteDouble("Offset X", x);
    reg::WriteDword("Offset X add", xAdd);
    reg::WriteDouble("Offset Y", y);
    reg::WriteDword("Offset Y add", yAdd);
    reg::WriteDword("F speed", 10);
    reg::WriteDword("Show warning", warning);
  }

  // The camera window in front, the spindle standing at (x, y).
  void Open(double x = 25.0, double y = 25.0) {
    simhost::ResetRecords();
    simhost::SetDro(800, x);
    simhost::SetDro(801, y);
    simhost::SetDro(818, OperatorFeed);
    simhost::SetQueueWords(0, 0);
    w_ = OpenCameraWindow();
    ASSERT_NE(w_.camera, nullptr);
    SetForegroundWindow(w_.camera);
    simhost::Tick();
    boxes::Clear();
  }

  void Close() {
    SendMessageA(w_.camera, WM_CLOSE, 0, 0);
    simhost::PumpMessages();
  }

  // The operator's way: a right click on the picture, the item picked.
  PopupMenuSeen Pick(UINT id) { return simhost::RightClickMenu(w_.capture, id); }
  // The menu looked at and closed: the state of item 2602.
  bool SetOffsetGreyed() {
    PopupMenuSeen seen = Pick(0);
    EXPECT_TRUE(seen.opened);
    for (const PopupMenuItem& item : seen.items)
      if (item.id == IDM_SET_OFFSET_FROM_CROSSHAIR) return item.grayed;
    ADD_FAILURE() << "no item 2602";
    return false;
  }
  void Command(UINT id) { SendCommand(w_.camera, int(id), 0); }

  // Presses "calc offset" with the warning answered Yes.
  void CalcOffset() {
    boxes::QueueAnswer(IDYES);
    SendMessageA(GetDlgItem(w_.camera, IDC_CALC_OFFSET), BM_CLICK, 0, 0);
  }

  CameraWindows w_;
};

// Take, jog, set, Yes: the registry holds the offset in the settings
// dialog's terms, and "calc offset" from the crosshair's position brings the
// spindle exactly back onto the position taken.
TEST_F(OffsetRegistration, TakeJogSetThenCalcOffsetReturnsToTheSpindlePosition) {
  struct Case {
    const char* name;
    double spindleX, spindleY, crosshairX, crosshairY;
    const char* terms;
    double offsetX, offsetY;
    DWORD xAdd, yAdd;
    const char* xLine;
    const char* yLine;
  } cases[] = {
      {"the operator's example", 25, 25, 22, 27, "X 3.0000 Add, Y 2.0000 Sub", 3, 2, 1, 0, "F10 G0 X25.0000",
       "F10 G0 Y25.0000"},
      {"negative positions, both subtracted", 10.5, -3.25, 12.75, -1, "X 2.2500 Sub, Y 2.2500 Sub", 2.25, 2.25, 0, 0,
       "F10 G0 X10.5000", "F10 G0 Y-3.2500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreOffsets(0, 0, 0, 0);
    Open(c.spindleX, c.spindleY);
    ASSERT_TRUE(Pick(IDM_TAKE_SPINDLE_POSITION).opened);
    // The crosshair jogged onto the same feature.
    simhost::SetDro(800, c.crosshairX);
    simhost::SetDro(801, c.crosshairY);
    boxes::QueueAnswer(IDYES);
    ASSERT_TRUE(Pick(IDM_SET_OFFSET_FROM_CROSSHAIR).opened);

    EXPECT_TRUE(BoxesShown({Question(c.terms, "X 0.0000 Sub, Y 0.0000 Sub")}));
    EXPECT_TRUE(SameSequence(simhost::HostThreadDroReads(), {800, 801, 800, 801}));
    EXPECT_EQ(reg::ReadDouble("Offset X"), c.offsetX);
    EXPECT_EQ(reg::ReadDword("Offset X add"), c.xAdd);
    EXPECT_EQ(reg::ReadDouble("Offset Y"), c.offsetY);
    EXPECT_EQ(reg::ReadDword("Offset Y add"), c.yAdd);
    EXPECT_TRUE(SetOffsetGreyed()) << "the spindle position is forgotten once the offset is stored";
    EXPECT_TRUE(simhost::GCodeLines().empty());

    boxes::Clear();
    CalcOffset();
    EXPECT_TRUE(SameSequence(simhost::GCodeLines(), {c.xLine, c.yLine}));
    simhost::Tick(8);
    EXPECT_EQ(simhost::Dro(800), c.spindleX);
    EXPECT_EQ(simhost::Dro(801), c.spindleY);
    EXPECT_TRUE(SameSequence(simhost::SetDroCalls(), std::vector<DroWrite>{{818, OperatorFeed}}));
    Close();
  }
}

// No keeps everything as it was, the spindle position included; the
// question shows the offset it would replace as stored.
TEST_F(OffsetRegistration, NoStoresNothing) {
  StoreOffsets(1.5, 1, 0.25, 0);
  Open();
  Command(IDM_TAKE_SPINDLE_POSITION);
  simhost::SetDro(800, 22.0);
  simhost::SetDro(801, 27.0);
  std::map<std::string, reg::Setting> before = reg::AllSettings();
  boxes::QueueAnswer(IDNO);
  ASSERT_TRUE(Pick(IDM_SET_OFFSET_FROM_CROSSHAIR).opened);
  EXPECT_TRUE(BoxesShown({Question("X 3.0000 Add, Y 2.0000 Sub", "X 1.5000 Add, Y 0.2500 Sub")}));
  EXPECT_TRUE(reg::AllSettings() == before);
  EXPECT_FALSE(SetOffsetGreyed()) << "the spindle position is still taken";

  // Asked again, Yes this time: the offset from the same spindle position.
  boxes::Clear();
  boxes::QueueAnswer(IDYES);
  Command(IDM_SET_OFFSET_FROM_CROSSHAIR);
  EXPECT_TRUE(BoxesShown({Question("X 3.0000 Add, Y 2.0000 Sub", "X 1.5000 Add, Y 0.2500 Sub")}));
  EXPECT_EQ(reg::ReadDouble("Offset X"), 3.0);
  EXPECT_EQ(reg::ReadDword("Offset X add"), 1u);
  EXPECT_EQ(reg::ReadDouble("Offset Y"), 2.0);
  EXPECT_EQ(reg::ReadDword("Offset Y add"), 0u);
}

// The question's message loop keeps the camera window working: commands
// that arrive while it is up (here posted before it, so that its loop
// dispatches them) neither take a position nor ask a second time.
TEST_F(OffsetRegistration, CommandsWhileTheQuestionIsUpDoNothing) {
  StoreOffsets(0, 0, 0, 0);
  Open();
  Command(IDM_TAKE_SPINDLE_POSITION);
  simhost::SetDro(800, 22.0);
  simhost::SetDro(801, 27.0);
  PostMessageA(w_.camera, WM_COMMAND, IDM_TAKE_SPINDLE_POSITION, 0);
  PostMessageA(w_.camera, WM_COMMAND, IDM_SET_OFFSET_FROM_CROSSHAIR, 0);
  boxes::QueueAnswer(IDYES);
  Command(IDM_SET_OFFSET_FROM_CROSSHAIR);
  simhost::PumpMessages(20);
  EXPECT_TRUE(BoxesShown({Question("X 3.0000 Add, Y 2.0000 Sub", "X 0.0000 Sub, Y 0.0000 Sub")}));
  EXPECT_TRUE(SameSequence(simhost::HostThreadDroReads(), {800, 801, 800, 801}));
  EXPECT_EQ(reg::ReadDouble("Offset X"), 3.0);
  EXPECT_EQ(reg::ReadDouble("Offset Y"), 2.0);
  EXPECT_TRUE(SetOffsetGreyed()) << "no position taken inside the question";
}

// The "calc offset" warning: the question before the mill head moves.
const BoxExpectation MoveWarning = {
    ErrorCaption, "Attention !\n Due to this operation the mill-head will be be moved\n Accept?", BoxIcon::Warning,
    {IDYES, IDNO}, BoxModality::System};

// A point of the picture, for a right click, that the box does not cover.
POINT PictureBesideBox(HWND capture, HWND box) {
  RECT boxRect = {}, client = {};
  GetWindowRect(box, &boxRect);
  GetClientRect(capture, &client);
  const POINT corners[] = {{12, 12}, {client.right - 12, 12}, {12, client.bottom - 12},
                           {client.right - 12, client.bottom - 12}};
  for (POINT p : corners) {
    ClientToScreen(capture, &p);
    if (!PtInRect(&boxRect, p)) return p;
  }
  ADD_FAILURE() << "the box covers the whole picture";
  return corners[0];
}

// While a question of the plug-in stands open (the registration's question,
// the "calc offset" warning) its box's message loop keeps the camera window
// working. Every command that would move the machine or change the offset,
// done meanwhile whichever way it comes, does nothing: no line reaches the
// host, no position is read or taken, no second question, nothing stored;
// and the menu opened meanwhile greys both registration items. Once the
// question has been answered (No) the commands work again.
TEST_F(OffsetRegistration, NoMoveOrOffsetChangeWhileAQuestionIsOpen) {
  const struct {
    const char* name;
    std::function<void()> act;
  } acts[] = {
      {"calc offset pressed", [this] { SendMessageA(GetDlgItem(w_.camera, IDC_CALC_OFFSET), BM_CLICK, 0, 0); }},
      {"calc offset's command", [this] { SendCommand(w_.camera, IDC_CALC_OFFSET, BN_CLICKED); }},
      {"take spindle position", [this] { Command(IDM_TAKE_SPINDLE_POSITION); }},
      {"set offset from crosshair", [this] { Command(IDM_SET_OFFSET_FROM_CROSSHAIR); }},
  };
  const BoxExpectation setQuestion = Question("X 3.0000 Add, Y 2.0000 Sub", "X 1.5000 Add, Y 0.2500 Sub");
  const struct {
    const char* name;
    DWORD warning;  // "Show warning": whether calc offset asks first
    UINT asks;      // the command whose question stands open
    BoxExpectation box;
    std::vector<int> reads;  // the DROs read on the host's thread: the taking and the question's own
  } questions[] = {
      {"the registration's question, calc offset without its warning", 0, IDM_SET_OFFSET_FROM_CROSSHAIR, setQuestion,
       {800, 801, 800, 801}},
      {"the registration's question, calc offset with its warning", 1, IDM_SET_OFFSET_FROM_CROSSHAIR, setQuestion,
       {800, 801, 800, 801}},
      {"the calc offset warning", 1, IDC_CALC_OFFSET, MoveWarning, {800, 801}},
  };
  for (const auto& q : questions)
    for (const auto& a : acts) {
      SCOPED_TRACE(std::string(q.name) + ": " + a.name);
      StoreOffsets(1.5, 1, 0.25, 0, q.warning);
      Open();
      Command(IDM_TAKE_SPINDLE_POSITION);
      // The crosshair jogged onto the feature.
      simhost::SetDro(800, 22.0);
      simhost::SetDro(801, 27.0);
      const std::map<std::string, reg::Setting> before = reg::AllSettings();

      PopupMenuSeen menu;
      boxes::QueueAnswer(IDNO);
      boxes::WhileNextBoxShown([&](HWND box) {
        a.act();
        const POINT at = PictureBesideBox(w_.capture, box);
        menu = simhost::UsePopupMenu([at] { simhost::ClickAt(at, true); });
      });
      if (q.asks == IDC_CALC_OFFSET)
        SendMessageA(GetDlgItem(w_.camera, IDC_CALC_OFFSET), BM_CLICK, 0, 0);
      else
        Command(q.asks);

      EXPECT_TRUE(BoxesShown({q.box}));
      EXPECT_TRUE(simhost::GCodeLines().empty());
      EXPECT_TRUE(SameSequence(simhost::HostThreadDroReads(), q.reads));
      EXPECT_TRUE(reg::AllSettings() == before);
      EXPECT_TRUE(menu.opened) << "no menu while the question stood open";
      for (const PopupMenuItem& item : menu.items)
        if (item.id == IDM_TAKE_SPINDLE_POSITION || item.id == IDM_SET_OFFSET_FROM_CROSSHAIR)
          EXPECT_TRUE(item.grayed) << item.text;
      simhost::Tick(8);
      EXPECT_TRUE(simhost::SetDroCalls().empty()) << "no move pending";

      // Answered, the question lets go: the spindle position taken before
      // it is still there, and calc offset moves by the stored offset.
      EXPECT_FALSE(SetOffsetGreyed());
      boxes::Clear();
      CalcOffset();
      EXPECT_TRUE(SameSequence(simhost::GCodeLines(), {"F10 G0 X23.5000", "F10 G0 Y26.7500"}));
      simhost::Tick(8);
      EXPECT_TRUE(SameSequence(simhost::SetDroCalls(), std::vector<DroWrite>{{818, OperatorFeed}}));
      Close();
    }
}

// Each refusal: its box, nothing stored in the registry, nothing sent, and
// afterwards the menu as the refusal left it (a spindle position taken
// before a refused "set" stays taken; a refused "take" takes nothing).
TEST_F(OffsetRegistration, RefusalsStoreNothing) {
  const std::string NotTaken = "The spindle position was not taken.";
  const std::string NotSet = "The offset was not set.";
  struct Case {
    const char* name;
    bool takeFirst;                // a spindle position is taken before
    std::function<void()> before;  // what happens before the command
    UINT command;
    BoxExpectation box;
    bool greyedAfter;  // item 2602 afterwards
  };
  auto pendingMove = [this] {
    CalcOffset();
    simhost::Tick(2);  // arrived, but the feed rate is not restored yet
    boxes::Clear();
  };
  const Case cases[] = {
      {"take while the machine moves", false, [] { simhost::SetQueueWords(3, 4); }, IDM_TAKE_SPINDLE_POSITION,
       Refusal(NotTaken, "The machine is moving."), true},
      {"take while an offset move waits for its restore", false, pendingMove, IDM_TAKE_SPINDLE_POSITION,
       Refusal(NotTaken, "An offset move is not finished yet."), true},
      {"take with X not a number", false, [] { simhost::SetDro(800, NaN); }, IDM_TAKE_SPINDLE_POSITION,
       Refusal(NotTaken, "The position read is not a valid number."), true},
      {"take with Y infinite", false, [] { simhost::SetDro(801, -HUGE_VAL); }, IDM_TAKE_SPINDLE_POSITION,
       Refusal(NotTaken, "The position read is not a valid number."), true},
      {"set with no spindle position taken", false, nullptr, IDM_SET_OFFSET_FROM_CROSSHAIR,
       Refusal(NotSet, "No spindle position has been taken."), true},
      {"set while the machine moves", true, [] { simhost::SetQueueWords(5, 6); }, IDM_SET_OFFSET_FROM_CROSSHAIR,
       Refusal(NotSet, "The machine is moving."), false},
      {"set while an offset move waits for its restore", true, pendingMove, IDM_SET_OFFSET_FROM_CROSSHAIR,
       Refusal(NotSet, "An offset move is not finished yet."), false},
      {"set with the crosshair's Y not a number", true, [] { simhost::SetDro(801, NaN); },
       IDM_SET_OFFSET_FROM_CROSSHAIR, Refusal(NotSet, "The position read is not a valid number."), false},
      {"set with an offset too large for the settings field", true, [] { simhost::SetDro(800, -1e121); },
       IDM_SET_OFFSET_FROM_CROSSHAIR, Refusal(NotSet, "The offset is too large for the settings dialog's field."),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreOffsets(1.5, 1, 0.25, 0);
    Open();
    if (c.takeFirst) Command(IDM_TAKE_SPINDLE_POSITION);
    if (c.before) c.before();
    std::map<std::string, reg::Setting> before = reg::AllSettings();
    size_t lines = simhost::GCodeLines().size();
    boxes::QueueAnswer(IDYES);  // were a question asked, Yes would store
    Command(c.command);
    EXPECT_TRUE(BoxesShown({c.box}));
    EXPECT_TRUE(reg::AllSettings() == before);
    EXPECT_EQ(simhost::GCodeLines().size(), lines);
    // The machine stands again with sound positions: the menu shows what
    // the refusal left.
    simhost::Tick(8);
    simhost::SetQueueWords(9, 9);
    simhost::SetDro(800, 25.0);
    simhost::SetDro(801, 25.0);
    EXPECT_EQ(SetOffsetGreyed(), c.greyedAfter);
    Close();
  }
}

// A host that gave no DRO callback or no data block: neither command reads
// anything or stores anything; each says why.
class OffsetRegistrationWithoutHostData : public OffsetRegistration {
 protected:
  static double __cdecl CountingGetDro(int) {
    ++droReads;
    return 25.0;
  }
  // Opens the camera window through the plug-in's menu command, with only
  // some of the host's start-up calls made.
  void OpenWith(bool droCallback) {
    if (droCallback) simhost::Plugin().SetGetDRO(reinterpret_cast<void*>(CountingGetDro));
    simhost::Plugin().PostInitControl();
    started_ = true;
    simhost::Plugin().Notify(0);  // no InitControl: the menu command id is 0
    simhost::PumpMessages(20);
    w_ = FindCameraWindows();
    ASSERT_NE(w_.camera, nullptr);
    boxes::Clear();
  }
  static int droReads;

  // Both commands sent as WM_COMMAND: each refused, nothing read or stored.
  void RunBothCommands() {
    std::map<std::string, reg::Setting> before = reg::AllSettings();
    Command(IDM_TAKE_SPINDLE_POSITION);
    Command(IDM_SET_OFFSET_FROM_CROSSHAIR);
    EXPECT_TRUE(BoxesShown({Refusal("The spindle position was not taken.", "The host reports no machine position."),
                            Refusal("The offset was not set.", "No spindle position has been taken.")}));
    EXPECT_TRUE(reg::AllSettings() == before);
    EXPECT_EQ(droReads, 0);
    EXPECT_TRUE(IsWindow(w_.camera));
  }
};
int OffsetRegistrationWithoutHostData::droReads = 0;

TEST_F(OffsetRegistrationWithoutHostData, NoCallbacksNoDataBlock) {
  OpenWith(false);
  RunBothCommands();
}

TEST_F(OffsetRegistrationWithoutHostData, DroCallbackButNoDataBlock) {
  OpenWith(true);
  RunBothCommands();
}

}  // namespace
