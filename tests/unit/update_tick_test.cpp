// The update tick's decisions, tick by tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/update_tick.h"

namespace {

// One tick of a scenario: what the host shows, and what must follow.
struct Step {
  // While the window is closed, the expected permission is None and no signal goes out, but the
  // repaint count still runs.
  bool open;
  // A busy tick drops that tick's signal, and the count starts again from zero.
  bool busy;
  // With the window open, a nonzero byte drops a pending feed-rate restore and asks to disable the
  // button. With the window closed, as in the third scenario, the pending move survives it.
  uint8_t forbidden;
  // Picks the last input as 5 or 6 against a fixed 5, so the pair compared is equal or not.
  bool queueEqual;
  // expected
  bool signal;
  // E on every open tick whose forbid byte is zero, D when the byte is set, and N while the window
  // is closed.
  ButtonChange permission;
  // True while a move is pending and the window is open, up to and including the tick that
  // restores the feed rate.
  bool disableForMove;
  // True only on the fourth equal open tick after the move; unequal ticks in between neither add
  // to that count nor reset it.
  bool restore;
};

// One named run of ticks, starting from a fresh state.
struct Scenario {
  const char* name;
  int32_t refreshTicks;
  bool movePending;  // a move was sent before the first step
  std::vector<Step> steps;
};

// Single-letter names keep each step's eight values on one line.
constexpr ButtonChange N = ButtonChange::None;
constexpr ButtonChange E = ButtonChange::EnableIfDisabled;
constexpr ButtonChange D = ButtonChange::DisableIfEnabled;

const Scenario scenarios[] = {
    {"every tick signals at RefreshTicks 1", 1, false,
     {{true, false, 0, true, true, E, false, false},
      {true, false, 0, true, true, E, false, false},
      {true, false, 0, true, true, E, false, false}}},
    {"every third tick signals at RefreshTicks 3", 3, false,
     {{true, false, 0, true, false, E, false, false},
      {true, false, 0, true, false, E, false, false},
      {true, false, 0, true, true, E, false, false},
      {true, false, 0, true, false, E, false, false},
      {true, false, 0, true, false, E, false, false},
      {true, false, 0, true, true, E, false, false}}},
    // With the window closed the count still runs and returns to 0: the
    // third tick would have signalled, so the first open tick after it
    // starts a new count of three.
    {"closed window only counts", 3, true,
     {{false, false, 1, false, false, N, false, false},
      {false, false, 1, false, false, N, false, false},
      {false, false, 1, false, false, N, false, false},
      {true, false, 0, false, false, E, true, false},
      {true, false, 0, false, false, E, true, false},
      {true, false, 0, false, true, E, true, false}}},
    {"a busy thread drops the signal and the count restarts", 3, false,
     {{true, false, 0, true, false, E, false, false},
      {true, false, 0, true, false, E, false, false},
      {true, true, 0, true, false, E, false, false},
      {true, false, 0, true, false, E, false, false},
      {true, false, 0, true, false, E, false, false},
      {true, false, 0, true, true, E, false, false}}},
    {"feed rate restored on the fourth equal tick", 1, true,
     {{true, false, 0, true, true, E, true, false},
      {true, false, 0, true, true, E, true, false},
      {true, false, 0, true, true, E, true, false},
      {true, false, 0, true, true, E, true, true},
      {true, false, 0, true, true, E, false, false}}},
    {"unequal ticks neither count nor reset", 1, true,
     {{true, false, 0, true, true, E, true, false},
      {true, false, 0, true, true, E, true, false},
      {true, false, 0, true, true, E, true, false},
      {true, false, 0, false, true, E, true, false},
      {true, false, 0, false, true, E, true, false},
      {true, false, 0, true, true, E, true, true},
      {true, false, 0, true, true, E, false, false}}},
    {"forbid byte drops the restore and disables the button", 1, true,
     {{true, false, 0, true, true, E, true, false},
      {true, false, 0, true, true, E, true, false},
      {true, false, 7, true, true, D, false, false},
      {true, false, 0, true, true, E, false, false},
      {true, false, 0, true, true, E, false, false},
      {true, false, 0, true, true, E, false, false}}},
};

TEST(UpdateTick, Scenarios) {
  for (const Scenario& sc : scenarios) {
    // A second member of 1 marks a move already sent; the first, the repaint count, and the third
    // start at 0.
    UpdateTickState state = {0, sc.movePending ? 1 : 0, 0};
    int tick = 0;
    for (const Step& st : sc.steps) {
      ++tick;
      // The fifth and sixth inputs are the compared pair, and 5 against 5 counts as equal.
      UpdateTickInputs in = {sc.refreshTicks, st.open, st.busy, st.forbidden, 5, st.queueEqual ? 5 : 6};
      // The call updates state in place, so each step sees the counts the previous one left; the
      // scenarios depend on that.
      UpdateTickDecision d = DecideUpdateTick(state, in);
      std::string where = std::string(sc.name) + ", tick " + std::to_string(tick);
      EXPECT_EQ(d.SignalRefresh, st.signal) << where;
      EXPECT_EQ(d.Permission, st.permission) << where;
      EXPECT_EQ(d.DisableForMove, st.disableForMove) << where;
      EXPECT_EQ(d.RestoreFeedRate, st.restore) << where;
      // After every tick the repaint count stays below RefreshTicks, or below 1 when RefreshTicks
      // is 0 or less.
      EXPECT_LT(state.RepaintTickCount, sc.refreshTicks > 0 ? sc.refreshTicks : 1) << where;
    }
  }
}

TEST(UpdateTick, CountComparesSigned) {
  // A RefreshTicks of 0 or below signals on every tick, as the signed
  // comparison gives; the count never runs away.
  UpdateTickState state = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // Repeated three times, so a count that grew from call to call would show in the second check.
    UpdateTickDecision d = DecideUpdateTick(state, {-5, true, false, 0, 0, 0});
    EXPECT_TRUE(d.SignalRefresh);
    EXPECT_EQ(state.RepaintTickCount, 0);
  }
}

}  // namespace
