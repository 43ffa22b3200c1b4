/*
 * Routes X failures away from Xlib's defaults, which would end the process. A protocol error goes
 * to the innermost ErrorTrap if that covers the request, and is otherwise counted and reported. A
 * broken connection goes to the exit handler that WatchConnection set for its display.
 * InstallErrorHandler must run first, and traps must end in the reverse order of their creation,
 * since each one restores the trap before it.
 */
#include "driver/x11/x11_errors.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace os2drv::x11 {

namespace {

constexpr unsigned long kReportedErrors = 10;  // then silence, so a loop cannot flood stderr

std::atomic<unsigned long> errorCount{0};
ErrorTrap *activeTrap = nullptr;

std::mutex watchedLock;
std::vector<Display *> watched;
XIOErrorHandler previousIOHandler = nullptr;

bool Watched(Display *display) {
  std::lock_guard<std::mutex> hold(watchedLock);
  return std::find(watched.begin(), watched.end(), display) != watched.end();
}

// Returning hands over to the display's exit handler: the driver's, for a watched one.
int HandleIOError(Display *display) {
  // Connections that are not watched keep the handler that was installed earlier, if there was
  // one.
  if (Watched(display) || previousIOHandler == nullptr) return 0;
  return previousIOHandler(display);
}

void Report(Display *display, const XErrorEvent &error) {
  unsigned long count = ++errorCount;
  // Errors 1 to 10 are printed, the tenth with the closing notice; the eleventh is only counted.
  if (count > kReportedErrors) return;
  char text[160] = "";
  XGetErrorText(display, error.error_code, text, sizeof text);
  std::fprintf(stderr, "x11 driver: X error %s (request %u.%u, resource 0x%lx)%s\n", text, error.request_code,
               error.minor_code, error.resourceid,
               count == kReportedErrors ? "; further X errors are not shown" : "");
}

}  // namespace

int HandleError(Display *display, XErrorEvent *error) {
  ErrorTrap *trap = activeTrap;
  // Errors arrive after the request that caused them. With firstSerial_ at 120, a late error for
  // request 118 is not the trap's and gets reported.
  if (trap && trap->display_ == display && error->serial >= trap->firstSerial_) {
    // The first error is kept, as later ones may only follow from it.
    if (trap->code_ == 0) trap->code_ = error->error_code;
    return 0;
  }
  Report(display, *error);
  return 0;
}

void InstallErrorHandler() {
  XSetErrorHandler(HandleError);
  XIOErrorHandler previous = XSetIOErrorHandler(HandleIOError);
  // On a second call the previous handler is HandleIOError itself; storing it would make it call
  // itself without end.
  if (previous != HandleIOError) previousIOHandler = previous;
}

void WatchConnection(Display *display, XIOErrorExitHandler onLost, void *data) {
  {
    std::lock_guard<std::mutex> hold(watchedLock);
    watched.push_back(display);
  }
  XSetIOErrorExitHandler(display, onLost, data);
}

void ForgetConnection(Display *display) {
  std::lock_guard<std::mutex> hold(watchedLock);
  watched.erase(std::remove(watched.begin(), watched.end(), display), watched.end());
}

unsigned long ErrorCount() { return errorCount.load(); }

ErrorTrap::ErrorTrap(Display *display)
    : display_(display), firstSerial_(NextRequest(display)), previous_(activeTrap) {
  activeTrap = this;
}

ErrorTrap::~ErrorTrap() {
  XSync(display_, False);  // errors of the trapped requests must not reach the report
  activeTrap = previous_;
}

bool ErrorTrap::Failed() {
  // Waits for the server's replies, so that an error still on its way is in code_ before the test.
  XSync(display_, False);
  return code_ != 0;
}

}  // namespace os2drv::x11
