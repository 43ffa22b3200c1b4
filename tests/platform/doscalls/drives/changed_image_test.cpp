// An image file taken out from under an open drive: deleted, renamed away, another file
// renamed over it, cut short, or written by another program. The diskette has left the
// drive (or was changed) then: the track in progress fails, the file now at the path is
// never written, and the file that left gets at most that one track. Each case runs twice:
// with the kernel's reports of the open file's changes, and without them (as on a network
// file system), where the file's modification time tells.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "doscalls/drives/sys.h"
#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;

namespace {

std::vector<std::uint8_t> FileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void PutFile(const std::string &path, const std::vector<std::uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Another program's write into the image, in place.
void OverwriteInPlace(const std::string &image) {
  std::FILE *f = std::fopen(image.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 512 * 100, SEEK_SET);
  std::fputs("another program's data", f);
  std::fclose(f);
}

enum class Step { Write, Format };

enum class Tell { Reports, Times };
constexpr Tell kTells[] = {Tell::Reports, Tell::Times};
const char *Name(Tell tell) { return tell == Tell::Reports ? "told by the kernel" : "told by the times"; }

// While it lives, drives opened get no reports of their files' changes.
struct TellBy {
  explicit TellBy(Tell tell) {
    if (tell == Tell::Times) drives::sys::InjectFault(drives::sys::Call::InotifyAddWatch, 1, ENOSPC, true);
  }
  ~TellBy() { drives::sys::ClearFaults(); }
  TellBy(const TellBy &) = delete;
  TellBy &operator=(const TellBy &) = delete;
};

struct Change {
  const char *what;
  void (*make)(const std::string &image, const std::string &other);
  APIRET rc;
};

const Change kChanges[] = {
    {"deleted", [](const std::string &image, const std::string &) { std::remove(image.c_str()); },
     ERROR_NOT_READY},
    {"renamed away",
     [](const std::string &image, const std::string &other) { std::rename(image.c_str(), other.c_str()); },
     ERROR_NOT_READY},
    {"another file renamed over it",
     [](const std::string &image, const std::string &other) { std::rename(other.c_str(), image.c_str()); },
     ERROR_WRONG_DISK},
    {"replaced by a link to itself",
     [](const std::string &image, const std::string &other) {
       std::rename(image.c_str(), other.c_str());
       std::filesystem::create_symlink(other, image);
     },
     NO_ERROR},
};

}  // namespace

TEST(DriveImageChanged, WritesAndFormatsStopWhenTheFileLeavesThePath) {
  for (Tell tell : kTells)
    for (Step step : {Step::Write, Step::Format}) {
      for (const Change &c : kChanges) {
        SCOPED_TRACE(std::string(c.what) + (step == Step::Write ? ", write, " : ", format, ") + Name(tell));
        TellBy by(tell);
        zarvix_test::TempDrives drives;
        const std::string image = drives.ImagePath('B'), other = drives.Folder() + "/other.img";
        drives.InsertFormatted('B', 1440);
        PutFile(other, zarvix_test::TempDrives::FormattedImage(720));
        HFILE h = 0;
        ASSERT_EQ(Open("B:", &h), NO_ERROR);
        std::vector<std::uint8_t> track(9216, 0x5A);
        ASSERT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 18, 512, track.data()), NO_ERROR);

        c.make(image, other);
        std::vector<std::uint8_t> atPath = FileBytes(image), atOther = FileBytes(other);
        // A track step: its format (when formatting), then its write.
        APIRET rc = step == Step::Format ? FormatAt(h, 3, 1, 18, 512) : NO_ERROR;
        if (rc == NO_ERROR) rc = TrackAt(h, DSK_WRITETRACK, 3, 1, 18, 512, track.data());
        EXPECT_EQ(rc, c.rc);
        DosClose(h);
        if (c.rc != NO_ERROR) {
          EXPECT_TRUE(FileBytes(image) == atPath) << "the file now at the path was written";
          std::vector<std::uint8_t> left = FileBytes(other);
          if (left.size() == atOther.size()) {
            // Only the track in progress (cylinder 3, head 1) may have reached it.
            const std::size_t from = (3 * 2 + 1) * 9216, to = from + 9216;
            for (std::size_t i = 0; i < left.size(); ++i)
              if ((i < from || i >= to) && left[i] != atOther[i]) {
                ADD_FAILURE() << "the file that left the path was written outside the track in progress";
                break;
              }
          }
        }
      }
    }
}

