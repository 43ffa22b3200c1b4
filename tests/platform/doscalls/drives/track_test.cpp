// Reading, writing, verifying and formatting tracks of image drives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drive_calls.h"
#include "tests/support/drive_fixture.h"

using namespace drive_calls;
using zarvix_test::TempDrives;

namespace {

// Runs the disk device calls on drives backed by image files and checks both the return codes and
// the bytes left in the image. Each test builds its own TempDrives, puts an image into A: or B:,
// opens the drive, and sends track requests through the handle. Opened holds that handle for one
// scope; declared after the TempDrives, it is destroyed first, so the drive is closed before its
// image goes away. Expected offsets follow from the track order: cylinder times heads plus head,
// times the bytes of a track.
struct Opened {
  HFILE h = 0;
  APIRET rc = 0;
  explicit Opened(const char *name) { rc = Open(name, &h); }
  ~Opened() {
    // A failed open leaves no handle to close, so the return code decides.
    if (rc == NO_ERROR) DosClose(h);
  }
};

}  // namespace

TEST(DriveTracks, ReadsEveryTrackInWalkOrderStraightFromTheImage) {
  TempDrives drives;
  std::vector<std::uint8_t> image = drives.InsertFormatted('A', 720);
  Opened a("A:");
  ASSERT_EQ(a.rc, NO_ERROR);
  ASSERT_EQ(Lock(a.h), NO_ERROR);
  std::vector<std::uint8_t> copy(image.size());
  // Both heads of a cylinder come before the next cylinder: cylinder 1, head 0 goes to 2 * 4608 =
  // 9216. The 160 tracks fill the 737280 bytes of the copy exactly.
  for (unsigned c = 0; c < 80; ++c)
    for (unsigned hd = 0; hd < 2; ++hd)
      ASSERT_EQ(TrackAt(a.h, DSK_READTRACK, c, hd, 9, 512, copy.data() + (c * 2 + hd) * 4608), NO_ERROR);
  EXPECT_EQ(copy, image);
  EXPECT_EQ(Lock(a.h, DSK_UNLOCKDRIVE), NO_ERROR);
}

TEST(DriveTracks, WritesAndVerifiesATrackInPlace) {
  TempDrives drives;
  std::vector<std::uint8_t> image = drives.InsertFormatted('B', 1440);
  Opened b("B:");
  ASSERT_EQ(b.rc, NO_ERROR);
  std::vector<std::uint8_t> track(9216);
  // The cast keeps the low eight bits, so index 9 gives 279 - 256 = 23.
  for (std::size_t i = 0; i < track.size(); ++i) track[i] = std::uint8_t(i * 31);
  ASSERT_EQ(TrackAt(b.h, DSK_WRITETRACK, 40, 1, 18, 512, track.data()), NO_ERROR);
  EXPECT_EQ(TrackAt(b.h, DSK_VERIFYTRACK, 40, 1, 18, 512, track.data()), NO_ERROR);
  // Cylinder 40, head 1 is track 81, at byte 746496. Patching the expected image there and
  // comparing it whole also shows that no other track changed.
  std::memcpy(image.data() + (40 * 2 + 1) * 9216, track.data(), track.size());
  EXPECT_EQ(drives.Contents('B'), image);

  // Verify compares with the caller's data: one byte off is a data error.
  track[5000] ^= 1;
  EXPECT_EQ(TrackAt(b.h, DSK_VERIFYTRACK, 40, 1, 18, 512, track.data()), ERROR_CRC);
}

