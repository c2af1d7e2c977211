#include "camera/move_here.h"

#include <cstdio>

#include "camera/measuring_logic.h"
#include "camera/motion_sequence.h"
#include "camera/offset_move_logic.h"
#include "camera/offset_registration.h"
#include "camera/open_question.h"
#include "host/host_link.h"
#include "overlay/overlay.h"
#include "store/settings.h"
#include "ui/messages.h"
#include "ui/texts.h"

namespace {
// Where the last menu was opened with the mouse, in frame coordinates.
PicturePoint menuPoint = {false, 0.0, 0.0, 0.0, 0.0};

// What was not done, then why.
void ShowRefused(TextId why) {
  char text[512];
  snprintf(text, sizeof text, "%s\n%s", Text(TxtMoveNotMade), Text(why));
  ShowCaptureErrorBox(text);
}

TextId MachineRefusalText(RegistrationRefusal why) {
  return why == RegistrationRefusal::NoMachinePosition ? TxtNoMachinePosition
         : why == RegistrationRefusal::OffsetMoveUnderWay ? TxtOffsetMoveUnderWay
                                                          : TxtMachineMoving;
}
}  // namespace

CalibrationState PictureCalibrationNow() {
  const OverlayRect& frame = WebCamSettings.PictureRect;
  return JudgeCalibration(StoredPictureCalibration(), frame.right, frame.bottom);
}

void ShowCalibrationNote() {
  SetPictureNote(PictureCalibrationNow() == CalibrationState::OtherFormat ? Text(TxtCalibrateAgainNote) : "");
}

void NoteMenuPoint(HWND shownWindow, LPARAM screenPoint) {
  menuPoint.inside = false;
  if (screenPoint == LPARAM(-1) || !shownWindow || !IsWindowVisible(shownWindow)) return;
  POINT at = {short(LOWORD(screenPoint)), short(HIWORD(screenPoint))};
  ScreenToClient(shownWindow, &at);
  menuPoint = LocatePicturePoint(shownWindow, at);
}

void ForgetMenuPoint() { menuPoint.inside = false; }

bool MoveHereOffered() {
  return menuPoint.inside && !QuestionOpen() && PictureCalibrationNow() == CalibrationState::Valid &&
         MachineStandsNow() == RegistrationRefusal::None;
}

// The frame point comes under the crosshair: the target from the machine's
// position now and the calibration, both lines formatted and checked, the
// question, then the two lines as one leg of the motion sequence, which
// restores the feed rate once the machine stands.
void OnMoveHere() {
  if (QuestionOpen()) return;
  const PicturePoint point = menuPoint;
  menuPoint.inside = false;
  if (!point.inside) {
    ShowRefused(TxtNoPointChosen);
    return;
  }
  const CalibrationState calibration = PictureCalibrationNow();
  if (calibration != CalibrationState::Valid) {
    ShowRefused(calibration == CalibrationState::OtherFormat ? TxtCalibratedAtOtherFormat : TxtNotCalibrated);
    return;
  }
  const RegistrationRefusal stands = MachineStandsNow();
  if (stands != RegistrationRefusal::None) {
    ShowRefused(MachineRefusalText(stands));
    return;
  }
  const double feedRate = HostCallbacks.GetDRO(DroFeedRate);
  const double machineX = HostCallbacks.GetDRO(DroAxisX);
  const double machineY = HostCallbacks.GetDRO(DroAxisY);
  const MachineTarget target = TargetOfFramePoint(ModelOf(StoredPictureCalibration()), point.fx, point.fy, point.cx,
                                                  point.cy, machineX, machineY);
  const MovePlan plan = PlanOffsetMove(WebCamSettings.FeedSpeed, target.x, target.y);
  char x[MeasureTextSize], y[MeasureTextSize];
  if (plan.check != MoveLineCheck::Ok || !FormatMachineNumber(x, target.x) || !FormatMachineNumber(y, target.y)) {
    ShowRefused(plan.check == MoveLineCheck::TooLong ? TxtMoveLineTooLong : TxtMoveNotFinite);
    return;
  }
  char question[512];
  snprintf(question, sizeof question, Text(TxtMoveHereQuestion), x, y);
  int answer;
  {
    OpenQuestion asking;
    answer = ShowConfirmBox(question);
  }
  if (answer != IDYES) return;
  // The machine may have started moving while the question stood.
  if (MachineStandsNow() != RegistrationRefusal::None || !BeginMotion({nullptr, nullptr, nullptr}, feedRate)) {
    ShowRefused(TxtMachineMoving);
    return;
  }
  SendMotionLine(plan.xLine);
  SendMotionLine(plan.yLine);
}
