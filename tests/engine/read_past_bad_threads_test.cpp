// Reading past bad sectors: with the option on, a track that fails is read again sector by
// sector, each sector up to three times with a recalibration between tries; what never
// reads is zeros in the image and listed, with what of the FAT file system it held.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <tuple>

#include "doscalls/drives/sys.h"
#include "engine/disk_ops.h"
#include "engine/rescue_report.h"
#include "engine/sector_rescue.h"
#include "shell/more_options.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

// Sectors of the source that do not read: (cylinder, head, sector) → the error they give,
// with how many reads of each fail before one succeeds (0: never succeeds).
struct BadPlace {
  APIRET code;
  int failuresBeforeSuccess;
};
std::mutex badMutex;
std::map<std::tuple<USHORT, USHORT, USHORT>, BadPlace> badPlaces;
std::map<std::tuple<USHORT, USHORT, USHORT>, int> readsOf;
DiskOperations underneath;

// A track read fails when any sector it asks for is bad; a single sector read fails while
// that sector's failures last.
APIRET FaultyRead(HFILE h, PTRACKLAYOUT layout, PBYTE data, ULONG bytes) {
  {
    std::lock_guard lock(badMutex);
    const BYTE *table = (const BYTE *)layout + 9;
    USHORT first = layout->usFirstSector, count = layout->cSectors;
    for (USHORT i = first; i < first + count; i++) {
      TRACKLAYOUTENTRY e;
      std::memcpy(&e, table + 4 * i, sizeof e);
      USHORT cylinder = layout->usCylinder, head = layout->usHead, sector = e.usSectorNumber;
      auto place = std::make_tuple(cylinder, head, sector);
      auto bad = badPlaces.find(place);
      if (bad == badPlaces.end()) continue;
      int n = count == 1 ? ++readsOf[place] : 0;
      if (bad->second.failuresBeforeSuccess == 0 || count > 1 || n <= bad->second.failuresBeforeSuccess)
        return bad->second.code;
    }
  }
  return underneath.readTrack(h, layout, data, bytes);
}

class ReadPastBad : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    {
      std::lock_guard lock(badMutex);
      badPlaces.clear();
      readsOf.clear();
    }
    underneath = DiskOps;
    DiskOps.readTrack = FaultyRead;
    MoreOptions.readPastBadSectors = 1;
  }
  void Bad(USHORT c, USHORT h, USHORT s, APIRET code = ERROR_CRC, int failuresBeforeSuccess = 0) {
    std::lock_guard lock(badMutex);
    badPlaces[{c, h, s}] = {code, failuresBeforeSuccess};
  }
  // The source with the given sectors (numbered from 0) zeroed, as the image should be.
  static std::vector<BYTE> WithZeros(std::vector<BYTE> image, const std::set<ULONG> &lbas) {
    for (ULONG lba : lbas) std::memset(image.data() + lba * 512, 0, 512);
    return image;
  }
  std::vector<BYTE> Image() const {
    const CopyJob &job = JobTable[0];
    return std::vector<BYTE>(job.image, job.image + job.deviceParams.cSectors * 512UL);
  }
  std::string BoxText() {
    CHAR text[1025];
    LostSectorsText(0, text, sizeof text);
    return text;
  }
};

// 1.44M: 18 sectors a track, 2 heads: sector (c, h, s) is number (c * 2 + h) * 18 + s - 1.
ULONG Lba(ULONG c, ULONG h, ULONG s) { return (c * 2 + h) * 18 + s - 1; }

