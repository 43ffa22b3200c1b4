// The start-up and the teardown around the main window's modal loop, on the main thread,
// with PM and the message queue already up (shell/main.cpp).
#pragma once

#include "os2.h"

// Loads the main window, creates the display panel inside group box 1031, puts the window
// where it last closed (moved back onto the screen where it would not be wholly on it;
// centred the first time), adds the switch entry "Zarvix" and shows it.
VOID OpenMainWindow(VOID);
// After the loop: a running job stopped before its next track, then the panel, the
// off-screen surface and the main window, in that order. cause, when the close came from
// outside (NULL for the user's or a signal's), is said on standard error, in the line of
// a job stopped or alone.
VOID CloseMainWindow(PCSZ cause);
