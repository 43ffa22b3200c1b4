// The three options beyond the dialog's, each under a key of its own beside the 44-byte
// settings record, which they leave as it is.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/more_options.h"
#include "shell/settings.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

using MoreOptionsStore = EngineTest;

// Checks how three options travel between the global MoreOptions and their entries in the user
// profile. StoredKey looks at an entry's raw bytes, asking for the size first and then the data; a
// missing entry and an empty one both come back as an empty vector. The tests change MoreOptions
// between saving and loading, so that a value left in memory can't pass for one that was read.
std::vector<BYTE> StoredKey(PCSZ key) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, "zarvix", key, &size)) return {};
  std::vector<BYTE> bytes(size);
  if (size && !PrfQueryProfileData(HINI_USERPROFILE, "zarvix", key, bytes.data(), &size)) return {};
  return bytes;
}

TEST_F(MoreOptionsStore, EachOptionRoundTripsUnderItsOwnKeyBesideTheRecord) {
  AppSettings = AppSettingsRecord{10, 20, 240, 160, 0, 1, 0, 1, 0, 0, 1};
  ASSERT_TRUE(SaveAppSettings());
  // The record is saved and copied before the options are written, to have something to compare
  // with afterwards.
  std::vector<BYTE> record = StoredKey("settings");
  MoreOptions = MoreOptionsRecord{1, 0, 1};
  ASSERT_TRUE(SaveMoreOptions());
  // An option is stored as four bytes, lowest first: 1 becomes 1, 0, 0, 0.
  EXPECT_EQ(StoredKey("readPastBadSectors"), (std::vector<BYTE>{1, 0, 0, 0}));
  EXPECT_EQ(StoredKey("writeAgain"), (std::vector<BYTE>{0, 0, 0, 0}));
  EXPECT_EQ(StoredKey("soundWhenDone"), (std::vector<BYTE>{1, 0, 0, 0}));
  EXPECT_EQ(StoredKey("settings"), record) << "the 44-byte record is untouched";

  MoreOptions = MoreOptionsRecord{};
  LoadMoreOptions();
  EXPECT_EQ(MoreOptions.readPastBadSectors, 1);
  EXPECT_EQ(MoreOptions.writeAgain, 0);
  EXPECT_EQ(MoreOptions.soundWhenDone, 1);
  ASSERT_TRUE(LoadAppSettings());
  EXPECT_EQ(AppSettings.windowX, 10);
}

TEST_F(MoreOptionsStore, AnEntryOfAnotherSizeOrValueIsReadAsOffOrOn) {
  // The first four bytes are those of a valid "on", so only the length can make this entry read as
  // off.
  const BYTE wide[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  const BYTE seven[4] = {7, 0, 0, 0};
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "zarvix", "readPastBadSectors", (PVOID)wide, 8));
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "zarvix", "writeAgain", (PVOID)seven, 4));
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "zarvix", "soundWhenDone", NULL, 0));
  // Each start value is the opposite of the expected one, so a field that the load skips is
  // noticed.
  MoreOptions = MoreOptionsRecord{1, 0, 1};
  LoadMoreOptions();
  EXPECT_EQ(MoreOptions.readPastBadSectors, 0) << "8 bytes are no option";
  EXPECT_EQ(MoreOptions.writeAgain, 1);
  EXPECT_EQ(MoreOptions.soundWhenDone, 0) << "a deleted key";
}

}  // namespace
}  // namespace enginetest
