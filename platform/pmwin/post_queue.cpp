#include "pmwin/post_queue.h"

#include <algorithm>
#include <chrono>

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
  if (pausing_ && endsStream) {
    streamEnded_ = true;
    streamEnd_.notify_one();
  }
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
  std::unique_lock<std::mutex> lock(mutex_);
  if (!messages_.empty()) return;
  pausing_ = true;
  streamEnded_ = false;
  streamEnd_.wait_for(lock, std::chrono::microseconds(kStreamPollMicros), [this] { return streamEnded_; });
  pausing_ = false;
}

bool PostQueue::Streaming(ULONG now) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Unsigned, so that the millisecond clock's wrap-around changes nothing.
  return posted_ && now - lastPost_ < kStreamMs;
}

}  // namespace os2win
