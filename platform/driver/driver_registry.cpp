// Chooses a display driver by name. pmwin opens the one ZARVIX_DRIVER names and makes it
// the active driver for as long as Presentation Manager is up.
#include <cstdio>
#include <cstring>

#include "driver/driver.h"
#include "driver/driver_active.h"
#include "driver/headless/headless_driver.h"
#include "driver/x11/x11_driver.h"

namespace os2drv {

namespace {
Driver *active = nullptr;
}

Driver *ActiveDriver() { return active; }

void SetActiveDriver(Driver *driver) { active = driver; }

std::unique_ptr<Driver> CreateDriver(const char *name) {
  if (name == nullptr || *name == '\0' || std::strcmp(name, "x11") == 0) return CreateX11Driver();
  if (std::strcmp(name, "headless") == 0) return CreateHeadlessDriver();
  std::fprintf(stderr,
               "zarvix: ZARVIX_DRIVER is \"%s\", which names no display driver; "
               "the drivers are x11 (the default) and headless\n",
               name);
  return nullptr;
}

}  // namespace os2drv
