// The pop-up menu's drive submenus: their items after WM_INITMENU (the floppy drives found
// listed above "Empty", the drive's content checked) for each kind of content, and what
// each command does to the drive and the status line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/display_state.h"
#include "doscalls/drives/sys.h"
#include "driver/headless/headless.h"
#include "shell/drive_menu.h"
#include "shell/main_window.h"
#include "tests/support/pm_fixture.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

namespace fs = std::filesystem;

struct Item {
  std::string text;
  bool checked;
  bool operator==(const Item &) const = default;
};
void PrintTo(const Item &item, std::ostream *os) { *os << (item.checked ? "[x] " : "[ ] ") << item.text; }

namespace headless = os2drv::headless;

class DriveMenu : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // A machine with the controller's fd0 and nothing else.
    sysfs = fs::path(drives->Folder()) / "sys";
    fs::create_directories(sysfs / "block" / "fd0");
    drives::sys::SetRoots(sysfs.c_str(), "/proc");
  }
  void TearDown() override {
    drives::sys::SetRoots(nullptr, nullptr);
    ShellFixture::TearDown();
  }
  // The submenu of the drive as the user sees it when it opens.
  std::vector<Item> Items(USHORT submenuId) {
    HWND menu = WinLoadMenu(hwndMain, NULLHANDLE, ID_MAIN_MENU);
    MENUITEM mi{};
    EXPECT_TRUE(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(submenuId, FALSE), MPFROMP(&mi)));
    InitDriveMenu(submenuId, mi.hwndSubMenu);
    std::vector<Item> items;
    SHORT count = SHORT1FROMMR(WinSendMsg(mi.hwndSubMenu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (SHORT i = 0; i < count; i++) {
      USHORT id = SHORT1FROMMR(WinSendMsg(mi.hwndSubMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID));
      CHAR text[300] = {};
      WinSendMsg(mi.hwndSubMenu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
      ULONG attr = SHORT1FROMMR(
          WinSendMsg(mi.hwndSubMenu, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE), MPFROMSHORT(MIA_CHECKED)));
      items.push_back({text, (attr & MIA_CHECKED) != 0});
    }
    WinDestroyWindow(menu);
    return items;
  }
  void Command(USHORT id) {
    WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    pmtest::PumpMessages(hab);
  }
  fs::path sysfs;
};

TEST_F(DriveMenu, EachDrivesSubmenuChecksWhatIsInIt) {
  Start();
  const std::string fd0 = "/dev/fd0 (internal";
  struct Case {
    const char *what;
    const char *path;  // into drive A: first; nullptr keeps the fixture's image
    int checked;       // the index of the checked item
  } cases[] = {
      {"an image file", nullptr, 0},
      {"no diskette", "", 3},
      {"the floppy drive found", "/dev/fd0", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.path) {
      ASSERT_EQ(DosSetDrivePath("A:", c.path, 0), NO_ERROR);
    }
    std::vector<Item> items = Items(IDM_DRIVE_A);
    ASSERT_EQ(items.size(), 4u) << testing::PrintToString(items);
    EXPECT_EQ(items[0].text, "~Image file...");
    EXPECT_EQ(items[1].text, "~New image file...");
    EXPECT_EQ(items[2].text.rfind(fd0, 0), 0u) << items[2].text;
    EXPECT_EQ(items[3].text, "~Empty (no diskette)");
    for (int i = 0; i < 4; i++) EXPECT_EQ(items[i].checked, i == c.checked) << i;
  }
  // B: is still its image, and its submenu says so.
  std::vector<Item> b = Items(IDM_DRIVE_B);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_TRUE(b[0].checked);
}

TEST_F(DriveMenu, ADriveUnpluggedSinceIsNoLongerListed) {
  Start();
  EXPECT_EQ(Items(IDM_DRIVE_B).size(), 4u);
  fs::remove_all(sysfs / "block" / "fd0");
  EXPECT_EQ(Items(IDM_DRIVE_B).size(), 3u) << "opening it again lists the drives anew";
}

TEST_F(DriveMenu, TheCommandsPutTheirChoiceIntoTheDrive) {
  Start();
  Items(IDM_DRIVE_B);
  Command(IDM_DRIVE_B + IDM_FOUND_DRIVE);
  DRIVEINFO info;
  ASSERT_EQ(DosQueryDrivePath("B:", &info), NO_ERROR);
  EXPECT_STREQ(info.szPath, "/dev/fd0");
  EXPECT_STREQ(DisplayState.statusText, "B: /dev/fd0");
  Command(IDM_DRIVE_A + IDM_EMPTY);
  ASSERT_EQ(DosQueryDrivePath("A:", &info), NO_ERROR);
  EXPECT_EQ(info.ulKind, ULONG(DRIVEKIND_EMPTY));
  EXPECT_STREQ(DisplayState.statusText, "A: empty");
  EXPECT_TRUE(os2drv::headless::Boxes().empty());
}

// A button 2 click opens the pop-up menu wherever it lands on the window: its background,
// a label, a lamp and the panel (which leave the request to the window), and so does
// Shift+F10 whichever control has the focus; a press that moves opens none.
TEST_F(DriveMenu, AButtonTwoClickOpensTheMenuOnTheWindowAndItsPanel) {
  Start();
  const struct {
    const char *where;
    HWND hwnd;
  } spots[] = {
      {"background", hwndMain},
      {"title label", Control(ID_TITLE_LABEL)},
      {"lamp of B:", Control(ID_TARGET_B)},
      {"panel", hwndPanel},
  };
  HWND menu = NULLHANDLE;
  for (const auto &spot : spots) {
    SCOPED_TRACE(spot.where);
    int sx, sy;
    pmtest::ScreenPoint(spot.hwnd, 2, 2, &sx, &sy);
    headless::InjectButton(2, true, sx, sy);
    headless::InjectButton(2, false, sx, sy);
    pmtest::PumpMessages(hab);
    menu = WinWindowFromID(HWND_DESKTOP, ID_MAIN_MENU);
    ASSERT_TRUE(WinIsWindowVisible(menu)) << "no menu";
    // It opens at the pointer: its left edge there, the pointer within its height.
    SWP at;
    WinQueryWindowPos(menu, &at);
    POINTL pointer = {2, 2};
    WinMapWindowPoints(spot.hwnd, HWND_DESKTOP, &pointer, 1);
    EXPECT_EQ(at.x, pointer.x);
    EXPECT_TRUE(pointer.y >= at.y && pointer.y <= at.y + at.cy) << pointer.y << " " << at.y << "+" << at.cy;
    headless::InjectKey(os2drv::Key::Escape);
    pmtest::PumpMessages(hab);
    EXPECT_FALSE(WinIsWindowVisible(menu)) << "Escape leaves it open";
  }
  // Shift+F10 asks the control with the focus, which leaves it to the window too.
  WinSetFocus(HWND_DESKTOP, Control(ID_READ));
  headless::InjectKey(os2drv::Key::F10, 0, os2drv::ModShift);
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(WinIsWindowVisible(menu)) << "Shift+F10 opened no menu";
  headless::InjectKey(os2drv::Key::Escape);
  pmtest::PumpMessages(hab);
  int sx, sy;
  pmtest::ScreenPoint(hwndPanel, 2, 2, &sx, &sy);
  headless::InjectButton(2, true, sx, sy);
  headless::InjectMotion(sx + 10, sy - 5);
  headless::InjectButton(2, false, sx + 10, sy - 5);
  pmtest::PumpMessages(hab);
  EXPECT_FALSE(WinIsWindowVisible(menu)) << "a press that moves opened the menu";
}

}  // namespace
}  // namespace shelltest
