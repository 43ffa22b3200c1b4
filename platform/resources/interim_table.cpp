// Interim lookups by (module, type, id) over tables that tests register, until the
// resource table proper lands; to be removed when it does.
#include <map>

#include "resources/resources.h"

namespace os2res {

namespace {
std::map<HMODULE, const ModuleResources *> &Modules() {
  static std::map<HMODULE, const ModuleResources *> modules;
  return modules;
}
const ModuleResources *ModuleOf(HMODULE module) {
  auto it = Modules().find(module);
  if (it != Modules().end()) return it->second;
  return module == NULLHANDLE && &os2resProgramResources != nullptr ? &os2resProgramResources : nullptr;
}
}  // namespace

const DialogTemplate *FindDialog(HMODULE module, ULONG id) {
  const ModuleResources *m = ModuleOf(module);
  for (std::size_t i = 0; m != nullptr && i < m->dialogCount; ++i)
    if (m->dialogs[i].id == id) return &m->dialogs[i];
  return nullptr;
}
const BitmapResource *FindBitmap(HMODULE module, ULONG id) { return nullptr; }
const PointerResource *FindPointer(HMODULE module, ULONG id) { return nullptr; }
void RegisterModule(HMODULE module, const ModuleResources *resources) { Modules()[module] = resources; }
void UnregisterModule(HMODULE module) { Modules().erase(module); }

}  // namespace os2res