TEST(DriveTracks, PartialAndScatteredSectorTables) {
  TempDrives drives;
  std::vector<std::uint8_t> image = drives.InsertFormatted('A', 1440);
  Opened a("A:");
  ASSERT_EQ(a.rc, NO_ERROR);
  // Sectors 5 and 6 from index 4 of a full table, then a table of 3, 1, 2.
  std::vector<std::uint8_t> layout = Layout(18, 512, 2, 1);
  auto *l = reinterpret_cast<TRACKLAYOUT *>(layout.data());
  // The first sector is an index from 0 into the table, not a sector number: index 4 of the IDs 1
  // to 18 is sector 5.
  l->usFirstSector = 4;
  l->cSectors = 2;
  std::vector<std::uint8_t> buf(1024);
  ASSERT_EQ(Track(a.h, DSK_READTRACK, layout, buf.data(), 1024), NO_ERROR);
  // Cylinder 2, head 1 is track 5, at byte 46080; sector 5 begins another 4 * 512 = 2048 bytes in.
  std::size_t track = (2 * 2 + 1) * 9216;
  EXPECT_EQ(0, std::memcmp(buf.data(), image.data() + track + 4 * 512, 1024));

  std::vector<std::uint8_t> scattered = Layout(3, 512, 0, 0);
  const USHORT order[] = {3, 1, 2};
  // The table entries start after a 9-byte header and take 4 bytes each, the sector number in the
  // first two. The offsets are odd, so the number is copied bytewise instead of stored through a
  // USHORT pointer.
  for (int i = 0; i < 3; ++i) std::memcpy(scattered.data() + 9 + 4 * i, &order[i], 2);
  buf.resize(1536);
  ASSERT_EQ(Track(a.h, DSK_READTRACK, scattered, buf.data(), 1536), NO_ERROR);
  // Data comes in table order, not in sector order: sector 3, at image byte 1024, fills the first
  // 512 bytes, and sectors 1 and 2 follow.
  EXPECT_EQ(0, std::memcmp(buf.data(), image.data() + 1024, 512));
  EXPECT_EQ(0, std::memcmp(buf.data() + 512, image.data(), 1024));
}

TEST(DriveTracks, RequestsOutsideTheMediumOrTheBuffers) {
  TempDrives drives;
  drives.InsertFormatted('A', 720);
  Opened a("A:");
  ASSERT_EQ(a.rc, NO_ERROR);
  // 18432 bytes hold even the largest request below, 9 * 1024 = 9216, so no case depends on a
  // short buffer.
  std::vector<std::uint8_t> buf(18 * 1024, 0xAB);
  // A well-formed request for sectors this medium lacks gives ERROR_SECTOR_NOT_FOUND, while a
  // sector size or count that is itself unacceptable gives ERROR_INVALID_PARAMETER.
  struct Case {
    const char *what;
    unsigned cylinder, head, sectors, bytes;
    APIRET rc;
  } cases[] = {
      {"cylinder past the medium", 80, 0, 9, 512, ERROR_SECTOR_NOT_FOUND},
      {"third head", 0, 2, 9, 512, ERROR_SECTOR_NOT_FOUND},
      {"sector 10 of 9", 0, 0, 10, 512, ERROR_SECTOR_NOT_FOUND},
      {"sectors of another size", 0, 0, 9, 1024, ERROR_SECTOR_NOT_FOUND},
      {"no sector size", 0, 0, 9, 0, ERROR_INVALID_PARAMETER},
      {"sector size 4096", 0, 0, 2, 4096, ERROR_INVALID_PARAMETER},
      {"no sectors", 0, 0, 0, 512, ERROR_INVALID_PARAMETER},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TrackAt(a.h, DSK_READTRACK, c.cylinder, c.head, c.sectors, c.bytes, buf.data()), c.rc);
  }
  // A data area shorter than the sectors asked for is refused before anything is read.
  std::vector<std::uint8_t> layout = Layout(9, 512);
  // Nine sectors need 4608 bytes, so this is one short; the filler shows whether a refused read
  // touched it.
  std::vector<std::uint8_t> shortBuf(4607, 0xCD);
  EXPECT_EQ(Track(a.h, DSK_READTRACK, layout, shortBuf.data(), 4607), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(shortBuf, std::vector<std::uint8_t>(4607, 0xCD));
  ULONG parmLen = 0;
  // 12 bytes is one less than the header and a single entry, 9 + 4 = 13.
  EXPECT_EQ(
      DosDevIOCtl(a.h, IOCTL_DISK, DSK_READTRACK, layout.data(), 12, &parmLen, buf.data(), 4608, nullptr),
      ERROR_INVALID_PARAMETER);
  // From here one argument at a time is out of line, first the category, then the function, then
  // the handle, so that each error code can be tied to its cause.
  EXPECT_EQ(DosDevIOCtl(a.h, 9, DSK_READTRACK, layout.data(), 13, &parmLen, buf.data(), 4608, nullptr),
            ERROR_INVALID_CATEGORY);
  EXPECT_EQ(DosDevIOCtl(a.h, IOCTL_DISK, 0x66, layout.data(), 13, &parmLen, buf.data(), 4608, nullptr),
            ERROR_INVALID_FUNCTION);
  EXPECT_EQ(
      DosDevIOCtl(0x7777, IOCTL_DISK, DSK_READTRACK, layout.data(), 13, &parmLen, buf.data(), 4608, nullptr),
      ERROR_INVALID_HANDLE);
}

