// The user profile: entries kept side by side in a readable file, written atomically,
// and an entry that cannot be read whole is a missing entry.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "os2.h"
#include "pmshapi/profile_store.h"
#include "tests/support/doscalls_temp_folder.h"

namespace {

using zarvix_test::TempFolder;
namespace fs = std::filesystem;

// The list holds ints so that a test can write 0xff without a cast. Each element is narrowed to a
// BYTE, so values must stay within 0..255 to arrive unchanged. Bytes({}) gives an empty vector,
// which stands for a present but empty value.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  return std::vector<BYTE>(values.begin(), values.end());
}

std::vector<BYTE> Settings() {  // 44 bytes, as the program stores them
  std::vector<BYTE> record(44);
  // 7 shares no factor with 256, so the 44 bytes all differ and a shifted, swapped or lost byte
  // shows in a comparison. The pattern starts 1, 8, 15, reaches 253 at i = 36 and wraps to 4 at i
  // = 37.
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<BYTE>(i * 7 + 1);
  return record;
}

// Null data removes a key, so an empty value is written from a real (empty) buffer.
bool Write(const char *app, const char *key, const std::vector<BYTE> &value) {
  static BYTE empty;
  // data() of an empty vector may be null, which the call would take as a request to remove the
  // key. The cast is there because the call takes a pointer to non-const bytes.
  BYTE *data = value.empty() ? &empty : const_cast<BYTE *>(value.data());
  return PrfWriteProfileData(HINI_USERPROFILE, app, key, data, static_cast<ULONG>(value.size())) == TRUE;
}

// The entry when it can be read into a buffer of the given size, else nothing.
std::optional<std::vector<BYTE>> Read(const char *app, const char *key, ULONG size = 64) {
  std::vector<BYTE> buffer(size, 0xEE);
  // length goes in as the room in the buffer and comes back as the number of bytes stored, so the
  // resize below cuts off the 0xEE filler and leaves the value alone.
  ULONG length = size;
  if (!PrfQueryProfileData(HINI_USERPROFILE, app, key, buffer.data(), &length)) return std::nullopt;
  buffer.resize(length);
  return buffer;
}

// Gives each test a temporary folder of its own and points the profile there through
// XDG_CONFIG_HOME. The environment and the table of system calls belong to the whole process, so
// both are put back in TearDown even when an assertion ends the test body early.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Values are copied before anything is set, as a later setenv may invalidate the pointer
    // getenv returned. The optional keeps "not set" apart from "set to an empty string", so that
    // TearDown can choose between setenv and unsetenv.
    for (const char *name : {"XDG_CONFIG_HOME", "HOME"}) {
      const char *value = std::getenv(name);
      saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // Only the path is set here; the config folder is not created, which lets the first-run test
    // see whether reading creates it.
    setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
  }
  void TearDown() override {
    for (const auto &[name, value] : saved) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    os2::pmshapi::ProfileCalls() = original;
  }
  fs::path ProfilePath() const { return folder.path() / "config/zarvix/profile.ini"; }
  std::string ProfileText() const { return folder.Read("config/zarvix/profile.ini"); }
  // Tests call this while the config folder is still missing, so it relies on folder.Write to
  // create the parents.
  void SetProfileText(std::string_view text) { folder.Write("config/zarvix/profile.ini", text); }
  // Lists whatever lies beside the profile, the profile included, so a leftover temporary file
  // shows up as an extra entry. The order of a directory listing is unspecified: sort before
  // comparing more than one entry. The iterator throws if the folder does not exist.
  std::vector<fs::path> FolderEntries() const {
    std::vector<fs::path> entries;
    for (const auto &entry : fs::directory_iterator(ProfilePath().parent_path()))
      entries.push_back(entry.path());
    return entries;
  }

  TempFolder folder;
  std::vector<std::pair<const char *, std::optional<std::string>>> saved;
  // Copied when the fixture is constructed, before the test body can replace an entry, so it holds
  // the real calls.
  os2::pmshapi::ProfileSystemCalls original = os2::pmshapi::ProfileCalls();
};

