// A job refused by Linux for a reason the user can act on shows that reason in its box,
// with the details the drive found (here: the group that may use the device).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>

#include "doscalls/drives/sys.h"
#include "driver/headless/headless.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

int FloppyNodeStat(const char *path, struct stat *st) {
  if (std::strcmp(path, "/dev/fdz") != 0) return drives::sys::HostTable().stat(path, st);
  *st = {};
  st->st_mode = S_IFBLK | 0660;
  st->st_rdev = makedev(2, 0);
  st->st_gid = 25;
  return 0;
}

int RefusingOpen(const char *path, int flags, mode_t mode) {
  if (std::strcmp(path, "/dev/fdz") != 0) return drives::sys::HostTable().open(path, flags, mode);
  errno = EACCES;
  return -1;
}

using DriveReasonBox = EngineTest;

TEST_F(DriveReasonBox, TheFailureBoxNamesTheGroupThatMayUseTheDevice) {
  drives->MapDrive('A', "/dev/fdz");
  drives::sys::Table table = drives::sys::HostTable();
  table.stat = FloppyNodeStat;
  table.open = RefusingOpen;
  const drives::sys::Table *before = drives::sys::SetTable(&table);
  JobOutcome out = RunJob(JOB_READING, 'A');
  drives::sys::SetTable(before);
  EXPECT_EQ(out.result, (ULONG)ERROR_DEVICE_GROUP);
  std::vector<os2drv::headless::Box> boxes = os2drv::headless::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Read Error on drive A");
  EXPECT_NE(boxes[0].text.find("the device /dev/fdz: it belongs to the group floppy"), std::string::npos)
      << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("sudo adduser $USER floppy"), std::string::npos) << boxes[0].text;
}

}  // namespace
}  // namespace enginetest
