// The refresh thread: woken through its event every RefreshTicks host ticks,
// it grabs one frame into the capture window and draws the overlay over it.
// The host's thread starts and stops it and signals it from the update
// tick; the thread reports back only through RefreshBusy. These are single
// aligned 32-bit words, each written by one side.
#pragma once
#include <windows.h>

#include <cstdint>

// Update ticks since the last refresh decision; the camera window's opening
// starts the count again.
extern int32_t RepaintTickCount;
void RestartRefreshPacing();

// 1 from the thread's wake-up until it waits again.
extern volatile const LONG& RefreshBusy;

enum class RefreshStart { Started, EventFailed, ThreadFailed, PriorityFailed };
// Post-initialisation: a manual-reset event, the thread, time-critical
// priority. A failed step leaves what was made before it for
// StopRefreshThread; GetLastError() tells why it failed.
RefreshStart StartRefreshThread();

// The update tick: wakes the thread for one pass (nothing without an event).
void SignalRefreshThread();

// StopPlug: asks the thread to end after its pass and waits for it, bounded
// in time, while dispatching the messages its last pass sends to windows of
// this thread. False when it did not end in time.
bool AskRefreshThreadToEnd();
// Then closes the thread's handle, and the event too unless the thread may
// still wait on it.
void CloseRefreshThread();