// Another program changes the image between two track steps: cuts it short (to nothing,
// which a user may do to blank a diskette, or to part of its size), grows it, or writes
// into it in place. The next step fails with "diskette changed", for a write job's
// write and its verify, and for a read job's read; nothing more is written to the file.
TEST(DriveImageChanged, AFileCutGrownOrOverwrittenByAnotherProgramFailsTheNextStep) {
  enum class Next { Write, Verify, Read };
  const struct {
    const char *what;
    void (*make)(const std::string &image);
  } changes[] = {
      {"emptied", [](const std::string &image) { ASSERT_EQ(truncate(image.c_str(), 0), 0); }},
      {"cut to 100K", [](const std::string &image) { ASSERT_EQ(truncate(image.c_str(), 102400), 0); }},
      {"grown", [](const std::string &image) { ASSERT_EQ(truncate(image.c_str(), 1474560 + 512), 0); }},
      {"overwritten in place", OverwriteInPlace},
  };
  for (Tell tell : kTells)
    for (Next next : {Next::Write, Next::Verify, Next::Read}) {
      for (const auto &c : changes) {
        SCOPED_TRACE(std::string(c.what) +
                     (next == Next::Write    ? ", then a write, "
                      : next == Next::Verify ? ", then a verify, "
                                             : ", then a read, ") +
                     Name(tell));
        TellBy by(tell);
        zarvix_test::TempDrives drives;
        const std::string image = drives.ImagePath('B');
        drives.InsertFormatted('B', 1440);
        HFILE h = 0;
        ASSERT_EQ(Open("B:", &h), NO_ERROR);
        BIOSPARAMETERBLOCK block;
        ASSERT_EQ(Query(h, &block), NO_ERROR);
        std::vector<std::uint8_t> track(9216, 0x5A);
        ULONG first = next == Next::Read ? DSK_READTRACK : DSK_WRITETRACK;
        ASSERT_EQ(TrackAt(h, first, 0, 0, 18, 512, track.data()), NO_ERROR);

        c.make(image);
        std::vector<std::uint8_t> changed = FileBytes(image);
        ULONG function = next == Next::Write    ? DSK_WRITETRACK
                         : next == Next::Verify ? DSK_VERIFYTRACK
                                                : DSK_READTRACK;
        unsigned cylinder = next == Next::Verify ? 0 : 1;
        EXPECT_EQ(TrackAt(h, function, cylinder, 0, 18, 512, track.data()), ERROR_WRONG_DISK);
        DosClose(h);
        EXPECT_TRUE(FileBytes(image) == changed) << "the changed file was written";
      }
    }
}

// A copy's next job opens the same file again and takes over the watch of the drive
// before: what happened to the file between the two opens is no change to the new drive,
// and another program's write after it still fails the next step. The same for a new file
// put at the path between the two.
TEST(DriveImageChanged, AFileOpenedAgainIsWatchedAsAtItsFirstOpen) {
  for (bool newFile : {false, true}) {
    SCOPED_TRACE(newFile ? "a new file at the path" : "the same file");
    zarvix_test::TempDrives drives;
    const std::string image = drives.ImagePath('B');
    drives.InsertFormatted('B', 1440);
    HFILE h = 0;
    ASSERT_EQ(Open("B:", &h), NO_ERROR);
    DosClose(h);
    if (newFile) {
      std::remove(image.c_str());
      drives.InsertFormatted('B', 1440);
    } else {
      OverwriteInPlace(image);
    }
    ASSERT_EQ(Open("B:", &h), NO_ERROR);
    BIOSPARAMETERBLOCK block;
    ASSERT_EQ(Query(h, &block), NO_ERROR);
    std::vector<std::uint8_t> track(9216, 0x5A);
    EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 0, 18, 512, track.data()), NO_ERROR);
    OverwriteInPlace(image);
    EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 1, 0, 18, 512, track.data()), ERROR_WRONG_DISK);
    DosClose(h);
  }
}

