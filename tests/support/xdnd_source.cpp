/*
 * Plays the source side of an XDND drag: the calls for single steps only queue commands, and a
 * worker thread turns them into client messages, answers requests for the selection and records
 * the target's replies. One mutex guards both the command queue and that record, and the condition
 * variable wakes callers waiting on the record. The constructor finishes its own X calls before it
 * starts the thread, which alone uses the connection until the destructor has joined it.
 * DragAndDrop chains the steps and lets the target's status choose between a drop and a leave.
 */
#include "tests/support/xdnd_source.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>

namespace xdnd_test {

namespace {

// The order must match kAtomNames: XInternAtoms fills State::atoms by position, so an entry moved
// in one list alone would send the wrong atom.
enum AtomIndex {
  kEnter,
  kPosition,
  kStatus,
  kLeave,
  kDrop,
  kFinished,
  kSelection,
  kUriList,
  kActionCopy,
  kTextPlain,
  kAtomCount
};
const char *const kAtomNames[kAtomCount] = {
    "XdndEnter",    "XdndPosition",  "XdndStatus",    "XdndLeave",      "XdndDrop",
    "XdndFinished", "XdndSelection", "text/uri-list", "XdndActionCopy", "text/plain"};

enum class Kind { Enter, Position, Leave, Drop };
struct Command {
  Kind kind;
  Window target;
  int x = 0, y = 0;
};

}  // namespace

struct XdndSource::State {
  Display *display = nullptr;
  Window window = 0;
  Atom atoms[kAtomCount] = {};
  std::string list;
  bool offers = true;
  std::thread thread;
  std::atomic<bool> stop{false};
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::deque<Command> commands;
  Heard heard;

  void Queue(Command c) {
    std::lock_guard lock(mutex);
    commands.push_back(c);
  }

  // The source's window goes first in every message, and the event mask of none delivers the event
  // to the client that created the target window.
  void Send(Window target, Atom type, long l1, long l2, long l3, long l4) {
    XClientMessageEvent m{};
    m.type = ClientMessage;
    m.window = target;
    m.message_type = type;
    m.format = 32;
    m.data.l[0] = static_cast<long>(window);
    m.data.l[1] = l1;
    m.data.l[2] = l2;
    m.data.l[3] = l3;
    m.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, reinterpret_cast<XEvent *>(&m));
    XFlush(display);
  }

  void Carry(const Command &c) {
    switch (c.kind) {
      case Kind::Enter:  // version 5, one type in the message itself
        // 5L << 24 puts the version in the top byte; bit 0 stays clear, which tells the target
        // that there is no longer type list to fetch from a property.
        Send(c.target, atoms[kEnter], 5L << 24,
             static_cast<long>(offers ? atoms[kUriList] : atoms[kTextPlain]), 0, 0);
        break;
      case Kind::Position:
        // The root point travels as one number, x in the upper 16 bits and y in the lower: (100,
        // 50) becomes 6553650.
        Send(c.target, atoms[kPosition], 0, (static_cast<long>(c.x) << 16) | c.y, CurrentTime,
             static_cast<long>(atoms[kActionCopy]));
        break;
      case Kind::Leave:
        Send(c.target, atoms[kLeave], 0, 0, 0, 0);
        break;
      case Kind::Drop:
        Send(c.target, atoms[kDrop], 0, CurrentTime, 0, 0);
        break;
    }
  }

