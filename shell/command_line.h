// The command line: zarvix [--drive-a PATH] [--drive-b PATH] [IMAGE], --help, --version,
// read the GNU way (long options, their unique abbreviations and "=VALUE", bundled short
// options, "--" before a bare IMAGE that starts with a dash).
#pragma once

#include "os2.h"

// What the command line asks: start the window, or exit at once with an exit code.
#define CMDLINE_START 0
#define CMDLINE_EXIT 1

// The exit codes: 0 done, 1 no display (PM could not start), 2 a bad command line.
#define EXIT_USAGE 2

typedef struct {
  PCSZ driveA;  // the path given for drive A: (--drive-a or IMAGE); NULL when none
  PCSZ driveB;
} COMMANDLINE;

// Reads argv into *line. --help and --version print to stdout and a bad command line
// prints two lines to stderr; each of those sets *exitCode and returns CMDLINE_EXIT.
ULONG ParseCommandLine(int argc, char **argv, COMMANDLINE *line, int *exitCode);

// The drives that the command line names, for this run only: they come before the
// drive variables and the profile, and go through the drive table's refusals at the open.
VOID ApplyCommandLineDrives(const COMMANDLINE *line);