// The file at the path replaced or removed while a track is read, or renamed over between
// a track's write and its verify: the step fails as a real drive's would.
TEST(DriveImageChanged, ASourceOrTargetReplacedMidStepFails) {
  const struct {
    const char *what;
    bool remove, link;  // link: the drive's path is a link, pointed at the other file
    ULONG function;
    APIRET rc;
  } cases[] = {
      {"source replaced during a read", false, false, DSK_READTRACK, ERROR_WRONG_DISK},
      {"source removed during a read", true, false, DSK_READTRACK, ERROR_NOT_READY},
      {"target renamed over before its verify", false, false, DSK_VERIFYTRACK, ERROR_WRONG_DISK},
      {"target's link pointed elsewhere before its verify", false, true, DSK_VERIFYTRACK, ERROR_WRONG_DISK},
  };
  for (Tell tell : kTells)
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + Name(tell));
      TellBy by(tell);
      zarvix_test::TempDrives drives;
      const std::string image = drives.ImagePath('A'), other = drives.Folder() + "/other.img";
      drives.InsertFormatted('A', 720);
      PutFile(other, zarvix_test::TempDrives::FormattedImage(720));
      if (c.link) {
        // The path becomes a link to the image; the swap below then renames a new link,
        // to the other file, over it (as `ln -sf` does).
        const std::string real = drives.Folder() + "/real.img", link = drives.Folder() + "/new-link";
        std::rename(image.c_str(), real.c_str());
        std::filesystem::create_symlink(real, image);
        std::filesystem::create_symlink(other, link);
      }
      HFILE h = 0;
      ASSERT_EQ(Open("A:", &h), NO_ERROR);
      std::vector<std::uint8_t> track(4608, 0x33);
      if (c.function == DSK_VERIFYTRACK) {
        ASSERT_EQ(TrackAt(h, DSK_WRITETRACK, 1, 0, 9, 512, track.data()), NO_ERROR);
      }
      static std::string from, to;
      static bool remove;
      from = c.link ? drives.Folder() + "/new-link" : other, to = image, remove = c.remove;
      // The moment the track is read from the file, another program swaps it.
      static drives::sys::Table table;
      table = drives::sys::HostTable();
      table.pread = [](int fd, void *buf, size_t n, off_t off) {
        if (remove)
          std::remove(to.c_str());
        else
          std::rename(from.c_str(), to.c_str());
        return ::pread(fd, buf, n, off);
      };
      const drives::sys::Table *before = drives::sys::SetTable(&table);
      EXPECT_EQ(TrackAt(h, c.function, 1, 0, 9, 512, track.data()), c.rc);
      drives::sys::SetTable(before);
      DosClose(h);
    }
}

// The file vanishing while the track is written: the write went to a file no longer in the
// drive, so it is not reported as done.
TEST(DriveImageChanged, AWriteDuringWhichTheFileIsReplacedFails) {
  for (Tell tell : kTells) {
    SCOPED_TRACE(Name(tell));
    TellBy by(tell);
    zarvix_test::TempDrives drives;
    const std::string image = drives.ImagePath('A'), other = drives.Folder() + "/other.img";
    drives.InsertFormatted('A', 720);
    PutFile(other, zarvix_test::TempDrives::FormattedImage(720));
    HFILE h = 0;
    ASSERT_EQ(Open("A:", &h), NO_ERROR);
    static std::string from, to;
    from = other;
    to = image;
    // The sync of the track's write is the moment another process renames its file in.
    static drives::sys::Table table;
    table = drives::sys::HostTable();
    table.fdatasync = [](int fd) {
      std::rename(from.c_str(), to.c_str());
      return ::fdatasync(fd);
    };
    const drives::sys::Table *before = drives::sys::SetTable(&table);
    std::vector<std::uint8_t> track(4608, 0x33);
    EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 1, 0, 9, 512, track.data()), ERROR_WRONG_DISK);
    drives::sys::SetTable(before);
    DosClose(h);
  }
}

