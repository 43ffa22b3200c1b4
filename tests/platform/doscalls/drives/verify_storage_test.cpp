// A verify reads the image back from the storage, not from the kernel's page cache:
// through O_DIRECT where the file system takes it (a second descriptor of the open file, or
// the flag set on the drive's own where no second one can be had), else after dropping the
// synced range from the cache. Seen through the drives' system-call table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "doscalls/drives/sys.h"
#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;

namespace {

struct Seen {
  bool refuseDirect = false, refuseSecond = false;
  int directReads = 0, cachedReads = 0, dropped = 0, flagChanges = 0;
} seen;

int WatchedOpen(const char *path, int flags, mode_t mode) {
  if ((flags & O_DIRECT) && (seen.refuseDirect || seen.refuseSecond)) {
    errno = seen.refuseDirect ? EINVAL : ENOENT;
    return -1;
  }
  return drives::sys::HostTable().open(path, flags, mode);
}

ssize_t WatchedPread(int fd, void *buf, size_t n, off_t off) {
  if (::fcntl(fd, F_GETFL) & O_DIRECT)
    ++seen.directReads;
  else
    ++seen.cachedReads;
  return ::pread(fd, buf, n, off);
}

int WatchedFcntl(int fd, int cmd, long arg) {
  if (cmd == F_SETFL && (arg & O_DIRECT) && seen.refuseDirect) {
    errno = EINVAL;
    return -1;
  }
  if (cmd == F_SETFL) ++seen.flagChanges;
  return ::fcntl(fd, cmd, arg);
}

int WatchedFadvise(int fd, off_t off, off_t len, int advice) {
  if (advice == POSIX_FADV_DONTNEED) ++seen.dropped;
  return drives::sys::HostTable().fadvise(fd, off, len, advice);
}

}  // namespace

TEST(DriveVerify, ReadsBackPastThePageCache) {
  enum Way { kSecondDescriptor, kFlagSet, kRefused };
  for (Way way : {kSecondDescriptor, kFlagSet, kRefused}) {
    SCOPED_TRACE(way == kRefused   ? "a file system without O_DIRECT"
                 : way == kFlagSet ? "O_DIRECT, no second descriptor"
                                   : "O_DIRECT");
    const bool refuse = way == kRefused;
    zarvix_test::TempDrives drives;
    drives.InsertFormatted('A', 720);
    HFILE h = 0;
    ASSERT_EQ(Open("A:", &h), NO_ERROR);
    BIOSPARAMETERBLOCK block;
    ASSERT_EQ(Query(h, &block), NO_ERROR);
    std::vector<std::uint8_t> track(4608, 0x6B);
    ASSERT_EQ(TrackAt(h, DSK_WRITETRACK, 5, 1, 9, 512, track.data()), NO_ERROR);
    static drives::sys::Table table;
    table = drives::sys::HostTable();
    table.open = WatchedOpen;
    table.pread = WatchedPread;
    table.fcntl = WatchedFcntl;
    table.fadvise = WatchedFadvise;
    seen = Seen{refuse, way == kFlagSet};
    const drives::sys::Table *before = drives::sys::SetTable(&table);
    EXPECT_EQ(TrackAt(h, DSK_VERIFYTRACK, 5, 1, 9, 512, track.data()), NO_ERROR);
    track[100] ^= 1;
    EXPECT_EQ(TrackAt(h, DSK_VERIFYTRACK, 5, 1, 9, 512, track.data()), ERROR_CRC);
    drives::sys::SetTable(before);
    DosClose(h);
    if (refuse) {
      EXPECT_EQ(seen.directReads, 0);
      EXPECT_GE(seen.dropped, 2) << "the range was read from the cache";
      EXPECT_GE(seen.cachedReads, 2);
    } else {
      EXPECT_GE(seen.directReads, 2);
      EXPECT_EQ(seen.cachedReads, 0) << "a verify read came from the page cache";
      if (way == kSecondDescriptor) {
        EXPECT_EQ(seen.flagChanges, 0) << "the drive's descriptor was changed";
      }
    }
  }
}
