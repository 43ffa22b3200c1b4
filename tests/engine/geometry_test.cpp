// Derived values, track tables, sector size codes and geometry comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/geometry.h"

namespace {

BIOSPARAMETERBLOCK Medium(USHORT sectors, USHORT perTrack, USHORT heads, USHORT bytes = 512) {
  BIOSPARAMETERBLOCK params = {};
  params.usBytesPerSector = bytes;
  params.cSectors = sectors;
  params.usSectorsPerTrack = perTrack;
  params.cHeads = heads;
  return params;
}

struct Format {
  const char *name;
  USHORT sectors, perTrack, heads;
  USHORT tracks;
  ULONG trackBytes, imageSize;
  USHORT tableSize;
};

TEST(Geometry, DerivedValuesOfTheStandardFormats) {
  const Format formats[] = {
      {"160K", 320, 8, 1, 40, 4096, 163840, 41},        {"180K", 360, 9, 1, 40, 4608, 184320, 45},
      {"320K", 640, 8, 2, 80, 4096, 327680, 41},        {"360K", 720, 9, 2, 80, 4608, 368640, 45},
      {"720K", 1440, 9, 2, 160, 4608, 737280, 45},      {"1.2M", 2400, 15, 2, 160, 7680, 1228800, 69},
      {"1.44M", 2880, 18, 2, 160, 9216, 1474560, 81},   {"DMF", 3360, 21, 2, 160, 10752, 1720320, 93},
      {"2.88M", 5760, 36, 2, 160, 18432, 2949120, 153},
  };
  for (const Format &f : formats) {
    SCOPED_TRACE(f.name);
    BIOSPARAMETERBLOCK params = Medium(f.sectors, f.perTrack, f.heads);
    EXPECT_EQ(TrackCount(&params), f.tracks);
    EXPECT_EQ(TrackBytes(&params), f.trackBytes);
    EXPECT_EQ(ImageSize(&params), f.imageSize);
    EXPECT_EQ(TableSize(&params), f.tableSize);
    EXPECT_TRUE(GeometryWalkable(&params));
  }
}

TEST(Geometry, MediaThatCannotBeWalkedAreRefused) {
  const BIOSPARAMETERBLOCK refused[] = {
      Medium(2880, 0, 2),       // no sectors per track
      Medium(2880, 18, 0),      // no heads: the walk would never end
      Medium(0, 18, 2),         // no tracks: an empty copy
      Medium(10, 18, 2),        // less than one track
      Medium(2898, 18, 2),      // 161 tracks: the last cylinder is half there
      Medium(2880, 18, 2, 0),   // no bytes per sector
      Medium(65535, 16382, 1),  // a table too big for its 16-bit size
  };
  for (const BIOSPARAMETERBLOCK &params : refused) EXPECT_FALSE(GeometryWalkable(&params));
  BIOSPARAMETERBLOCK oneHead = Medium(720, 9, 1);
  EXPECT_TRUE(GeometryWalkable(&oneHead));
  // Sectors beyond the last whole track are simply not copied.
  BIOSPARAMETERBLOCK partialTrack = Medium(2885, 18, 2);
  EXPECT_TRUE(GeometryWalkable(&partialTrack));
  EXPECT_EQ(TrackCount(&partialTrack), 160);
}

TEST(Geometry, TrackLayoutListsTheSectorsOfATrack) {
  BIOSPARAMETERBLOCK params = Medium(2880, 18, 2);
  std::vector<BYTE> bytes(TableSize(&params), 0xAA);
  PTRACKLAYOUT layout = (PTRACKLAYOUT)bytes.data();
  FillTrackLayout(layout, &params);
  EXPECT_EQ(+layout->bCommand, 1);
  EXPECT_EQ(+layout->usFirstSector, 0);
  EXPECT_EQ(+layout->cSectors, 18);
  for (int i = 0; i < 18; i++) {
    EXPECT_EQ(+layout->TrackTable[i].usSectorNumber, i + 1);
    EXPECT_EQ(+layout->TrackTable[i].usSectorSize, 512);
  }
}

TEST(Geometry, FormatTableCarriesTheTrackInEveryIdField) {
  BIOSPARAMETERBLOCK params = Medium(1440, 9, 2, 1024);
  std::vector<BYTE> bytes(TableSize(&params), 0xAA);
  PTRACKFORMAT table = (PTRACKFORMAT)bytes.data();
  WorkerSlots[0].result = 77;
  FillFormatTable(table, &params, 0);
  EXPECT_EQ(WorkerSlots[0].result, 0u);
  AimFormatTable(table, 79, 1);
  EXPECT_EQ(+table->bCommand, 1);
  EXPECT_EQ(+table->cSectors, 9);
  EXPECT_EQ(+table->usCylinder, 79);
  EXPECT_EQ(+table->usHead, 1);
  for (int i = 0; i < 9; i++) {
    const FORMATTABLEENTRY &entry = table->FormatTable[i];
    EXPECT_EQ(+entry.bCylinder, 79);
    EXPECT_EQ(+entry.bHead, 1);
    EXPECT_EQ(+entry.idSector, i + 1);
    EXPECT_EQ(+entry.bBytesSector, 3);
  }
  // A sector size without a code leaves the job's error in the slot.
  params.usBytesPerSector = 2048;
  FillFormatTable(table, &params, 0);
  EXPECT_EQ(WorkerSlots[0].result, (ULONG)ERROR_BAD_FORMAT);
  EXPECT_EQ(+table->FormatTable[0].bBytesSector, 0xFF);
}

TEST(Geometry, SectorSizeCodes) {
  const struct {
    USHORT bytes;
    BYTE code;
    ULONG result;
  } cases[] = {{128, 0, 0},
               {256, 1, 0},
               {512, 2, 0},
               {1024, 3, 0},
               {2048, 0xFF, ERROR_BAD_FORMAT},
               {0, 0xFF, ERROR_BAD_FORMAT},
               {511, 0xFF, ERROR_BAD_FORMAT}};
  for (const auto &c : cases) {
    WorkerSlots[2].result = 1234;
    EXPECT_EQ(SectorSizeCode(c.bytes, 2), c.code) << c.bytes;
    EXPECT_EQ(WorkerSlots[2].result, c.result) << c.bytes;
  }
}

TEST(Geometry, GeometryDiffersInEverythingButTheReservedBytes) {
  BIOSPARAMETERBLOCK source = Medium(2880, 18, 2);
  source.bDeviceType = DEVTYPE_UNKNOWN;
  source.fsDeviceAttr = DEVATTR_CHANGELINE;
  source.cCylinders = 80;
  BIOSPARAMETERBLOCK target = source;
  std::memset(target.abReserved, 0x5A, sizeof target.abReserved);
  EXPECT_FALSE(GeometryDiffers(&source, &target));
  EXPECT_EQ(target.abReserved[0], 0x5A) << "the blocks themselves stay as they are";

  // Every byte outside abReserved counts, the drive's type and attributes included.
  for (size_t offset = 0; offset < sizeof source; offset++) {
    if (offset >= offsetof(BIOSPARAMETERBLOCK, abReserved) &&
        offset < offsetof(BIOSPARAMETERBLOCK, abReserved) + sizeof source.abReserved)
      continue;
    BIOSPARAMETERBLOCK changed = source;
    ((BYTE *)&changed)[offset] ^= 0x01;
    EXPECT_TRUE(GeometryDiffers(&source, &changed)) << "byte " << offset;
  }
}

TEST(Geometry, ProgressBeforeEachTrack) {
  // Two tracks a cylinder: the whole part of k / tracks * 100 before track k.
  for (USHORT k = 0; k < 160; k++) EXPECT_EQ(WalkProgress(k / 2, k % 2, 160), k * 5 / 8) << k;
  // One head: the figure counts two tracks a cylinder all the same, nearly 200 at the end.
  EXPECT_EQ(WalkProgress(79, 0, 80), 197);
}

}  // namespace
