// The in-memory display driver's factory, for the driver registry.
#pragma once

#include <memory>

#include "driver/driver.h"

namespace os2drv {

// A new, unopened headless driver. Its virtual screen is ZARVIX_HEADLESS_SCREEN (WxH)
// pels, 1024x768 by default.
std::unique_ptr<Driver> CreateHeadlessDriver();

}  // namespace os2drv
