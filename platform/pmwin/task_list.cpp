#include "pmwin/task_list.h"

#include <cstdint>
#include <vector>

#include "pmwin/close_signals.h"
#include "pmwin/window_tree.h"
#include "resources/resources.h"

namespace os2win {

namespace {

// The pointer's pels with alpha in the top byte, as the driver's icons take them: opaque
// where the mask keeps the pel, fully transparent where it does not.
std::vector<std::uint32_t> IconPels(const os2res::PointerResource &pointer) {
  std::size_t count = static_cast<std::size_t>(pointer.width) * pointer.height;
  std::vector<std::uint32_t> pels(count, 0);
  for (std::size_t i = 0; i < count; ++i)
    if (!pointer.transparent[i])
      pels[i] = 0xFF000000u | (pointer.palette[pointer.indices[i] & 0x0F] & 0xFFFFFFu);
  return pels;
}

}  // namespace

bool NameInTaskList(HAB hab, HWND hwnd, PCSZ title, PCSZ className, ULONG pointerId) {
  Session *s = MainSession();
  Window *w = Find(hwnd);
  if (s == nullptr || hab != s->hab || w == nullptr || w->dying) return false;
  Window *top = IsTopLevel(w) ? w : TopLevelOf(w);
  if (top != nullptr) SetCloseTarget(top->hwnd);
  if (title == nullptr || top == nullptr || top->surface == 0) return true;
  s->driver->SetTitle(top->surface, title);
  s->driver->SetClassName(top->surface, className);
  const os2res::PointerResource *pointer = os2res::FindPointer(NULLHANDLE, pointerId);
  if (pointer == nullptr || pointer->width <= 0 || pointer->height <= 0) return true;
  std::vector<std::uint32_t> pels = IconPels(*pointer);
  s->driver->SetIcon(top->surface, {pels.data(), pointer->width, pointer->height, pointer->width});
  return true;
}

}  // namespace os2win
