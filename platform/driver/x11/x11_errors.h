// X protocol errors without ending the process. Xlib's own handler prints and exits; ours
// counts, reports the first few on stderr and lets the call that caused the error return.
#pragma once

#include "driver/x11/x11_names.h"

#include <X11/Xlib.h>

namespace os2drv::x11 {

// Installs the process-wide handler; harmless to call again.
void InstallErrorHandler();
unsigned long ErrorCount();

// Collects the errors of the requests made on display while it lives, instead of reporting
// them (the main thread only: at most one trap at a time).
class ErrorTrap {
 public:
  explicit ErrorTrap(Display *display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap &) = delete;
  ErrorTrap &operator=(const ErrorTrap &) = delete;

  // Waits for the server to handle the requests made so far; true when one of them failed.
  bool Failed();
  int code() const { return code_; }

 private:
  friend int HandleError(Display *display, XErrorEvent *error);
  Display *display_;
  unsigned long firstSerial_;
  ErrorTrap *previous_;
  int code_ = 0;
};

}  // namespace os2drv::x11
