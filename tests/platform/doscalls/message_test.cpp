// DosGetMessage returns a file's text exactly, inserts %1..%9, and fails cleanly for a
// number, a file or a buffer that does not do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "doscalls/message_file.h"
#include "os2.h"
#include "tests/support/doscalls_temp_folder.h"

namespace {

using zarvix_test::TempFolder;

// Looks up numbered texts in message files with DosGetMessage and checks the text, length and
// return code. The tests on the Messages fixture write this sample to a temporary folder and read
// it through Get, which adds guard bytes and returns the result as a Lookup. The sample mixes line
// endings, comments, blank lines, a malformed header and a repeated number, so that each parsing
// rule has an entry to show it. Later tests cover insertion, truncation, the search order for bare
// names and missing pointers.
constexpr char kFile[] =
    "# a comment before the first entry\n"
    "@7\n"
    "SYS0007: one line\n"
    "\n"
    "@0008\r\n"
    "SYS0008: first line\r\n"
    "# a comment inside is no text\r\n"
    "second line, %1 and %2 and %3\r\n"
    "\r\n"
    "\r\n"
    "@9\n"
    "SYS0009: %1%1 100%\n"
    "@11\r\r\n"
    "SYS0011: a file converted twice\r\r\n"
    "\r\r\n"
    "@12x\n"
    "a bad header: this text belongs to no entry\n"
    "@7\n"
    "a second entry for 7 is not used\n"
    "@65471\n"
    "SYS65471: last, without a final line break";

// The text is what the call stored, cut to the reported length; it is empty when that length
// exceeds the buffer size.
struct Lookup {
  APIRET rc;
  std::string text;
  ULONG length;
};

// Calls DosGetMessage with 16 guard bytes behind the size it reports. An empty table is passed as
// a null pointer with count 0, which asks for the text without insertion.
Lookup Get(ULONG number, const std::string &file, std::vector<const char *> table = {}, ULONG size = 256) {
  std::string buffer(size + 16, '#');
  // An arbitrary value that shows up in the result if the call fails to set the length.
  ULONG length = 12345;
  std::vector<PCHAR> strings;
  for (const char *s : table) strings.push_back(const_cast<PCHAR>(s));
  APIRET rc = DosGetMessage(strings.empty() ? nullptr : strings.data(), static_cast<ULONG>(strings.size()),
                            buffer.data(), size, number, file.c_str(), &length);
  // Nothing beyond the buffer is touched (the guard bytes stay '#').
  EXPECT_EQ(buffer.substr(size), std::string(16, '#'));
  return {rc, buffer.substr(0, length <= size ? length : 0), length};
}

class Messages : public ::testing::Test {
 protected:
  TempFolder folder;
  // Members are initialized in declaration order, so the folder has to stand before the file
  // written into it.
  std::string file = folder.Write("test.msg", kFile).string();
};

TEST_F(Messages, ReturnsTheTextExactlyAsTheFileHoldsIt) {
  const struct {
    ULONG number;
    const char *text;
  } cases[] = {
      {7, "SYS0007: one line"},
      {8, "SYS0008: first line\nsecond line, %1 and %2 and %3"},
      {9, "SYS0009: %1%1 100%"},
      {11, "SYS0011: a file converted twice"},
      {65471, "SYS65471: last, without a final line break"},
  };
  for (const auto &c : cases) {
    // Entry 8 shows the rules together: CRLF becomes a plain line break, the comment line
    // vanishes, and the blank lines at the end are dropped.
    Lookup got = Get(c.number, file);
    EXPECT_EQ(got.rc, NO_ERROR) << c.number;
    EXPECT_EQ(got.text, c.text);
    EXPECT_EQ(got.length, std::strlen(c.text));
  }
}

TEST_F(Messages, InsertsTheTableWhenOneIsGiven) {
  // Two strings fill %1 and %2; %3 has none and stays as written.
  EXPECT_EQ(Get(8, file, {"A:", "/dev/sda"}).text,
            "SYS0008: first line\nsecond line, A: and /dev/sda and %3");
  // %1 is replaced at both places, and the final % without a digit stays.
  EXPECT_EQ(Get(9, file, {"ab"}).text, "SYS0009: abab 100%");
  // Ten strings are one more than %1 to %9 can name.
  Lookup got = Get(9, file, {"x", "y", "z", "x", "y", "z", "x", "y", "z", "too many"});
  EXPECT_EQ(got.rc, ERROR_MR_INV_IVCOUNT);
  PCHAR table[1] = {nullptr};
  ULONG length = 0;
  char buffer[64];
  EXPECT_EQ(DosGetMessage(table, 1, buffer, sizeof buffer, 9, file.c_str(), &length),
            ERROR_INVALID_PARAMETER);
  // A count of 1 without a table is refused as well as a table with a null entry.
  EXPECT_EQ(DosGetMessage(nullptr, 1, buffer, sizeof buffer, 9, file.c_str(), &length),
            ERROR_INVALID_PARAMETER);
}

TEST_F(Messages, FailsForANumberOrFileThatIsNotThere) {
  const struct {
    ULONG number;
    std::string file;
    APIRET rc;
  } cases[] = {
      {12, file, ERROR_MR_MID_NOT_FOUND},  // only under a bad header
      {10, file, ERROR_MR_MID_NOT_FOUND},
      {7, (folder.path() / "missing.msg").string(), ERROR_MR_UN_ACC_MSGF},
      {7, folder.path().string(), ERROR_MR_UN_ACC_MSGF},  // a folder
      {7, "no-such-message-file.msg", ERROR_MR_UN_ACC_MSGF},
  };
  for (const auto &c : cases) {
    Lookup got = Get(c.number, c.file);
    EXPECT_EQ(got.rc, c.rc) << c.number << " " << c.file;
    // Failure sets the length to 0, replacing the 12345 that Get put there.
    EXPECT_EQ(got.length, 0u);
  }
}

TEST_F(Messages, ATooSmallBufferGetsATruncatedText) {
  Lookup got = Get(7, file, {}, 8);
  EXPECT_EQ(got.rc, ERROR_MR_MSG_TOO_LONG);
  EXPECT_EQ(got.length, 8u);
  EXPECT_EQ(got.text, "SYS0007:");
  // The raw text is 18 characters and would fit in 20. With the insertion it does not: "SYS0009: "
  // takes 9, leaving 11 for the string.
  got = Get(9, file, {"a long insertion string"}, 20);  // too long only after insertion
  EXPECT_EQ(got.rc, ERROR_MR_MSG_TOO_LONG);
  EXPECT_EQ(got.text, "SYS0009: a long inse");
  EXPECT_EQ(Get(7, file, {}, 0).rc, ERROR_MR_MSG_TOO_LONG);
  // 17 characters fit a buffer of 17, so no room is needed for a terminating zero.
  EXPECT_EQ(Get(7, file, {}, 17).rc, NO_ERROR);  // exactly the text's size
}

TEST_F(Messages, ANameIsLookedUpBesideTheProgramThenWhereItIsInstalledThenInTheBuildTree) {
  // A name of this process's own, so that tests running alongside see nothing of it.
  const std::string name = "probe-" + std::to_string(getpid()) + ".msg";
  const auto beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
  const auto build = std::filesystem::path(ZARVIX_BINARY_DIR) / name;
  // The installed place is relative to the program: for a program in x/bin it is x/share/zarvix.
  const auto shareDir = beside.parent_path().parent_path() / "share" / "zarvix";
  const auto installed = shareDir / name;
  auto write = [](const std::filesystem::path &path, const char *text) {
    FILE *out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs(text, out);
    std::fclose(out);
  };
  // The files appear from the last place searched to the first, and each holds a different number,
  // so the number found tells which file answered.
  write(build, "@5\nfrom the build tree\n");
  EXPECT_EQ(Get(5, name).text, "from the build tree");
  std::filesystem::create_directories(shareDir);
  write(installed, "@7\nas installed\n");
  // The search stops at the first file of that name; a number it lacks is not sought in the next
  // one.
  EXPECT_EQ(Get(5, name).rc, ERROR_MR_MID_NOT_FOUND);
  EXPECT_EQ(Get(7, name).text, "as installed");
  write(beside, "@6\nfrom beside the program\n");
  EXPECT_EQ(Get(5, name).rc, ERROR_MR_MID_NOT_FOUND);  // the first file found is the one
  EXPECT_EQ(Get(6, name).text, "from beside the program");
  std::filesystem::remove(beside);
  std::filesystem::remove(installed);
  std::filesystem::remove(build);
}

TEST(MessageArguments, MissingPointersAreRefused) {
  char buffer[16];
  ULONG length = 0;
  // Each call leaves out one pointer: the buffer, the length, then the file name.
  EXPECT_EQ(DosGetMessage(nullptr, 0, nullptr, 16, 30, "oso001.msg", &length), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosGetMessage(nullptr, 0, buffer, 16, 30, "oso001.msg", nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosGetMessage(nullptr, 0, buffer, 16, 30, nullptr, &length), ERROR_INVALID_PARAMETER);
}

}  // namespace
