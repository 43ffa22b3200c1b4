/*
 * Keeps registered bitmaps in one map shared by the whole process, keyed by module and id, with
 * one mutex around every access. Registration copies pels in and a lookup copies the whole record
 * out under the lock, so replacing or clearing entries later leaves a caller's copy intact.
 */
#include "pmgpi/resources.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "pmgpi/resource_table.h"

namespace os2gpi {
namespace {

std::mutex resourceMutex;
std::map<std::pair<HMODULE, ULONG>, LoadedResource> &Table() {
  // Never deleted, so the map outlives static destruction at exit.
  static auto *table = new std::map<std::pair<HMODULE, ULONG>, LoadedResource>;
  return *table;
}

}  // namespace

bool RegisterBitmapResources(HMODULE module, std::span<const BitmapResource> bitmaps) {
  for (const BitmapResource &b : bitmaps)
    if (b.width <= 0 || b.height <= 0 || b.pels.size() != static_cast<std::size_t>(b.width) * b.height)
      return false;
  std::lock_guard lock(resourceMutex);
  for (const BitmapResource &b : bitmaps)
    Table()[{module, b.id}] = LoadedResource{b.width, b.height, {b.pels.begin(), b.pels.end()}};
  return true;
}

void ClearBitmapResources() {
  std::lock_guard lock(resourceMutex);
  Table().clear();
}

bool FindBitmapResource(HMODULE module, ULONG id, LoadedResource *out) {
  std::lock_guard lock(resourceMutex);
  auto it = Table().find({module, id});
  if (it == Table().end()) return false;
  *out = it->second;
  return true;
}

}  // namespace os2gpi