// An image shorter than its boot sector says: the tracks it has read, the ones past its end
// do not exist (they never read as zeros) and cannot be written past a gap.
TEST(DriveTracks, ShortImageEndsWhereTheFileEnds) {
  TempDrives drives;
  std::vector<std::uint8_t> image = drives.InsertFormatted('A', 1440);
  image.resize(10 * 9216 + 512);  // ten tracks and one sector of the eleventh
  drives.InsertBytes('A', image);
  Opened a("A:");
  ASSERT_EQ(a.rc, NO_ERROR);
  BIOSPARAMETERBLOCK block;
  ASSERT_EQ(Query(a.h, &block), NO_ERROR);
  // The count comes from the boot sector, although the file holds just 10 * 18 + 1 = 181 sectors.
  // The unary plus passes a promoted copy, so the assertion's reference does not bind to the field
  // itself.
  EXPECT_EQ(+block.cSectors, 2880);
  std::vector<std::uint8_t> buf(9216, 0x77);
  // Cylinder 4, head 1 is track 9, the last one the file holds whole.
  EXPECT_EQ(TrackAt(a.h, DSK_READTRACK, 4, 1, 18, 512, buf.data()), NO_ERROR);
  std::fill(buf.begin(), buf.end(), 0x77);
  // Track 10 has its first sector in the file but not the other 17, and the request fails as a
  // whole.
  EXPECT_EQ(TrackAt(a.h, DSK_READTRACK, 5, 0, 18, 512, buf.data()), ERROR_SECTOR_NOT_FOUND);
  EXPECT_EQ(TrackAt(a.h, DSK_READTRACK, 79, 1, 18, 512, buf.data()), ERROR_SECTOR_NOT_FOUND);
  // Track 120 would start far past the end of the file; the comparison below shows that the
  // refused write did not extend it.
  EXPECT_EQ(TrackAt(a.h, DSK_WRITETRACK, 60, 0, 18, 512, buf.data()), ERROR_SECTOR_NOT_FOUND);
  EXPECT_EQ(drives.Contents('A'), image);
}

TEST(DriveTracks, FormattingAnEmptyImageTrackByTrack) {
  TempDrives drives;
  drives.InsertBytes('B', {});
  Opened b("B:");
  ASSERT_EQ(b.rc, NO_ERROR);
  BIOSPARAMETERBLOCK block;
  // The drive opens with an empty image, but there is no medium to describe until a track has been
  // formatted.
  ASSERT_EQ(Query(b.h, &block), ERROR_READ_FAULT);
  std::vector<std::uint8_t> source = TempDrives::FormattedImage(1440);
  for (unsigned c = 0; c < 80; ++c)
    for (unsigned hd = 0; hd < 2; ++hd) {
      // The format must come first, since it creates the track that the write then fills and the
      // verify compares. Walking in image order lets the file grow without gaps.
      ASSERT_EQ(FormatAt(b.h, c, hd, 18, 512), NO_ERROR) << c << "/" << hd;
      std::uint8_t *track = source.data() + (c * 2 + hd) * 9216;
      ASSERT_EQ(TrackAt(b.h, DSK_WRITETRACK, c, hd, 18, 512, track), NO_ERROR);
      ASSERT_EQ(TrackAt(b.h, DSK_VERIFYTRACK, c, hd, 18, 512, track), NO_ERROR);
    }
  ASSERT_EQ(Query(b.h, &block), NO_ERROR);
  // 80 cylinders * 2 heads * 18 sectors = 2880.
  EXPECT_EQ(+block.cSectors, 2880);
  EXPECT_EQ(+block.bDeviceType, DEVTYPE_UNKNOWN);
  EXPECT_EQ(drives.Contents('B'), source);
}

