// The three options, each stored as a little-endian 32-bit value under its own key of the
// program's application name.
#include "shell/more_options.h"

#include "engine/jobs.h"
#include "shell/profile_keys.h"

#define OPTION_SIZE 4

struct StoredOption {
  PCSZ key;
  LONG MoreOptionsRecord::*field;
};

static const StoredOption StoredOptions[] = {
    {PROFILE_KEY_READ_PAST, &MoreOptionsRecord::readPastBadSectors},
    {PROFILE_KEY_WRITE_AGAIN, &MoreOptionsRecord::writeAgain},
    {PROFILE_KEY_SOUND_DONE, &MoreOptionsRecord::soundWhenDone},
};

static LONG LoadOption(PCSZ key) {
  BYTE stored[OPTION_SIZE];
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, PROFILE_APP, key, &size) || size != OPTION_SIZE) return 0;
  if (!PrfQueryProfileData(HINI_USERPROFILE, PROFILE_APP, key, stored, &size) || size != OPTION_SIZE)
    return 0;
  ULONG value = 0;
  for (int b = 0; b < OPTION_SIZE; b++) value |= (ULONG)stored[b] << (8 * b);
  return value != 0;  // an option is on or off, whatever else was stored
}

VOID LoadMoreOptions(VOID) {
  for (const StoredOption &option : StoredOptions)
    WriteShared(MoreOptions.*option.field, LoadOption(option.key));
}

BOOL SaveMoreOptions(VOID) {
  BOOL saved = TRUE;
  for (const StoredOption &option : StoredOptions) {
    ULONG value = (ULONG)(MoreOptions.*option.field);
    BYTE stored[OPTION_SIZE];
    for (int b = 0; b < OPTION_SIZE; b++) stored[b] = (BYTE)(value >> (8 * b));
    if (!PrfWriteProfileData(HINI_USERPROFILE, PROFILE_APP, option.key, stored, OPTION_SIZE)) saved = FALSE;
  }
  return saved;
}
