// The one interface the window stand-in needs from a display. pmwin composes every
// top-level window into a pixel buffer of its own; a driver only shows those buffers,
// moves and stacks them, delivers input and wake-ups, and rings the bell.
//
// Every entry point has a do-nothing default, so the base class is the null driver and a
// driver overrides only what its host can do. Coordinates are program pels with the origin
// at the top left of the screen or surface (pmwin converts to PM's bottom-left origin); a
// driver that scales for a high-DPI screen hides the scale factor from its caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace os2drv {

using SurfaceId = std::uint32_t;  // 0 is no surface

// A rectangle of pels, top-left origin: x, y inclusive, x + width, y + height exclusive.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A composed window picture: 0x00RRGGBB pels, row 0 at the top, stride in pels.
struct Pixmap {
  const std::uint32_t *pixels = nullptr;
  int width = 0, height = 0, stride = 0;
};

// A surface's own picture, kept by the driver, that the caller composes into in place:
// 0x00RRGGBB pels, row 0 at the top, stride in pels, the surface's size. generation changes
// whenever the driver replaces the picture (a new size), and then none of its pels is what
// was composed before.
struct PictureTarget {
  std::uint32_t *pixels = nullptr;
  int width = 0, height = 0, stride = 0;
  std::uint64_t generation = 0;
};

struct ScreenInfo {
  int width = 0, height = 0;  // program pels
  int dpi = 96;               // the resolution the program sees
};

struct SurfaceDesc {
  int x = 0, y = 0, width = 0, height = 0;  // screen position, top-left origin
  const char *title = "";                   // the window's name for the window manager
  const char *className = "";               // its class (X11 WM_CLASS), may be empty
};

enum class Key : std::uint32_t {
  None,
  Enter,
  Escape,
  Space,
  Tab,
  BackTab,
  Backspace,
  Left,
  Right,
  Up,
  Down,
  Shift,
  Ctrl,
  Alt,
  Other,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F10,
  Menu,  // Menu: the keyboard's context-menu key
};

enum class EventKind {
  None,
  Wake,        // another thread called Wake()
  ButtonDown,  // button: 1 left, 2 right, 3 middle (PM's numbering); 4 and 5 the wheel
               // turned up and down (a press alone)
  ButtonUp,
  Motion,
  KeyDown,  // key and/or ch (a Unicode character, 0 for none)
  KeyUp,
  Expose,        // rect of the surface needs presenting again
  CloseRequest,  // the window manager asked to close the surface
  FocusIn,
  FocusOut,
  // Drag and drop from another program: x, y and screenX, screenY give the pointer.
  DragOver,   // a drag entered the surface or moved over it: answer with AnswerDrag
  DragLeave,  // it left the surface, or was cancelled
  Drop,       // it was dropped on the surface: answer with FinishDrop
  // The connection to the display is gone (its server ended): told once, and from then on
  // every call does nothing and WaitEvent waits for wake-ups alone.
  DisplayLost,
};

// The desktop's two shared texts: the clipboard (cut, copy, paste) and the primary
// selection (what was last selected, pasted with the middle button).
enum class Selection { Clipboard, Primary };

enum Modifier : std::uint32_t { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

struct Event {
  EventKind kind = EventKind::None;
  SurfaceId surface = 0;
  int x = 0, y = 0;              // pointer position in the surface, top-left origin
  int screenX = 0, screenY = 0;  // pointer position on the screen
  int button = 0;
  Key key = Key::None;
  std::uint32_t ch = 0;
  std::uint32_t modifiers = 0;
  bool repeat = false;     // KeyDown: the key was down already (held, repeating)
  Rect rect;               // Expose
  std::uint32_t time = 0;  // milliseconds, monotonic
};

class Driver {
 public:
  virtual ~Driver() = default;

  // Connects to the display; false when it cannot (no display), and nothing else works.
  virtual bool Open() { return true; }
  virtual void Close() {}
  virtual ScreenInfo Screen() { return {640, 480, 96}; }

