/*
 * Holds the one motion sequence in hand as shared state. BeginMotion stores it, the feed rate to
 * restore and the pending flag. The update tick's OnMotionStood then either runs the next leg
 * through legDone or clears everything and writes the feed rate back. OnMotionDropped clears
 * without restoring, and EndMotionNow clears and restores at once.
 */
#include "camera/motion_sequence.h"

#include "host/automation.h"
#include "host/host_link.h"

int32_t OffsetMovePending = 0;
int32_t MoveSettleCount = 0;
double SavedFeedRate = 0.0;

namespace {
MotionSequence current = {nullptr, nullptr, nullptr};

void RestoreFeedRate() {
  if (HostCallbacks.SetDRO) HostCallbacks.SetDRO(DroFeedRate, SavedFeedRate);
}
}  // namespace

bool MotionInHand() { return OffsetMovePending != 0; }

bool BeginMotion(const MotionSequence& sequence, double feedRate) {
  if (OffsetMovePending) return false;
  current = sequence;
  SavedFeedRate = feedRate;
  MoveSettleCount = 0;
  OffsetMovePending = 1;
  return true;
}

void SendMotionLine(const char* line) { SendGCodeLine(line); }

void OnMotionStood() {
  const MotionSequence sequence = current;
  if (sequence.legDone) {
    // The next leg keeps the sequence in hand; its lines reset the count.
    OffsetMovePending = 1;
    MoveSettleCount = 0;
    if (sequence.legDone(sequence.context)) return;
  }
  // Reached when legDone is null or answers false.
  current = {nullptr, nullptr, nullptr};
  OffsetMovePending = 0;
  RestoreFeedRate();
}

void OnMotionDropped() {
  const MotionSequence sequence = current;
  // Cleared before the callback, so it sees no sequence in hand and may begin another.
  current = {nullptr, nullptr, nullptr};
  OffsetMovePending = 0;
  if (sequence.dropped) sequence.dropped(sequence.context);
}

void EndMotionNow() {
  if (!OffsetMovePending) return;
  current = {nullptr, nullptr, nullptr};
  OffsetMovePending = 0;
  RestoreFeedRate();
}

void ForgetMotion() {
  current = {nullptr, nullptr, nullptr};
  OffsetMovePending = 0;
  MoveSettleCount = 0;
  SavedFeedRate = 0.0;
}
