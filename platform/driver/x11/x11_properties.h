// The properties that tell the window manager what a surface's window is: its names, class,
// icon, fixed size and place, no decorations, and the protocols it answers.
#pragma once

#include "driver/x11/x11_names.h"

#include <X11/Xlib.h>

#include "driver/driver.h"

namespace os2drv::x11 {

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, netWmPing, netWmName, netWmIconName, netWmIcon, netWmPid, utf8String,
      motifWmHints, netActiveWindow;
};

Atoms InternAtoms(Display *display);

// Everything a new window needs before it is mapped.
void SetInitialProperties(Display *display, Window window, const Atoms &atoms, const SurfaceDesc &desc,
                          int scale);
void SetNames(Display *display, Window window, const Atoms &atoms, const char *title);
// WM_CLASS: the class name as the instance, capitalised as the class (the program's name when
// className is empty).
void SetClassProperty(Display *display, Window window, const char *className);
// Size hints that fix the window at this place and size (screen pels).
void SetPlacement(Display *display, Window window, int x, int y, int width, int height);
void SetIconProperty(Display *display, Window window, const Atoms &atoms, const Pixmap &icon);

}  // namespace os2drv::x11
