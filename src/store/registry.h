// Moving the persisted settings to and from the current user's registry.
#pragma once

int LoadSettings();
int SaveSettings();
int SaveCircleColour();
int SaveCrosshairColour();
