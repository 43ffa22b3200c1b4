/*
 * Writes the X properties that describe a window to the window manager. InternAtoms has to run
 * first, since the other functions take the property names as ready-made atoms.
 * SetInitialProperties applies the starting set from one surface description through the single
 * setters; names, class, placement and icon can also be written on their own. No state is kept
 * here, so a later call just replaces the earlier value.
 */
#include "driver/x11/x11_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace os2drv::x11 {

namespace {

constexpr int kMaxIconSide = 512;

// The window manager hints of the Motif toolkit, which every current window manager reads:
// flags bit 1 says the decorations field counts, and decorations 0 asks for none.
struct MotifHints {
  // Xlib reads format 32 data as C longs, so all five fields are long-sized and SetNoDecorations
  // can pass the struct as an array of five. A narrower field would shift the ones after it.
  unsigned long flags, functions, decorations;
  long inputMode;
  unsigned long status;
};
constexpr unsigned long kMotifHintsDecorations = 1ul << 1;

void SetProtocols(Display *display, Window window, const Atoms &atoms) {
  Atom protocols[] = {atoms.wmDeleteWindow, atoms.netWmPing};
  XSetWMProtocols(display, window, protocols, 2);
  // A long and not a pid_t, because a format 32 property is read from memory one long at a time.
  long pid = getpid();
  XChangeProperty(display, window, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(&pid), 1);
}

void SetNoDecorations(Display *display, Window window, const Atoms &atoms) {
  MotifHints hints{kMotifHintsDecorations, 0, 0, 0, 0};
  XChangeProperty(display, window, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(&hints), 5);
}

void SetInputHint(Display *display, Window window) {
  XWMHints *hints = XAllocWMHints();
  if (!hints) return;
  // The flags name the fields that count; without its bit, input or initial_state would be
  // ignored.
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  XSetWMHints(display, window, hints);
  XFree(hints);
}

}  // namespace

Atoms InternAtoms(Display *display) {
  // The order must match the members of Atoms, because InternAtoms returns the results by
  // position. A new name also changes the count of 10 in the array and in the call.
  static const char *names[] = {"WM_PROTOCOLS",      "WM_DELETE_WINDOW",  "_NET_WM_PING", "_NET_WM_NAME",
                                "_NET_WM_ICON_NAME", "_NET_WM_ICON",      "_NET_WM_PID",  "UTF8_STRING",
                                "_MOTIF_WM_HINTS",   "_NET_ACTIVE_WINDOW"};
  Atom atoms[10];
  XInternAtoms(display, const_cast<char **>(names), 10, False, atoms);
  return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6], atoms[7], atoms[8], atoms[9]};
}

void SetInitialProperties(Display *display, Window window, const Atoms &atoms, const SurfaceDesc &desc,
                          int scale) {
  SetNames(display, window, atoms, desc.title);
  SetClassProperty(display, window, desc.className);
  SetProtocols(display, window, atoms);
  SetNoDecorations(display, window, atoms);
  SetInputHint(display, window);
  // The description is in program pels, the window in screen pels: at scale 2, a 640 x 480 surface
  // at 10, 20 becomes 1280 x 960 at 20, 40.
  SetPlacement(display, window, desc.x * scale, desc.y * scale, desc.width * scale, desc.height * scale);
}

void SetClassProperty(Display *display, Window window, const char *className) {
  std::string name = className && *className ? className : program_invocation_short_name;
  std::string group = name;
  if (!group.empty()) group[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(group[0])));
  XClassHint hint;
  // The hint borrows both buffers, so name and group must live until XSetClassHint returns.
  hint.res_name = name.data();
  hint.res_class = group.data();
  XSetClassHint(display, window, &hint);
}

void SetNames(Display *display, Window window, const Atoms &atoms, const char *title) {
  const char *text = title ? title : "";
  XTextProperty property{};
  char *list[] = {const_cast<char *>(text)};
  // WM_NAME in the encoding of the ICCCM (Latin-1 or compound text), _NET_WM_NAME in UTF-8.
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) >= Success) {
    // A positive result counts characters that could not be converted and still comes with a
    // property to use; errors are negative.
    XSetWMName(display, window, &property);
    XSetWMIconName(display, window, &property);
    XFree(property.value);
  } else {
    XStoreName(display, window, text);
  }
  // The final null is not part of the property; a null title gives length 0 and so empty names.
  int length = static_cast<int>(std::strlen(text));
  auto *bytes = reinterpret_cast<const unsigned char *>(text);
  XChangeProperty(display, window, atoms.netWmName, atoms.utf8String, 8, PropModeReplace, bytes, length);
  XChangeProperty(display, window, atoms.netWmIconName, atoms.utf8String, 8, PropModeReplace, bytes, length);
}

void SetPlacement(Display *display, Window window, int x, int y, int width, int height) {
  XSizeHints *hints = XAllocSizeHints();
  if (!hints) return;
  hints->flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize;
  hints->x = x;
  hints->y = y;
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  hints->width = hints->min_width = hints->max_width = width;
  hints->height = hints->min_height = hints->max_height = height;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
}

void SetIconProperty(Display *display, Window window, const Atoms &atoms, const Pixmap &icon) {
  if (!icon.pixels || icon.width <= 0 || icon.height <= 0 || icon.width > kMaxIconSide ||
      icon.height > kMaxIconSide || icon.stride < icon.width) {
    // Deleting the property keeps an earlier icon from staying behind when the new one is
    // unusable.
    XDeleteProperty(display, window, atoms.netWmIcon);
    return;
  }
  // Pels carry alpha in their top byte; an icon with no alpha at all is taken as opaque.
  bool anyAlpha = false;
  for (int y = 0; y < icon.height && !anyAlpha; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      if (icon.pixels[y * icon.stride + x] >> 24) {
        anyAlpha = true;
        break;
      }
    }
  }
  // Format 32 properties travel as longs, whatever their size.
  std::vector<unsigned long> data;
  // Width and height come before the pels: a 32 x 32 icon takes 2 + 1024 = 1026 entries.
  data.reserve(2 + static_cast<size_t>(icon.width) * icon.height);
  data.push_back(static_cast<unsigned long>(icon.width));
  data.push_back(static_cast<unsigned long>(icon.height));
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      std::uint32_t pel = icon.pixels[y * icon.stride + x];
      data.push_back(anyAlpha ? pel : (pel | 0xFF000000u));
    }
  }
  XChangeProperty(display, window, atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(data.data()), static_cast<int>(data.size()));
}

}  // namespace os2drv::x11
