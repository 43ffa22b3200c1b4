// Drives chosen in the program: what the panel's status line says after each change, a
// refused choice (its box, the drive as it was), a new image file, and the drives kept in
// the profile at the close and taken back at the start, in order of precedence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "display/display_state.h"
#include "doscalls/drives/drive_table.h"
#include "driver/headless/headless.h"
#include "shell/drive_choice.h"
#include "shell/main_window.h"
#include "shell/profile_keys.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

namespace headless = os2drv::headless;

// Checks ChooseDrive, NewImageFile and RestoreDrives from the outside: by the path
// DosQueryDrivePath reports, the text in DisplayState, the boxes the headless driver recorded and
// the raw values in the user profile. Most tests call Start() first and then change a drive. The
// two about the start build a COMMANDLINE by hand and call RestoreDrives themselves, so the
// profile and the environment must be prepared before that call. Images and junk files live in the
// fixture's folder, which Path() prefixes to a bare name.
class DriveChoice : public ShellFixture {
 protected:
  std::string Path(const char *name) const { return drives->Folder() + "/" + name; }
  std::string Chosen(const char *drive) const {
    DRIVEINFO info;
    // A failed query yields "(none)", which equals no path used here, so it fails a comparison
    // instead of reading an unfilled info.
    return DosQueryDrivePath(drive, &info) == NO_ERROR ? info.szPath : "(none)";
  }
  void WriteBytes(const std::string &path, const std::vector<std::uint8_t> &bytes) const {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
  }
  std::string ReadBytes(const std::string &path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::optional<std::string> Remembered(const char *key) const {
    CHAR value[CCHMAXDRIVEPATH];
    ULONG size = sizeof value;
    // size goes in as the room in value and comes back as the stored length, so the result keeps
    // its closing zero byte. A missing key gives nullopt, which differs from a stored empty path.
    if (!PrfQueryProfileData(HINI_USERPROFILE, PROFILE_APP, key, value, &size)) return std::nullopt;
    return std::string(value, size);
  }
  void Remember(const char *key, const std::string &path) const {
    // The + 1 stores the closing zero too, so an empty path is one byte and still counts as a
    // value. A failed ASSERT here leaves only Remember; the calling test goes on.
    ASSERT_TRUE(
        PrfWriteProfileData(HINI_USERPROFILE, PROFILE_APP, key, (PVOID)path.c_str(), ULONG(path.size() + 1)));
  }
};

TEST_F(DriveChoice, TheStatusLineNamesTheNewContentUntilTheNextJob) {
  Start();
  WriteBytes(Path("dos622-1.img"), zarvix_test::TempDrives::FormattedImage(1440));
  ASSERT_TRUE(ChooseDrive('A', Path("dos622-1.img").c_str()));
  EXPECT_STREQ(DisplayState.statusText, "A: dos622-1.img");
  EXPECT_EQ(DisplayState.textColor, 0xFFFF00u);
  EXPECT_EQ(Chosen("A:"), Path("dos622-1.img"));
  ASSERT_TRUE(ChooseDrive('B', ""));
  EXPECT_STREQ(DisplayState.statusText, "B: empty");
  ASSERT_TRUE(ChooseDrive('B', Path("not-yet.img").c_str()));
  EXPECT_STREQ(DisplayState.statusText, "B: not-yet.img") << "a missing image is an empty drive";
  ASSERT_TRUE(ChooseDrive('B', "/dev/fd7"));
  EXPECT_STREQ(DisplayState.statusText, "B: /dev/fd7") << "a device by its path, plugged in or not";
  EXPECT_TRUE(headless::Boxes().empty());

  // A: still holds the formatted image chosen above, so the read can finish, and its closing line
  // must replace the "B: /dev/fd7" left by the last choice.
  WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_READ), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  RunUntilJobsEnd();
  EXPECT_EQ(std::string(DisplayState.statusText).rfind("Done Reading", 0), 0u) << DisplayState.statusText;
}

