// The four system icons a message box shows (SS_SYSICON), drawn through a presentation
// space in RGB mode.
#pragma once

#include "os2.h"

namespace os2win {

constexpr LONG kSystemIconSize = 32;

// Draws the system pointer SPTR_ICONQUESTION, SPTR_ICONWARNING, SPTR_ICONINFORMATION or
// SPTR_ICONERROR into rect, a square of kSystemIconSize; nothing for any other.
void DrawSystemIcon(HPS hps, const RECTL &rect, LONG pointer);

}  // namespace os2win
