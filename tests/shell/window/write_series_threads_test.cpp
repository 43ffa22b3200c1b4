// Writing one image to diskette after diskette: with the option on, each write that
// completes waits for another diskette in the target and writes it by itself, counting the
// copies on the panel; a write that fails ends the series with its box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "display/display_state.h"
#include "driver/headless/headless.h"
#include "engine/write_series.h"
#include "shell/main_window.h"
#include "shell/more_options.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

namespace headless = os2drv::headless;

class WriteSeries : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    SeriesPollMilliseconds = 5;
  }
  void TearDown() override {
    WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(ID_READ), 0);  // stops any wait
    RunUntilJobsEnd();
    EndDisketteWaits();
    SeriesPollMilliseconds = 500;
    ShellFixture::TearDown();
  }
  void Command(USHORT id) { WinSendMsg(hwndMain, WM_COMMAND, MPFROMSHORT(id), 0); }
  // Handles messages until the status line is `line` or a box was shown; false after 20 s.
  bool RunUntilLine(const std::string &prefix, const std::string &suffix) {
    for (int i = 0; i < 20000; i++) {
      QMSG qmsg;
      while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
      std::string line = DisplayState.statusText;
      if (line.rfind(prefix, 0) == 0 && line.size() >= suffix.size() &&
          line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0 &&
          WorkerSlots[0].threadId == 0)
        return true;
      if (!headless::Boxes().empty()) return false;
      DosSleep(1);
    }
    return false;
  }
  // Another diskette in B:: a new file renamed over the old one.
  void ReplaceTarget(const std::vector<std::uint8_t> &bytes) {
    std::string path = drives->ImagePath('B');
    std::ofstream(path + ".next", std::ios::binary).write((const char *)bytes.data(), bytes.size());
    std::filesystem::rename(path + ".next", path);
  }
};

TEST_F(WriteSeries, ThreeDiskettesInARowEachGetTheImage) {
  std::vector<std::uint8_t> source = drives->InsertFormatted('A', 720);
  std::vector<std::uint8_t> blank(737280, 0xF6);  // what a format that broke off leaves
  drives->InsertBytes('B', blank);
  Start();
  MoreOptions.writeAgain = 1;
  AppSettings.formatWhenNeeded = 1;
  Command(ID_READ);
  RunUntilJobsEnd();
  Command(ID_TARGET_B);
  Command(ID_WRITE);
  ASSERT_TRUE(RunUntilLine("Done writing : ", ", copy 1")) << DisplayState.statusText;
  EXPECT_EQ(drives->Contents('B'), source);
  EXPECT_NE(CurrentDisketteWait(), 0u) << "waiting for the next diskette";
  for (int copy = 2; copy <= 3; copy++) {
    ReplaceTarget(copy == 2 ? blank : std::vector<std::uint8_t>{});  // unformatted either way
    ASSERT_TRUE(RunUntilLine("Done writing : ", ", copy " + std::to_string(copy))) << DisplayState.statusText;
    EXPECT_EQ(drives->Contents('B'), source) << "copy " << copy;
  }
  EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(WriteSeries, AFailedWriteEndsTheSeriesWithItsBox) {
  drives->InsertFormatted('A', 720);
  drives->InsertFormatted('B', 720);
  Start();
  MoreOptions.writeAgain = 1;
  Command(ID_READ);
  RunUntilJobsEnd();
  Command(ID_TARGET_B);
  Command(ID_WRITE);
  ASSERT_TRUE(RunUntilLine("Done writing : ", ", copy 1")) << DisplayState.statusText;
  // The next diskette is one of another format: the write is refused.
  ReplaceTarget(zarvix_test::TempDrives::FormattedImage(1440));
  EXPECT_FALSE(RunUntilLine("Done writing : ", ", copy 2"));
  std::vector<headless::Box> boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Write Error on drive B");
  RunUntilJobsEnd();
  EXPECT_EQ(CurrentDisketteWait(), 0u) << "the series ended";
}

TEST_F(WriteSeries, TheOptionOffWaitsForNothing) {
  drives->InsertFormatted('A', 720);
  drives->InsertFormatted('B', 720);
  Start();
  Command(ID_READ);
  RunUntilJobsEnd();
  Command(ID_TARGET_B);
  Command(ID_WRITE);
  RunUntilJobsEnd();
  EXPECT_EQ(std::string(DisplayState.statusText).find("copy"), std::string::npos) << DisplayState.statusText;
  EXPECT_EQ(CurrentDisketteWait(), 0u);
}

}  // namespace
}  // namespace shelltest
