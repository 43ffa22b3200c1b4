// The settings record's stored form in the user profile: 44 bytes, the eleven
// fields in order, each a little-endian 32-bit two's-complement integer.
#include "shell/settings.h"

#include <cstring>

#include "shell/profile_keys.h"

// Converts AppSettings to and from a fixed byte layout, so that the stored record does not depend
// on the machine's byte order. Loading accepts only a record of the exact size, and saving always
// writes that size.
#define SETTINGS_APP PROFILE_APP
#define SETTINGS_KEY PROFILE_KEY_SETTINGS
#define SETTINGS_SIZE 44
#define SETTINGS_FIELDS 11

ULONG profileSize;

static VOID EncodeSettings(const AppSettingsRecord *record, BYTE stored[SETTINGS_SIZE]) {
  LONG fields[SETTINGS_FIELDS];
  // The copy takes the record as eleven LONGs without gaps; a field added, moved or resized there
  // changes the stored form.
  std::memcpy(fields, record, sizeof fields);
  for (int i = 0; i < SETTINGS_FIELDS; i++) {
    // Unsigned, so that the shifts are well defined for negative values: -2 is stored as FE FF FF
    // FF.
    ULONG value = (ULONG)fields[i];
    for (int b = 0; b < 4; b++) stored[i * 4 + b] = (BYTE)(value >> (8 * b));
  }
}

static VOID DecodeSettings(const BYTE stored[SETTINGS_SIZE], AppSettingsRecord *record) {
  LONG fields[SETTINGS_FIELDS];
  for (int i = 0; i < SETTINGS_FIELDS; i++) {
    ULONG value = 0;
    for (int b = 0; b < 4; b++) value |= (ULONG)stored[i * 4 + b] << (8 * b);
    fields[i] = (LONG)value;
  }
  std::memcpy(record, fields, sizeof fields);
}

BOOL LoadAppSettings(VOID) {
  BYTE stored[SETTINGS_SIZE];
  ULONG storedSize = 0;
  // Cleared first, so that both early returns leave zeros and not earlier settings.
  AppSettings = AppSettingsRecord{};
  if (!PrfQueryProfileSize(HINI_USERPROFILE, SETTINGS_APP, SETTINGS_KEY, &storedSize) ||
      storedSize != SETTINGS_SIZE)
    return FALSE;
  // The buffer's capacity going in, the number of bytes copied coming out, hence the second check.
  profileSize = SETTINGS_SIZE;
  if (!PrfQueryProfileData(HINI_USERPROFILE, SETTINGS_APP, SETTINGS_KEY, stored, &profileSize) ||
      profileSize != SETTINGS_SIZE)
    return FALSE;
  DecodeSettings(stored, &AppSettings);
  return TRUE;
}

BOOL SaveAppSettings(VOID) {
  BYTE stored[SETTINGS_SIZE];
  EncodeSettings(&AppSettings, stored);
  profileSize = SETTINGS_SIZE;
  return PrfWriteProfileData(HINI_USERPROFILE, SETTINGS_APP, SETTINGS_KEY, stored, profileSize);
}
