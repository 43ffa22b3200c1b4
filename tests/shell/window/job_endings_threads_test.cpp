// What the main window shows when a read or a write completes with the options beyond the
// dialog's: the lost sectors on the panel's line and in a box, and the note when done.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "display/display_state.h"
#include "doscalls/drives/sys.h"
#include "driver/headless/headless.h"
#include "shell/main_window.h"
#include "shell/more_options.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

namespace headless = os2drv::headless;

// Reads of the second and third sector of cylinder 6, head 0 fail, once the tracks are read.
std::mutex faultMutex;
// Set by the first read larger than one 512-byte sector and never cleared by FailingPread, so a
// test resets it before its job. Until then even reads of the bad sectors succeed.
bool armed = false;
ssize_t FailingPread(int fd, void *buf, size_t n, off_t off) {
  {
    // Guards armed only; the block ends before the host's pread, so real reads do not wait for
    // each other.
    std::lock_guard lock(faultMutex);
    if (n > 512) armed = true;
    // With 2 heads and 9 sectors a track, cylinder 6 starts at sector 108; the + 1 skips its first
    // sector. The range is bytes 55808 up to but not including 56832.
    off_t from = (6 * 2 * 9 + 1) * 512, to = from + 2 * 512;
    // Any overlap fails the whole read. The full track at 55296 fails, while its first sector
    // alone ends at 55808 and passes, so reading sector by sector loses exactly two.
    if (armed && off < to && off + off_t(n) > from) {
      errno = EIO;
      return -1;
    }
  }
  return drives::sys::HostTable().pread(fd, buf, n, off);
}

// Read() returns after the job has ended, so the checks see its final line, boxes and notes.
class JobEndings : public ShellFixture {
 protected:
  void Read() {
    WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_READ), 0);
    RunUntilJobsEnd();
  }
};

TEST_F(JobEndings, AReadThatLostSectorsSaysSoInRedAndListsThem) {
  drives->InsertFormatted('A', 720);
  Start();
  MoreOptions.readPastBadSectors = 1;
  // A copy of the host's calls with only pread replaced. It is local, so the earlier table must be
  // put back before the test ends.
  drives::sys::Table table = drives::sys::HostTable();
  table.pread = FailingPread;
  armed = false;
  const drives::sys::Table *before = drives::sys::SetTable(&table);
  Read();
  drives::sys::SetTable(before);
  std::string line = DisplayState.statusText;
  EXPECT_EQ(line.rfind("Done Reading : ", 0), 0u) << line;
  EXPECT_EQ(line.substr(line.size() - 7), ", 2 bad") << line;
  EXPECT_EQ(DisplayState.textColor, 0xFF0000u);
  std::vector<headless::Box> boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Sectors lost on drive A");
  EXPECT_NE(boxes[0].text.find("cylinder 6, head 0, sectors 2-3"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(headless::NoteCount(), 0) << "no note while the option is off";
}

TEST_F(JobEndings, ACleanReadAndWriteSoundTheNoteAndShowTheUsualLine) {
  drives->InsertFormatted('A', 720);
  drives->InsertFormatted('B', 720);
  Start();
  MoreOptions.readPastBadSectors = 1;
  MoreOptions.soundWhenDone = 1;
  Read();
  EXPECT_EQ(std::string(DisplayState.statusText).find("bad"), std::string::npos) << DisplayState.statusText;
  EXPECT_EQ(DisplayState.textColor, 0xFFFF00u);
  // The counter runs on through the test: 1 after the read, 2 after the write.
  EXPECT_EQ(headless::NoteCount(), 1);
  WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_TARGET_B), 0);
  WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_WRITE), 0);
  RunUntilJobsEnd();
  EXPECT_EQ(std::string(DisplayState.statusText).rfind("Done writing : ", 0), 0u) << DisplayState.statusText;
  EXPECT_EQ(headless::NoteCount(), 2);
  EXPECT_EQ(headless::BellCount(), 0) << "the note is not the error bell";
  // Reports every box by its text, where a bare count would hide what went wrong.
  for (const headless::Box &box : headless::Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
}

}  // namespace
}  // namespace shelltest
