// A native driver of the update tick's decisions, for counting instructions
// per tick under callgrind (scripts/cpu.sh):
//
//   valgrind --tool=callgrind build/tick_driver [ticks]
//
// It runs DecideUpdateTick as the host's ticks would reach it with the
// camera window open: the refresh thread busy on some ticks, an offset move
// pending now and then with the queue words settling, the forbid byte set on
// a few ticks. update_tick.cpp is compiled on its own, so the call is not
// inlined and callgrind counts it as a function of its own.
#include <cstdio>
#include <cstdlib>

#include "camera/update_tick.h"

int main(int argc, char** argv) {
  const long ticks = argc > 1 ? atol(argv[1]) : 1000000;
  UpdateTickState state = {0, 0, 0};
  long signalled = 0, restored = 0;
  for (long i = 0; i < ticks; ++i) {
    UpdateTickInputs in = {};
    in.RefreshTicks = 1;
    in.CameraWindowOpen = true;
    in.RefreshBusy = i % 3 == 1;
    in.MoveForbidden = i % 97 == 0;
    if (i % 50 == 0 && !state.OffsetMovePending) {
      state.OffsetMovePending = 1;  // what the calc offset button does
      state.MoveSettleCount = 0;
    }
    in.QueueWord1 = int32_t(i / 4);
    in.QueueWord2 = int32_t(i % 20 < 8 ? i / 4 + 1 : i / 4);  // moving, then settled
    UpdateTickDecision d = DecideUpdateTick(state, in);
    signalled += d.SignalRefresh;
    restored += d.RestoreFeedRate;
  }
  printf("%ld ticks, %ld refresh signals, %ld feed-rate restores\n", ticks, signalled, restored);
  return 0;
}
