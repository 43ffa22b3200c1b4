#include "pmwin/post_queue.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>

#include <cerrno>

namespace os2win {

void PostQueue::Open(os2drv::Driver *driver) {
  std::lock_guard<std::mutex> lock(mutex_);
  driver_ = driver;
  open_ = true;
}

void PostQueue::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = false;
  waiting_ = false;
  posted_ = false;
  messages_.clear();
  windows_.clear();
  driver_ = nullptr;
}

bool PostQueue::Post(const QMSG &msg) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return false;
  if (msg.hwnd != NULLHANDLE && !windows_.contains(msg.hwnd)) return false;
  messages_.push_back(msg);
  bool endsStream = posted_ && msg.msg != lastMessage_;
  posted_ = true;
  lastPost_ = msg.time;
  lastMessage_ = msg.msg;
  if (pausing_ && endsStream && streamEnded_.exchange(1) == 0)
    syscall(SYS_futex, &streamEnded_, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
  // Woken under the lock, so that Close() guarantees no Wake reaches a closed driver.
  if (waiting_) {
    waiting_ = false;
    driver_->Wake();
  }
  return true;
}

bool PostQueue::Take(QMSG *out, bool remove, const std::function<bool(const QMSG &)> &match) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find_if(messages_.begin(), messages_.end(), match);
  if (it == messages_.end()) return false;
  *out = *it;
  if (remove) messages_.erase(it);
  return true;
}

void PostQueue::AddWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  windows_.insert(hwnd);
}

void PostQueue::RemoveWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  windows_.erase(hwnd);
  std::erase_if(messages_, [hwnd](const QMSG &m) { return m.hwnd == hwnd; });
}

PostQueue &Posts() {
  static PostQueue queue;
  return queue;
}

bool PostQueue::BeginWait() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!messages_.empty()) return false;
  waiting_ = true;
  return true;
}

void PostQueue::EndWait() {
  std::lock_guard<std::mutex> lock(mutex_);
  waiting_ = false;
}

void PostQueue::StreamPause() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!messages_.empty()) return;
    pausing_ = true;
    streamEnded_.store(0);
  }
  // The word changes only under the lock, so a post that ends the stream after the lock was
  // let go either finds it still 0 and wakes this wait, or the wait sees 1 and returns.
  timespec pause{0, kStreamPollMicros * 1000};
  while (syscall(SYS_futex, &streamEnded_, FUTEX_WAIT_PRIVATE, 0, &pause, nullptr, 0) != 0 &&
         errno == EINTR) {
  }
  std::lock_guard<std::mutex> lock(mutex_);
  pausing_ = false;
}

bool PostQueue::Streaming(ULONG now) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Unsigned, so that the millisecond clock's wrap-around changes nothing.
  return posted_ && now - lastPost_ < kStreamMs;
}

}  // namespace os2win
