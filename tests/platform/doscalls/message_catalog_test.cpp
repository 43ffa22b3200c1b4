// The system message file that ships with the stand-in: every error number the stand-in
// can return (every ERROR_* of os2/errors.h) has a text that starts with its SYS number,
// as the program's fallback text does, and no number has two entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "doscalls/message_file.h"
#include "os2.h"

namespace {

std::string ReadSource(const char *relative) {
  std::ifstream in(std::string(ZARVIX_SOURCE_DIR) + "/" + relative);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::string SysPrefix(ULONG number) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "SYS%04u: ", static_cast<unsigned>(number));
  return prefix;
}

TEST(MessageCatalog, EveryErrorNumberHasATextThatStartsWithItsNumber) {
  const std::string header = ReadSource("platform/os2/errors.h");
  const std::regex define(R"(#define\s+((?:ERROR_|NO_ERROR)\w*)\s+(\d+))");
  int checked = 0;
  for (std::sregex_iterator it(header.begin(), header.end(), define), end; it != end; ++it) {
    const std::string name = (*it)[1];
    const ULONG number = static_cast<ULONG>(std::stoul((*it)[2]));
    char buffer[1024];
    ULONG length = 0;
    ASSERT_EQ(DosGetMessage(nullptr, 0, buffer, sizeof buffer, number, "oso001.msg", &length), NO_ERROR)
        << name << " (" << number << ") has no text in oso001.msg";
    const std::string text(buffer, length);
    const std::string prefix = SysPrefix(number);
    EXPECT_EQ(text.substr(0, prefix.size()), prefix) << name;
    EXPECT_GT(text.size(), prefix.size() + 10) << name << ": the text says too little";
    ++checked;
  }
  EXPECT_GE(checked, 30);  // the header was found and read
}

TEST(MessageCatalog, TheProgramsOwnTargetFormatNumberHasAText) {
  char buffer[1024];
  ULONG length = 0;
  ASSERT_EQ(DosGetMessage(nullptr, 0, buffer, sizeof buffer, 0xFFBF, "oso001.msg", &length), NO_ERROR);
  EXPECT_EQ(std::string(buffer, length).rfind("SYS65471: ", 0), 0u);
}

TEST(MessageCatalog, EveryEntryStartsWithItsOwnNumberAndIsUnique) {
  std::set<ULONG> seen;
  const auto entries = os2::doscalls::ParseMessageFile(ReadSource("platform/doscalls/oso001.msg"));
  ASSERT_FALSE(entries.empty());
  for (const auto &entry : entries) {
    EXPECT_TRUE(seen.insert(entry.number).second) << entry.number << " has two entries";
    EXPECT_EQ(entry.text.rfind(SysPrefix(entry.number), 0), 0u) << entry.text;
  }
}

}  // namespace
