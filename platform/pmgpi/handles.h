// Handle tables: each kind of object (device context, presentation space, bitmap) lives in
// a table of its own and is known to callers by a 32-bit number. The top bits of a handle
// name its kind, so a bitmap handle passed where a presentation space is expected is
// refused rather than mistaken for another object; a generation count in the middle bits
// makes a stale handle miss even after its slot is reused. Freed slots are reused oldest
// first, so a slot's generation comes round again only after kSlots times kGenerationMask
// objects, not after kGenerationMask cycles of the same one.
//
// Every member starts as zero bytes, so that a table lies in the zero-filled part of the
// program image rather than taking its size in the file.
//
// Lookups take no lock (every drawing call makes one, several times); adding and removing
// do. As with PM's own objects, a handle is used by one thread at a time: removing an
// object while another thread still draws with it is the caller's error. A table needs no
// construction at run time, so that it can be a plain global whose lookups inline.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "os2.h"

namespace os2gpi {

inline constexpr ULONG kTagDC = 0x10000000;
inline constexpr ULONG kTagPS = 0x20000000;
inline constexpr ULONG kTagBitmap = 0x30000000;

template <typename T, ULONG Tag>
class HandleTable {
 public:
  static constexpr ULONG kSlotBits = 14;
  static constexpr ULONG kSlots = 1u << kSlotBits;
  static constexpr ULONG kGenerationMask = (0x0FFFFFFFu >> kSlotBits);

  constexpr HandleTable() = default;

  ~HandleTable() {
    for (Slot &s : slots_) delete s.object.load();
  }
  HandleTable(const HandleTable &) = delete;
  HandleTable &operator=(const HandleTable &) = delete;

  // NULLHANDLE when the table is full.
  ULONG Add(std::unique_ptr<T> object) {
    std::lock_guard lock(mutex_);
    ULONG slot;
    if (usedFresh_ + 1 < kSlots) {  // slots never used come first, in order
      slot = ++usedFresh_;
    } else if (freedCount_ > 0) {
      slot = freed_[freedHead_];
      freedHead_ = (freedHead_ + 1) % kSlots;
      --freedCount_;
    } else {
      return NULLHANDLE;
    }
    Slot &s = slots_[slot];
    ULONG generation = (s.generation.load(std::memory_order_relaxed) + 1) & kGenerationMask;
    if (generation == 0) generation = 1;
    s.generation.store(generation, std::memory_order_relaxed);
    s.object.store(object.release(), std::memory_order_release);
    return Tag | (generation << kSlotBits) | slot;
  }

  // The object, or nullptr for a handle that is not (or no longer) of this table.
  T *Find(ULONG handle) const {
    if ((handle & 0xF0000000u) != Tag) return nullptr;
    const Slot &s = slots_[handle & (kSlots - 1)];
    T *object = s.object.load(std::memory_order_acquire);
    if (!object || s.generation.load(std::memory_order_relaxed) != ((handle & 0x0FFFFFFFu) >> kSlotBits))
      return nullptr;
    return object;
  }

  std::unique_ptr<T> Remove(ULONG handle) {
    std::lock_guard lock(mutex_);
    if (!Find(handle)) return nullptr;
    ULONG slot = handle & (kSlots - 1);
    std::unique_ptr<T> object(slots_[slot].object.exchange(nullptr, std::memory_order_acq_rel));
    freed_[(freedHead_ + freedCount_) % kSlots] = slot;
    ++freedCount_;
    return object;
  }

 private:
  struct Slot {
    std::atomic<T *> object{nullptr};
    std::atomic<ULONG> generation{0};
  };
  std::array<Slot, kSlots> slots_{};
  ULONG usedFresh_ = 0;                // the last slot taken fresh; slot 0 stays unused
  std::array<ULONG, kSlots> freed_{};  // a ring of the freed slots, oldest first
  ULONG freedHead_ = 0, freedCount_ = 0;
  std::mutex mutex_;
};

}  // namespace os2gpi