  // A reply whose property stays 0 refuses the request, as for another target type or a drag
  // without files. The list must be in the requestor's property before the notify goes out,
  // because the notify tells the requestor to read it.
  void Answer(const XSelectionRequestEvent &request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = 0;
    if (request.target == atoms[kUriList] && offers) {
      XChangeProperty(display, request.requestor, request.property, atoms[kUriList], 8, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(list.data()), static_cast<int>(list.size()));
      reply.property = request.property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
    XFlush(display);
    std::lock_guard lock(mutex);
    ++heard.listRequests;
    changed.notify_all();
  }

  void Hear(const XClientMessageEvent &m) {
    std::lock_guard lock(mutex);
    if (m.message_type == atoms[kStatus]) {
      ++heard.statuses;
      heard.accepted = (m.data.l[1] & 1) != 0;
      heard.action = m.data.l[4];
    } else if (m.message_type == atoms[kFinished]) {
      heard.finished = true;
      heard.finishedAccepted = (m.data.l[1] & 1) != 0;
    }
    changed.notify_all();
  }

  void Run() {
    while (!stop) {
      std::deque<Command> now;
      {
        // Taking the whole batch at once keeps the lock short, so callers that queue a command do
        // not wait for the X calls in Carry.
        std::lock_guard lock(mutex);
        now.swap(commands);
      }
      for (const Command &c : now) Carry(c);
      // Events Xlib has already read no longer make the socket readable, so they are drained
      // before poll waits on it.
      while (XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == SelectionRequest) Answer(e.xselectionrequest);
        if (e.type == ClientMessage) Hear(e.xclient);
      }
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, 5);  // also looks at new commands every few milliseconds
    }
  }
};

// Without a display it returns early, no thread runs and ok() is false. The selection is owned and
// synced before the thread starts, so a target can ask for the list from the first enter on.
XdndSource::XdndSource(const std::string &display, std::string uriList, bool offersUriList)
    : state_(std::make_unique<State>()) {
  State &s = *state_;
  s.list = std::move(uriList);
  s.offers = offersUriList;
  s.display = XOpenDisplay(display.c_str());
  if (!s.display) return;
  s.window = XCreateSimpleWindow(s.display, DefaultRootWindow(s.display), 0, 0, 1, 1, 0, 0, 0);
  XInternAtoms(s.display, const_cast<char **>(kAtomNames), kAtomCount, False, s.atoms);
  XSetSelectionOwner(s.display, s.atoms[kSelection], s.window, CurrentTime);
  XSync(s.display, False);
  s.thread = std::thread([&s] { s.Run(); });
}

// The join comes before the close, since the thread uses the display until it ends.
XdndSource::~XdndSource() {
  state_->stop = true;
  if (state_->thread.joinable()) state_->thread.join();
  if (state_->display) XCloseDisplay(state_->display);
}

bool XdndSource::ok() const { return state_->display != nullptr; }

void XdndSource::Enter(XWindow target) { state_->Queue({Kind::Enter, target}); }
void XdndSource::Position(XWindow target, int rootX, int rootY) {
  state_->Queue({Kind::Position, target, rootX, rootY});
}
void XdndSource::Leave(XWindow target) { state_->Queue({Kind::Leave, target}); }
void XdndSource::Drop(XWindow target) { state_->Queue({Kind::Drop, target}); }

// The condition runs with the mutex held, so it must not call heard() or queue a step. It is also
// tested before waiting, so a reply that has already come counts.
bool XdndSource::WaitHeard(const std::function<bool(const Heard &)> &done, int ms) {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done(state_->heard); });
}

Heard XdndSource::heard() const {
  std::lock_guard lock(state_->mutex);
  return state_->heard;
}

long XdndSource::CopyAction() const { return static_cast<long>(state_->atoms[kActionCopy]); }

Heard XdndSource::DragAndDrop(XWindow target, int rootX, int rootY) {
  int before;
  {
    // statuses keeps counting over drags, so the count is taken before anything is queued: with 2
    // from earlier drags, only a third one answers this drag.
    std::lock_guard lock(state_->mutex);
    before = state_->heard.statuses;
    state_->heard.finished = state_->heard.finishedAccepted = false;
  }
  Enter(target);
  Position(target, rootX, rootY);
  if (!WaitHeard([&](const Heard &h) { return h.statuses > before; })) return heard();
  if (!heard().accepted) {
    Leave(target);
    return heard();
  }
  Drop(target);
  WaitHeard([](const Heard &h) { return h.finished; });
  return heard();
}

std::string UriList(const std::vector<std::string> &paths) {
  std::string list;
  for (const std::string &path : paths) {
    list += "file://";
    for (unsigned char c : path) {
      bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   std::string_view("/-_.~").find(static_cast<char>(c)) != std::string_view::npos;
      if (plain) {
        list += static_cast<char>(c);
      } else {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        list += escaped;
      }
    }
    list += "\r\n";
  }
  return list;
}

}  // namespace xdnd_test
