/*
 * Maps the names a script may use to their values and kinds through one constant table, which
 * FindName searches from the top. The kind decides where a name is accepted: the parser and the
 * style checks test it rather than the spelling. The records are static, so a returned pointer
 * stays valid for the whole run.
 */
#include "style_names.h"

#include "os2.h"

namespace rc {
namespace {

// #n keeps the name as spelled, while the bare n expands to the value from os2.h: one argument
// gives both, so they cannot drift apart. A name os2.h lacks stops the build.
#define NAME(n, kind) \
  Name { #n, static_cast < std::uint32_t>(n), NameKind::kind, nullptr }
// A class has no number, so value is 0 and classText takes the macro's expansion.
#define CLASS(n) \
  Name { #n, 0, NameKind::Class, n }

// A new name needs only a row here if its kind exists. A new kind must also be handled where kinds
// are tested, in FlagsExpr and CheckControlStyle among others.
constexpr Name kNames[] = {
    NAME(WS_VISIBLE, WindowStyle),
    NAME(WS_DISABLED, WindowStyle),
    NAME(WS_CLIPCHILDREN, WindowStyle),
    NAME(WS_CLIPSIBLINGS, WindowStyle),
    NAME(WS_PARENTCLIP, WindowStyle),
    NAME(WS_SAVEBITS, WindowStyle),
    NAME(WS_SYNCPAINT, WindowStyle),
    NAME(WS_GROUP, WindowStyle),
    NAME(WS_TABSTOP, WindowStyle),

    NAME(FS_BORDER, FrameStyle),
    NAME(FS_DLGBORDER, FrameStyle),
    NAME(FCF_TITLEBAR, FrameFlag),
    NAME(FCF_SYSMENU, FrameFlag),
    NAME(FCF_DLGBORDER, FrameFlag),

    NAME(SS_TEXT, StaticType),
    NAME(SS_GROUPBOX, StaticType),
    NAME(SS_ICON, StaticType),
    NAME(SS_BITMAP, StaticType),
    NAME(DT_LEFT, TextFlag),
    NAME(DT_CENTER, TextFlag),
    NAME(DT_RIGHT, TextFlag),
    NAME(DT_TOP, TextFlag),
    NAME(DT_VCENTER, TextFlag),
    NAME(DT_BOTTOM, TextFlag),
    NAME(DT_HALFTONE, TextFlag),
    NAME(DT_MNEMONIC, TextFlag),
    NAME(DT_WORDBREAK, TextFlag),

    NAME(BS_PUSHBUTTON, ButtonType),
    NAME(BS_CHECKBOX, ButtonType),
    NAME(BS_AUTOCHECKBOX, ButtonType),
    NAME(BS_RADIOBUTTON, ButtonType),
    NAME(BS_AUTORADIOBUTTON, ButtonType),
    NAME(BS_3STATE, ButtonType),
    NAME(BS_AUTO3STATE, ButtonType),
    NAME(BS_USERBUTTON, ButtonType),
    NAME(BS_DEFAULT, ButtonFlag),

    NAME(ES_LEFT, EntryStyle),
    NAME(ES_CENTER, EntryStyle),
    NAME(ES_RIGHT, EntryStyle),
    NAME(ES_AUTOSCROLL, EntryStyle),
    NAME(ES_MARGIN, EntryStyle),
    NAME(ES_READONLY, EntryStyle),
    NAME(LS_MULTIPLESEL, ListStyle),
    NAME(LS_NOADJUSTPOS, ListStyle),
    NAME(CBS_SIMPLE, ComboStyle),
    NAME(CBS_DROPDOWN, ComboStyle),
    NAME(CBS_DROPDOWNLIST, ComboStyle),
    NAME(SBS_HORZ, ScrollStyle),
    NAME(SBS_VERT, ScrollStyle),

    CLASS(WC_FRAME),
    CLASS(WC_BUTTON),
    CLASS(WC_STATIC),
    CLASS(WC_ENTRYFIELD),
    CLASS(WC_LISTBOX),
    CLASS(WC_COMBOBOX),
    CLASS(WC_SCROLLBAR),

    NAME(PP_FOREGROUNDCOLOR, ColorParam),
    NAME(PP_BACKGROUNDCOLOR, ColorParam),
    NAME(PP_HILITEFOREGROUNDCOLOR, ColorParam),
    NAME(PP_HILITEBACKGROUNDCOLOR, ColorParam),
    NAME(PP_BORDERCOLOR, ColorParam),
    NAME(PP_FOREGROUNDCOLORINDEX, ColorParam),
    NAME(PP_BACKGROUNDCOLORINDEX, ColorParam),
    NAME(PP_HILITEFOREGROUNDCOLORINDEX, ColorParam),
    NAME(PP_HILITEBACKGROUNDCOLORINDEX, ColorParam),
    NAME(PP_BORDERCOLORINDEX, ColorParam),
    NAME(PP_FONTNAMESIZE, TextParam),

    NAME(MIS_TEXT, MenuStyle),
    NAME(MIS_SEPARATOR, MenuStyle),
    NAME(MIS_SUBMENU, MenuStyle),
    NAME(MIS_STATIC, MenuStyle),
    NAME(MIA_CHECKED, MenuAttribute),
    NAME(MIA_DISABLED, MenuAttribute),
    NAME(MIA_NODISMISS, MenuAttribute),
};

#undef NAME
#undef CLASS

}  // namespace

// The match is exact and case-sensitive: "ws_visible" gives null. Callers that skip the null test
// depend on an earlier lookup of the same name.
const Name *FindName(std::string_view name) {
  for (const Name &n : kNames)
    if (name == n.name) return &n;
  return nullptr;
}

}  // namespace rc
