// ShowJobStatus on the main thread while a worker still writes its job's progress fields,
// as happens when progress messages arrive faster than the main thread handles them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "display/display_state.h"
#include "tests/support/display_panel_fixture.h"

using namespace display_test;

namespace {

using StatusThreadsTest = PanelFixture;

TEST_F(StatusThreadsTest, ProgressWrittenMeanwhileIsReadWhole) {
  Job().drive = 'A';
  WriteShared(Job().state, (ULONG)JOB_FORMATTING);
  std::atomic<bool> stop = false;
  std::thread worker([&] {
    for (USHORT step = 0; !stop.load(); step = (USHORT)((step + 1) % 101)) {
      WriteShared(Job().head, (USHORT)(step & 1));
      WriteShared(Job().tracksDone, (USHORT)(2 * step));
      WriteShared(Job().progress, step);
      WriteShared(Job().state, (ULONG)(step & 1 ? JOB_WRITING : JOB_VERIFYING));
    }
  });
  for (int i = 0; i < 200; i++) {
    ShowJobStatus(0);
    long percent = std::strtol(DisplayState.percentText, nullptr, 10);
    ASSERT_TRUE(percent >= 0 && percent <= 100) << DisplayState.percentText;
    ASSERT_TRUE(DisplayState.trackNumber >= 0 && DisplayState.trackNumber <= 100);
    std::string line = DisplayState.statusText;
    ASSERT_TRUE(line == "drive A: writing" || line == "drive A: verifying" || line == "drive A: formatting")
        << line;
  }
  stop = true;
  worker.join();
  EXPECT_EQ(buttonParams.size(), 200u);
}

}  // namespace
