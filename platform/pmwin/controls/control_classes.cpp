// The table of the standard classes.
#include "pmwin/controls/control_classes.h"

#include "pmwin/controls/button.h"
#include "pmwin/controls/combo_box.h"
#include "pmwin/controls/control_state.h"
#include "pmwin/controls/entry_field.h"
#include "pmwin/controls/frame.h"
#include "pmwin/controls/list_box.h"
#include "pmwin/controls/menu_state.h"
#include "pmwin/controls/scroll_bar.h"

namespace os2win {

namespace {

const ControlClass kStandardClasses[] = {
    // A pointer's worth of window words, for the program's own use (QWL_USER).
    {WC_FRAME, FrameProc, CS_FRAME | CS_PUBLIC, sizeof(PVOID), KindOf<FrameState>()},
    {WC_STATIC, StaticProc, CS_PUBLIC, 0, nullptr},
    // A user button's owner may keep a pointer in the window words (index 0).
    {WC_BUTTON, ButtonProc, CS_PUBLIC, sizeof(PVOID), KindOf<ButtonState>()},
    {WC_MENU, MenuProc, CS_PUBLIC | CS_SAVEBITS, 0, KindOf<MenuState>()},
    {WC_ENTRYFIELD, EntryFieldProc, CS_PUBLIC, 0, KindOf<EntryFieldState>()},
    {WC_LISTBOX, ListBoxProc, CS_PUBLIC, 0, KindOf<ListBoxState>()},
    {WC_SCROLLBAR, ScrollBarProc, CS_PUBLIC, 0, KindOf<ScrollBarState>()},
    {WC_COMBOBOX, ComboBoxProc, CS_PUBLIC, 0, KindOf<ComboBoxState>()},
};

}  // namespace

bool RegisterStandardClasses(HAB hab) {
  Session *s = MainSession();
  bool all = s != nullptr;
  for (const ControlClass &c : kStandardClasses) {
    if (s == nullptr || !WinRegisterClass(hab, c.name, c.proc, c.style, c.cbWindowData)) {
      all = false;
      continue;
    }
    s->classes[c.name].kind = c.kind;
  }
  return all;
}

}  // namespace os2win
