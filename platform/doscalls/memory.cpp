// DosAllocMem and DosFreeMem: each allocation is a mapping of its own, so that freeing it
// returns every page to the system at once, whichever thread allocated or frees it (a
// heap would keep a freed block resident in the allocating thread's arena).
#include <sys/mman.h>

#include <cstddef>
#include <map>
#include <mutex>

#include "os2.h"

namespace {

std::mutex objectsMutex;
std::map<void *, std::size_t> &Objects() {  // base address -> bytes mapped
  static std::map<void *, std::size_t> objects;
  return objects;
}

}  // namespace

APIRET DosAllocMem(PVOID *ppb, ULONG cb, ULONG flag) {
  if (!ppb || cb == 0) return ERROR_INVALID_PARAMETER;
  constexpr ULONG kKnown = PAG_READ | PAG_WRITE | PAG_EXECUTE | PAG_COMMIT;
  // Reserved-only memory (no PAG_COMMIT) is not offered: nothing here commits it later.
  if ((flag & ~kKnown) != 0 || !(flag & PAG_COMMIT) || !(flag & (PAG_READ | PAG_WRITE | PAG_EXECUTE)))
    return ERROR_INVALID_PARAMETER;
  int protection = (flag & PAG_READ ? PROT_READ : 0) | (flag & PAG_WRITE ? PROT_READ | PROT_WRITE : 0) |
                   (flag & PAG_EXECUTE ? PROT_EXEC : 0);
  void *base = mmap(nullptr, cb, protection, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;
  std::lock_guard lock(objectsMutex);
  Objects()[base] = cb;
  *ppb = base;
  return NO_ERROR;
}

APIRET DosFreeMem(PVOID pb) {
  std::size_t bytes;
  {
    std::lock_guard lock(objectsMutex);
    auto found = Objects().find(pb);
    if (found == Objects().end()) return ERROR_INVALID_PARAMETER;  // not the base of an allocation
    bytes = found->second;
    Objects().erase(found);
  }
  munmap(pb, bytes);
  return NO_ERROR;
}
