// The owner-drawn bitmap buttons of the main window: the lamps of the drive buttons, the
// power plate and the options plate with its animation while a diskette is read.
#pragma once

#include "os2.h"

// The frame of the animated options button, 0 to 5; DrawAnimatedButton advances it.
extern LONG animationFrame;

// Shows bitmap id + 1 when the state is on, else bitmap id. keepSize 0: the button takes
// its bitmap's size once and the bitmap is drawn at (1, 1); else it is stretched into the
// button. useOwnHilite: the state is the button's own pressed state, not selected.
VOID DrawStateButton(USHORT id, PUSERBUTTON button, LONG keepSize, LONG selected, LONG useOwnHilite);
// Advances animationFrame and shows bitmap id + animationFrame.
VOID DrawAnimatedButton(USHORT id, PUSERBUTTON button, LONG keepSize);