TEST_F(Profile, AFirstRunHasNoEntryAndTheFirstWriteCreatesTheFile) {
  EXPECT_FALSE(Read("zarvix", "settings"));
  ULONG size = 0;
  EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "zarvix", "settings", &size));
  // Neither a read nor a size query may create the folder; that is left to the first write.
  EXPECT_FALSE(fs::exists(ProfilePath().parent_path()));

  ASSERT_TRUE(Write("zarvix", "settings", Bytes({0x0a, 0x0b, 0xff, 0x00})));
  // Each byte becomes two lower-case hex digits. 0xff and 0x00 are included to show that the high
  // bit and a zero byte both survive the trip.
  EXPECT_EQ(ProfileText(), "[zarvix]\nsettings=0a0bff00\n");
  EXPECT_EQ(Read("zarvix", "settings"), Bytes({0x0a, 0x0b, 0xff, 0x00}));
  ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "zarvix", "settings", &size));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(FolderEntries(), std::vector<fs::path>{ProfilePath()});  // no temporary left
}

TEST_F(Profile, TheFolderFollowsHomeWithoutXdgConfigHome) {
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", (folder.path() / "home").c_str(), 1);
  ASSERT_TRUE(Write("zarvix", "settings", Settings()));
  EXPECT_TRUE(fs::is_regular_file(folder.path() / "home/.config/zarvix/profile.ini"));
  // A relative XDG_CONFIG_HOME counts as not set. The read below can find the settings only by
  // falling back to the .config folder under HOME, where the write above put them.
  setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(Read("zarvix", "settings"), Settings());
}

TEST_F(Profile, SeveralApplicationsAndKeysAreKeptAcrossWrites) {
  // The text already ends in a blank line, so the new [zarvix] section follows it without a second
  // one. A key new to an existing section goes behind that section's last entry, as "more" does,
  // ahead of the blank line.
  SetProfileText("# kept as it is\n[other]\nkey=01\n\n");
  ASSERT_TRUE(Write("zarvix", "settings", Settings()));
  ASSERT_TRUE(Write("zarvix", "second", Bytes({2})));
  ASSERT_TRUE(Write("other", "more", Bytes({3, 4})));
  ASSERT_TRUE(Write("zarvix", "settings", Bytes({9})));  // replaces, in place
  ASSERT_TRUE(Write("empty", "value", {}));
  EXPECT_EQ(ProfileText(),
            "# kept as it is\n[other]\nkey=01\nmore=0304\n\n"
            "[zarvix]\nsettings=09\nsecond=02\n\n"
            "[empty]\nvalue=\n");
  EXPECT_EQ(Read("other", "key"), Bytes({1}));
  EXPECT_EQ(Read("other", "more"), Bytes({3, 4}));
  EXPECT_EQ(Read("zarvix", "settings"), Bytes({9}));
  EXPECT_EQ(Read("zarvix", "second"), Bytes({2}));
  EXPECT_EQ(Read("empty", "value"), Bytes({}));
  EXPECT_FALSE(Read("Zarvix", "settings"));  // names are exact
}

TEST_F(Profile, ABufferThatIsTooSmallReadsNothingAndALargerOneGetsTheSize) {
  ASSERT_TRUE(Write("zarvix", "settings", Settings()));
  // One byte short of the 44 stored. The filler must come through untouched, as a partly filled
  // buffer could pass for a record.
  std::vector<BYTE> buffer(43, 0xEE);
  ULONG length = 43;
  EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "zarvix", "settings", buffer.data(), &length));
  EXPECT_EQ(buffer, std::vector<BYTE>(43, 0xEE));
  EXPECT_EQ(Read("zarvix", "settings", 44), Settings());
  auto larger = Read("zarvix", "settings", 100);
  ASSERT_TRUE(larger);
  EXPECT_EQ(larger->size(), 44u);
}

