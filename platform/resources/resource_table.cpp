// The resource table: the tables a test registered for a module, else, for the program's
// own module, the compiled tables of the resource script.
#include "resources/resources.h"

#include <map>
#include <mutex>

namespace os2res {
namespace {

// Finds a resource in two steps: ModuleOf picks the module's record, then FindIn searches one of
// its arrays by id. tableMutex guards the map of registrations and their counter, but not the
// records, which are read after the lock is released.
std::mutex tableMutex;
ULONG registrations = 0;

std::map<HMODULE, const ModuleResources *> &Registered() {
  // Allocated once and never freed, so the map stays usable while other static objects are
  // destroyed at exit.
  static auto *modules = new std::map<HMODULE, const ModuleResources *>;
  return *modules;
}

const ModuleResources *ModuleOf(HMODULE module) {
  std::lock_guard lock(tableMutex);
  auto it = Registered().find(module);
  // A registered record replaces the compiled one whole: an id it lacks is not then looked up in
  // the compiled tables.
  if (it != Registered().end()) return it->second;
  if (module == NULLHANDLE && &os2resProgramResources != nullptr) return &os2resProgramResources;
  if (module == kStandInModule) return &os2resStandInResources;
  return nullptr;
}

// With duplicate ids the first record wins; a null array gives null whatever its count.
template <typename Record>
const Record *FindIn(const Record *records, std::size_t count, ULONG id) {
  for (std::size_t i = 0; records && i < count; ++i)
    if (records[i].id == id) return &records[i];
  return nullptr;
}

}  // namespace

const DialogTemplate *FindDialog(HMODULE module, ULONG id) {
  const ModuleResources *m = ModuleOf(module);
  return m ? FindIn(m->dialogs, m->dialogCount, id) : nullptr;
}

const BitmapResource *FindBitmapResource(HMODULE module, ULONG id) {
  const ModuleResources *m = ModuleOf(module);
  return m ? FindIn(m->bitmaps, m->bitmapCount, id) : nullptr;
}

const PointerResource *FindPointer(HMODULE module, ULONG id) {
  const ModuleResources *m = ModuleOf(module);
  return m ? FindIn(m->pointers, m->pointerCount, id) : nullptr;
}

const MenuTemplate *FindMenu(HMODULE module, ULONG id) {
  const ModuleResources *m = ModuleOf(module);
  return m ? FindIn(m->menus, m->menuCount, id) : nullptr;
}

void RegisterModule(HMODULE module, const ModuleResources *resources) {
  // Null registers a module without resources, which hides the compiled tables too.
  static constexpr ModuleResources kNone{};
  std::lock_guard lock(tableMutex);
  Registered()[module] = resources ? resources : &kNone;
  ++registrations;
}

void UnregisterModule(HMODULE module) {
  std::lock_guard lock(tableMutex);
  Registered().erase(module);
  // Counts even when the module had no registration, which at worst makes a cache reload
  // needlessly.
  ++registrations;
}

ULONG RegistrationCount() {
  std::lock_guard lock(tableMutex);
  return registrations;
}

}  // namespace os2res
