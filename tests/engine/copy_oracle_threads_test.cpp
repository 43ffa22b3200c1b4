// Diskettes made by mtools in every standard format, copied through the engine onto blank
// targets, must come out byte for byte the same and pass the FAT checker of dosfstools.
#include <gtest/gtest.h>

#include "engine/jobs.h"
#include "shell/settings.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

using CopyOracle = EngineTest;

TEST_F(CopyOracle, EveryStandardFormatCopiesExactly) {
  for (int kilobytes : {160, 180, 320, 360, 720, 1200, 1440, 1680, 1722, 2880}) {
    SCOPED_TRACE(kilobytes);
    SetUp();
    WriteFatImage(ImagePath('A'), kilobytes);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
    InsertBlank('B');
    AppSettings.verify = 1;
    JobOutcome out = RunJob(JOB_WRITING, 'B', FORMAT_WHEN_NEEDED);
    ASSERT_EQ(out.lastMsg, (ULONG)WM_WRITE_DONE) << "result " << out.result;
    EXPECT_EQ(Contents('B'), Contents('A'));
    int status = 0;
    std::string report = ShellOutput("fsck.fat -n '" + ImagePath('B') + "'", &status);
    EXPECT_EQ(status, 0) << report;
  }
}

}  // namespace
}  // namespace enginetest
