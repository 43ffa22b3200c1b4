// MENU statements of the resource script: a good menu with a submenu becomes tables of
// items, and each fault of its grammar is refused with the file, the line and what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emit_tables.h"
#include "os2.h"
#include "script_parser.h"
#include "tests/support/doscalls_temp_folder.h"

namespace {

// One faulty script and the whole diagnostic it must give; the first field only names the case
// when a test fails.
struct BadMenu {
  const char *what;
  std::string script;
  std::string expected;  // "bad.rc:LINE: message"
};

const std::vector<BadMenu> kBadMenus = {
    {"no items", "MENU 5\nBEGIN\nEND\n", "bad.rc:3: menu 5 has no items"},
    {"no END", "MENU 5\nBEGIN\n  MENUITEM \"~Read\", 1, MIS_TEXT\n", "bad.rc:4: menu 5 has no END"},
    {"no BEGIN", "MENU 5\n  MENUITEM \"~Read\", 1\n", "bad.rc:2: expected BEGIN, found 'MENUITEM'"},
    {"a window style on an item", "MENU 5\nBEGIN\n  MENUITEM \"~Read\", 1, WS_VISIBLE\nEND\n",
     "bad.rc:3: WS_VISIBLE is no menu item style (MIS_*)"},
    {"an attribute among the styles", "MENU 5\nBEGIN\n  MENUITEM \"~Read\", 1, MIS_TEXT | MIA_CHECKED\nEND\n",
     "bad.rc:3: MIA_CHECKED is no menu item style (MIS_*)"},
    {"a style among the attributes", "MENU 5\nBEGIN\n  MENUITEM \"~Read\", 1, MIS_TEXT, MIS_TEXT\nEND\n",
     "bad.rc:3: MIS_TEXT is no menu item attribute (MIA_*)"},
    {"misspelt attribute", "MENU 5\nBEGIN\n  MENUITEM \"~Read\", 1, MIS_TEXT, MIA_CHEKED\nEND\n",
     "bad.rc:3: unknown style name MIA_CHEKED"},
    {"id twice, in a submenu",
     "MENU 5\nBEGIN\n  MENUITEM \"~Read\", 1\n  SUBMENU \"~Drive\", 2\n  BEGIN\n    MENUITEM \"~Empty\", 1\n "
     " END\nEND\n",
     "bad.rc:6: item id 1 used twice in the menu"},
    {"submenu style on a MENUITEM", "MENU 5\nBEGIN\n  MENUITEM \"~Drive\", 2, MIS_TEXT | MIS_SUBMENU\nEND\n",
     "bad.rc:3: MIS_SUBMENU belongs to a SUBMENU, with its items between BEGIN and END"},
    {"empty submenu", "MENU 5\nBEGIN\n  SUBMENU \"~Drive\", 2\n  BEGIN\n  END\nEND\n",
     "bad.rc:5: submenu \"~Drive\" has no items"},
    {"item without an id", "MENU 5\nBEGIN\n  MENUITEM \"~Read\", -1, MIS_TEXT\nEND\n",
     "bad.rc:3: an item that is no separator needs an id"},
    {"no comma before the id", "MENU 5\nBEGIN\n  MENUITEM \"~Read\" 1\nEND\n",
     "bad.rc:3: expected ',' before the id, found 1"},
    {"style left dangling", "MENU 5\nBEGIN\n  MENUITEM \"~Read\", 1, MIS_TEXT |\nEND\n",
     "bad.rc:3: expected the item's style (MIS_*), found 'END'"},
    {"something else in a menu", "MENU 5\nBEGIN\n  CONTROL \"x\", 1\nEND\n",
     "bad.rc:3: expected MENUITEM, SUBMENU or END, found 'CONTROL'"},
    {"menu id twice", "MENU 5\nBEGIN\n  MENUITEM \"a\", 1\nEND\nMENU 5\nBEGIN\n  MENUITEM \"b\", 1\nEND\n",
     "bad.rc:5: menu 5 defined twice (first at line 1)"},
    {"menu style names elsewhere",
     "DLGTEMPLATE 7\nBEGIN\n  DIALOG \"D\", 7, 0, 0, 5, 5, FS_DLGBORDER | MIS_TEXT\n",
     "bad.rc:3: unknown style name MIS_TEXT"},
};

TEST(MenuScripts, EachFaultIsRefusedWithItsLine) {
  for (const BadMenu &c : kBadMenus) {
    // Folder, script and diagnostic are new for each row, so nothing of one fault can show up in
    // the next.
    zarvix_test::TempFolder folder;
    rc::Script script;
    rc::Diagnostic error;
    // The diagnostic is worth comparing only after a refusal, so a script that is accepted ends
    // the test here.
    ASSERT_FALSE(rc::ParseScript(c.script, "bad.rc", folder.path(), &script, &error)) << c.what;
    // Only the last part of the file's path is compared, which keeps the expected texts free of
    // any folder.
    EXPECT_EQ(std::filesystem::path(error.file).filename().string() + ":" + std::to_string(error.line) +
                  ": " + error.message,
              c.expected)
        << c.what;
  }
}

// The script has a submenu, a separator and an item without a style, so the three ways an item
// gets its style are all passed through, first in the model and then in the emitted text.
TEST(MenuScripts, AMenuWithASubmenuBecomesTablesOfItems) {
  const char *text =
      "MENU 200\n"
      "BEGIN\n"
      "  SUBMENU \"Drive ~A:\", 210\n"
      "  BEGIN\n"
      "    MENUITEM \"~Image file...\", 211, MIS_TEXT\n"
      "    MENUITEM \"~Empty\", 212, MIS_TEXT, MIA_CHECKED | MIA_DISABLED\n"
      "  END\n"
      "  MENUITEM SEPARATOR\n"
      "  MENUITEM \"~About\", 220\n"
      "END\n";
  zarvix_test::TempFolder folder;
  rc::Script script;
  rc::Diagnostic error;
  ASSERT_TRUE(rc::ParseScript(text, "good.rc", folder.path(), &script, &error)) << error.Text();
  // Sizes are asserted before the elements are used; an EXPECT would go on and index an empty
  // list.
  ASSERT_EQ(script.menus.size(), 1u);
  const rc::Menu &m = script.menus[0];
  EXPECT_EQ(m.id, 200u);
  // Only the top level is counted: the submenu, the separator and "~About". The two drive items
  // belong to the submenu's own list.
  ASSERT_EQ(m.items.size(), 3u);
  EXPECT_EQ(m.items[0].style.value, static_cast<std::uint32_t>(MIS_TEXT | MIS_SUBMENU));  // a SUBMENU is one
  ASSERT_EQ(m.items[0].items.size(), 2u);
  EXPECT_EQ(m.items[0].items[1].attribute.value, static_cast<std::uint32_t>(MIA_CHECKED | MIA_DISABLED));
  EXPECT_EQ(m.items[1].style.value, static_cast<std::uint32_t>(MIS_SEPARATOR));
  // A separator has no id of its own; the emitted row shows the same value as 65535.
  EXPECT_EQ(m.items[1].id, 0xFFFFu);
  EXPECT_EQ(m.items[2].style.value, static_cast<std::uint32_t>(MIS_TEXT));  // the default style
  // The rows keep the style names of the script instead of their numbers. A submenu's row points
  // to a table of its own, here kMenu200_0 with 2 items, while the menu's row counts the 3 items
  // of the top level. Each row is looked for as a piece of the text, so the order of the tables is
  // not tested.
  std::string tables = rc::EmitTables(script, "good.rc");
  for (const char *row : {"{\"~Empty\", 212, MIS_TEXT, MIA_CHECKED | MIA_DISABLED, nullptr, 0}",
                          "{\"Drive ~A:\", 210, MIS_TEXT | MIS_SUBMENU, 0, kMenu200_0, 2}",
                          "{\"\", 65535, MIS_SEPARATOR, 0, nullptr, 0}", "{200, kMenu200, 3}", "kMenus, 1};"})
    EXPECT_NE(tables.find(row), std::string::npos) << row << "\n" << tables;
}

}  // namespace