TEST_F(DriveChoice, ARefusedChoiceShowsItsBoxAndKeepsTheDrive) {
  Start();
  const std::string before = Chosen("B:");
  const std::string junk = Path("letter.txt");
  std::ofstream(junk) << std::string(3000, 'x');
  // Planted by hand, so that any write to the status line by the refused choice would show.
  std::strcpy(DisplayState.statusText, "drive A: reading");
  EXPECT_FALSE(ChooseDrive('B', junk.c_str()));
  EXPECT_EQ(Chosen("B:"), before);
  EXPECT_STREQ(DisplayState.statusText, "drive A: reading") << "the status line is the last job's";
  std::vector<headless::Box> boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Drive B:");
  EXPECT_EQ(boxes[0].text.rfind("SYS65283: ", 0), 0u) << boxes[0].text;
}

TEST_F(DriveChoice, NewImageFileMakesAnEmptyFileAndNeverReplacesOtherFiles) {
  Start();
  ASSERT_TRUE(NewImageFile('B', Path("new.img").c_str()));
  EXPECT_EQ(ReadBytes(Path("new.img")), "");
  EXPECT_EQ(Chosen("B:"), Path("new.img"));
  EXPECT_STREQ(DisplayState.statusText, "B: new.img");

  const std::string junk = Path("thesis.odt");
  std::ofstream(junk) << std::string(5000, 'y');
  EXPECT_FALSE(NewImageFile('A', junk.c_str()));
  EXPECT_EQ(ReadBytes(junk), std::string(5000, 'y'));
  EXPECT_NE(Chosen("A:"), junk);
  // Exactly one box, captioned with the drive: the file was refused outright, without the "New
  // image file" question asked further down.
  ASSERT_EQ(headless::Boxes().size(), 1u);
  EXPECT_EQ(headless::Boxes()[0].caption, "Drive A:");

  // A diskette image there already: replaced only when the user says yes.
  const std::string image = Path("old.img");
  WriteBytes(image, zarvix_test::TempDrives::FormattedImage(720));
  const std::string oldBytes = ReadBytes(image);
  // Clears the refusal's box, so that the count of two below covers only the questions about
  // old.img.
  headless::ResetRecords();
  // With automatic answers off, the hook decides each question: Escape stands for No in the first
  // call, Enter for Yes in the second.
  headless::SetAutoAnswer(false);
  headless::SetBoxHook([](const headless::Box &box) { headless::AnswerBox(box, os2drv::Key::Escape); });
  EXPECT_FALSE(NewImageFile('A', image.c_str()));
  EXPECT_EQ(ReadBytes(image), oldBytes) << "No keeps the image";
  headless::SetBoxHook([](const headless::Box &box) { headless::AnswerBox(box, os2drv::Key::Enter); });
  EXPECT_TRUE(NewImageFile('A', image.c_str()));
  headless::SetBoxHook(nullptr);
  headless::SetAutoAnswer(true);
  EXPECT_EQ(ReadBytes(image), "") << "Yes empties it";
  ASSERT_EQ(headless::Boxes().size(), 2u);
  EXPECT_EQ(headless::Boxes()[0].caption, "New image file");
  EXPECT_NE(headless::Boxes()[0].text.find(image), std::string::npos);
  EXPECT_EQ(Chosen("A:"), image);
}

TEST_F(DriveChoice, TheCloseKeepsBothDrivesInKeysOfTheirOwn) {
  Start();
  // kept.img is never created. A missing image can be chosen, and only its path matters for the
  // profile.
  ASSERT_TRUE(ChooseDrive('A', Path("kept.img").c_str()));
  ASSERT_TRUE(ChooseDrive('B', ""));
  // WinSendMsg returns after the window has handled WM_CLOSE, so the keys can be read right away.
  WinSendMsg(hwndMain, WM_CLOSE, 0, 0);
  EXPECT_EQ(Remembered(PROFILE_KEY_DRIVE_A), Path("kept.img") + std::string(1, '\0'));
  // An empty drive is remembered as a lone zero byte, not as a missing key, so the next start can
  // tell "empty" from "nothing remembered".
  EXPECT_EQ(Remembered(PROFILE_KEY_DRIVE_B), std::string(1, '\0'));
  ASSERT_TRUE(StoredBytes());
  EXPECT_EQ(StoredBytes()->size(), 44u) << "the settings record keeps its shape";
}

