// The main thread's queue of posted messages: the one structure other threads touch.
// Posts never wait for the main thread; each poster's messages keep their order.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_set>

#include "driver/driver.h"
#include "os2.h"

namespace os2win {

class PostQueue {
 public:
  void Open(os2drv::Driver *driver);
  void Close();  // drops every message; later posts fail

  // Fails for a handle that is not a live window (NULLHANDLE is the queue itself).
  bool Post(const QMSG &msg);

  // Takes (or copies, when remove is false) the first message that match accepts.
  bool Take(QMSG *out, bool remove, const std::function<bool(const QMSG &)> &match);

  void AddWindow(HWND hwnd);
  void RemoveWindow(HWND hwnd);  // later posts to it fail; its queued messages go

  // Main thread, before it waits on the driver: false when a message is already there.
  // Otherwise the next post calls the driver's Wake until EndWait.
  bool BeginWait();
  void EndWait();

  // Main thread, with nothing to take, at time now (ms, the clock of QMSG.time): whether
  // posts come in a stream, the last one less than kStreamMs ago. The main thread then
  // looks again after kStreamPollMicros rather than waiting to be woken: a wake-up costs
  // the poster a system call that reaches another processor, and a worker posts after
  // every step of every track.
  bool Streaming(ULONG now);
  static constexpr ULONG kStreamMs = 4;
  static constexpr long kStreamPollMicros = 200;
  // Main thread, while streaming: waits kStreamPollMicros for the next look, or less when
  // a message other than the stream's comes (the stream's end: a worker's last message
  // after its progress reports), which wakes it at once.
  void StreamPause();

 private:
  std::mutex mutex_;
  std::deque<QMSG> messages_;
  std::unordered_set<HWND> windows_;
  os2drv::Driver *driver_ = nullptr;
  bool open_ = false;
  bool waiting_ = false;
  bool posted_ = false;  // any post since Open, the last at lastPost_
  ULONG lastPost_ = 0;
  ULONG lastMessage_ = WM_NULL;  // the message number of the last post
  bool pausing_ = false;         // in StreamPause, woken by a post that ends the stream
  // 1 once a post ended the stream during a pause. A futex word rather than a condition
  // variable: a condition variable takes its mutex back as contended after every timed
  // wait, so each pause would cost one more system call to release it.
  std::atomic<std::uint32_t> streamEnded_{0};
};

// The process's one queue; it outlives every session, so a late post simply fails.
PostQueue &Posts();

}  // namespace os2win
