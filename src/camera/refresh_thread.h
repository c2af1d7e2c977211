// The refresh thread: woken through its event every RefreshTicks host ticks,
// it grabs one frame into the capture window and draws the overlay over it.
// The host's thread starts and stops it and signals it from the update
// tick; the thread reports back only through its busy flag. Each thread has
// objects of its own (its event, its stop and busy flags), handed to it at
// its start and kept until it has ended, so that a thread that outlives
// StopPlug's wait never touches a handle StopPlug closed, nor the event or
// flags of a thread started for a later session. The flags are single
// aligned 32-bit words, each written by one side.
#pragma once
#include <windows.h>

#include <cstdint>

// Update ticks since the last refresh decision; the camera window's opening
// starts the count again.
extern int32_t RepaintTickCount;
void RestartRefreshPacing();

// Whether this session's thread is in a pass: from its wake-up until it
// waits again.
bool RefreshThreadBusy();

enum class RefreshStart { Started, EventFailed, ThreadFailed, PriorityFailed };
// Post-initialisation: a manual-reset event, the thread, time-critical
// priority. A failed step leaves what was made before it for StopPlug; GetLastError() tells why it failed.
RefreshStart StartRefreshThread();

// The update tick: wakes the thread for one pass (nothing without an event).
void SignalRefreshThread();

// StopPlug: asks the thread to end after its pass and waits for it, bounded
// in time, while dispatching the messages its last pass sends to windows of
// this thread. False when it did not end in time: it is then left to end on
// its own, drawing nothing more and sending nothing to the capture window.
bool AskRefreshThreadToEnd();
// Then gives up this session's hold on the thread and its event: the event
// is closed by whichever of the two lets go last.
void CloseRefreshThread();