// A look at the path that cannot be made (the folder closed to this user, say) is no proof
// that the diskette is still in the drive: the write fails, whichever of its looks (before
// the transfer, where the file's times tell, and after its sync) is refused.
TEST(DriveImageChanged, AWriteWhosePathCannotBeCheckedFails) {
  for (Tell tell : kTells) {
    SCOPED_TRACE(Name(tell));
    TellBy by(tell);
    zarvix_test::TempDrives drives;
    drives.InsertFormatted('A', 720);
    HFILE h = 0;
    ASSERT_EQ(Open("A:", &h), NO_ERROR);
    std::vector<std::uint8_t> track(4608, 0x44);
    drives::sys::ClearFaults();
    ASSERT_EQ(TrackAt(h, DSK_WRITETRACK, 2, 0, 9, 512, track.data()), NO_ERROR);
    const unsigned looks = drives::sys::CallCount(drives::sys::Call::Statx);
    EXPECT_EQ(looks, tell == Tell::Reports ? 1u : 2u) << "the looks a write makes";
    for (unsigned nth = 1; nth <= looks; ++nth) {
      SCOPED_TRACE("look " + std::to_string(nth));
      drives::sys::ClearFaults();
      drives::sys::InjectFault(drives::sys::Call::Statx, nth, EACCES);
      EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 2, 0, 9, 512, track.data()), ERROR_ACCESS_DENIED);
      EXPECT_EQ(drives::sys::CallCount(drives::sys::Call::Statx), nth) << "the write went on unchecked";
    }
    drives::sys::ClearFaults();
    EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 2, 0, 9, 512, track.data()), NO_ERROR);
    DosClose(h);
  }
}

// What is no new diskette: a new link to the image, its write bits changed, or its times
// touched between two steps. Each step after them goes on.
TEST(DriveImageChanged, ALinkOrNewAttributesAreNoNewDiskette) {
  const struct {
    const char *what;
    void (*make)(const std::string &image, const std::string &other);
  } changes[] = {
      {"a new link",
       [](const std::string &image, const std::string &other) { ::link(image.c_str(), other.c_str()); }},
      {"write bits taken",
       [](const std::string &image, const std::string &) { ::chmod(image.c_str(), 0444); }},
  };
  for (Tell tell : kTells)
    for (const auto &c : changes) {
      SCOPED_TRACE(std::string(c.what) + ", " + Name(tell));
      TellBy by(tell);
      zarvix_test::TempDrives drives;
      const std::string image = drives.ImagePath('B'), other = drives.Folder() + "/link.img";
      drives.InsertFormatted('B', 720);
      HFILE h = 0;
      ASSERT_EQ(Open("B:", &h), NO_ERROR);
      std::vector<std::uint8_t> track(4608, 0x21);
      ASSERT_EQ(TrackAt(h, DSK_WRITETRACK, 0, 1, 9, 512, track.data()), NO_ERROR);
      c.make(image, other);
      EXPECT_EQ(TrackAt(h, DSK_VERIFYTRACK, 0, 1, 9, 512, track.data()), NO_ERROR);
      EXPECT_EQ(TrackAt(h, DSK_WRITETRACK, 1, 0, 9, 512, track.data()), NO_ERROR);
      EXPECT_EQ(TrackAt(h, DSK_VERIFYTRACK, 1, 0, 9, 512, track.data()), NO_ERROR);
      DosClose(h);
    }
}

// Two drives open at once, each told of its own file's changes only: another program's
// write into B's image fails B's next step and none of A's.
TEST(DriveImageChanged, AChangeToOneDrivesImageFailsOnlyThatDrive) {
  zarvix_test::TempDrives drives;
  drives.InsertFormatted('A', 720);
  drives.InsertFormatted('B', 720);
  HFILE a = 0, b = 0;
  ASSERT_EQ(Open("A:", &a), NO_ERROR);
  ASSERT_EQ(Open("B:", &b), NO_ERROR);
  std::vector<std::uint8_t> track(4608, 0x5C);
  ASSERT_EQ(TrackAt(a, DSK_WRITETRACK, 0, 0, 9, 512, track.data()), NO_ERROR);
  ASSERT_EQ(TrackAt(b, DSK_WRITETRACK, 0, 0, 9, 512, track.data()), NO_ERROR);
  {
    std::FILE *f = std::fopen(drives.ImagePath('B').c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 512 * 40, SEEK_SET);
    std::fputs("another program's data", f);
    std::fclose(f);
  }
  EXPECT_EQ(TrackAt(a, DSK_WRITETRACK, 1, 0, 9, 512, track.data()), NO_ERROR);
  EXPECT_EQ(TrackAt(a, DSK_VERIFYTRACK, 1, 0, 9, 512, track.data()), NO_ERROR);
  EXPECT_EQ(TrackAt(b, DSK_WRITETRACK, 1, 0, 9, 512, track.data()), ERROR_WRONG_DISK);
  DosClose(a);
  DosClose(b);
}
