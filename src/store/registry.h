// Moving the persisted settings to and from the current user's registry key
// HKEY_CURRENT_USER\Software\Lumatek\DirereVovOdo. Each operation opens the
// key afresh and closes it again; errors show the system's own text.
#pragma once
#include <windows.h>

#include "store/setting_bindings.h"

extern const char* const MakerKeyPath;     // "Software\Lumatek"
extern const char* const SettingsKeyPath;  // "Software\Lumatek\DirereVovOdo"

// Reads all 35 values, creating each missing one from its default, then the
// values stored only once changed (SettingOptionalOrder): a missing one puts
// its default into the field and leaves the key as it is.
// 1 when the key was opened, 0 (nothing changed) when it was not.
int LoadSettings();
// Writes the whole set but the colours, which are saved at each change of
// their own (SettingSaveOrder).
int SaveSettings();
// Write the three components of one colour.
int SaveCircleColour();
int SaveCrosshairColour();
// Writes one value of SettingOptionalOrder ("Steady picture", "Picture zoom").
int SaveOptionalSetting(SettingId id);

// The settings key under root, created if need be; null when none could be
// had. If only the subkey cannot be found, the maker key itself stands in.
HKEY OpenSettingsKey(HKEY root, const char* subkey);
// Reads the value into the bound field; a missing value is created from the
// default. 1 on success; 0 after the error was shown (field unchanged).
int QueryOrCreateValue(HKEY key, const SettingBinding& binding, DWORD size);
// Writes size bytes of the bound field with the row's type. 1 on success;
// 0 after the error was shown.
int SetValue(HKEY key, const SettingBinding& binding, DWORD size);
