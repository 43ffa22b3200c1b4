// The records that cross the program's boundary keep the platform's byte layout: the
// engine hands them to the drive as packets and the settings go to the profile as bytes.
#include <gtest/gtest.h>

#include <cstddef>

#include "os2.h"

TEST(Records, ParameterBlockFieldOffsets) {
  EXPECT_EQ(offsetof(BIOSPARAMETERBLOCK, usBytesPerSector), 0u);
  EXPECT_EQ(offsetof(BIOSPARAMETERBLOCK, cSectors), 8u);
  EXPECT_EQ(offsetof(BIOSPARAMETERBLOCK, usSectorsPerTrack), 13u);
  EXPECT_EQ(offsetof(BIOSPARAMETERBLOCK, cHeads), 15u);
  EXPECT_EQ(offsetof(BIOSPARAMETERBLOCK, abReserved), 25u);
  EXPECT_EQ(offsetof(BIOSPARAMETERBLOCK, cCylinders), 31u);
  EXPECT_EQ(offsetof(BIOSPARAMETERBLOCK, bDeviceType), 33u);
  EXPECT_EQ(offsetof(BIOSPARAMETERBLOCK, fsDeviceAttr), 34u);
}

TEST(Records, TrackTablesGrowByFourBytesASector) {
  // 18 sectors: the header of 9 bytes and 18 entries of 4.
  EXPECT_EQ(offsetof(TRACKLAYOUT, TrackTable) + 18 * sizeof(TRACKLAYOUTENTRY), 81u);
  EXPECT_EQ(offsetof(TRACKFORMAT, FormatTable) + 18 * sizeof(FORMATTABLEENTRY), 81u);
}

TEST(Records, MessageParametersCarrySixteenBitHalves) {
  MPARAM mp = MPFROM2SHORT(510, BN_PAINT);
  EXPECT_EQ(SHORT1FROMMP(mp), 510);
  EXPECT_EQ(SHORT2FROMMP(mp), BN_PAINT);
  EXPECT_EQ(LONGFROMMP(MPFROMLONG(0xFFBF)), 0xFFBFu);
}
