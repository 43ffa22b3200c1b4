// The X11 driver's state: the connection, the surfaces and their windows. Shared by the
// files that implement the driver (surfaces, events); nothing outside this folder uses it.
#pragma once

#include "driver/x11/x11_names.h"

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <memory>

#include "driver/driver.h"
#include "driver/x11/x11_driver.h"
#include "driver/x11/x11_image.h"
#include "driver/x11/x11_properties.h"
#include "driver/x11/x11_selection.h"
#include "driver/x11/x11_wake.h"
#include "driver/x11/x11_xdnd.h"

namespace os2drv::x11 {

struct Surface {
  SurfaceId id = 0;
  Window window = 0;
  XIC inputContext = nullptr;
  int x = 0, y = 0, width = 0, height = 0;  // program pels
  SurfaceImage image;
  bool exposed = false;  // an expose series is being gathered into exposedRect
  Rect exposedRect;      // screen pels
  bool viewable = false;
  bool popup = false;            // override-redirect: no window manager, never the keyboard
  bool shown = false;            // as last asked: a map the server reports may be undone already
  std::uint64_t focusStamp = 0;  // when it last took the keyboard; 0 never
  // Presented into the image but not yet put on the window (x11_present.cpp): screen pels.
  bool pending = false;
  Rect pendingRect;
  std::chrono::steady_clock::time_point pendingSince;
  std::chrono::steady_clock::time_point lastPut;  // the clock's epoch before the first
};

// The least time between two puts of a surface while the main thread waits between its
// presents, and the longest a presented picture waits in the image while it keeps
// presenting without waiting.
constexpr int kPresentEveryMs = 8;

class X11Driver final : public Driver {
 public:
  explicit X11Driver(const X11Options &options);
  ~X11Driver() override;

  bool Open() override;
  void Close() override;
  ScreenInfo Screen() override;

  SurfaceId CreateSurface(const SurfaceDesc &desc) override;
  void DestroySurface(SurfaceId id) override;
  void ShowSurface(SurfaceId id, bool visible) override;
  void MoveSurface(SurfaceId id, int x, int y, int width, int height) override;
  void RaiseSurface(SurfaceId id) override;
  void ActivateSurface(SurfaceId id) override;
  void SetTitle(SurfaceId id, const char *title) override;
  void SetClassName(SurfaceId id, const char *className) override;
  void SetIcon(SurfaceId id, const Pixmap &icon) override;
  void Present(SurfaceId id, const Pixmap &picture, const Rect &rect) override;
  PictureTarget BeginPresentInPlace(SurfaceId id) override;
  void PresentInPlace(SurfaceId id, const Rect &rect) override;
  void GrabPointer(SurfaceId id) override;
  void UngrabPointer() override;
  bool WaitEvent(Event *event, int timeoutMs) override;
  void Wake() override;
  void Bell() override;
  void SetSelectionText(Selection which, const std::string &utf8) override {
    if (Connected()) selections_.Offer(which, utf8);
  }
  bool QuerySelectionText(Selection which, std::string *utf8) override {
    return Connected() && selections_.Read(which, utf8);
  }
  void Note() override;
  void SetPopup(SurfaceId id, bool popup) override;
  std::vector<std::string> DragFiles() override;
  void AnswerDrag(bool accept) override;
  void FinishDrop(bool accepted) override;

  X11Status QueryStatus() const;
  void Sync();

 private:
  // Open and not lost: the only state in which the driver makes a call on display_.
  bool Connected() const { return display_ && !lost_; }
  static void ConnectionLost(Display *display, void *driver);
  bool TakeLoss(Event *event);  // the DisplayLost event, once

  bool ChooseVisual();
  void OpenInputMethod();
  Surface *Find(SurfaceId id);
  Surface *FindByWindow(Window window);
  bool ResizeImage(Surface &surface);

  // x11_present.cpp: puts of presented pictures gathered until the main thread waits.
  void QueuePut(Surface &surface, const Rect &rect);
  void PutPending(Surface &surface);
  bool PutAllPending();  // true when it put anything
  // Puts (and sends) each surface whose put is due; returns when the next falls due, or
  // time_point::max() when none waits.
  std::chrono::steady_clock::time_point PutDue();

  // x11_focus.cpp: without a window manager nobody gives windows the keyboard, so the
  // driver does what one would: a window that is mapped or clicked takes it, and when the
  // window with it goes, the one that had it before takes it back. A window PM activates
  // takes it too, and with a window manager, the manager is asked to activate it.
  bool WindowManagerRunning();
  void TakeFocus(Surface &surface);
  void FocusMapped(Surface &surface);
  void FocusClicked(Surface &surface);
  void PassFocusOn(Surface &leaving);

  // x11_events.cpp: the next event read and translated, reading the connection only when
  // it has something (readable) or when a request sent since the last read may have read
  // events in with it (Xlib reads while it writes).
  bool NextQueuedEvent(Event *event, bool readable);
  bool Translate(XEvent &xevent, Event *event);
  bool TranslateButton(const XButtonEvent &xevent, Surface &surface, Event *event);
  bool TranslateMotion(XEvent &xevent, Surface &surface, Event *event);
  bool TranslateKey(XKeyEvent &xevent, Surface &surface, Event *event);
  bool TranslateExpose(const XExposeEvent &xevent, Surface &surface, Event *event);
  bool TranslateClientMessage(const XClientMessageEvent &xevent, Surface &surface, Event *event);
  // x11_drag.cpp: XDND's messages and the list's arrival as drag events.
  bool TranslateDrag(const XdndTarget::Step &step, Event *event);

  X11Options options_;
  WakePipe wake_;
  unsigned long readAtRequest_ = 0;  // NextRequest when the connection was last read
  Display *display_ = nullptr;
  bool lost_ = false;      // the connection broke: Xlib drops whatever is sent on it
  bool lossTold_ = false;  // WaitEvent has returned DisplayLost
  int screen_ = 0;
  Window root_ = 0;
  Visual *visual_ = nullptr;
  int depth_ = 0;
  Colormap colormap_ = 0;
  bool ownColormap_ = false;
  GC gc_ = nullptr;
  XIM inputMethod_ = nullptr;
  Atoms atoms_{};
  XdndTarget xdnd_;
  int scale_ = 1;
  SharedMemory shm_ = SharedMemory::Unavailable;
  std::map<SurfaceId, std::unique_ptr<Surface>> surfaces_;
  SurfaceId nextId_ = 1;
  std::uint64_t focusCounter_ = 0;
  SurfaceId focused_ = 0;       // the surface believed to have the keyboard
  Key pressedKeys_[256] = {};   // by keycode: what the press said, for its release
  SelectionKeeper selections_;  // x11_selection.cpp: the clipboard and the primary selection
};

// Milliseconds on the monotonic clock, the time of every event.
std::uint32_t NowMs();

}  // namespace os2drv::x11
