// The names a resource script may use for classes, styles, frame flags and presentation
// parameters, with the values os2.h gives them.
#pragma once

#include <cstdint>
#include <string_view>

namespace rc {

enum class NameKind {
  WindowStyle,    // WS_*: any window
  FrameStyle,     // FS_*: WC_FRAME
  FrameFlag,      // FCF_*: the frame controls of a dialog
  StaticType,     // SS_*: one per WC_STATIC control
  TextFlag,       // DT_*: alignment of a WC_STATIC SS_TEXT
  ButtonType,     // BS_* types: one per WC_BUTTON control
  ButtonFlag,     // BS_DEFAULT
  EntryStyle,     // ES_*: WC_ENTRYFIELD
  ListStyle,      // LS_*: WC_LISTBOX
  ComboStyle,     // CBS_*: one per WC_COMBOBOX control
  ScrollStyle,    // SBS_*: WC_SCROLLBAR
  Class,          // WC_*
  ColorParam,     // PP_* taking a colour (a number)
  TextParam,      // PP_* taking a text
  MenuStyle,      // MIS_*: a menu item's kind
  MenuAttribute,  // MIA_*: a menu item's state
};

struct Name {
  const char *name;
  std::uint32_t value;
  NameKind kind;
  const char *classText;  // for a Class, the class name the macro stands for
};

// The name's record, or null for a name the compiler does not know.
const Name *FindName(std::string_view name);

}  // namespace rc
