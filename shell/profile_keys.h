// Where the program keeps what it remembers between runs: one application name in the
// user profile, and one key for each thing remembered. Each new setting gets a key of its
// own here, so that the 44-byte settings record never changes shape.
#pragma once

#define PROFILE_APP "zarvix"

// The window's place and the three options: the 44-byte record (shell/settings.h).
#define PROFILE_KEY_SETTINGS "settings"
// The paths of drives A: and B: at the last close, each a NUL-terminated string; a lone
// NUL is a drive without a diskette (shell/drive_choice.h).
#define PROFILE_KEY_DRIVE_A "driveA"
#define PROFILE_KEY_DRIVE_B "driveB"
// The options beyond the dialog's, each a little-endian 32-bit 0 or 1 (shell/more_options.h).
#define PROFILE_KEY_READ_PAST "readPastBadSectors"
#define PROFILE_KEY_WRITE_AGAIN "writeAgain"
#define PROFILE_KEY_SOUND_DONE "soundWhenDone"
