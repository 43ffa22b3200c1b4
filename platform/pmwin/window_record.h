// The window manager's records: classes, windows and the one Presentation Manager
// session of the process. Main thread only, except the post queue (post_queue.h).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "driver/driver.h"
#include "os2.h"
#include "pmgpi/window_ps.h"
#include "pmwin/post_queue.h"

namespace os2win {

// What a standard control keeps of its own state (a button's check and hilite states); the
// window words belong to the program. Each kind of state is reached through ControlOf
// (controls/control_state.h), never by a cast.
struct ControlState {
  virtual ~ControlState() = default;
};

// The kind of state a standard class's windows carry, made with each window before its
// WM_CREATE.
struct ControlKind {
  std::unique_ptr<ControlState> (*make)();
};

struct DialogState;  // dialogs/dialog_state.h

struct WindowClass {
  std::string name;
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG cbWindowData = 0;
  const ControlKind *kind = nullptr;  // a standard control's state, or nullptr
};

struct Window {
  HWND hwnd = NULLHANDLE;
  const WindowClass *cls = nullptr;
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG id = 0;
  Window *parent = nullptr;
  HWND owner = NULLHANDLE;
  std::vector<Window *> children;     // front (top of the z-order) first
  LONG x = 0, y = 0, cx = 0, cy = 0;  // in the parent, bottom-left origin
  std::string text;
  std::vector<BYTE> words;
  std::map<ULONG, std::vector<BYTE>> presParams;
  std::unique_ptr<ControlState> control;  // made with the window for a standard class
  const ControlKind *controlKind = nullptr;
  // What the dialog manager keeps of a dialog. Freed with the window, unless a running
  // dialog loop still holds it.
  std::shared_ptr<DialogState> dialogState;
  bool hasUpdate = false;
  RECTL update{};               // window coordinates; the union of every invalidation since the last paint
  bool painting = false;        // its WM_PAINT is running
  bool beganPaint = false;      // WinBeginPaint ran during that WM_PAINT
  os2gpi::PixelBuffer content;  // what the window last painted of itself
  // A top-level window only: its surface and the picture composed of it and its children.
  os2drv::SurfaceId surface = 0;
  os2gpi::PixelBuffer composed;
  // The generation of the driver's picture it was last composed into in place; 0 while it
  // is composed into `composed` (which then is what the surface shows).
  std::uint64_t composedInPlace = 0;
  HWND focusSave = NULLHANDLE;  // the window in it that had the focus when it was last active
  bool popup = false;           // a pop-up top-level window (popup_window.h): never active, no window manager
  bool dying = false;           // WM_DESTROY sent
  bool destroyed = false;       // gone from the tree
};

struct Session {
  os2drv::Driver *driver = nullptr;
  std::unique_ptr<os2drv::Driver> ownedDriver;
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  std::map<std::string, WindowClass> classes;
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  Window desktop;
  HWND nextHandle = 0x10000;
  HWND focus = NULLHANDLE;
  HWND capture = NULLHANDLE;
  HWND active = NULLHANDLE;
  bool implicitCapture = false;     // the capture was taken by a button press
  os2drv::SurfaceId focusLost = 0;  // the window manager took the focus from this surface
  ULONG buttonsDown = 0;
  POINTL pointer{};                   // screen, bottom-left origin, as of the last input event
  POINTL messagePointer{};            // where the pointer was when the message being dispatched came
  HWND lastPressWindow = NULLHANDLE;  // the last press of button 1 that may begin a double click
  ULONG lastPressTime = 0;
  POINTL lastPress{};
  int modalDepth = 0;
  std::deque<QMSG> input;        // mouse and keyboard messages, in arrival order
  HWND keyCapture = NULLHANDLE;  // an open pop-up that takes the keys (popup_window.h)
  // A button 2 press becomes a WM_CONTEXTMENU at its release if the pointer never moved.
  struct ContextClick {
    HWND target = NULLHANDLE;  // NULLHANDLE: none in progress
    POINTL pressed{};          // screen, bottom-left origin
    bool moved = false;
  } contextClick;
  // The window a drag from another program is over, and whether it would take the drop.
  struct DropTarget {
    HWND hwnd = NULLHANDLE;
    bool accepts = false;
  } dropTarget;
};

// The session, or nullptr when Presentation Manager is not up or the caller is not the
// main thread (other threads may only post).
Session *MainSession();

// The live window of a handle on the main thread, or nullptr.
Window *Find(HWND hwnd);
// As Find, and HWND_DESKTOP gives the desktop.
Window *FindOrDesktop(HWND hwnd);

bool IsTopLevel(const Window *w);
Window *TopLevelOf(Window *w);
// Whether w and all its parents up to the desktop are visible.
bool IsShowing(const Window *w);
// The window's bottom-left corner in its top-level window, and on the screen.
POINTL OffsetInTopLevel(const Window *w);
POINTL ScreenOrigin(const Window *w);

}  // namespace os2win
