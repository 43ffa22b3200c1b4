// Files dropped on the main window: onto a lamp of B: into B:, onto a lamp of A: or
// anywhere else into A:; more than one item, a folder or a file of another machine is
// never taken, and a file the drive table refuses shows its box and changes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "display/display_state.h"
#include "driver/headless/headless.h"
#include "shell/main_window.h"
#include "tests/support/pm_fixture.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

namespace headless = os2drv::headless;

class Drop : public ShellFixture {
 protected:
  std::string Image(const std::string &name) const {
    std::string path = drives->Folder() + "/" + name;
    std::vector<std::uint8_t> bytes = zarvix_test::TempDrives::FormattedImage(1440);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    return path;
  }
  std::string Chosen(const char *drive) const {
    DRIVEINFO info;
    return DosQueryDrivePath(drive, &info) == NO_ERROR ? info.szPath : "(none)";
  }
  // Drags the uri-list over the middle of hwnd and drops it there; whether it was taken.
  bool DropOn(HWND hwnd, const std::string &uriList) {
    SWP swp = Position(hwnd);
    int sx, sy;
    pmtest::ScreenPoint(hwnd, swp.cx / 2, swp.cy / 2, &sx, &sy);
    headless::InjectDragOver(sx, sy, uriList);
    pmtest::PumpMessages(hab);
    bool accepted = headless::QueryDragAnswers().accepted;
    headless::InjectDrop();
    // The drop posts its file to the main window: a second round handles that post.
    pmtest::PumpMessages(hab);
    pmtest::PumpMessages(hab);
    EXPECT_EQ(headless::QueryDragAnswers().dropAccepted, accepted);
    return accepted;
  }
};

TEST_F(Drop, AFileGoesIntoTheDriveOfTheLampItLandsOnOrElseIntoA) {
  Start();
  struct Case {
    const char *where;
    HWND hwnd;
    const char *drive;
  } cases[] = {
      {"source lamp A:", Control(ID_SOURCE_A), "A:"},
      {"source lamp B:", Control(ID_SOURCE_B), "B:"},
      {"target lamp A:", Control(ID_TARGET_A), "A:"},
      {"target lamp B:", Control(ID_TARGET_B), "B:"},
      {"Read", Control(ID_READ), "A:"},
      {"the panel", hwndPanel, "A:"},
      {"the title", Control(ID_TITLE_LABEL), "A:"},
      {"the background", hwndMain, "A:"},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.where);
    const std::string path = Image("dropped" + std::to_string(n++) + ".img");
    const std::string other = Chosen(c.drive[0] == 'A' ? "B:" : "A:");
    EXPECT_TRUE(DropOn(c.hwnd, "file://" + path + "\r\n"));
    EXPECT_EQ(Chosen(c.drive), path);
    EXPECT_EQ(Chosen(c.drive[0] == 'A' ? "B:" : "A:"), other);
    EXPECT_EQ(std::string(DisplayState.statusText),
              std::string(c.drive) + " " + path.substr(path.rfind('/') + 1));
  }
  EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(Drop, MoreThanOneItemAFolderOrAFileOfAnotherMachineIsNeverTaken) {
  Start();
  const std::string a = Image("one.img"), b = Image("two.img");
  const std::string before = Chosen("A:");
  const std::string lists[] = {
      "file://" + a + "\r\nfile://" + b + "\r\n",
      "file://" + drives->Folder() + "\r\n",
      "file://elsewhere.example" + a + "\r\n",
      "https://example.org/disk.img\r\n",
  };
  for (const std::string &list : lists) {
    EXPECT_FALSE(DropOn(hwndMain, list)) << list;
    EXPECT_EQ(Chosen("A:"), before) << list;
  }
}

TEST_F(Drop, AFileThatIsNoDisketteImageShowsItsBoxAndChangesNothing) {
  Start();
  const std::string junk = drives->Folder() + "/photo.jpg";
  std::ofstream(junk) << std::string(4000, 'j');
  const std::string before = Chosen("B:");
  EXPECT_TRUE(DropOn(Control(ID_TARGET_B), "file://" + junk + "\r\n")) << "a file is taken, then refused";
  EXPECT_EQ(Chosen("B:"), before);
  ASSERT_EQ(headless::Boxes().size(), 1u);
  EXPECT_EQ(headless::Boxes()[0].caption, "Drive B:");
}

}  // namespace
}  // namespace shelltest
