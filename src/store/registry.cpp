#include "store/registry.h"

#include <cstring>

#include "ui/messages.h"
#include "store/settings.h"

const char* const MakerKeyPath = "Software\\Lumatek";
const char* const SettingsKeyPath = "Software\\Lumatek\\DirereVovOdo";

static_assert(SettingTypeString == REG_SZ && SettingTypeBinary == REG_BINARY && SettingTypeDword == REG_DWORD,
              "registry types");

// The largest value the table reads: the font face name.
static const DWORD LargestSetting = sizeof WebCamSettings.FontFaceName;

static LONG CreateKey(HKEY root, const char* path, SECURITY_ATTRIBUTES* security, HKEY* key) {
  DWORD disposition = 0;
  return RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, security, key,
                         &disposition);
}

HKEY OpenSettingsKey(HKEY root, const char* subkey) {
  SECURITY_ATTRIBUTES security;
  memset(&security, 0, sizeof security);

  HKEY maker = nullptr;
  if (CreateKey(HKEY_CURRENT_USER, MakerKeyPath, &security, &maker) != ERROR_SUCCESS) return nullptr;
  RegCloseKey(maker);

  HKEY key = nullptr;
  LONG result = CreateKey(root, subkey, &security, &key);
  if (result == ERROR_SUCCESS) return key;
  if (result != ERROR_FILE_NOT_FOUND) return nullptr;

  // The values then live directly under the maker key.
  result = CreateKey(root, MakerKeyPath, nullptr, &key);
  if (result == ERROR_SUCCESS) return key;
  ShowSystemError(DWORD(result));
  return nullptr;
}

// The value is read into a copy of the field and taken only when the read
// succeeded: a failed read (a value larger than the field, say) leaves the
// field as it was rather than with whatever the registry left in the buffer.
// A shorter value replaces only its own bytes, as a read straight into the
// field would.
int QueryOrCreateValue(HKEY key, const SettingBinding& binding, DWORD size) {
  if (size > LargestSetting) size = LargestSetting;
  BYTE data[LargestSetting];
  memcpy(data, binding.field, size);
  DWORD used = size;
  LONG result = RegQueryValueExA(key, binding.name, nullptr, nullptr, data, &used);
  if (result == ERROR_SUCCESS) {
    memcpy(binding.field, data, used < size ? used : size);
    TerminateTextSetting(binding, used);
    return 1;
  }
  if (result == ERROR_FILE_NOT_FOUND) {
    result = RegSetValueExA(key, binding.name, 0, binding.type, static_cast<const BYTE*>(binding.defaultValue),
                            size);
    if (result == ERROR_SUCCESS) {
      memcpy(binding.field, binding.defaultValue, size);
      TerminateTextSetting(binding, size);
      return 1;
    }
  }
  // Whatever the field held before, it ends inside its bytes.
  TerminateTextSetting(binding, binding.loadSize);
  ShowSystemError(DWORD(result));
  return 0;
}

int SetValue(HKEY key, const SettingBinding& binding, DWORD size) {
  LONG result = RegSetValueExA(key, binding.name, 0, binding.type, static_cast<const BYTE*>(binding.field), size);
  if (result == ERROR_SUCCESS) return 1;
  ShowSystemError(DWORD(result));
  return 0;
}

// A value of SettingOptionalOrder: read as QueryOrCreateValue reads, but a
// missing one only puts the default into the field, so that a key nobody
// switched these on for stays as it always was.
static void QueryValueOrDefault(HKEY key, const SettingBinding& row) {
  BYTE data[LargestSetting];
  memcpy(data, row.defaultValue, row.loadSize);
  DWORD used = row.loadSize;
  LONG result = RegQueryValueExA(key, row.name, nullptr, nullptr, data, &used);
  if (result == ERROR_SUCCESS) {
    // A shorter value replaces only its own bytes of the default.
    memcpy(row.field, data, row.loadSize);
    return;
  }
  memcpy(row.field, row.defaultValue, row.loadSize);
  if (result != ERROR_FILE_NOT_FOUND) ShowSystemError(DWORD(result));
}

// A failed value is reported and the remaining ones are still attempted.
int LoadSettings() {
  HKEY key = OpenSettingsKey(HKEY_CURRENT_USER, SettingsKeyPath);
  if (!key) return 0;
  for (SettingId id : SettingLoadOrder) {
    const SettingBinding& row = SettingBindings[id];
    QueryOrCreateValue(key, row, row.loadSize);
  }
  for (SettingId id : SettingOptionalOrder) QueryValueOrDefault(key, SettingBindings[id]);
  RegCloseKey(key);
  return 1;
}

static int SaveRows(const SettingId* ids, int count) {
  HKEY key = OpenSettingsKey(HKEY_CURRENT_USER, SettingsKeyPath);
  if (!key) return 1;
  for (int i = 0; i < count; ++i) {
    const SettingBinding& row = SettingBindings[ids[i]];
    TerminateTextSetting(row, row.loadSize);
    SetValue(key, row, SettingSaveSize(row));
  }
  RegCloseKey(key);
  return 1;
}

int SaveSettings() { return SaveRows(SettingSaveOrder, SettingSaveCount); }

int SaveCircleColour() { return SaveRows(CircleColourOrder, 3); }

int SaveCrosshairColour() { return SaveRows(CrosshairColourOrder, 3); }

int SaveOptionalSetting(SettingId id) { return SaveRows(&id, 1); }
