// What the x11 driver's tests share: a private Xvfb, a connection of the test's own to it
// for looking at the driver's windows, and waiting (bounded) for driver events.
#pragma once

// The driver's interface and gtest first: Xlib's macros (None, Expose, ...) would replace
// names of theirs.
#include <gtest/gtest.h>

#include "driver/x11/x11_driver.h"
#include "driver/x11/x11_names.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/x11_xvfb.h"

namespace x11test {

constexpr int kEventWaitMs = 10000;

class XServerTest : public ::testing::Test {
 protected:
  void SetUp() override { StartServer({}); }

  void TearDown() override {
    if (probe_) XCloseDisplay(probe_);
    probe_ = nullptr;
    server_.Stop();
  }

  // Starts the server with extra arguments, points DISPLAY at it and connects the probe.
  void StartServer(std::vector<std::string> extra, const std::string &geometry = "1024x768x24",
                   std::vector<std::string> wrapper = {}) {
    switch (server_.Start(std::move(extra), geometry, std::move(wrapper))) {
      case StartResult::Missing:
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
      case StartResult::Failed:
        FAIL() << "Xvfb did not start";
      case StartResult::Started:
        break;
    }
    setenv("DISPLAY", server_.display().c_str(), 1);
    probe_ = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(probe_, nullptr) << "cannot connect to " << server_.display();
  }

  // The top-level window whose WM_NAME is title, 0 when there is none.
  Window FindWindow(const std::string &title) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(probe_, DefaultRootWindow(probe_), &root, &parent, &children, &count);
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char *name = nullptr;
      if (XFetchName(probe_, children[i], &name) && name) {
        if (title == name) found = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
    return found;
  }

  // The window's pels as 0xRRGGBB, row by row.
  std::vector<std::uint32_t> ReadPels(Window window, int width, int height) {
    std::vector<std::uint32_t> pels;
    XImage *image = XGetImage(probe_, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return pels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
      }
    }
    XDestroyImage(image);
    return pels;
  }

  // The window's pels once they are `expected`, or as they are when the usual wait ends:
  // the probe's connection may be served before the driver's puts.
  std::vector<std::uint32_t> ReadPelsWhenShown(Window window, int width, int height,
                                               const std::vector<std::uint32_t> &expected) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
    std::vector<std::uint32_t> shown;
    do {
      shown = ReadPels(window, width, height);
    } while (shown != expected && std::chrono::steady_clock::now() < deadline);
    return shown;
  }

  // The window's place on the screen and its size, screen pels.
  void Geometry(Window window, int *x, int *y, int *width, int *height) {
    Window child;
    XTranslateCoordinates(probe_, window, DefaultRootWindow(probe_), 0, 0, x, y, &child);
    XWindowAttributes attributes;
    XGetWindowAttributes(probe_, window, &attributes);
    *width = attributes.width;
    *height = attributes.height;
  }

  // Runs xdotool against the server; true when it succeeded.
  bool Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return RunClient(server_.display(), std::move(args)) == 0;
  }

  Xvfb server_;
  Display *probe_ = nullptr;
};

// Waits (up to kEventWaitMs in all) for the first event that matches; false when none came.
inline bool WaitFor(os2drv::Driver &driver, const std::function<bool(const os2drv::Event &)> &match,
                    os2drv::Event *out) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) return false;
    os2drv::Event event;
    if (driver.WaitEvent(&event, static_cast<int>(left)) && match(event)) {
      if (out) *out = event;
      return true;
    }
  }
}

inline bool WaitForKind(os2drv::Driver &driver, os2drv::EventKind kind, os2drv::SurfaceId id,
                        os2drv::Event *out) {
  return WaitFor(
      driver, [&](const os2drv::Event &e) { return e.kind == kind && e.surface == id; }, out);
}

}  // namespace x11test
