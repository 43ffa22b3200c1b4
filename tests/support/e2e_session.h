// The built program run as a user runs it, on a private Xvfb with a real reparenting
// window manager (openbox): start and stop it, find its X windows by name, click and
// type with xdotool, read the screen's pels and take screenshots (ImageMagick's import).
// Where its controls are comes from the same dialog templates, laid out by the stand-in
// on the headless driver in this process. Header-only, for tests/e2e and bench/.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "os2.h"
#include "tests/support/x11_xvfb.h"

namespace e2e {

using Clock = std::chrono::steady_clock;

// Polls condition until it holds or the deadline passes; the program runs in another
// process, so there is nothing to wait on but what it shows.
inline bool WaitFor(const std::function<bool()> &condition, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (condition()) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A rectangle on the screen, X's way: origin at the top left.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where each control of a dialog template lies, in pels from the dialog's bottom-left
// corner (PM's way), as WinLoadDlg lays them out.
class DialogLayout {
 public:
  // Needs PM up on the headless driver in this process (see HeadlessPm).
  explicit DialogLayout(ULONG dialogId) {
    HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, dialogId, nullptr);
    if (dialog == NULLHANDLE) return;
    SWP frame = {};
    WinQueryWindowPos(dialog, &frame);
    width_ = frame.cx;
    height_ = frame.cy;
    for (HWND child = WinQueryWindow(dialog, QW_TOP); child != NULLHANDLE;
         child = WinQueryWindow(child, QW_NEXT)) {
      SWP swp = {};
      WinQueryWindowPos(child, &swp);
      ULONG id = WinQueryWindowULong(child, QWS_ID) & 0xFFFF;
      controls_[id] = swp;
    }
    WinDestroyWindow(dialog);
  }
  bool loaded() const { return width_ > 0; }
  LONG width() const { return width_; }
  LONG height() const { return height_; }
  const SWP *Control(ULONG id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
  }
  // The screen point (top-left origin) of point (dx, dy) of a control, for a window whose
  // top-left corner is at origin.
  bool ScreenPoint(int originX, int originY, ULONG id, LONG dx, LONG dy, int *x, int *y) const {
    const SWP *c = Control(id);
    if (c == nullptr) return false;
    *x = originX + c->x + dx;
    *y = originY + (height_ - 1 - (c->y + dy));
    return true;
  }
  bool Centre(int originX, int originY, ULONG id, int *x, int *y) const {
    const SWP *c = Control(id);
    return c && ScreenPoint(originX, originY, id, c->cx / 2, c->cy / 2, x, y);
  }

 private:
  LONG width_ = 0, height_ = 0;
  std::map<ULONG, SWP> controls_;
};

// PM on the headless driver in this process, for the layouts.
class HeadlessPm {
 public:
  HeadlessPm() {
    const char *old = std::getenv("ZARVIX_DRIVER");
    if (old) oldDriver_ = old;
    setenv("ZARVIX_DRIVER", "headless", 1);
    hab_ = WinInitialize(0);
    if (hab_) hmq_ = WinCreateMsgQueue(hab_, 0);
  }
  ~HeadlessPm() {
    if (hmq_) WinDestroyMsgQueue(hmq_);
    if (hab_) WinTerminate(hab_);
    if (oldDriver_)
      setenv("ZARVIX_DRIVER", oldDriver_->c_str(), 1);
    else
      unsetenv("ZARVIX_DRIVER");
  }
  bool up() const { return hmq_ != NULLHANDLE; }
  HAB hab() const { return hab_; }

 private:
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  std::optional<std::string> oldDriver_;
};

// A child process with its own environment additions; stdout and stderr into a file.
class Process {
 public:
  Process() = default;
  ~Process() { Kill(); }
  Process(const Process &) = delete;
  Process &operator=(const Process &) = delete;

  bool Start(const std::vector<std::string> &argv, const std::map<std::string, std::string> &env,
             const std::string &logPath) {
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
      std::string e = *entry;
      std::string name = e.substr(0, e.find('='));
      if (!env.count(name)) environment.push_back(e);
    }
    for (const auto &[name, value] : env) environment.push_back(name + "=" + value);
    std::vector<char *> args, envp;
    std::vector<std::string> argvCopy = argv;
    for (auto &a : argvCopy) args.push_back(a.data());
    args.push_back(nullptr);
    for (auto &e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
    return rc == 0;
  }
  // The exit code once the process has ended within seconds; nullopt if it still runs.
  std::optional<int> WaitExit(double seconds) {
    if (pid_ <= 0) return exitCode_;
    std::optional<int> code;
    WaitFor(
        [&] {
          int status = 0;
          pid_t got = waitpid(pid_, &status, WNOHANG);
          if (got == pid_) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
          }
          return false;
        },
        seconds);
    if (code) {
      pid_ = -1;
      exitCode_ = code;
    }
    return code;
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// The X side: a private server with openbox, and what a user sees and does on it.
class Desktop {
 public:
  ~Desktop() {
    wm_.Kill();
    if (display_) XCloseDisplay(display_);
  }