TEST_F(ReadPastBad, OneBadSectorIsZeroedListedAndTheReadGoesOn) {
  std::vector<BYTE> source = drives->InsertFormatted('A', 1440);
  Bad(3, 1, 5, ERROR_SECTOR_NOT_FOUND);
  JobOutcome out = RunJob(JOB_READING, 'A');
  ASSERT_EQ(out.lastMsg, (ULONG)WM_READ_DONE);
  EXPECT_EQ(Image(), WithZeros(source, {Lba(3, 1, 5)}));
  const RESCUERECORD &rescue = JobRescue[0];
  ASSERT_EQ(rescue.badCount, 1u);
  EXPECT_EQ(rescue.bad[0].cylinder, 3);
  EXPECT_EQ(rescue.bad[0].head, 1);
  EXPECT_EQ(rescue.bad[0].sector, 5);
  // The 17 good sectors once each, the bad one three times with two recalibrations.
  EXPECT_EQ(rescue.sectorReads, 17u + 3u);
  EXPECT_EQ(rescue.recalibrations, 2u);
  EXPECT_EQ(DiskCallsOf(DSK_RECALIBRATE).size(), 2u);
  // The walk read every other track whole and went on after the rescued one (the reads
  // that failed never reached the drive).
  EXPECT_EQ(DiskCallsOf(DSK_READTRACK).size(), 159u + 17u);
  EXPECT_TRUE(JobImageComplete[0]);
}

TEST_F(ReadPastBad, AWholeBadTrackIsEighteenLostSectors) {
  std::vector<BYTE> source = drives->InsertFormatted('A', 1440);
  for (USHORT s = 1; s <= 18; s++) Bad(40, 0, s, ERROR_CRC);
  JobOutcome out = RunJob(JOB_READING, 'A');
  ASSERT_EQ(out.lastMsg, (ULONG)WM_READ_DONE);
  std::set<ULONG> lost;
  for (ULONG s = 1; s <= 18; s++) lost.insert(Lba(40, 0, s));
  EXPECT_EQ(Image(), WithZeros(source, lost));
  EXPECT_EQ(JobRescue[0].badCount, 18u);
  EXPECT_EQ(JobRescue[0].sectorReads, 54u);
  EXPECT_EQ(JobRescue[0].recalibrations, 36u);
  // One line for the run of eighteen.
  EXPECT_NE(BoxText().find("cylinder 40, head 0, sectors 1-18"), std::string::npos) << BoxText();
}

TEST_F(ReadPastBad, ASectorThatReadsOnItsThirdTryIsNotLost) {
  std::vector<BYTE> source = drives->InsertFormatted('A', 720);
  Bad(0, 0, 9, ERROR_READ_FAULT, 2);
  JobOutcome out = RunJob(JOB_READING, 'A');
  ASSERT_EQ(out.lastMsg, (ULONG)WM_READ_DONE);
  EXPECT_EQ(Image(), source);
  EXPECT_EQ(JobRescue[0].badCount, 0u);
  EXPECT_EQ(JobRescue[0].sectorReads, 8u + 3u);
  EXPECT_EQ(JobRescue[0].recalibrations, 2u);
}

TEST_F(ReadPastBad, NoDisketteOrAnotherOneStillEndsTheReadAtOnce) {
  for (APIRET code : {(APIRET)ERROR_NOT_READY, (APIRET)ERROR_WRONG_DISK}) {
    drives->InsertFormatted('A', 1440);
    {
      std::lock_guard lock(badMutex);
      badPlaces.clear();
    }
    Bad(2, 0, 1, code);
    JobOutcome out = RunJob(JOB_READING, 'A');
    EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED) << code;
    EXPECT_EQ(out.result, code);
    EXPECT_EQ(JobRescue[0].sectorReads, 0u) << "no sector is tried again for " << code;
  }
  // A diskette taken out while a bad track is read again sector by sector.
  drives->InsertFormatted('A', 1440);
  {
    std::lock_guard lock(badMutex);
    badPlaces.clear();
  }
  Bad(5, 1, 3, ERROR_CRC);
  Bad(5, 1, 4, ERROR_NOT_READY, 0);
  JobOutcome out = RunJob(JOB_READING, 'A');
  EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED);
  EXPECT_EQ(out.result, (ULONG)ERROR_NOT_READY);
  EXPECT_EQ(JobRescue[0].sectorReads, 2u + 3u + 1u);
}

