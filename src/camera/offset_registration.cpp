#include "camera/offset_registration.h"

#include <cstdio>

#include "camera/motion_sequence.h"
#include "camera/open_question.h"
#include "host/host_link.h"
#include "store/registry.h"
#include "store/settings.h"
#include "ui/messages.h"
#include "ui/texts.h"

// Written only here, on the host's thread.
static bool spindleTaken = false;
static MachinePosition spindle = {0.0, 0.0};

const MachinePosition* TakenSpindlePosition() { return spindleTaken ? &spindle : nullptr; }

void ForgetSpindlePosition() { spindleTaken = false; }

// An error box that says what was not done and why.
static void ShowRegistrationRefused(TextId what, RegistrationRefusal why) {
  char text[512];
  snprintf(text, sizeof text, "%s\n%s", Text(what), Text(RefusalText(why)));
  ShowCaptureErrorBox(text);  // CaptionError, error icon, no owner
}

// Whether positions may be read now. The host's data block is read only
// when the host handed one over.
RegistrationRefusal MachineStandsNow() {
  MachineState machine = {};
  machine.hostGivesPositions = HostDataBlock != nullptr && HostCallbacks.GetDRO != nullptr;
  if (machine.hostGivesPositions) {
    machine.queueWord1 = ReadHostInt32(HostDataBlock, HostQueueWord1);
    machine.queueWord2 = ReadHostInt32(HostDataBlock, HostQueueWord2);
  }
  machine.offsetMovePending = MotionInHand();
  return CheckMachineStands(machine);
}

static MachinePosition ReadMachinePosition() {
  MachinePosition p;
  p.x = HostCallbacks.GetDRO(DroAxisX);
  p.y = HostCallbacks.GetDRO(DroAxisY);
  return p;
}

// Both commands do nothing while a question of the plug-in is open (this
// one's own question, the "calc offset" warning): its message loop keeps
// the camera window working.
void OnTakeSpindlePosition() {
  if (QuestionOpen()) return;
  RegistrationRefusal why = MachineStandsNow();
  MachinePosition p = {0.0, 0.0};
  if (why == RegistrationRefusal::None) {
    p = ReadMachinePosition();
    why = CheckPosition(p);
  }
  if (why != RegistrationRefusal::None) {
    // A position taken before stays as it was.
    ShowRegistrationRefused(TxtSpindlePositionNotTaken, why);
    return;
  }
  spindle = p;
  spindleTaken = true;
}

void OnSetOffsetFromCrosshair() {
  if (QuestionOpen()) return;
  RegistrationRefusal why = spindleTaken ? MachineStandsNow() : RegistrationRefusal::NoSpindlePosition;
  OffsetRegistration registration = {why, {}};
  if (why == RegistrationRefusal::None) registration = RegisterOffset(spindle, ReadMachinePosition());
  if (registration.refusal != RegistrationRefusal::None) {
    ShowRegistrationRefused(TxtOffsetNotSet, registration.refusal);
    return;
  }

  WebCamSettingsRecord& s = WebCamSettings;
  RegisteredOffset replaced = {s.OffsetX, s.OffsetXAdd != 0, s.OffsetY, s.OffsetYAdd != 0};
  char question[QuestionTextSize];
  FormatSetOffsetQuestion(question, Text(TxtSetOffsetQuestion), registration.offset, replaced);
  int answer;
  {
    OpenQuestion asking;
    answer = ShowQuestionBox(question);
  }
  if (answer != IDYES) return;

  const RegisteredOffset& offset = registration.offset;
  s.OffsetX = offset.x;
  s.OffsetXAdd = offset.xAdd ? 1 : 0;
  s.OffsetY = offset.y;
  s.OffsetYAdd = offset.yAdd ? 1 : 0;
  // Written at once, as the settings dialog's OK writes its offsets.
  SaveSettings();
  spindleTaken = false;
}