  virtual SurfaceId CreateSurface(const SurfaceDesc &desc) { return 0; }
  virtual void DestroySurface(SurfaceId id) {}
  virtual void ShowSurface(SurfaceId id, bool visible) {}
  virtual void MoveSurface(SurfaceId id, int x, int y, int width, int height) {}
  virtual void RaiseSurface(SurfaceId id) {}  // put on top of the others
  // PM made the surface's window the active one: the display's keyboard focus follows.
  virtual void ActivateSurface(SurfaceId id) {}
  virtual void SetTitle(SurfaceId id, const char *title) {}
  // The window's class for the window manager (X11 WM_CLASS), set before it is first shown.
  virtual void SetClassName(SurfaceId id, const char *className) {}
  // The window's icon for the task bar: pels like a Pixmap's, with alpha in the top byte
  // (0 transparent, 0xFF opaque).
  virtual void SetIcon(SurfaceId id, const Pixmap &icon) {}

  // Shows rect of the picture at the same place of the surface. What is presented reaches
  // the display within a few milliseconds: when the main thread next waits for an event, or
  // during that wait when a picture went out just before, and while it goes on presenting
  // without waiting.
  virtual void Present(SurfaceId id, const Pixmap &picture, const Rect &rect) {}

  // Composing straight into what the driver shows, which spares a copy: the surface's
  // picture, ready to be written (a driver whose display may still be reading it waits
  // here), or a target without pixels where the driver keeps none the caller can write
  // (a scaled or converted picture), and then the caller composes a picture of its own
  // and calls Present. The target is valid until the next call for the surface.
  virtual PictureTarget BeginPresentInPlace(SurfaceId id) { return {}; }
  // Shows rect of the picture written in place since BeginPresentInPlace, or rect of the
  // last one again (an expose).
  virtual void PresentInPlace(SurfaceId id, const Rect &rect) {}

  // Pointer capture while a button is held, across surfaces.
  virtual void GrabPointer(SurfaceId id) {}
  virtual void UngrabPointer() {}

  // Main thread only: waits up to timeoutMs (-1: no limit) for the next event. Returns
  // false when the time ran out with no event.
  virtual bool WaitEvent(Event *event, int timeoutMs) { return false; }
  // Any thread, never blocks: makes a WaitEvent in progress (or the next one) return a
  // Wake event at once.
  virtual void Wake() {}

  virtual void Bell() {}
  // The sound of a task completed, told apart from the error bell where the display can.
  virtual void Note() { Bell(); }

  // Offers text (UTF-8) as the selection's content until another program takes it.
  virtual void SetSelectionText(Selection which, const std::string &utf8) {}
  // The selection's text as its owner gives it now (this program's or another's); false
  // when there is none or it is no text. Main thread only; may wait briefly for the owner.
  virtual bool QuerySelectionText(Selection which, std::string *utf8) { return false; }

  // Told when pmwin shows a message box on a surface (the headless driver records it).
  virtual void MessageBoxShown(SurfaceId id, const char *caption, const char *text) {}

  // A pop-up surface (a menu, a drop-down list) is left alone by the window manager: no
  // decorations, never given the keyboard, placed where asked and shown above the others.
  // Set before the surface is first shown.
  virtual void SetPopup(SurfaceId id, bool popup) {}

  // The drag in progress (after a DragOver, until its Drop or DragLeave): the full paths
  // of the local files it carries, in its order; other items are not offered.
  virtual std::vector<std::string> DragFiles() { return {}; }
  // Whether a drop at the last DragOver's place would be taken, for the source to show.
  virtual void AnswerDrag(bool accept) {}
  // Whether the Drop was taken; the drag ends here.
  virtual void FinishDrop(bool accepted) {}
};

// The driver that WinInitialize opened, or nullptr before then. ZARVIX_DRIVER chooses:
// "x11" (the default) or "headless".
Driver *ActiveDriver();

// Creates the driver of that name ("x11", "headless"); nullptr for an unknown name.
std::unique_ptr<Driver> CreateDriver(const char *name);

}  // namespace os2drv