TEST_F(ReadPastBad, WithTheOptionOffABadSectorFailsTheRead) {
  drives->InsertFormatted('A', 1440);
  MoreOptions.readPastBadSectors = 0;
  Bad(3, 1, 5, ERROR_CRC);
  JobOutcome out = RunJob(JOB_READING, 'A');
  EXPECT_EQ(out.lastMsg, (ULONG)WM_JOB_FAILED);
  EXPECT_EQ(out.result, (ULONG)ERROR_CRC);
  EXPECT_EQ(out.caption, "Read Error on drive A");
  EXPECT_EQ(DiskCallsOf(DSK_READTRACK).size(), 7u) << "the walk stops at the failing track";
  EXPECT_TRUE(DiskCallsOf(DSK_RECALIBRATE).empty());
}

TEST_F(ReadPastBad, ALaterWriteCopiesTheImageWithItsZeros) {
  std::vector<BYTE> source = drives->InsertFormatted('A', 1440);
  drives->InsertFormatted('B', 1440);
  Bad(79, 1, 18, ERROR_CRC);  // the last sector
  ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
  ASSERT_EQ(RunJob(JOB_WRITING, 'B', FORMAT_NEVER).lastMsg, (ULONG)WM_WRITE_DONE);
  EXPECT_EQ(Contents('B'), WithZeros(source, {2879}));
}

// ---- Through the image drive itself: the host's read fails at a byte offset ------------

std::mutex hostMutex;
std::vector<std::pair<off_t, off_t>> hostBad;  // byte ranges whose reads fail with EIO
bool hostArmed = false;
unsigned hostFailures = 0;

ssize_t FailingPread(int fd, void *buf, size_t n, off_t off) {
  {
    std::lock_guard lock(hostMutex);
    // The medium is detected first (reads of one sector); the faults start with the tracks.
    if (n > 512) hostArmed = true;
    if (hostArmed)
      for (auto [from, to] : hostBad)
        if (off < to && off + off_t(n) > from) {
          hostFailures++;
          errno = EIO;
          return -1;
        }
  }
  return drives::sys::HostTable().pread(fd, buf, n, off);
}

TEST_F(ReadPastBad, AnImageWhoseHostReadFailsIsReadPastSectorBySector) {
  std::vector<BYTE> source = drives->InsertFormatted('A', 1440);
  DiskOps.readTrack = underneath.readTrack;  // no engine-level faults here
  {
    std::lock_guard lock(hostMutex);
    hostBad = {{off_t(Lba(10, 1, 7)) * 512, off_t(Lba(10, 1, 7) + 1) * 512}};
    hostArmed = false;
    hostFailures = 0;
  }
  drives::sys::Table table = drives::sys::HostTable();
  table.pread = FailingPread;
  const drives::sys::Table *before = drives::sys::SetTable(&table);
  JobOutcome out = RunJob(JOB_READING, 'A');
  drives::sys::SetTable(before);
  ASSERT_EQ(out.lastMsg, (ULONG)WM_READ_DONE);
  EXPECT_EQ(Image(), WithZeros(source, {Lba(10, 1, 7)}));
  ASSERT_EQ(JobRescue[0].badCount, 1u);
  // The track read, then the sector three times.
  EXPECT_EQ(hostFailures, 4u);
}

// ---- What the lost sectors held, on a diskette made by mtools --------------------------

// The clusters of a file as mtools reports them ("<3-42 50-51>").
std::vector<ULONG> ClustersOf(const std::string &image, const std::string &file) {
  int status = 0;
  std::string out = ShellOutput("mshowfat -i '" + image + "' '::" + file + "'", &status);
  std::vector<ULONG> clusters;
  std::smatch m;
  std::string rest = out;
  std::regex run("([0-9]+)(-([0-9]+))?");
  std::string list = out.substr(out.find('<') + 1);
  while (std::regex_search(list, m, run)) {
    ULONG from = std::stoul(m[1]), to = m[3].matched ? std::stoul(m[3]) : from;
    for (ULONG c = from; c <= to; c++) clusters.push_back(c);
    list = m.suffix();
  }
  return clusters;
}

