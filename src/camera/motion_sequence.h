// The one way the machine is moved: a sequence of legs, each a few G-code
// lines handed to the host, then a wait until the host has carried them out
// (its two queue words equal on four update ticks), then whatever the
// sequence does next (another leg, a frame to measure), and at its end the
// host's feed rate written back as it was before the first line, since
// every line's F word changes it. "calc offset" is a sequence of one leg of
// two lines; the update tick drives the waits.
#pragma once
#include <cstdint>

// The sequence in hand, written by its start, its lines and the update tick.
extern int32_t OffsetMovePending;  // lines went out; the feed rate is still to be restored
extern int32_t MoveSettleCount;    // ticks since then with the host's queue words equal
extern double SavedFeedRate;       // DRO 818 as it was before the first line

// What a sequence does once the machine stands after a leg: hand over the
// next leg's lines (SendMotionLine) and answer true, or answer false to end
// it (the feed rate is then restored). Null for a sequence of one leg.
typedef bool (*MotionLegDone)(void* context);
// The host forbade moves while the sequence was in hand: it is dropped, the
// feed rate is not restored (the host may be stopping). Null: nothing to tell.
typedef void (*MotionDropped)(void* context);

struct MotionSequence {
  MotionLegDone legDone;
  MotionDropped dropped;
  void* context;
};

// Whether a sequence is in hand (its lines sent, its feed rate not yet back).
bool MotionInHand();
// Starts a sequence whose end restores `feedRate` (DRO 818 as the caller
// read it before its first line). False, doing nothing, while another is in
// hand. Host's thread.
bool BeginMotion(const MotionSequence& sequence, double feedRate);
// One whole line of the current leg to the host. Host's thread.
void SendMotionLine(const char* line);
// The update tick saw the machine stand after the last leg (the fourth
// settled tick): the next leg, or the end with the feed rate restored.
void OnMotionStood();
// The update tick dropped the sequence (moves forbidden).
void OnMotionDropped();
// Ends a sequence now, the feed rate restored at once (a run given up whose
// return lines have gone out and that will not wait for them, as at
// StopPlug). Host's thread.
void EndMotionNow();
// A new session in a library that stayed loaded: no sequence in hand.
void ForgetMotion();
