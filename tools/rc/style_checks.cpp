/*
 * Judges style expressions by the kind of each name, not by the combined value. Every check looks
 * the names up again with FindName and returns the message for the first one that does not fit, or
 * "" if all do; the parser adds the line. The lookups are used without a null test, so the names
 * must already be known to the table, as FlagsExpr ensures.
 */
#include "style_checks.h"

#include "style_names.h"

namespace rc {
namespace {

std::string ClassLabel(const Control &c) {
  return c.classIsMacro ? c.className : "class \"" + c.className + "\"";
}

// The one type name (SS_* or BS_* type) of a control, or what is wrong.
std::string OneType(const Control &c, NameKind typeKind, std::string *type) {
  // type must come in empty. Naming the same type twice also fails, since the second finds type
  // already set.
  for (const std::string &n : c.style.names) {
    if (FindName(n)->kind != typeKind) continue;
    if (!type->empty()) return *type + " and " + n + " are two control types; a control has one";
    *type = n;
  }
  // The type has to be written out even where its value is 0, because the ORed value could not
  // show that it is missing.
  if (type->empty())
    return "a " + c.className + " control needs its type (" +
           (typeKind == NameKind::StaticType   ? "SS_TEXT, SS_GROUPBOX, SS_ICON, SS_BITMAP"
            : typeKind == NameKind::ComboStyle ? "CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST"
                                               : "BS_PUSHBUTTON, BS_USERBUTTON, ...") +
           ")";
  return "";
}

}  // namespace

std::string CheckFrameStyle(const Flags &style) {
  for (const std::string &n : style.names) {
    NameKind kind = FindName(n)->kind;
    if (kind == NameKind::FrameFlag)
      return n + " is a frame flag; it goes after the dialog's style, behind a comma";
    if (kind != NameKind::WindowStyle && kind != NameKind::FrameStyle)
      return n + " is no style of a dialog's frame";
  }
  return "";
}

// A dialog without frame flags has no names, so it passes.
std::string CheckFrameFlags(const Flags &flags) {
  for (const std::string &n : flags.names)
    if (FindName(n)->kind != NameKind::FrameFlag) return n + " is no frame flag (FCF_*)";
  return "";
}

std::string CheckControlStyle(const Control &c) {
  bool isStatic = c.classIsMacro && c.className == "WC_STATIC";
  bool isButton = c.classIsMacro && c.className == "WC_BUTTON";
  bool isFrame = c.classIsMacro && c.className == "WC_FRAME";
  auto is = [&c](const char *name) { return c.classIsMacro && c.className == name; };
  for (const std::string &n : c.style.names) {
    NameKind kind = FindName(n)->kind;
    // With a quoted class name all the class tests are false, which leaves only the WS_* styles.
    bool fits = kind == NameKind::WindowStyle ||
                (isStatic && (kind == NameKind::StaticType || kind == NameKind::TextFlag)) ||
                (isButton && (kind == NameKind::ButtonType || kind == NameKind::ButtonFlag)) ||
                (isFrame && kind == NameKind::FrameStyle) ||
                (is("WC_ENTRYFIELD") && kind == NameKind::EntryStyle) ||
                (is("WC_LISTBOX") && kind == NameKind::ListStyle) ||
                (is("WC_COMBOBOX") && kind == NameKind::ComboStyle) ||
                (is("WC_SCROLLBAR") && kind == NameKind::ScrollStyle);
    if (!fits) return n + " is no style of " + ClassLabel(c);
  }
  std::string type;
  if (is("WC_COMBOBOX")) {
    std::string wrong = OneType(c, NameKind::ComboStyle, &type);
    if (!wrong.empty()) return wrong;
  }
  // Classes other than combo box, static and button need no type.
  if (isStatic || isButton) {
    std::string wrong = OneType(c, isStatic ? NameKind::StaticType : NameKind::ButtonType, &type);
    if (!wrong.empty()) return wrong;
  }
  // The loop above lets DT_* through for any WC_STATIC, as the type is not known yet. SS_ICON |
  // DT_CENTER is therefore refused here.
  if (isStatic && type != "SS_TEXT")
    for (const std::string &n : c.style.names)
      if (FindName(n)->kind == NameKind::TextFlag) return n + " aligns text; it applies to SS_TEXT only";
  return "";
}

}  // namespace rc