TEST_F(Profile, AnEntryThatCannotBeReadWholeIsMissing) {
  // nullopt stands for a missing entry, which differs from an empty value. The line end is the
  // proof that a line is complete: "settings=0a0b" without one is valid hex but may be the start
  // of a longer value, so it does not count.
  const struct {
    const char *file;
    std::optional<std::vector<BYTE>> expected;
  } cases[] = {
      {"[zarvix]\nsettings=0a0b\n", Bytes({0x0a, 0x0b})},
      {"[zarvix]\r\n  settings = 0A0B  \r\n", Bytes({0x0a, 0x0b})},
      {"[zarvix]\r\r\nsettings=0a0b\r\r\n", Bytes({0x0a, 0x0b})},
      {"[zarvix]\nsettings=0a0b", std::nullopt},                 // cut off within the line
      {"[zarvix]\nsettings=0a0b0", std::nullopt},                // cut off, odd
      {"[zarvix]\nsettings=0a0b0\n", std::nullopt},              // odd hex
      {"[zarvix]\nsettings=0a0g\n", std::nullopt},               // not hex
      {"[zarvix]\nsettings=0a 0b\n", std::nullopt},              // a space inside
      {"[zarvix]\nsettings\n", std::nullopt},                    // no value at all
      {"[zarv", std::nullopt},                                   // cut off in the header
      {"[other]\nsettings=0a0b\n", std::nullopt},                // another application's key
      {"settings=0a0b\n[zarvix]\n", std::nullopt},               // before any section
      {"[zarvix]\nsettings=0x\nsettings=0a0b\n", std::nullopt},  // the first line counts
      {"\x01\xff garbage\n[zarvix]\nsettings=01\n", Bytes({1})},
  };
  for (const auto &c : cases) {
    SetProfileText(c.file);
    EXPECT_EQ(Read("zarvix", "settings"), c.expected) << c.file;
  }
}

TEST_F(Profile, AWriteDropsACutOffLineAndKeepsBadLinesBad) {
  SetProfileText("[zarvix]\nbroken=0a0\nsettings=0a0b");
  ASSERT_TRUE(Write("zarvix", "other", Bytes({1})));
  // "settings=0a0b" had no line end. Had the writer merely added one, the fragment would have
  // turned into a readable value. "broken" has its line end, so its odd number of digits is kept
  // as it stands and still reads as missing.
  EXPECT_EQ(ProfileText(), "[zarvix]\nbroken=0a0\nother=01\n");
  EXPECT_FALSE(Read("zarvix", "settings"));
  EXPECT_FALSE(Read("zarvix", "broken"));
}

TEST_F(Profile, AWriteLeavesWhatOtherEntriesReadAsItWas) {
  // "empty=" with carriage returns behind it reads as an empty value before and after.
  SetProfileText("[zarvix]\nempty=\r\r\n");
  ASSERT_EQ(Read("zarvix", "empty"), Bytes({}));
  ASSERT_TRUE(Write("zarvix", "settings", Bytes({1})));
  EXPECT_EQ(Read("zarvix", "empty"), Bytes({}));
  EXPECT_EQ(Read("zarvix", "settings"), Bytes({1}));
}

TEST_F(Profile, AFolderThatCannotBeWrittenFailsTheWriteAndLosesNothing) {
  // Root may write anywhere: a file where the folder should be stops it all the same.
  folder.Write("config/zarvix", "not a folder");
  EXPECT_FALSE(Write("zarvix", "settings", Settings()));
  EXPECT_EQ(folder.Read("config/zarvix"), "not a folder");
  EXPECT_FALSE(Read("zarvix", "settings"));
}

TEST_F(Profile, AProfileThatIsAFolderIsNeitherReadNorReplaced) {
  // The folder inside makes the profile path a non-empty directory, so its survival shows that the
  // write did not clear the path to make room.
  fs::create_directories(ProfilePath() / "inside");
  EXPECT_FALSE(Write("zarvix", "settings", Settings()));
  EXPECT_TRUE(fs::is_directory(ProfilePath() / "inside"));
  EXPECT_FALSE(Read("zarvix", "settings"));
  // The one entry is the profile.ini folder itself; a temporary file left by the failed write
  // would make it two.
  EXPECT_EQ(FolderEntries().size(), 1u);
}

// A FIFO is the one kind of file whose plain open waits, here for a writer that never
// comes: the alarm ends a test that hangs on it instead of leaving it to the time-out.
TEST_F(Profile, AFifoOrDeviceAtTheProfilePathIsAMissingProfileNotAWait) {
  // The lambdas capture nothing and so convert to plain function pointers. An ASSERT inside one
  // leaves only that lambda, not the test.
  struct Case {
    const char *what;
    void (*make)(const fs::path &profile);
  } cases[] = {
      {"a FIFO", [](const fs::path &profile) { ASSERT_EQ(mkfifo(profile.c_str(), 0600), 0); }},
      {"a link to a FIFO",
       [](const fs::path &profile) {
         ASSERT_EQ(mkfifo((profile.parent_path() / "pipe").c_str(), 0600), 0);
         fs::create_symlink(profile.parent_path() / "pipe", profile);
       }},
      {"a link to a device", [](const fs::path &profile) { fs::create_symlink("/dev/zero", profile); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from an empty folder. remove_all deletes a symbolic link itself and not its
    // target, so /dev/zero is not touched.
    fs::remove_all(ProfilePath().parent_path());
    fs::create_directories(ProfilePath().parent_path());
    c.make(ProfilePath());
    // SIGALRM ends the process by default, so the alarm must be cancelled after the calls or it
    // would strike a later test.
    alarm(60);
    EXPECT_FALSE(Read("zarvix", "settings"));
    ULONG size = 0;
    EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "zarvix", "settings", &size));
    EXPECT_FALSE(Write("zarvix", "settings", Settings()));
    alarm(0);
    // is_regular_file follows links, so it is false for the FIFO, the link to it and the link to
    // the device. It would turn true if the write had renamed a new file over the path.
    EXPECT_FALSE(fs::is_regular_file(ProfilePath())) << "replaced";
  }
}

