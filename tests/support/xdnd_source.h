// An XDND drag source for tests: plays a file manager's part against an X drop target, on
// an X connection and a thread of its own, so that the target (a driver in this process or
// a program in another) can run its own loop meanwhile. It sends enter, position, leave and
// drop, answers the target's fetch of the list through the selection, and keeps what the
// target answered (its status and finished messages). Xlib stays inside the module.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xdnd_test {

using XWindow = unsigned long;  // an X window id

// What the source heard from the target.
struct Heard {
  int statuses = 0;
  bool accepted = false;  // the last status
  long action = 0;        // the action atom of the last status
  bool finished = false;
  bool finishedAccepted = false;
  int listRequests = 0;  // fetches of the text/uri-list
};

constexpr int kWaitMs = 10000;

class XdndSource {
 public:
  // Offers uriList as text/uri-list on display; offersUriList false offers text/plain
  // only (a drag with no files in it).
  XdndSource(const std::string &display, std::string uriList, bool offersUriList = true);
  ~XdndSource();
  XdndSource(const XdndSource &) = delete;
  XdndSource &operator=(const XdndSource &) = delete;
  bool ok() const;

  // Queued, and sent on the source's thread in this order. The point is the root window's.
  void Enter(XWindow target);
  void Position(XWindow target, int rootX, int rootY);
  void Leave(XWindow target);
  void Drop(XWindow target);

  // Waits (at most ms) until what was heard satisfies done.
  bool WaitHeard(const std::function<bool(const Heard &)> &done, int ms = kWaitMs);
  Heard heard() const;
  // The atom of XdndActionCopy, to compare with Heard::action.
  long CopyAction() const;

  // A whole drag: enter, position at the root point, wait for the target's status; then
  // a drop and its finished when the target took it, else a leave. What was heard, with
  // finished false when the target never answered.
  Heard DragAndDrop(XWindow target, int rootX, int rootY);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The text/uri-list of local paths: file:// URIs with the bytes that need it %-escaped,
// each line ending in CR LF.
std::string UriList(const std::vector<std::string> &paths);

}  // namespace xdnd_test
