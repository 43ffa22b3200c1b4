// The x11 driver as an XDND drop target, against a small XDND source of the test's own that
// plays a file manager's part on a connection and a thread of its own: enter, position,
// the target's status, the list fetched through the selection, drop and finished.
#include "x11_fixture.h"

#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using os2drv::Driver;
using os2drv::Event;
using os2drv::EventKind;

// What the source heard from the target.
struct Heard {
  int statuses = 0;
  bool accepted = false;  // the last status
  long action = 0;
  bool finished = false;
  bool finishedAccepted = false;
  int listRequests = 0;
};

class XdndSource {
 public:
  XdndSource(const std::string &display, std::string uriList, bool offersUriList)
      : list_(std::move(uriList)), offers_(offersUriList) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    const char *names[] = {"XdndEnter",      "XdndPosition", "XdndStatus",    "XdndLeave",
                           "XdndDrop",       "XdndFinished", "XdndSelection", "text/uri-list",
                           "XdndActionCopy", "text/plain",   "XdndAware"};
    XInternAtoms(display_, const_cast<char **>(names), 11, False, atoms_);
    XSetSelectionOwner(display_, atoms_[6], window_, CurrentTime);
    XSync(display_, False);
    thread_ = std::thread([this] { Run(); });
  }
  ~XdndSource() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }

  // What the source sends, carried out on its own thread.
  void Enter(Window target) { Queue({Kind::Enter, target}); }
  void Position(Window target, int rootX, int rootY) { Queue({Kind::Position, target, rootX, rootY}); }
  void Leave(Window target) { Queue({Kind::Leave, target}); }
  void Drop(Window target) { Queue({Kind::Drop, target}); }

  // Waits (bounded) until what was heard satisfies done.
  bool WaitHeard(const std::function<bool(const Heard &)> &done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(x11test::kEventWaitMs),
                             [&] { return done(heard_); });
  }
  Heard heard() {
    std::lock_guard lock(mutex_);
    return heard_;
  }

 private:
  enum class Kind { Enter, Position, Leave, Drop };
  struct Command {
    Kind kind;
    Window target;
    int x = 0, y = 0;
  };
  void Queue(Command c) {
    std::lock_guard lock(mutex_);
    commands_.push_back(c);
  }

  void Send(Window target, Atom type, long l1, long l2, long l3, long l4) {
    XClientMessageEvent m{};
    m.type = ClientMessage;
    m.window = target;
    m.message_type = type;
    m.format = 32;
    m.data.l[0] = static_cast<long>(window_);
    m.data.l[1] = l1;
    m.data.l[2] = l2;
    m.data.l[3] = l3;
    m.data.l[4] = l4;
    XSendEvent(display_, target, False, NoEventMask, reinterpret_cast<XEvent *>(&m));
    XFlush(display_);
  }

  void Carry(const Command &c) {
    switch (c.kind) {
      case Kind::Enter:
        Send(c.target, atoms_[0], 5L << 24, static_cast<long>(offers_ ? atoms_[7] : atoms_[9]), 0, 0);
        break;
      case Kind::Position:
        Send(c.target, atoms_[1], 0, (static_cast<long>(c.x) << 16) | c.y, CurrentTime,
             static_cast<long>(atoms_[8]));
        break;
      case Kind::Leave:
        Send(c.target, atoms_[3], 0, 0, 0, 0);
        break;
      case Kind::Drop:
        Send(c.target, atoms_[4], 0, CurrentTime, 0, 0);
        break;
    }
  }

  void Answer(const XSelectionRequestEvent &request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = 0;
    if (request.target == atoms_[7] && offers_) {
      XChangeProperty(display_, request.requestor, request.property, atoms_[7], 8, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(list_.data()), static_cast<int>(list_.size()));
      reply.property = request.property;
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
    XFlush(display_);
    std::lock_guard lock(mutex_);
    ++heard_.listRequests;
    changed_.notify_all();
  }

  void Hear(const XClientMessageEvent &m) {
    std::lock_guard lock(mutex_);
    if (m.message_type == atoms_[2]) {
      ++heard_.statuses;
      heard_.accepted = (m.data.l[1] & 1) != 0;
      heard_.action = m.data.l[4];
    } else if (m.message_type == atoms_[5]) {
      heard_.finished = true;
      heard_.finishedAccepted = (m.data.l[1] & 1) != 0;
    }
    changed_.notify_all();
  }

  void Run() {
    while (!stop_) {
      std::deque<Command> now;
      {
        std::lock_guard lock(mutex_);
        now.swap(commands_);
      }
      for (const Command &c : now) Carry(c);
      while (XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == SelectionRequest) Answer(e.xselectionrequest);
        if (e.type == ClientMessage) Hear(e.xclient);
      }
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, 5);  // also looks at new commands every few milliseconds
    }
  }

  Display *display_ = nullptr;
  Window window_ = 0;
  Atom atoms_[11] = {};
  std::string list_;
  bool offers_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Command> commands_;
  Heard heard_;
};

