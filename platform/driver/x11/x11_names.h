// Xlib defines None, Expose, FocusIn and FocusOut as macros, which would replace the driver
// interface's names of the same spelling. This header reads the interface before any X
// header and gives the x11 driver's files other names for those values.
#pragma once

#ifdef None
#error "driver/x11/x11_names.h must come before the X headers"
#endif

#include "driver/driver.h"

namespace os2drv::x11 {

inline constexpr Key kNoKey = Key::None;
inline constexpr EventKind kNoEvent = EventKind::None;
inline constexpr EventKind kExposeEvent = EventKind::Expose;
inline constexpr EventKind kFocusInEvent = EventKind::FocusIn;
inline constexpr EventKind kFocusOutEvent = EventKind::FocusOut;

}  // namespace os2drv::x11
