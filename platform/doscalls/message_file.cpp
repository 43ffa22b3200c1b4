#include "doscalls/message_file.h"

#include <charconv>

namespace os2::doscalls {

namespace {

// A file that went through more than one line-end conversion ends its lines in several
// carriage returns; none of them belongs to the text, and a line of only them is blank.
std::string_view StripCarriageReturns(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// "@30" or "@0030": the entry's number; anything else is no header.
std::optional<ULONG> HeaderNumber(std::string_view line) {
  if (line.size() < 2 || line[0] != '@') return std::nullopt;
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  ULONG number = 0;
  auto [end, error] = std::from_chars(line.data() + 1, line.data() + line.size(), number);
  if (error != std::errc() || end != line.data() + line.size()) return std::nullopt;
  return number;
}

struct OpenEntry {
  ULONG number;
  std::vector<std::string_view> lines;
};

void Finish(std::vector<MessageEntry> &entries, std::optional<OpenEntry> &entry) {
  if (!entry) return;
  // Blank lines after a text separate entries; they are not part of it.
  auto &lines = entry->lines;
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  entries.push_back(MessageEntry{entry->number, std::move(text)});
  entry.reset();
}

}  // namespace

std::vector<MessageEntry> ParseMessageFile(std::string_view file) {
  std::vector<MessageEntry> entries;
  std::optional<OpenEntry> entry;  // none before the first header and after a bad one
  while (!file.empty()) {
    const std::size_t end = file.find('\n');
    std::string_view line = StripCarriageReturns(file.substr(0, end));
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    if (!line.empty() && line[0] == '#') continue;
    if (!line.empty() && line[0] == '@') {
      Finish(entries, entry);
      if (auto number = HeaderNumber(line)) entry = OpenEntry{*number, {}};
      continue;
    }
    if (entry) entry->lines.push_back(line);
  }
  Finish(entries, entry);
  return entries;
}

std::optional<std::string> FindMessage(std::string_view file, ULONG number) {
  for (MessageEntry &entry : ParseMessageFile(file))
    if (entry.number == number) return std::move(entry.text);
  return std::nullopt;
}

std::string InsertStrings(std::string_view text, std::span<const char *const> strings) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '%' && next >= '1' && next <= '9' &&
        static_cast<std::size_t>(next - '1') < strings.size()) {
      result += strings[next - '1'];
      ++i;
      continue;
    }
    result += text[i];
  }
  return result;
}

std::vector<std::filesystem::path> MessageFileCandidates(std::string_view name) {
  std::filesystem::path file(name);
  if (file.is_absolute()) return {file};
  std::vector<std::filesystem::path> candidates;
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    candidates.push_back(program.parent_path() / file);
    // An installed program: PREFIX/bin/zarvix with PREFIX/share/zarvix/oso001.msg.
    candidates.push_back(program.parent_path().parent_path() / "share" / "zarvix" / file);
  }
#ifdef OS2_BUILD_MESSAGE_DIR
  candidates.push_back(std::filesystem::path(OS2_BUILD_MESSAGE_DIR) / file);
#endif
  return candidates;
}

}  // namespace os2::doscalls
