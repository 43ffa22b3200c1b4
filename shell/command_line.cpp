// The command line, and the texts of --help and --version.
#include "shell/command_line.h"

#include <cstdio>
#include <cstring>

// Turns the program's arguments into a COMMANDLINE of drive paths, or into an exit code when the
// program should stop. ParseCommandLine walks the words once, finds each option in the OPTIONS
// table and lets TakeOption act on it; a mistake goes through UsageError to stderr.
// ApplyCommandLineDrives is a separate step, so parsing itself changes no drive.
#define PROGRAM_NAME "zarvix"

static const char HELP_TEXT[] =
    "Usage: zarvix [OPTION]... [IMAGE]\n"
    "Copy a diskette to as many diskettes as you like.\n"
    "\n"
    "Zarvix reads a whole source diskette into memory and writes it to one target\n"
    "diskette after another, formatting and verifying each one if you ask it to. Its\n"
    "drives A: and B: are floppy drives (the PC's own, or USB ones) or image files\n"
    "acting as diskettes. IMAGE, a diskette image file, goes into drive A:.\n"
    "\n"
    "Options:\n"
    "  -a, --drive-a=PATH  use PATH as drive A: for this run: an image file, /dev/fd0,\n"
    "                      or a USB floppy drive such as /dev/sdc; an empty PATH\n"
    "                      leaves the drive without a diskette\n"
    "  -b, --drive-b=PATH  the same for drive B:\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "\n"
    "Environment:\n"
    "  ZARVIX_DRIVE_A, ZARVIX_DRIVE_B  the path of drive A: or B: when the command\n"
    "                      line names none; they come before the drives remembered\n"
    "                      from the last run\n"
    "  ZARVIX_SCALE        enlarge every pel by this whole factor (1 to 8); by\n"
    "                      default it comes from the display's resolution\n"
    "  ZARVIX_DRIVER       x11 (the default) or headless, which needs no display\n"
    "  ZARVIX_HEADLESS_SCREEN  the headless screen's size, e.g. 1024x768\n"
    "  DISPLAY             the X display to show the window on\n"
    "\n"
    "Files:\n"
    "  ${XDG_CONFIG_HOME:-~/.config}/zarvix/profile.ini\n"
    "                      the settings: the window's place, the options and the\n"
    "                      drives, saved when the window closes\n"
    "  ${XDG_DATA_HOME:-~/.local/share}/zarvix/A.img, B.img\n"
    "                      the default drives where /dev/fd0 and /dev/fd1 are missing\n"
    "\n"
    "Exit status:\n"
    "  0  the window was closed, or help or the version was shown\n"
    "  1  the window could not be shown (no display)\n"
    "  2  the command line was not understood\n"
    "\n"
    "Floppy drives need read and write permission: be a member of the group that\n"
    "owns the device (floppy for /dev/fd0, often disk for USB drives). See zarvix(1).\n";

// The pieces are joined by the compiler, so ZARVIX_VERSION must be defined as a string literal.
static const char VERSION_TEXT[] = PROGRAM_NAME " " ZARVIX_VERSION
                                                "\n"
                                                "Copyright (c) 2026 The Zarvix developers\n"
                                                "License: MIT <https://opensource.org/licenses/MIT>\n";

typedef enum { OPT_DRIVE_A, OPT_DRIVE_B, OPT_HELP, OPT_VERSION } OPTION_ID;

typedef struct {
  PCSZ longName;
  CHAR shortName;
  BOOL takesPath;
  OPTION_ID id;
} OPTION;

// Both the long and the short lookup search this table. A new entry also needs its case in
// TakeOption and its line in HELP_TEXT.
static const OPTION OPTIONS[] = {
    {"drive-a", 'a', TRUE, OPT_DRIVE_A},
    {"drive-b", 'b', TRUE, OPT_DRIVE_B},
    {"help", 'h', FALSE, OPT_HELP},
    {"version", 'V', FALSE, OPT_VERSION},
};
#define OPTION_COUNT (sizeof OPTIONS / sizeof OPTIONS[0])

// One line saying what is wrong, then where to read more: the GNU way.
static int UsageError(PCSZ format, PCSZ what) {
  std::fprintf(stderr, PROGRAM_NAME ": ");
  // The format must hold exactly one %s, which takes the offending word or option name.
  std::fprintf(stderr, format, what);
  std::fprintf(stderr, "\nTry '" PROGRAM_NAME " --help' for more information.\n");
  return EXIT_USAGE;
}

// The long option that `name` (without "--", up to its "=") spells or abbreviates uniquely.
static const OPTION *FindLongOption(PCSZ name, size_t length, BOOL *ambiguous) {
  const OPTION *found = NULL;
  *ambiguous = FALSE;
  for (ULONG i = 0; i < OPTION_COUNT; i++) {
    // Compares only the typed length, so any beginning of a name matches: "he" finds help, while
    // "drive" fits both drive-a and drive-b and is ambiguous.
    if (std::strncmp(OPTIONS[i].longName, name, length) != 0) continue;
    // A full spelling wins at once, even if it is also the beginning of another option's name.
    if (std::strlen(OPTIONS[i].longName) == length) return &OPTIONS[i];
    if (found) *ambiguous = TRUE;
    found = &OPTIONS[i];
  }
  return *ambiguous ? NULL : found;
}