class X11Xdnd : public x11test::XServerTest {
 protected:
  void SetUp() override {
    XServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    driver_ = os2drv::CreateX11Driver();
    ASSERT_TRUE(driver_->Open());
    os2drv::SurfaceDesc desc;
    desc.x = 100;
    desc.y = 80;
    desc.width = 200;
    desc.height = 150;
    desc.title = "drop here";
    surface_ = driver_->CreateSurface(desc);
    driver_->ShowSurface(surface_, true);
    os2drv::X11Sync(driver_.get());
    window_ = FindWindow("drop here");
    ASSERT_NE(window_, 0u);
  }
  void TearDown() override {
    if (driver_) driver_->Close();
    driver_.reset();
    XServerTest::TearDown();
  }
  bool Next(EventKind kind, Event *event) {
    return x11test::WaitFor(
        *driver_, [&](const Event &e) { return e.kind == kind; }, event);
  }
  // Runs the driver until the source has heard what done asks for; the events it gave go to seen.
  bool PumpUntilHeard(XdndSource &source, const std::function<bool(const Heard &)> &done,
                      std::vector<Event> *seen) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(x11test::kEventWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done(source.heard())) return true;
      Event e;
      if (driver_->WaitEvent(&e, 10)) seen->push_back(e);
    }
    return done(source.heard());
  }
  std::unique_ptr<Driver> driver_;
  os2drv::SurfaceId surface_ = 0;
  Window window_ = 0;
};

TEST_F(X11Xdnd, TheWindowSaysItTakesDropsOfVersion5) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = nullptr;
  ASSERT_EQ(XGetWindowProperty(probe_, window_, XInternAtom(probe_, "XdndAware", False), 0, 1, False, XA_ATOM,
                               &type, &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(*reinterpret_cast<long *>(data), 5);
  XFree(data);
}

TEST_F(X11Xdnd, AFileDraggedOverIsOfferedAndItsDropTakenAsTheProgramAnswers) {
  XdndSource source(server_.display(), "file:///home/u/disk%201.img\r\nhttp://example.com/x\r\n", true);
  ASSERT_TRUE(source.ok());
  source.Enter(window_);
  source.Position(window_, 150, 120);
  Event e;
  ASSERT_TRUE(Next(EventKind::DragOver, &e));
  EXPECT_EQ(e.surface, surface_);
  EXPECT_EQ(e.x, 50);
  EXPECT_EQ(e.y, 40);
  EXPECT_EQ(driver_->DragFiles(), std::vector<std::string>{"/home/u/disk 1.img"});
  driver_->AnswerDrag(false);
  ASSERT_TRUE(source.WaitHeard([](const Heard &h) { return h.statuses == 1; }));
  EXPECT_FALSE(source.heard().accepted);

  source.Position(window_, 160, 130);
  ASSERT_TRUE(Next(EventKind::DragOver, &e));
  EXPECT_EQ(e.x, 60);
  driver_->AnswerDrag(true);
  ASSERT_TRUE(source.WaitHeard([](const Heard &h) { return h.statuses == 2; }));
  EXPECT_TRUE(source.heard().accepted);
  EXPECT_EQ(source.heard().action, static_cast<long>(XInternAtom(probe_, "XdndActionCopy", False)));

  source.Drop(window_);
  ASSERT_TRUE(Next(EventKind::Drop, &e));
  EXPECT_EQ(driver_->DragFiles(), std::vector<std::string>{"/home/u/disk 1.img"});
  driver_->FinishDrop(true);
  ASSERT_TRUE(source.WaitHeard([](const Heard &h) { return h.finished; }));
  EXPECT_TRUE(source.heard().finishedAccepted);
  EXPECT_EQ(source.heard().listRequests, 1);  // fetched once, at the first position
}

TEST_F(X11Xdnd, ADragThatLeavesIsALeaveAndOneWithoutFilesIsRefusedWithoutTheProgram) {
  {
    XdndSource source(server_.display(), "file:///a.img\r\n", true);
    ASSERT_TRUE(source.ok());
    source.Enter(window_);
    source.Position(window_, 150, 120);
    Event e;
    ASSERT_TRUE(Next(EventKind::DragOver, &e));
    driver_->AnswerDrag(true);
    source.Leave(window_);
    ASSERT_TRUE(Next(EventKind::DragLeave, &e));
    EXPECT_EQ(e.surface, surface_);
  }
  XdndSource plain(server_.display(), "", false);  // text only: nothing to offer
  ASSERT_TRUE(plain.ok());
  std::vector<Event> seen;
  plain.Enter(window_);
  plain.Position(window_, 150, 120);
  ASSERT_TRUE(PumpUntilHeard(
      plain, [](const Heard &h) { return h.statuses == 1; }, &seen));
  EXPECT_FALSE(plain.heard().accepted);
  plain.Drop(window_);
  ASSERT_TRUE(PumpUntilHeard(
      plain, [](const Heard &h) { return h.finished; }, &seen));
  EXPECT_FALSE(plain.heard().finishedAccepted);
  EXPECT_EQ(plain.heard().listRequests, 0);
  for (const Event &e : seen)
    EXPECT_TRUE(e.kind != EventKind::DragOver && e.kind != EventKind::Drop)
        << "the program heard of a drag without files";
}

}  // namespace
