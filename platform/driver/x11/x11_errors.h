// X protocol errors, and the loss of the connection, without ending the process. Xlib's
// own handlers print and exit; ours count a protocol error, report the first few on
// stderr and let the call that caused it return, and turn a lost connection into a call
// to its driver.
#pragma once

#include "driver/x11/x11_names.h"

#include <X11/Xlib.h>

namespace os2drv::x11 {

// Installs the process-wide handlers; harmless to call again.
void InstallErrorHandler();
unsigned long ErrorCount();

// When display's connection breaks (the server ended, the socket closed), Xlib calls
// onLost(display, data) once, on the thread of the call that found it, and returns from
// that call instead of ending the process; it sends nothing on display from then on, and
// a call that waits for a reply returns as if it had failed. Displays not watched keep
// Xlib's own behaviour. Forget before XCloseDisplay.
void WatchConnection(Display *display, XIOErrorExitHandler onLost, void *data);
void ForgetConnection(Display *display);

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
