/*
 * Reads a MENU statement by recursive descent and adds the menu to the script. ParseMenu takes the
 * head and hands the items to MenuBody, which calls MenuItemLine for each; a SUBMENU comes back to
 * MenuBody for its own items. One list of ids goes through all levels, which makes an id unique in
 * the whole menu. The first fault sets the cursor's diagnostic, and false is passed up from there,
 * so the menu is not added.
 */
#include "menu_grammar.h"

#include <string>
#include <vector>

#include "style_names.h"

namespace rc {
namespace {

// Declared ahead because MenuItemLine and MenuBody call each other.
bool MenuBody(Cursor &c, const std::string &what, std::vector<MenuItem> *items,
              std::vector<std::uint32_t> *ids);

// MIS_* | ... or MIA_* | ...: names of that kind only.
bool MenuFlags(Cursor &c, NameKind kind, Flags *flags) {
  const char *what =
      kind == NameKind::MenuStyle ? "the item's style (MIS_*)" : "the item's attributes (MIA_*)";
  for (bool afterBar = false;; afterBar = true) {
    // A '|' at the end of a line joins nothing: the next line's first word is no style.
    if (c.Peek().kind != Token::Word || (afterBar && c.Peek().line != c.tokens[c.at - 1].line))
      return c.FailAtPeek(std::string("expected ") + what + ", found " + Describe(c.Peek()));
    const Token &t = c.Next();
    const Name *n = FindName(t.text);
    if (!n) return c.FailAfterOperator("unknown style name " + t.text);
    if (n->kind != kind)
      return c.Fail(t.line, t.text + (kind == NameKind::MenuStyle ? " is no menu item style (MIS_*)"
                                                                  : " is no menu item attribute (MIA_*)"));
    // The names are kept beside the value: the emitted tables show the names, while the checks
    // here use the bits.
    flags->names.push_back(t.text);
    flags->value |= n->value;
    if (c.Peek().kind != Token::Bar) return true;
    c.Next();
  }
}

// MENUITEM "text", id [, style [, attributes]], MENUITEM SEPARATOR, or SUBMENU ... BEGIN ... END.
bool MenuItemLine(Cursor &c, std::vector<MenuItem> *items, std::vector<std::uint32_t> *ids) {
  bool submenu = c.PeekWord("SUBMENU");
  MenuItem item;
  item.line = c.Next().line;
  // The results are used without a test for null, so the table of names must keep both entries.
  std::uint32_t separator = FindName("MIS_SEPARATOR")->value, sub = FindName("MIS_SUBMENU")->value;
  if (!submenu && c.PeekWord("SEPARATOR")) {
    c.Next();
    // Without an id a separator skips the test for duplicates, so a menu may have several.
    item.id = kNoId;
    item.style = {{"MIS_SEPARATOR"}, separator};
    items->push_back(std::move(item));
    return true;
  }
  if (!c.Text("the item's text", &item.text) || !c.Comma("the id") || !c.Id("item id", true, &item.id))
    return false;
  if (c.Peek().kind == Token::Comma) {
    c.Next();
    if (!MenuFlags(c, NameKind::MenuStyle, &item.style)) return false;
    if (c.Peek().kind == Token::Comma) {
      c.Next();
      if (!MenuFlags(c, NameKind::MenuAttribute, &item.attribute)) return false;
    }
  } else {
    item.style = {{"MIS_TEXT"}, FindName("MIS_TEXT")->value};
  }
  // The style is completed, not replaced: a SUBMENU without one becomes MIS_TEXT | MIS_SUBMENU,
  // and one that names MIS_SUBMENU itself does not get it twice.
  if (submenu && !(item.style.value & sub)) {
    item.style.names.push_back("MIS_SUBMENU");
    item.style.value |= sub;
  }
  if (!submenu && (item.style.value & sub))
    return c.Fail(item.line, "MIS_SUBMENU belongs to a SUBMENU, with its items between BEGIN and END");
  if (item.id != kNoId) {
    for (std::uint32_t other : *ids)
      if (other == item.id)
        return c.Fail(item.line, "item id " + std::to_string(item.id) + " used twice in the menu");
    // The id is noted before the submenu's items are read, so none of them can reuse it.
    ids->push_back(item.id);
  } else if (!(item.style.value & separator)) {
    return c.Fail(item.line, "an item that is no separator needs an id");
  }
  if (submenu && !MenuBody(c, "submenu \"" + item.text + "\"", &item.items, ids)) return false;
  items->push_back(std::move(item));
  return true;
}

// BEGIN items END.
bool MenuBody(Cursor &c, const std::string &what, std::vector<MenuItem> *items,
              std::vector<std::uint32_t> *ids) {
  if (!c.ExpectWord("BEGIN")) return false;
  while (c.PeekWord("MENUITEM") || c.PeekWord("SUBMENU"))
    if (!MenuItemLine(c, items, ids)) return false;
  // The end of the script is tested first, so that a missing END is named as such and not as an
  // unexpected word.
  if (c.Peek().kind == Token::End) return c.Fail(c.Peek().line, what + " has no END");
  if (!c.PeekWord("END"))
    return c.FailFound("expected MENUITEM, SUBMENU or END, found " + Describe(c.Peek()));
  c.Next();
  // END has just been taken, so the fault is placed on its line.
  if (items->empty()) return c.Fail(c.tokens[c.at - 1].line, what + " has no items");
  return true;
}

}  // namespace

bool ParseMenu(Cursor &c, Script *script) {
  Menu m;
  // The caller has already seen the word MENU; it is taken here without a test.
  m.line = c.Next().line;  // MENU
  if (!c.Id("menu id", false, &m.id)) return false;
  std::vector<std::uint32_t> ids;
  if (!MenuBody(c, "menu " + std::to_string(m.id), &m.items, &ids)) return false;
  // Menus are compared after the body is read, so a fault among the items is reported before a
  // duplicate id.
  for (const Menu &other : script->menus)
    if (other.id == m.id)
      return c.Fail(m.line, "menu " + std::to_string(m.id) + " defined twice (first at line " +
                                std::to_string(other.line) + ")");
  script->menus.push_back(std::move(m));
  return true;
}

}  // namespace rc