TEST(DriveTracks, FormattedTracksHoldTheFillerAndSetTheShape) {
  TempDrives drives;
  drives.InsertFormatted('A', 1440);
  Opened a("A:");
  ASSERT_EQ(a.rc, NO_ERROR);
  // Track 0 starts a new medium: 9 sectors of 512, one head until a head 1 track comes.
  ASSERT_EQ(FormatAt(a.h, 0, 0, 9, 512), NO_ERROR);
  // Going on to cylinder 1 without a head 1 track settles the medium as single-sided, which the
  // refusal for head 1 below relies on.
  ASSERT_EQ(FormatAt(a.h, 1, 0, 9, 512), NO_ERROR);
  ASSERT_EQ(FormatAt(a.h, 2, 0, 9, 512), NO_ERROR);
  BIOSPARAMETERBLOCK block;
  ASSERT_EQ(Query(a.h, &block), NO_ERROR);
  EXPECT_EQ(+block.cHeads, 1);
  EXPECT_EQ(+block.usSectorsPerTrack, 9);
  // The medium is as large as what has been formatted so far, 3 tracks * 9 sectors, and nothing of
  // the former 1440 KB image counts.
  EXPECT_EQ(+block.cSectors, 27);
  EXPECT_EQ(drives.Contents('A'), std::vector<std::uint8_t>(3 * 4608, 0xF6));
  EXPECT_EQ(FormatAt(a.h, 2, 1, 9, 512), ERROR_FORMAT_LAYOUT) << "a single-sided medium";
  EXPECT_EQ(FormatAt(a.h, 3, 0, 18, 512), ERROR_FORMAT_LAYOUT) << "a track of another shape";
  std::vector<std::uint8_t> buf(4608);
  ASSERT_EQ(TrackAt(a.h, DSK_READTRACK, 1, 0, 9, 512, buf.data()), NO_ERROR);
  EXPECT_EQ(buf, std::vector<std::uint8_t>(4608, 0xF6));
}

