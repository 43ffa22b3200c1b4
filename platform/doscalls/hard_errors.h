// The process's hard-error switch that DosError sets. No pop-ups exist here: the
// state is kept so that a caller can see what the process asked for.
#pragma once

namespace os2::doscalls {

bool HardErrorPopupsEnabled();
bool ExceptionPopupsEnabled();

}  // namespace os2::doscalls