TEST_F(ReadPastBad, TheBoxNamesWhatEachLostSectorHeld) {
  std::string path = ImagePath('A');
  int status = 0;
  ASSERT_EQ((ShellOutput("mformat -i '" + path + "' -C -f 1440 -v GAMES ::", &status), status), 0);
  std::string folder = drives->Folder();
  std::ofstream(folder + "/DOOM.EXE", std::ios::binary) << std::string(40000, 'D');
  std::ofstream(folder + "/README.TXT", std::ios::binary) << std::string(3000, 'R');
  ASSERT_EQ(
      (ShellOutput("mmd -i '" + path + "' ::/GAMES ::/EMPTY && mcopy -i '" + path + "' '" + folder +
                       "/DOOM.EXE' ::/GAMES/ && mcopy -i '" + path + "' '" + folder + "/README.TXT' ::/",
                   &status),
       status),
      0);
  std::vector<ULONG> doom = ClustersOf(path, "/GAMES/DOOM.EXE");
  std::vector<ULONG> empty = ClustersOf(path, "/EMPTY");
  ASSERT_GT(doom.size(), 40u);
  ASSERT_FALSE(empty.empty());
  // 1.44M: boot sector 0, FATs 1-9 and 10-18, root folder 19-32, cluster n at 33 + n - 2.
  auto place = [](ULONG lba) {
    return std::make_tuple(USHORT(lba / 36), USHORT(lba / 18 % 2), USHORT(lba % 18 + 1));
  };
  struct Loss {
    ULONG lba;
    std::string held;
  } losses[] = {
      {0, "boot sector"},
      {1, "FAT"},  // the first FAT's first sector: the second copy stands in for it
      {20, "root folder"},
      {33 + empty[0] - 2, "\\EMPTY (folder)"},
      {33 + doom[doom.size() / 2] - 2, "\\GAMES\\DOOM.EXE"},
      {2879, "free space"},
  };
  for (const Loss &loss : losses) {
    auto [c, h, s] = place(loss.lba);
    Bad(c, h, s, ERROR_CRC);
  }
  ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
  ASSERT_EQ(JobRescue[0].badCount, 6u);
  std::string text = BoxText();
  EXPECT_NE(text.find("6 sectors of the diskette in drive A: could not be read"), std::string::npos) << text;
  for (const Loss &loss : losses) {
    auto [c, h, s] = place(loss.lba);
    std::string line = "cylinder " + std::to_string(c) + ", head " + std::to_string(h) + ", sector " +
                       std::to_string(s) + ": " + loss.held + "\n";
    EXPECT_NE((text + "\n").find(line), std::string::npos) << "sector " << loss.lba << "\n" << text;
  }
}

TEST_F(ReadPastBad, ADisketteWithoutAFileSystemListsPlacesOnly) {
  std::vector<BYTE> noise(1474560);
  for (size_t i = 0; i < noise.size(); i++) noise[i] = BYTE(i * 2654435761u >> 24);
  drives->InsertBytes('A', noise);
  Bad(1, 0, 1, ERROR_CRC);
  ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
  std::string text = BoxText();
  EXPECT_NE(text.find("\ncylinder 1, head 0, sector 1"), std::string::npos) << text;
  EXPECT_EQ(text.find("cylinder 1, head 0, sector 1:"), std::string::npos) << text;
}

TEST_F(ReadPastBad, ThousandsOfLostSectorsFitTheBox) {
  drives->InsertFormatted('A', 1440);
  for (USHORT c = 0; c < 80; c += 2)
    for (USHORT s = 1; s <= 18; s += 2) Bad(c, 1, s, ERROR_CRC);  // no two in a row
  ASSERT_EQ(RunJob(JOB_READING, 'A').lastMsg, (ULONG)WM_READ_DONE);
  ASSERT_EQ(JobRescue[0].badCount, 360u);
  std::string text = BoxText();
  EXPECT_LE(text.size(), 1024u);
  EXPECT_NE(text.find("more."), std::string::npos) << text;
}

}  // namespace
}  // namespace enginetest