// A writer killed between creating its temporary file and renaming it leaves the file
// behind; the next writer, under the lock, takes it away. Files of other names stay.
TEST_F(Profile, TheNextWriteRemovesTheFilesOfAKilledWriter) {
  ASSERT_TRUE(Write("zarvix", "settings", Settings()));
  for (int kill = 0; kill < 3; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child changes only its own copy of the table, so the parent keeps the real calls.
      // Dying at the first write leaves the temporary file created but not yet renamed.
      os2::pmshapi::ProfileCalls().write = [](int, const void *, size_t) -> ssize_t {
        _exit(raise(SIGKILL));
      };
      Write("zarvix", "settings", Bytes({9}));
      // Reached only if Write returns without being killed; the WIFSIGNALED check then fails.
      // _exit keeps the child from running the parent's test clean-up and destructors.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  // Each killed writer took away the file of the one before it; its own is left.
  ASSERT_EQ(FolderEntries().size(), 2u);
  const fs::path folderPath = ProfilePath().parent_path();
  // These must stay because of their names: two share the prefix but have seven characters behind
  // it. The folder and the link created below have six, so those two must stay because of what
  // they are.
  const std::vector<fs::path> others = {folderPath / ".profile.ini.notours", folderPath / "notes.txt",
                                        folderPath / ".profile.ini.abcdefg"};
  for (const fs::path &other : others) folder.Write(fs::relative(other, folder.path()).string(), "keep");
  fs::create_directory(folderPath / ".profile.ini.Dir123");
  fs::create_symlink(folderPath / "notes.txt", folderPath / ".profile.ini.Lnk123");

  ASSERT_TRUE(Write("zarvix", "second", Bytes({2})));
  std::vector<fs::path> expected = others;
  expected.insert(expected.end(),
                  {ProfilePath(), folderPath / ".profile.ini.Dir123", folderPath / ".profile.ini.Lnk123"});
  std::vector<fs::path> entries = FolderEntries();
  std::sort(entries.begin(), entries.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries, expected);
  EXPECT_EQ(Read("zarvix", "settings"), Settings());
  for (const fs::path &other : others)
    EXPECT_EQ(folder.Read(fs::relative(other, folder.path()).string()), "keep");
}

ssize_t FullDisk(int, const void *, size_t) {
  errno = ENOSPC;
  return -1;
}
// write may legally store less than it was asked to, so the caller has to loop: a request for 8
// bytes takes three calls, of 3, 3 and 2.
ssize_t ShortWrites(int fd, const void *data, size_t size) { return ::write(fd, data, size > 3 ? 3 : size); }
int FailingSync(int) {
  errno = EIO;
  return -1;
}
int FailingRename(const char *, const char *) {
  errno = EXDEV;
  return -1;
}

TEST_F(Profile, AFailedWriteLeavesTheOldFileIntact) {
  ASSERT_TRUE(Write("zarvix", "settings", Settings()));
  ASSERT_TRUE(Write("other", "key", Bytes({1})));
  const std::string before = ProfileText();
  // Each row breaks one call and keeps the other two real, so the write fails at a different stage
  // each time. The initialisers follow the order write, fsync, rename.
  const struct {
    const char *name;
    os2::pmshapi::ProfileSystemCalls calls;
  } faults[] = {
      {"disk full", {FullDisk, ::fsync, ::rename}},
      {"sync fails", {::write, FailingSync, ::rename}},
      {"rename fails", {::write, ::fsync, FailingRename}},
  };
  for (const auto &fault : faults) {
    os2::pmshapi::ProfileCalls() = fault.calls;
    EXPECT_FALSE(Write("zarvix", "settings", Bytes({7}))) << fault.name;
    os2::pmshapi::ProfileCalls() = original;
    EXPECT_EQ(ProfileText(), before) << fault.name;
    // The failed attempt must also remove its own temporary file and not leave it for the next
    // writer.
    EXPECT_EQ(FolderEntries(), std::vector<fs::path>{ProfilePath()}) << fault.name;
    EXPECT_EQ(Read("zarvix", "settings"), Settings());
  }
  os2::pmshapi::ProfileCalls() = {ShortWrites, ::fsync, ::rename};
  EXPECT_TRUE(Write("zarvix", "settings", Bytes({7})));  // short writes are completed
  os2::pmshapi::ProfileCalls() = original;
  EXPECT_EQ(Read("zarvix", "settings"), Bytes({7}));
  EXPECT_EQ(Read("other", "key"), Bytes({1}));
}

TEST_F(Profile, NullDataRemovesAKeyAndANullKeyAnApplication) {
  ASSERT_TRUE(Write("zarvix", "settings", Settings()));
  ASSERT_TRUE(Write("zarvix", "second", Bytes({2})));
  ASSERT_TRUE(Write("other", "key", Bytes({1})));
  EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "zarvix", "second", nullptr, 0));
  EXPECT_FALSE(Read("zarvix", "second"));
  EXPECT_EQ(Read("zarvix", "settings"), Settings());
  // The whole [zarvix] section goes, while the other application's entry stays.
  EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "zarvix", nullptr, nullptr, 0));
  EXPECT_FALSE(Read("zarvix", "settings"));
  EXPECT_EQ(Read("other", "key"), Bytes({1}));
}