static const OPTION *FindShortOption(CHAR name) {
  for (ULONG i = 0; i < OPTION_COUNT; i++)
    if (OPTIONS[i].shortName == name) return &OPTIONS[i];
  return NULL;
}

// Does what one option says; TRUE when the program should then exit (help, version).
static BOOL TakeOption(const OPTION *option, PCSZ path, COMMANDLINE *line) {
  switch (option->id) {
    case OPT_DRIVE_A:
      // Keeps the pointer into argv without copying the text. A repeated option replaces the
      // earlier path, so the last one counts.
      line->driveA = path;
      return FALSE;
    case OPT_DRIVE_B:
      line->driveB = path;
      return FALSE;
    case OPT_HELP:
      std::fputs(HELP_TEXT, stdout);
      return TRUE;
    case OPT_VERSION:
      std::fputs(VERSION_TEXT, stdout);
      return TRUE;
  }
  return FALSE;
}

// Returns CMDLINE_START with the drives filled in, null for one not named, or CMDLINE_EXIT with
// the exit code set. The code stays 0 for help and version. The first mistake, or the first of
// those two options, ends the parsing, so the words after it are not examined.
ULONG ParseCommandLine(int argc, char **argv, COMMANDLINE *line, int *exitCode) {
  PCSZ image = NULL;
  BOOL optionsEnd = FALSE;
  line->driveA = NULL;
  line->driveB = NULL;
  *exitCode = 0;
  for (int i = 1; i < argc; i++) {
    PCSZ arg = argv[i];
    // A lone "-" and an empty word count as IMAGE, as does every word after "--", even one that
    // begins with a dash.
    if (optionsEnd || arg[0] != '-' || arg[1] == 0) {
      if (image) {
        *exitCode = UsageError("more than one IMAGE: '%s'", arg);
        return CMDLINE_EXIT;
      }
      image = arg;
      continue;
    }
    if (std::strcmp(arg, "--") == 0) {
      optionsEnd = TRUE;
      continue;
    }
    if (arg[1] == '-') {
      PCSZ name = arg + 2;
      PCSZ equals = std::strchr(name, '=');
      // For "--drive-a=/tmp/x" the length is 7, so the lookup sees just "drive-a".
      size_t length = equals ? (size_t)(equals - name) : std::strlen(name);
      BOOL ambiguous;
      const OPTION *option = FindLongOption(name, length, &ambiguous);
      if (!option) {
        *exitCode = UsageError(ambiguous ? "option '%s' is ambiguous" : "unrecognized option '%s'", arg);
        return CMDLINE_EXIT;
      }
      PCSZ path = NULL;
      if (option->takesPath) {
        // An "=" with nothing after it gives an empty path, not a missing one. Without "=", the
        // next word is taken whatever it looks like, even if it begins with a dash, and ++i keeps
        // the loop from reading it again.
        if (equals)
          path = equals + 1;
        else if (i + 1 < argc)
          path = argv[++i];
        else {
          *exitCode = UsageError("option '--%s' requires an argument", option->longName);
          return CMDLINE_EXIT;
        }
      } else if (equals) {
        *exitCode = UsageError("option '--%s' doesn't allow an argument", option->longName);
        return CMDLINE_EXIT;
      }
      if (TakeOption(option, path, line)) return CMDLINE_EXIT;
      continue;
    }
    // Short options, bundled as -hV; one that takes a path takes the rest of the word
    // (-a/dev/fd0) or the next word.
    for (PCSZ c = arg + 1; *c; c++) {
      const OPTION *option = FindShortOption(*c);
      // UsageError prints a string, so the single character gets a terminator of its own.
      CHAR letter[2] = {*c, 0};
      if (!option) {
        *exitCode = UsageError("invalid option -- '%s'", letter);
        return CMDLINE_EXIT;
      }
      PCSZ path = NULL;
      if (option->takesPath) {
        // In "-ab" the path is "b", not a second option; in "-a" alone it is the next word.
        if (c[1])
          path = c + 1;
        else if (i + 1 < argc)
          path = argv[++i];
        else {
          *exitCode = UsageError("option requires an argument -- '%s'", letter);
          return CMDLINE_EXIT;
        }
      }
      if (TakeOption(option, path, line)) return CMDLINE_EXIT;
      // The rest of the word was the path, or there was none left, so its characters must not be
      // read as further options.
      if (option->takesPath) break;
    }
  }
  // Checked after the loop so that the conflict is found whichever of IMAGE and the option for
  // drive A: comes first.
  if (image) {
    if (line->driveA) {
      *exitCode = UsageError("IMAGE '%s' and --drive-a both name drive A:", image);
      return CMDLINE_EXIT;
    }
    line->driveA = image;
  }
  return CMDLINE_START;
}

// Null leaves a drive's path as it was, while an empty path is passed on, since the pointer is
// tested and not the text.
VOID ApplyCommandLineDrives(const COMMANDLINE *line) {
  if (line->driveA) DosSetDrivePath("A:", line->driveA, 0);
  if (line->driveB) DosSetDrivePath("B:", line->driveB, 0);
}
