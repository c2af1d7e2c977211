// The run is a motion sequence of five legs; after each leg but the last,
// once the machine stands, the sequence's leg callback (on the update tick)
// checks that the machine is where it was sent, takes a frame, measures its
// shift against the first frame and sends the next leg's lines. A refusal
// on the way sends the lines back to the start as the last leg. The
// outcome is shown from a message posted to the camera window once the
// machine stands again at its start and the feed rate is back.
#include "camera/picture_calibration_run.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "camera/calibration_run_logic.h"
#include "camera/capture.h"
#include "camera/frame_picture.h"
#include "camera/motion_sequence.h"
#include "camera/move_here.h"
#include "camera/offset_registration.h"
#include "camera/open_question.h"
#include "host/host_link.h"
#include "store/registry.h"
#include "store/setting_bindings.h"
#include "store/settings.h"
#include "ui/messages.h"
#include "ui/texts.h"

namespace {

enum class Outcome { None, Refused, Fitted };

// The run in hand; host's thread only (the tick, the commands, the hook).
struct Run {
  bool active = false;
  HWND owner = nullptr;  // the camera window, told of the outcome
  CalibrationLeg leg = CalibrationLeg::SmallX;
  double x0 = 0, y0 = 0;
  int32_t feedSpeed = 0;
  int32_t width = 0, height = 0;
  double targetX = 0, targetY = 0;
  std::vector<uint8_t> firstPixels, framePixels;
  GreyImage first = {}, frame = {};
  // The small step's scale and shift along the axis being measured.
  double smallScale = 0, smallRight = 0, smallDown = 0, largeStep = 0;
  CalibrationSample samples[4] = {};
  int32_t sampleCount = 0;
  HHOOK hook = nullptr;
  bool escape = false;
  Outcome outcome = Outcome::None;
  TextId why = TxtCalibrationNotFollowing;
  CalibrationFit fit = {};
} run;

// The outcome waiting for the window's message.
Outcome shownOutcome = Outcome::None;
TextId shownWhy = TxtCalibrationNotFollowing;
CalibrationFit shownFit = {};

// What was not done, then why.
void ShowRefused(TextId why) {
  char text[512];
  snprintf(text, sizeof text, "%s\n%s", Text(TxtCalibrationNotDone), Text(why));
  ShowCaptureErrorBox(text);
}

TextId RefusalText(CalibrationRefusal why) {
  switch (why) {
    case CalibrationRefusal::NoTexture:
      return TxtCalibrationNoTexture;
    case CalibrationRefusal::MachineDidNotMove:
      return TxtCalibrationMachineDidNotMove;
    case CalibrationRefusal::ScalesDiffer:
      return TxtCalibrationScalesDiffer;
    case CalibrationRefusal::LineRefused:
      return TxtMoveNotFinite;
    default:
      return TxtCalibrationNotFollowing;
  }
}

// Escape during the run, seen on the host's thread as its keyboard
// messages are taken from the queue; the key goes on to whoever has it.
LRESULT CALLBACK OnRunKey(int code, WPARAM key, LPARAM flags) {
  if (code == HC_ACTION && key == VK_ESCAPE && !(flags & (LPARAM(1) << 31)) && run.active) run.escape = true;
  return CallNextHookEx(run.hook, code, key, flags);
}

void UnhookEscape() {
  if (run.hook) UnhookWindowsHookEx(run.hook);
  run.hook = nullptr;
}

bool SendLeg(const LegLines& leg) {
  if (leg.check != MoveLineCheck::Ok) return false;
  for (int32_t i = 0; i < leg.count; ++i) SendMotionLine(leg.lines[i]);
  return true;
}

// The lines back to the start as the last leg; the outcome is a refusal.
bool ReturnRefused(TextId why) {
  run.outcome = Outcome::Refused;
  run.why = why;
  run.leg = CalibrationLeg::Return;
  run.targetX = run.x0;
  run.targetY = run.y0;
  // Checked at the start: the start's own lines always fit.
  return SendLeg(LinesForXY(run.feedSpeed, run.x0, run.y0));
}

// The run ends: the hook goes, the window is told.
void Finish() {
  UnhookEscape();
  run.active = false;
  shownOutcome = run.outcome;
  shownWhy = run.why;
  shownFit = run.fit;
  std::vector<uint8_t>().swap(run.firstPixels);
  std::vector<uint8_t>().swap(run.framePixels);
  if (run.owner && IsWindow(run.owner)) PostMessageA(run.owner, WM_CALIBRATION_RUN, 0, 0);
}

// Sends the next leg to (x, y); a line that cannot be formed ends the run.
bool GoTo(CalibrationLeg leg, double x, double y, const LegLines& lines) {
  if (lines.check != MoveLineCheck::Ok) return ReturnRefused(TxtMoveNotFinite);
  run.leg = leg;
  run.targetX = x;
  run.targetY = y;
  return SendLeg(lines);
}

// One step measured against the first frame, into the next sample.
CalibrationRefusal MeasureStep(double guessRight, double guessDown) {
  if (!TakeGreyFrame(run.framePixels, &run.frame) || run.frame.width != run.first.width ||
      run.frame.height != run.first.height)
    return CalibrationRefusal::NotFollowing;
  ShiftOptions options;
  options.guessRight = guessRight;
  options.guessDown = guessDown;
  const ShiftResult shift = MeasureShift(run.first, run.frame, options);
  const CalibrationRefusal why = JudgeStepShift(shift);
  if (why != CalibrationRefusal::None) return why;
  run.samples[run.sampleCount++] = {run.targetX - run.x0, run.targetY - run.y0, shift.dx, shift.dy};
  return CalibrationRefusal::None;
}

// After the small step: its scale, the larger step from it.
CalibrationRefusal PlanLargeStep() {
  const CalibrationSample& s = run.samples[run.sampleCount - 1];
  run.smallScale = ScaleFromStep(s);
  run.smallRight = s.shiftRight;
  run.smallDown = s.shiftDown;
  run.largeStep = LargeCalibrationStep(run.smallScale, run.width, run.height);
  return run.largeStep > CalibrationFirstStep ? CalibrationRefusal::None : CalibrationRefusal::NotFollowing;
}

// After the large step: the small step's shift where the large one puts it.
CalibrationRefusal CheckLargeStep() {
  return StepsAgree(run.samples[run.sampleCount - 2], run.samples[run.sampleCount - 1])
             ? CalibrationRefusal::None
             : CalibrationRefusal::NotFollowing;
}

bool OnLegDone(void*) {
  if (!run.active) return false;
  if (run.leg == CalibrationLeg::Return) {
    Finish();
    return false;
  }
  if (run.escape) return ReturnRefused(TxtCalibrationEscape);
  const double x = HostCallbacks.GetDRO(DroAxisX);
  const double y = HostCallbacks.GetDRO(DroAxisY);
  if (!MachineAtTarget(x, y, run.targetX, run.targetY)) return ReturnRefused(TxtCalibrationMachineDidNotMove);

  const bool large = run.leg == CalibrationLeg::LargeX || run.leg == CalibrationLeg::LargeY;
  const ShiftGuess guess =
      large ? GuessForStep(CalibrationFirstStep, run.smallRight, run.smallDown, run.largeStep) : ShiftGuess{0, 0};
  CalibrationRefusal why = MeasureStep(guess.right, guess.down);
  if (why == CalibrationRefusal::None) why = large ? CheckLargeStep() : PlanLargeStep();
  if (why != CalibrationRefusal::None) return ReturnRefused(RefusalText(why));

  const int32_t f = run.feedSpeed;
  switch (run.leg) {
    case CalibrationLeg::SmallX:
      return GoTo(CalibrationLeg::LargeX, run.x0 + run.largeStep, run.y0, LinesForX(f, run.x0 + run.largeStep));
    case CalibrationLeg::LargeX:
      return GoTo(CalibrationLeg::SmallY, run.x0, run.y0 + CalibrationFirstStep,
                  LinesForXY(f, run.x0, run.y0 + CalibrationFirstStep));
    case CalibrationLeg::SmallY:
      return GoTo(CalibrationLeg::LargeY, run.x0, run.y0 + run.largeStep, LinesForY(f, run.y0 + run.largeStep));
    default: {
      run.fit = FitCalibration(run.samples, run.sampleCount);
      const CalibrationRefusal judged = JudgeCalibrationFit(run.fit);
      if (judged != CalibrationRefusal::None) return ReturnRefused(RefusalText(judged));
      run.outcome = Outcome::Fitted;
      return GoTo(CalibrationLeg::Return, run.x0, run.y0, LinesForY(f, run.y0));
    }
  }
}

void OnRunDropped(void*) {
  run.outcome = Outcome::Refused;
  run.why = TxtCalibrationMovesForbidden;
  Finish();
}

TextId StandsRefusal(RegistrationRefusal why) {
  return why == RegistrationRefusal::NoMachinePosition ? TxtNoMachinePosition
         : why == RegistrationRefusal::OffsetMoveUnderWay ? TxtOffsetMoveUnderWay
                                                          : TxtMachineMoving;
}

bool AskToCalibrate() {
  char distance[CalibrationNumberSize];
  FormatCalibrationNumber(distance, CalibrationMaxTravel, 1);
  char question[768];
  snprintf(question, sizeof question, Text(TxtCalibrationQuestion), distance);
  OpenQuestion asking;
  return ShowConfirmBox(question) == IDYES;
}

void StoreFit(const CalibrationFit& fit) {
  WebCamSettings.PictureUnitsPerPixel = fit.unitsPerPixel;
  WebCamSettings.PictureRotation = fit.rotationDeg;
  WebCamSettings.PictureMirrored = fit.mirrored ? 1 : 0;
  WebCamSettings.PictureCalibrationWidth = WebCamSettings.PictureRect.right;
  WebCamSettings.PictureCalibrationHeight = WebCamSettings.PictureRect.bottom;
  for (SettingId id : SettingCalibrationOrder) SaveOptionalSetting(id);
  ShowCalibrationNote();
}

void AskToStore(const CalibrationFit& fit) {
  char sx[CalibrationNumberSize], sy[CalibrationNumberSize], diff[CalibrationNumberSize];
  char rotation[CalibrationNumberSize], residual[CalibrationNumberSize];
  if (!FormatCalibrationNumber(sx, fit.scaleAlongX, 6) || !FormatCalibrationNumber(sy, fit.scaleAlongY, 6) ||
      !FormatCalibrationNumber(diff, fit.scaleDifferencePercent, 2) ||
      !FormatCalibrationNumber(rotation, fit.rotationDeg, 2) || !FormatCalibrationNumber(residual, fit.residualPx, 2) ||
      !(fit.unitsPerPixel > 0) || !std::isfinite(fit.unitsPerPixel)) {
    ShowRefused(TxtCalibrationNotFollowing);
    return;
  }
  char text[1024];
  snprintf(text, sizeof text, Text(TxtCalibrationResult), sx, sy, diff, rotation,
           Text(fit.mirrored ? TxtYes : TxtNo), residual);
  int answer;
  {
    OpenQuestion asking;
    answer = ShowQuestionBox(text);
  }
  if (answer == IDYES) StoreFit(fit);
}

}  // namespace

