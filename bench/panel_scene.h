// The display panel as the program sets it up, for the benches that measure its paint
// without the rest of the main window: on PM already started, a main window, a stand-in
// for the options button (510) that takes its window parameters, the off-screen surface and
// the 214 x 85 panel, showing a read in progress.
#pragma once

#include "os2.h"

namespace bench {

// FALSE when PM refused a window.
BOOL SetUpPanelScene(HAB hab);

}  // namespace bench
