// PLACEHOLDER until the live picture lands.
#include "overlay/overlay.h"
HPEN CirclePen = nullptr;
HPEN CrosshairPen = nullptr;
HBRUSH CircleBrush = nullptr;
HBRUSH CrosshairBrush = nullptr;
CRITICAL_SECTION OverlayLock;
static struct LockInit { LockInit() { InitializeCriticalSection(&OverlayLock); } } lockInit;
void CreateOverlayObjects() {}
void DrawOverlay(bool) {}
