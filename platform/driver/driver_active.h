// Set by pmwin when it opens and closes the display driver.
#pragma once

#include "driver/driver.h"

namespace os2drv {

void SetActiveDriver(Driver *driver);

}  // namespace os2drv