// Command line, then the variable, then the profile, then the default.
TEST_F(DriveChoice, AtTheStartTheCommandLineComesFirstThenTheVariableThenTheProfile) {
  // An empty string is a choice of its own, unlike nullptr. In the last case "" on the command
  // line beats both the variable and kept.img and leaves A: empty; in the fourth a remembered ""
  // does so with nothing ranked above it.
  struct Case {
    const char *given;       // on the command line, or nullptr
    bool variable;           // ZARVIX_DRIVE_A set (to the fixture's A.img)
    const char *remembered;  // in the profile, or nullptr
    const char *expected;    // a name in the folder; "" for the empty drive
  } cases[] = {
      {"given.img", true, "kept.img", "given.img"},
      {nullptr, true, "kept.img", "A.img"},
      {nullptr, false, "kept.img", "kept.img"},
      {nullptr, false, "", ""},
      {"", true, "kept.img", ""},
  };
  for (const Case &c : cases) {
    // Drops what the previous turn chose, so that each case starts from its own three sources
    // alone.
    drives::ForgetDriveChoices();
    if (c.variable)
      drives->MapDrive('A', drives->ImagePath('A'));
    else
      unsetenv("ZARVIX_DRIVE_A");
    // Both branches touch the key, because a value from the turn before would otherwise remain.
    // Writing null data of length 0 deletes it.
    if (c.remembered)
      Remember(PROFILE_KEY_DRIVE_A, c.remembered[0] ? Path(c.remembered) : "");
    else
      PrfWriteProfileData(HINI_USERPROFILE, PROFILE_APP, PROFILE_KEY_DRIVE_A, nullptr, 0);
    // "-" is only a filler, since line gets nullptr when nothing is given. The string has to
    // outlive RestoreDrives, because line holds a pointer into it.
    std::string given = c.given && c.given[0] ? Path(c.given) : (c.given ? "" : "-");
    COMMANDLINE line = {c.given ? given.c_str() : nullptr, nullptr};
    RestoreDrives(&line);
    DRIVEINFO info;
    ASSERT_EQ(DosQueryDrivePath("A:", &info), NO_ERROR);
    EXPECT_EQ(std::string(info.szPath), c.expected[0] ? Path(c.expected) : "")
        << (c.given ? c.given : "-") << " " << c.variable << " " << (c.remembered ? c.remembered : "-");
  }
  // Nothing anywhere: the default.
  drives::ForgetDriveChoices();
  unsetenv("ZARVIX_DRIVE_A");
  PrfWriteProfileData(HINI_USERPROFILE, PROFILE_APP, PROFILE_KEY_DRIVE_A, nullptr, 0);
  // The value is copied because the setenv below may invalidate the pointer from getenv;
  // afterwards oldData only tells whether the variable was set.
  const char *oldData = std::getenv("XDG_DATA_HOME");
  std::string savedData = oldData ? oldData : "";
  // Points the default image into the test's folder, away from the user's own data.
  setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
  COMMANDLINE none = {nullptr, nullptr};
  RestoreDrives(&none);
  // The default depends on the machine: /dev/fd0 where that node exists, otherwise A.img under the
  // data folder.
  const std::string expected = access("/dev/fd0", F_OK) == 0 ? "/dev/fd0" : Path("data/zarvix/A.img");
  EXPECT_EQ(Chosen("A:"), expected);
  if (oldData)
    setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST_F(DriveChoice, ARememberedImageThatHasGoneIsAnEmptyDriveNotAnError) {
  unsetenv("ZARVIX_DRIVE_A");
  Remember(PROFILE_KEY_DRIVE_A, Path("gone.img"));
  COMMANDLINE none = {nullptr, nullptr};
  RestoreDrives(&none);
  Start();
  HFILE h = 0;
  ULONG action = 0;
  // OPEN_FLAGS_DASD opens the drive itself rather than a file on it, so the missing image surfaces
  // here as a drive without a diskette.
  EXPECT_EQ(DosOpen("A:", &h, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_FLAGS_DASD | OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READONLY, nullptr),
            ERROR_NOT_READY);
  EXPECT_TRUE(headless::Boxes().empty());
}

}  // namespace
}  // namespace shelltest
