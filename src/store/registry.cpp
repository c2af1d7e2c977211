// PLACEHOLDER until the settings store lands.
#include "store/registry.h"
int LoadSettings() { return 0; }
int SaveSettings() { return 1; }
int SaveCircleColour() { return 1; }
int SaveCrosshairColour() { return 1; }
