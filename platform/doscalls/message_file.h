// The system message file: a text file of numbered entries (format described at the top
// of oso001.msg), and the insertion of %1..%9 into a text.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os2/base.h"

namespace os2::doscalls {

struct MessageEntry {
  ULONG number;
  std::string text;
};

// Every entry of the file's text, in file order.
std::vector<MessageEntry> ParseMessageFile(std::string_view file);

// The first entry's text for number, when the file has one.
std::optional<std::string> FindMessage(std::string_view file, ULONG number);

// %1..%9 replaced by the given strings; a %n without a string stays as it is.
std::string InsertStrings(std::string_view text, std::span<const char *const> strings);

// Where a message file name is looked for: an absolute path as given, else beside the
// running program, then in share/zarvix beside the program's bin folder (as installed),
// then in the build tree.
std::vector<std::filesystem::path> MessageFileCandidates(std::string_view name);

}  // namespace os2::doscalls