bool CalibrationRunning() { return run.active; }

bool CalibrationOffered() {
  return !run.active && !QuestionOpen() && MachineStandsNow() == RegistrationRefusal::None;
}

void OnCalibratePicture(HWND window) {
  if (QuestionOpen() || run.active) return;
  const int32_t width = WebCamSettings.PictureRect.right, height = WebCamSettings.PictureRect.bottom;
  if (!CaptureWindow || !IsWindow(CaptureWindow) || width <= 0 || height <= 0) {
    ShowRefused(TxtCalibrationNoFrame);
    return;
  }
  RegistrationRefusal stands = MachineStandsNow();
  if (stands != RegistrationRefusal::None) {
    ShowRefused(StandsRefusal(stands));
    return;
  }
  if (!AskToCalibrate()) return;
  // The machine may have started moving while the question stood.
  stands = MachineStandsNow();
  if (stands != RegistrationRefusal::None) {
    ShowRefused(StandsRefusal(stands));
    return;
  }
  run = Run();
  run.x0 = HostCallbacks.GetDRO(DroAxisX);
  run.y0 = HostCallbacks.GetDRO(DroAxisY);
  const double feedRate = HostCallbacks.GetDRO(DroFeedRate);
  run.feedSpeed = WebCamSettings.FeedSpeed;
  run.width = width;
  run.height = height;
  // Every line of the run lies between the start and the start plus the
  // largest step: the start's and the farthest lines are checked first.
  const LegLines back = LinesForXY(run.feedSpeed, run.x0, run.y0);
  const LegLines farthest = LinesForXY(run.feedSpeed, run.x0 + CalibrationMaxTravel, run.y0 + CalibrationMaxTravel);
  const LegLines firstStep = LinesForX(run.feedSpeed, run.x0 + CalibrationFirstStep);
  if (!std::isfinite(feedRate) || back.check != MoveLineCheck::Ok || farthest.check != MoveLineCheck::Ok ||
      firstStep.check != MoveLineCheck::Ok) {
    ShowRefused(back.check == MoveLineCheck::TooLong || farthest.check == MoveLineCheck::TooLong ? TxtMoveLineTooLong
                                                                                                 : TxtMoveNotFinite);
    return;
  }
  if (!TakeGreyFrame(run.firstPixels, &run.first) || run.first.width != width || run.first.height != height) {
    run = Run();
    ShowRefused(TxtCalibrationNoFrame);
    return;
  }
  // A picture without texture is refused before anything moves.
  const ShiftResult self = MeasureShift(run.first, run.first, ShiftOptions());
  if (!self.found) {
    run = Run();
    ShowRefused(TxtCalibrationNoTexture);
    return;
  }
  if (!BeginMotion({OnLegDone, OnRunDropped, nullptr}, feedRate)) {
    run = Run();
    ShowRefused(TxtMachineMoving);
    return;
  }
  run.active = true;
  run.owner = window;
  run.hook = SetWindowsHookExA(WH_KEYBOARD, OnRunKey, nullptr, GetCurrentThreadId());
  run.leg = CalibrationLeg::SmallX;
  run.targetX = run.x0 + CalibrationFirstStep;
  run.targetY = run.y0;
  SendLeg(firstStep);
}

void OnCalibrationRunMessage() {
  const Outcome outcome = shownOutcome;
  shownOutcome = Outcome::None;
  if (outcome == Outcome::Fitted) AskToStore(shownFit);
  if (outcome == Outcome::Refused) ShowRefused(shownWhy);
}

bool AbandonCalibrationRun() {
  if (!run.active) return false;
  UnhookEscape();
  run.active = false;
  const LegLines back = LinesForXY(run.feedSpeed, run.x0, run.y0);
  if (HostCallbacks.GetDRO) SendLeg(back);
  EndMotionNow();
  std::vector<uint8_t>().swap(run.firstPixels);
  std::vector<uint8_t>().swap(run.framePixels);
  run = Run();
  shownOutcome = Outcome::None;
  return true;
}

void ShowCalibrationAbandoned() { ShowRefused(TxtCalibrationWindowClosed); }
