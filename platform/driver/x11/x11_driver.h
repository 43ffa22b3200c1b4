// The X11 display driver: one undecorated top-level X window per surface, pictures shown
// through MIT-SHM when the server offers it (XPutImage otherwise), every pel enlarged by an
// integer scale factor on a high-DPI screen, and wake-ups from other threads through a pipe
// polled together with the X connection.
#pragma once

#include <memory>

#include "driver/driver.h"

namespace os2drv {

struct X11Options {
  const char *display = nullptr;  // the X display name; nullptr takes $DISPLAY
  bool sharedMemory = true;       // false: always XPutImage, even when the server has MIT-SHM
};

// The scale factor comes from $ZARVIX_SCALE (an integer 1 to 8) or else from the display's
// resolution (the Xft.dpi resource, or the screen's physical size): 96 DPI is 1, 192 is 2.
std::unique_ptr<Driver> CreateX11Driver();
std::unique_ptr<Driver> CreateX11Driver(const X11Options &options);

// What an open X11 driver chose, for tests, benchmarks and diagnostics.
struct X11Status {
  bool open = false;          // connected, and the connection not lost
  int scale = 1;              // screen pels per program pel, both ways
  bool sharedMemory = false;  // pictures go through MIT-SHM
  unsigned long errors = 0;   // X protocol errors reported so far in this process
};

// driver must come from CreateX11Driver; any other driver gives a default X11Status and
// X11Sync does nothing.
X11Status X11QueryStatus(Driver *driver);
// Waits until the X server has carried out every request the driver sent, so that what was
// presented is on the screen.
void X11Sync(Driver *driver);

}  // namespace os2drv
