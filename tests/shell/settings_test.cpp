// The settings record in the user profile: 44 little-endian bytes under "zarvix" / "settings".
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/settings.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

using Settings = EngineTest;

// Compares the settings record in memory with its bytes in the profile. Stored and Store handle
// the raw entry, while SaveAppSettings and LoadAppSettings go through the global AppSettings, so
// each direction is checked against bytes the test knows. The record is eleven fields of four
// bytes, and field n starts at byte n * 4. AppSettings is filled or cleared before a load, to show
// that the load itself set it.
std::vector<BYTE> Stored() {
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, "zarvix", "settings", &size)) return {};
  std::vector<BYTE> bytes(size);
  if (!PrfQueryProfileData(HINI_USERPROFILE, "zarvix", "settings", bytes.data(), &size)) return {};
  bytes.resize(size);
  return bytes;
}

void Store(const std::vector<BYTE> &bytes) {
  ASSERT_TRUE(
      PrfWriteProfileData(HINI_USERPROFILE, "zarvix", "settings", (PVOID)bytes.data(), (ULONG)bytes.size()));
}

// Has nonzero fields, a negative one among them, so a load that leaves AppSettings alone can't
// look like zeros.
AppSettingsRecord Sample() { return AppSettingsRecord{-12, 300, 240, 160, 0, 1, 0, 1, 0, 0, 1}; }

TEST_F(Settings, FirstRunReadsZeros) {
  ASSERT_TRUE(Stored().empty()) << "a fresh profile";
  AppSettings = Sample();
  EXPECT_FALSE(LoadAppSettings());
  const AppSettingsRecord zero = {};
  EXPECT_EQ(std::memcmp(&AppSettings, &zero, sizeof zero), 0);
}

TEST_F(Settings, SavedRecordIsFortyFourLittleEndianBytes) {
  AppSettings = Sample();
  AppSettings.windowX = -12;  // 0xFFFFFFF4
  // Four different bytes show the order: they are stored as 04 03 02 01.
  AppSettings.windowY = 0x01020304;
  ASSERT_TRUE(SaveAppSettings());
  EXPECT_EQ(profileSize, 44u);
  std::vector<BYTE> bytes = Stored();
  ASSERT_EQ(bytes.size(), 44u);
  const BYTE head[8] = {0xF4, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(std::memcmp(bytes.data(), head, 8), 0);
  EXPECT_EQ(bytes[7 * 4], 1);   // verify
  EXPECT_EQ(bytes[10 * 4], 1);  // priorityTimeCritical
  // A zero field right before priorityTimeCritical: a record shifted by one field would show here.
  EXPECT_EQ(bytes[9 * 4], 0);

  AppSettingsRecord saved = AppSettings;
  AppSettings = AppSettingsRecord{};
  ASSERT_TRUE(LoadAppSettings());
  EXPECT_EQ(std::memcmp(&AppSettings, &saved, sizeof saved), 0);
}

TEST_F(Settings, StoredBytesAreReadFieldByField) {
  std::vector<BYTE> bytes(44, 0);
  bytes[0] = 0x10;
  // 0x27 * 256 + 0x10 = 9984 + 16 = 10000.
  bytes[1] = 0x27;  // windowX 10000
  bytes[4] = 0xFE;
  bytes[5] = 0xFF;
  bytes[6] = 0xFF;
  // FE FF FF FF is 0xFFFFFFFE, which is -2 as a signed number.
  bytes[7] = 0xFF;   // windowY -2
  bytes[4 * 4] = 1;  // formatAlways
  bytes[8 * 4] = 1;  // priorityIdle
  Store(bytes);
  ASSERT_TRUE(LoadAppSettings());
  EXPECT_EQ(AppSettings.windowX, 10000);
  EXPECT_EQ(AppSettings.windowY, -2);
  EXPECT_EQ(AppSettings.formatAlways, 1);
  EXPECT_EQ(AppSettings.formatWhenNeeded, 0);
  EXPECT_EQ(AppSettings.priorityIdle, 1);
  EXPECT_EQ(AppSettings.verify, 0);
}

TEST_F(Settings, MissingOrOddSizedEntryReadsAsZeros) {
  // 43 and 45 lie one to either side of the right size, and bytes of 1 would leave nonzero fields
  // after a partial read.
  const std::vector<std::vector<BYTE>> odd = {std::vector<BYTE>(43, 1), std::vector<BYTE>(45, 1),
                                              std::vector<BYTE>(1, 1)};
  for (const std::vector<BYTE> &bytes : odd) {
    Store(bytes);
    // Filled anew for each size, since the load before has just zeroed it.
    AppSettings = Sample();
    EXPECT_FALSE(LoadAppSettings()) << bytes.size();
    const AppSettingsRecord zero = {};
    EXPECT_EQ(std::memcmp(&AppSettings, &zero, sizeof zero), 0);
  }
}

}  // namespace
}  // namespace enginetest