  // Empty when ready, else what is missing.
  std::string Start(const std::string &logPath) {
    if (xvfb_.Start({}, "1024x768x24") != x11test::StartResult::Started) return "Xvfb did not start";
    display_ = XOpenDisplay(xvfb_.display().c_str());
    if (!display_) return "cannot open " + xvfb_.display();
    // A window may go between listing it and asking about it: that is no failure here.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    root_ = DefaultRootWindow(display_);
    if (!wm_.Start({"openbox", "--sm-disable"}, {{"DISPLAY", xvfb_.display()}}, logPath))
      return "openbox did not start";
    if (!WaitFor([&] { return Cardinals(root_, "_NET_SUPPORTING_WM_CHECK").size() == 1; }, 20) ||
        !WmTakesWindows(20))
      return "openbox does not manage the screen";
    return "";
  }
  const std::string &display() const { return xvfb_.display(); }
  // openbox names itself on the root window while it is still starting, and a window
  // mapped before it takes windows in may be left unmapped for good: a window of our own,
  // mapped until openbox lists it, tells when it does (each try a second, the first ones
  // perhaps lost).
  bool WmTakesWindows(double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
      Window probe = XCreateSimpleWindow(display_, root_, 0, 0, 10, 10, 0, 0, 0);
      XMapWindow(display_, probe);
      XFlush(display_);
      bool listed = WaitFor(
          [&] {
            for (unsigned long w : Cardinals(root_, "_NET_CLIENT_LIST"))
              if (w == probe) return true;
            return false;
          },
          1);
      XDestroyWindow(display_, probe);
      XSync(display_, False);
      if (listed) return WaitFor([&] { return Cardinals(root_, "_NET_CLIENT_LIST").empty(); }, 5);
    }
    return false;
  }
  Display *x() const { return display_; }

  // Top-level client windows (as the window manager lists them) with this name.
  std::vector<Window> ClientsNamed(const std::string &name) {
    std::vector<Window> found;
    for (unsigned long w : Cardinals(root_, "_NET_CLIENT_LIST"))
      if (Name((Window)w) == name) found.push_back((Window)w);
    return found;
  }
  std::optional<Window> WaitForClient(const std::string &name, double seconds) {
    std::optional<Window> window;
    WaitFor(
        [&] {
          auto list = ClientsNamed(name);
          if (list.empty() || !Viewable(list[0])) return false;
          window = list[0];
          return true;
        },
        seconds);
    return window;
  }
  bool WaitGone(const std::string &name, double seconds) {
    return WaitFor([&] { return ClientsNamed(name).empty(); }, seconds);
  }

  std::string Name(Window w) {
    std::string name = Utf8Property(w, "_NET_WM_NAME");
    return name.empty() ? LegacyName(w) : name;
  }
  // WM_NAME, as task bars without EWMH read it.
  std::string LegacyName(Window w) {
    std::string name;
    char *legacy = nullptr;
    if (XFetchName(display_, w, &legacy) && legacy) {
      name = legacy;
      XFree(legacy);
    }
    return name;
  }
  bool Viewable(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
  }
  // The window's place on the screen.
  ScreenRect Geometry(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, w, &a);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, w, root_, 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
  }
  std::vector<unsigned long> Cardinals(Window w, const char *property) {
    std::vector<unsigned long> values;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 1 << 20, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
      auto *longs = reinterpret_cast<unsigned long *>(data);
      values.assign(longs, longs + count);
    }
    if (data) XFree(data);
    return values;
  }
  std::string Utf8Property(Window w, const char *property) {
    std::string text;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 4096, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data && format == 8)
      text.assign(reinterpret_cast<char *>(data), count);
    if (data) XFree(data);
    return text;
  }
  std::string ClassName(Window w) {
    XClassHint hint{};
    std::string name;
    if (XGetClassHint(display_, w, &hint)) {
      if (hint.res_class) name = hint.res_class;
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    return name;
  }

  // The screen's pels of a rectangle, rows from the top, 0x00RRGGBB.
  std::vector<std::uint32_t> Pels(const ScreenRect &r) {
    std::vector<std::uint32_t> pels;
    XImage *image = XGetImage(display_, root_, r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
    if (!image) return pels;
    pels.reserve((size_t)r.width * r.height);
    for (int y = 0; y < r.height; y++)
      for (int x = 0; x < r.width; x++) pels.push_back((std::uint32_t)XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pels;
  }
  // Waits until the rectangle's pels have not changed for quietMs: the painting is over.
  bool WaitStill(const ScreenRect &r, int quietMs, double seconds) {
    std::vector<std::uint32_t> last;
    Clock::time_point since = Clock::now();
    return WaitFor(
        [&] {
          std::vector<std::uint32_t> now = Pels(r);
          if (now != last) {
            last = std::move(now);
            since = Clock::now();
            return false;
          }
          return Clock::now() - since > std::chrono::milliseconds(quietMs);
        },
        seconds);
  }
  std::uint32_t Pel(int x, int y) {
    auto pels = Pels({x, y, 1, 1});
    return pels.empty() ? 0xFF000000u : pels[0];
  }

  // xdotool, on this display.
  int Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return x11test::RunClient(display(), args);
  }
  void Click(int x, int y, int button = 1) {
    Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    Xdotool({"click", std::to_string(button)});
  }
  // Presses button at (x, y), moves by (dx, dy), releases.
  void Drag(int x, int y, int dx, int dy, int button) {
    Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    Xdotool({"mousedown", std::to_string(button)});
    Xdotool({"mousemove", "--sync", std::to_string(x + dx / 2), std::to_string(y + dy / 2)});
    Xdotool({"mousemove", "--sync", std::to_string(x + dx), std::to_string(y + dy)});
    Xdotool({"mouseup", std::to_string(button)});
  }
  void Key(Window w, const std::string &key) { Xdotool({"key", "--window", std::to_string(w), key}); }
  bool Screenshot(const std::string &path) {
    return x11test::RunClient(display(), {"import", "-window", "root", path}) == 0;
  }

 private:
  x11test::Xvfb xvfb_;
  Display *display_ = nullptr;
  Window root_ = 0;
  Process wm_;
};

}  // namespace e2e