TEST(DriveTracks, FormatTablesTheDriveCannotMake) {
  TempDrives drives;
  drives.InsertBytes('A', {});
  Opened a("A:");
  ASSERT_EQ(a.rc, NO_ERROR);
  auto table = FormatTable(0, 0, 9, 512);
  // The lambda captures the table by reference and asks for its data at each call, so it stays
  // right after the table is assigned anew. Indexes count from 0: entry(3) is the fourth sector.
  auto entry = [&](int i) { return reinterpret_cast<FORMATTABLEENTRY *>(table.data() + 9 + 4 * i); };
  entry(3)->idSector = 12;
  EXPECT_EQ(Format(a.h, table), ERROR_FORMAT_LAYOUT) << "sector IDs not 1 to n";
  table = FormatTable(0, 0, 9, 512);
  // A size code n stands for 128 << n bytes, so 3 means 1024 among sectors of 512.
  entry(2)->bBytesSector = 3;
  EXPECT_EQ(Format(a.h, table), ERROR_FORMAT_LAYOUT) << "mixed sizes";
  table = FormatTable(0, 0, 9, 512);
  entry(0)->bCylinder = 7;
  EXPECT_EQ(Format(a.h, table), ERROR_FORMAT_LAYOUT) << "an ID of another cylinder";
  table = FormatTable(0, 0, 9, 512);
  // All nine codes agree, so the rule against mixed sizes is not what refuses this table.
  for (int i = 0; i < 9; ++i) entry(i)->bBytesSector = 4;
  EXPECT_EQ(Format(a.h, table), ERROR_INVALID_PARAMETER) << "size code 4";
  table = FormatTable(0, 0, 9, 512);
  // The table is a fresh, unaltered one here; the refusal comes from the nonzero data area.
  BYTE nonzero[4] = {1, 0, 0, 0};
  ULONG len = 13, dataLen = 4;
  EXPECT_EQ(DosDevIOCtl(a.h, IOCTL_DISK, DSK_FORMATVERIFY, table.data(), 13, &len, nonzero, 4, &dataLen),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(FormatAt(a.h, 3, 0, 9, 512), ERROR_FORMAT_LAYOUT) << "an unformatted medium starts at track 0";
  EXPECT_EQ(drives.Contents('A').size(), 0u) << "nothing written by a refused format";
}

// The whole copy as the program makes it, from a diskette mformat and mcopy made to an
// unformatted one, formatting, writing and verifying each track; mtools and fsck.fat,
// which no one here wrote, then read the copy.
TEST(DriveTracks, ACopyOntoAnUnformattedDisketteReadsBackWithMtools) {
  TempDrives drives;
  std::string a = drives.ImagePath('A'), b = drives.ImagePath('B'), note = drives.Folder() + "/note.txt";
  {
    std::FILE *f = std::fopen(note.c_str(), "w");
    std::fputs("copied track by track\n", f);
    std::fclose(f);
  }
  std::string make =
      "mformat -C -f 720 -v ZARVIX -i " + a + " :: && mcopy -i " + a + " " + note + " ::NOTE.TXT";
  // Any failure of the two commands skips the test, as the copy needs a diskette made by mtools.
  if (std::system((make + " >/dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << "mtools is not installed";
  drives.InsertBytes('B', {});

  HFILE src = 0, dst = 0;
  BIOSPARAMETERBLOCK block, target;
  ASSERT_EQ(Open("A:", &src), NO_ERROR);
  ASSERT_EQ(Query(src, &block), NO_ERROR);
  // The shape is taken from the source's own block: 1440 sectors / 9 per track = 160 tracks.
  const unsigned spt = block.usSectorsPerTrack, heads = block.cHeads, tracks = block.cSectors / spt;
  std::vector<std::uint8_t> image(std::size_t(block.cSectors) * 512);
  // Track 5 with two heads is cylinder 2, head 1, and its data goes to 5 * 9 * 512 = 23040.
  for (unsigned t = 0; t < tracks; ++t)
    ASSERT_EQ(TrackAt(src, DSK_READTRACK, t / heads, t % heads, spt, 512, image.data() + t * spt * 512),
              NO_ERROR);
  DosClose(src);

  ASSERT_EQ(Open("B:", &dst), NO_ERROR);
  ASSERT_EQ(Query(dst, &target), ERROR_READ_FAULT);
  for (unsigned t = 0; t < tracks; ++t) {
    std::uint8_t *track = image.data() + t * spt * 512;
    ASSERT_EQ(FormatAt(dst, t / heads, t % heads, spt, 512), NO_ERROR);
    ASSERT_EQ(TrackAt(dst, DSK_WRITETRACK, t / heads, t % heads, spt, 512, track), NO_ERROR);
    ASSERT_EQ(TrackAt(dst, DSK_VERIFYTRACK, t / heads, t % heads, spt, 512, track), NO_ERROR);
  }
  ASSERT_EQ(Query(dst, &target), NO_ERROR);
  DosClose(dst);
  // Comparing the blocks whole covers the fields the copy loop never looks at.
  EXPECT_EQ(0, std::memcmp(&block, &target, sizeof block));

  std::string out = drives.Folder() + "/out.txt";
  EXPECT_EQ(std::system(("mtype -i " + b + " ::NOTE.TXT > " + out).c_str()), 0);
  std::FILE *f = std::fopen(out.c_str(), "r");
  char line[64] = {};
  // fgets keeps the line break, hence the one in the expected text.
  ASSERT_TRUE(f && std::fgets(line, sizeof line, f));
  std::fclose(f);
  EXPECT_STREQ(line, "copied track by track\n");
  // fsck.fat often sits in an sbin folder outside a user's PATH. With -n it changes nothing, and
  // it exits with 0 when it finds no errors.
  EXPECT_EQ(std::system(("PATH=$PATH:/usr/sbin:/sbin fsck.fat -n " + b + " >/dev/null 2>&1").c_str()), 0);
}
