// Writers on several threads at once lose none of each other's entries: every write
// reads, changes and replaces the file under a lock on its folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "os2.h"
#include "tests/support/doscalls_temp_folder.h"

namespace {

// Four threads write eight two-byte entries each, every thread under an application name of its
// own, with XDG_CONFIG_HOME pointing to a temporary folder. Once all have joined, the main thread
// reads the 32 entries back. A value holds the writer's and the key's number, so a lost entry
// fails the query and a mixed-up one fails the comparison.
TEST(ProfileThreads, ConcurrentWritersKeepEveryEntry) {
  zarvix_test::TempFolder folder;
  const char *old = std::getenv("XDG_CONFIG_HOME");
  // Copied, since the setenv below may invalidate the string getenv returned.
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);

  constexpr int kWriters = 4, kKeys = 8;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([w] {
      const std::string app = "app" + std::to_string(w);
      for (int k = 0; k < kKeys; ++k) {
        BYTE value[2] = {static_cast<BYTE>(w), static_cast<BYTE>(k)};
        EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, app.c_str(), ("key" + std::to_string(k)).c_str(),
                                        value, 2));
      }
    });
  // Reading starts only after the last writer is done.
  for (auto &writer : writers) writer.join();

  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k) {
      BYTE value[2] = {};
      ULONG length = sizeof value;
      const std::string app = "app" + std::to_string(w), key = "key" + std::to_string(k);
      ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, app.c_str(), key.c_str(), value, &length))
          << app << key;
      EXPECT_EQ(value[0], w);
      EXPECT_EQ(value[1], k);
    }
  old ? setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
