#include "camera/offset_move.h"

#include <cstdio>

#include "camera/camera_ids.h"
#include "camera/motion_sequence.h"
#include "camera/offset_move_logic.h"
#include "camera/open_question.h"
#include "host/host_link.h"
#include "store/settings.h"
#include "ui/messages.h"
#include "ui/texts.h"

// The move was refused: an error box that says what was not done and why.
static void ShowMoveRefused(TextId what, MoveLineCheck why) {
  char text[512];
  snprintf(text, sizeof text, "%s\n%s", Text(what),
           Text(why == MoveLineCheck::TooLong ? TxtMoveLineTooLong : TxtMoveNotFinite));
  ShowCaptureErrorBox(text);  // CaptionError, error icon, no owner
}

static double ReadDro(int number) { return HostCallbacks.GetDRO(number); }

// The "calc offset" command. Both lines are checked before either is
// sent; the Y position is read again once the X line has been handed over,
// since the host may have changed it by then. While a move is pending a
// press does nothing: DRO 818 then holds the move's F word, and saving it
// again would lose the operator's own feed rate at the restore. While a
// question of the plug-in is open (this command's own warning included) a
// press does nothing either: the move would start while the operator is
// still deciding, perhaps on a new offset.
void OnCalcOffset(HWND window) {
  if (MotionInHand() || QuestionOpen() || !HostCallbacks.GetDRO) return;
  const WebCamSettingsRecord& s = WebCamSettings;
  if (s.ShowWarning) {
    int answer;
    {
      OpenQuestion asking;
      answer = ShowConfirmBox(Text(TxtMoveWarning));
    }
    if (answer != IDYES || MotionInHand()) return;
  }

  double feedRate = ReadDro(DroFeedRate);
  double x = OffsetTarget(ReadDro(DroAxisX), s.OffsetX, s.OffsetXAdd != 0);
  double y = OffsetTarget(ReadDro(DroAxisY), s.OffsetY, s.OffsetYAdd != 0);
  MovePlan plan = PlanOffsetMove(s.FeedSpeed, x, y);
  if (plan.check != MoveLineCheck::Ok) {
    ShowMoveRefused(TxtMoveNotMade, plan.check);
    return;
  }

  // One leg of two lines; the update tick restores the feed rate once the
  // machine stands.
  if (!BeginMotion({nullptr, nullptr, nullptr}, feedRate)) return;
  // Disabled at once, not only from the next tick on.
  if (HWND button = GetDlgItem(window, IDC_CALC_OFFSET)) EnableWindow(button, FALSE);
  SendMotionLine(plan.xLine);

  y = OffsetTarget(ReadDro(DroAxisY), s.OffsetY, s.OffsetYAdd != 0);
  MoveLineCheck yCheck = FormatMoveLine(plan.yLine, s.FeedSpeed, 'Y', y);
  if (yCheck != MoveLineCheck::Ok) {
    // The X line with its F word has gone out: the feed-rate restore
    // still has to follow, so the move stays pending.
    ShowMoveRefused(TxtMoveYNotMade, yCheck);
    return;
  }
  SendMotionLine(plan.yLine);
}