TEST_F(Profile, NullNamesListApplicationsAndKeys) {
  ASSERT_TRUE(Write("zarvix", "settings", Settings()));
  ASSERT_TRUE(Write("zarvix", "second", Bytes({2})));
  ASSERT_TRUE(Write("other", "key", Bytes({1})));
  auto text = [](const std::vector<BYTE> &bytes) { return std::string(bytes.begin(), bytes.end()); };
  // Names come in file order, not sorted, each with a terminating zero and one more zero to end
  // the list: 9 + 7 + 1 = 17, and for the applications 7 + 6 + 1 = 14. The lengths are given
  // because a string built from the literal alone would stop at the first zero.
  EXPECT_EQ(text(*Read("zarvix", nullptr)), std::string("settings\0second\0\0", 17));
  EXPECT_EQ(text(*Read(nullptr, nullptr)), std::string("zarvix\0other\0\0", 14));
  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "zarvix", nullptr, &size));
  EXPECT_EQ(size, 17u);
  // An unknown application is a failure, not an empty list.
  EXPECT_FALSE(Read("nobody", nullptr));
}

TEST_F(Profile, NamesAndHandlesTheFileCannotHoldAreRefused) {
  const std::vector<BYTE> value = Bytes({1});
  // Each name would not read back as itself: a line feed would split the header line, blanks
  // around a name are dropped on reading, and "a=b" would be read as key "a".
  EXPECT_FALSE(Write("", "key", value));
  EXPECT_FALSE(Write("app\nx", "key", value));
  EXPECT_FALSE(Write(" app", "key", value));
  EXPECT_FALSE(Write("app", "a=b", value));
  EXPECT_FALSE(Write("app", "", value));
  EXPECT_FALSE(PrfWriteProfileData(HINI_SYSTEMPROFILE, "app", "key", const_cast<BYTE *>(value.data()), 1));
  EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, nullptr, "key", const_cast<BYTE *>(value.data()), 1));
  // Refused writes must leave nothing behind, not even an empty profile.
  EXPECT_FALSE(fs::exists(ProfilePath()));
  ASSERT_TRUE(Write("app", "key", value));
  ULONG length = 1;
  BYTE byte = 0;
  // HINI_PROFILE reads the entry that was written through HINI_USERPROFILE, while the system
  // profile does not offer it.
  EXPECT_TRUE(PrfQueryProfileData(HINI_PROFILE, "app", "key", &byte, &length));
  EXPECT_FALSE(PrfQueryProfileData(HINI_SYSTEMPROFILE, "app", "key", &byte, &length));
  EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "app", "key", &byte, nullptr));
}

}  // namespace
