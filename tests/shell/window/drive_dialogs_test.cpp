// The file dialogs of the drive submenus: their titles, the folder they start in, and what
// the chosen file does to the drive.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "display/display_state.h"
#include "driver/headless/headless.h"
#include "shell/drive_dialogs.h"
#include "tests/support/pm_fixture.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

namespace headless = os2drv::headless;

// Drives the file dialogs by injected keys. AskImageFile and AskNewImageFile return only once
// their dialog has closed, so each test first hands its typing to RunInNextLoop, which runs it in
// the dialog's own message loop. What the dialog did is then read from the drive table and the
// status line.
class DriveDialogs : public ShellFixture {
 protected:
  // The dialog that has the keyboard, and its title.
  static HWND Shown() {
    // The focus may be on a control inside the dialog, so the loop climbs the parents up to the
    // window that lies directly on the desktop. Without any focus the result is NULLHANDLE.
    HWND w = WinQueryFocus(HWND_DESKTOP);
    while (w != NULLHANDLE && WinQueryWindow(w, QW_PARENT) != HWND_DESKTOP) w = WinQueryWindow(w, QW_PARENT);
    return w;
  }
  static std::string TitleOf(HWND w) {
    CHAR text[256] = {};
    WinQueryWindowText(w, sizeof text, text);
    return text;
  }
  void Type(const std::string &text) {
    for (char c : text) {
      // Each character is pumped through before the next one is injected.
      headless::InjectKey(os2drv::Key::Other, static_cast<unsigned char>(c));
      pmtest::PumpMessages(hab);
    }
  }
  void Enter() {
    headless::InjectKey(os2drv::Key::Enter, '\r');
    pmtest::PumpMessages(hab);
  }
  std::string Chosen(const char *drive) const {
    DRIVEINFO info;
    return DosQueryDrivePath(drive, &info) == NO_ERROR ? info.szPath : "(none)";
  }
};

TEST_F(DriveDialogs, ImageFileOpensInTheImagesFolderAndPutsTheChoiceIntoTheDrive) {
  Start();
  drives->InsertFormatted('A', 1440);
  // The file lies beside the fixture's images, so the bare name typed below finds it only if the
  // dialog starts in that folder.
  const std::string chosen = drives->Folder() + "/dos622-1.img";
  std::vector<std::uint8_t> bytes = zarvix_test::TempDrives::FormattedImage(720);
  std::ofstream(chosen, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
  std::string title;
  RunInNextLoop([&] {
    // Read while the dialog is up, since its window is gone when AskImageFile returns.
    title = TitleOf(Shown());
    Type("dos622-1.img");
    Enter();
  });
  AskImageFile(hwndMain, 'B');
  EXPECT_EQ(title, "Image file for drive B:");
  EXPECT_EQ(Chosen("B:"), chosen) << "a name alone is taken in the folder of B:'s image";
  EXPECT_STREQ(DisplayState.statusText, "B: dos622-1.img");
}

TEST_F(DriveDialogs, NewImageFileMakesTheNamedEmptyFileInTheDrive) {
  Start();
  std::string title;
  RunInNextLoop([&] {
    title = TitleOf(Shown());
    Type("blank.img");
    Enter();
  });
  AskNewImageFile(hwndMain, 'A');
  EXPECT_EQ(title, "New image file for drive A:");
  const std::string made = drives->Folder() + "/blank.img";
  EXPECT_EQ(Chosen("A:"), made);
  // ate opens the stream at its end, so tellg gives the file's size, which must be 0.
  std::ifstream in(made, std::ios::binary | std::ios::ate);
  ASSERT_TRUE(in.is_open());
  EXPECT_EQ(in.tellg(), 0);
  EXPECT_STREQ(DisplayState.statusText, "A: blank.img");
}

TEST_F(DriveDialogs, CancelChangesNothing) {
  Start();
  const std::string before = Chosen("A:");
  // A planted line, so that a status written despite the cancel would show.
  std::strcpy(DisplayState.statusText, "drive A: reading");
  RunInNextLoop([&] {
    headless::InjectKey(os2drv::Key::Escape);
    pmtest::PumpMessages(hab);
  });
  AskImageFile(hwndMain, 'A');
  EXPECT_EQ(Chosen("A:"), before);
  EXPECT_STREQ(DisplayState.statusText, "drive A: reading");
}

}  // namespace
}  // namespace shelltest
