// Handle tables: each kind of object (device context, presentation space, bitmap) lives in
// a table of its own and is known to callers by a 32-bit number. The top bits of a handle
// name its kind, so a bitmap handle passed where a presentation space is expected is
// refused rather than mistaken for another object.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "os2.h"

namespace os2gpi {

inline constexpr ULONG kTagDC = 0x10000000;
inline constexpr ULONG kTagPS = 0x20000000;
inline constexpr ULONG kTagBitmap = 0x30000000;

template <typename T, ULONG Tag>
class HandleTable {
 public:
  ULONG Add(std::unique_ptr<T> object) {
    std::lock_guard lock(mutex_);
    do {
      next_ = (next_ + 1) & 0x0FFFFFFF;
    } while (next_ == 0 || objects_.contains(Tag | next_));
    ULONG handle = Tag | next_;
    objects_.emplace(handle, std::move(object));
    return handle;
  }

  // The object, or nullptr for a handle that is not (or no longer) of this table.
  T *Find(ULONG handle) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : it->second.get();
  }

  std::unique_ptr<T> Remove(ULONG handle) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(handle);
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<T> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

  template <typename Fn>
  void ForEach(Fn fn) {
    std::lock_guard lock(mutex_);
    for (auto &[handle, object] : objects_) fn(handle, *object);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<ULONG, std::unique_ptr<T>> objects_;
  ULONG next_ = 0;
};

}  // namespace os2gpi
