/*
 * Splits a profile into lines, finds and edits entries by walking those lines, and joins them into
 * text again. The list of lines is the only state: headers and keys are recognised afresh on each
 * call, so setting or removing an entry leaves unrelated and unreadable lines where they stand.
 * Values are hex digits after the key's equals sign. Repeated sections of one application are read
 * as one, and among repeated keys the first line counts. The editing functions do not check names,
 * so callers pass them through the Valid functions first.
 */
#include "pmshapi/profile_text.h"

#include <algorithm>

namespace os2::pmshapi {

namespace {

constexpr std::string_view kSpace = " \t";

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// The application name of a section header line, when the line is one.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  // The size is tested first because front and back need a non-empty view. Blanks inside the
  // brackets stay in the name: "[ a ]" gives " a ", which ValidName refuses.
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return line.substr(1, line.size() - 2);
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> SplitKeyLine(std::string_view line) {
  // The first equals sign divides the line, which is why ValidKeyName refuses a key containing
  // one.
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// Calls visit(index, key line) for every key line of the application's sections.
template <typename Visit>
void ForEachKeyLine(const ProfileText &text, std::string_view application, Visit visit) {
  bool inside = false;
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    if (auto name = SectionName(text.lines[i])) {
      // Any header ends the section before it. Key lines above the first header belong to no
      // application and are not visited.
      inside = *name == application;
      continue;
    }
    if (!inside) continue;
    if (auto keyLine = SplitKeyLine(text.lines[i])) visit(i, *keyLine);
  }
}

bool HasControlCharacter(std::string_view name) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
  // control characters. A line break in a name would split its line in two.
  return std::any_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool ValidName(std::string_view name) {
  // Parsing trims keys, so one with outer blanks would be written but never found again.
  return !name.empty() && !HasControlCharacter(name) && Trim(name) == name;
}

std::string EntryLine(std::string_view key, std::span<const BYTE> value) {
  // The line ends in a hex digit or the equals sign, never in a bracket, so even a key that starts
  // with "[" is not read back as a header.
  return std::string(key) + "=" + EncodeHex(value);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ProfileText ParseProfile(std::string_view file) {
  ProfileText text;
  while (!file.empty()) {
    const auto end = file.find('\n');
    // Text after the last line break is dropped, so a half-written value is not taken for a
    // shorter one.
    if (end == std::string_view::npos) break;  // cut off
    std::string_view line = file.substr(0, end);
    // Every carriage return before the break goes: a line written back must read the same.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text.lines.emplace_back(line);
    file.remove_prefix(end + 1);
  }
  return text;
}

std::string SerializeProfile(const ProfileText &text) {
  std::string file;
  for (const auto &line : text.lines) {
    file += line;
    file += '\n';
  }
  return file;
}

bool ValidApplicationName(std::string_view name) { return ValidName(name); }
bool ValidKeyName(std::string_view name) {
  return ValidName(name) && name.find('=') == std::string_view::npos;
}

std::string EncodeHex(std::span<const BYTE> value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(value.size() * 2);
  for (BYTE b : value) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

std::optional<std::vector<BYTE>> DecodeHex(std::string_view digits) {
  // No digits at all is an empty value, which is not the same as no value.
  if (digits.size() % 2 != 0) return std::nullopt;
  std::vector<BYTE> value(digits.size() / 2);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const int high = HexDigit(digits[2 * i]);
    const int low = HexDigit(digits[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "4f" this is 4 << 4 | 15, or 79.
    value[i] = static_cast<BYTE>(high << 4 | low);
  }
  return value;
}

std::optional<std::vector<BYTE>> FindEntry(const ProfileText &text, std::string_view application,
                                           std::string_view key) {
  std::optional<std::string_view> digits;
  ForEachKeyLine(text, application, [&](std::size_t, const KeyLine &line) {
    // The first line decides even when its digits are malformed: the entry then counts as absent,
    // whatever a later duplicate holds.
    if (!digits && line.key == key) digits = line.value;
  });
  if (!digits) return std::nullopt;
  return DecodeHex(*digits);
}

std::vector<std::string> KeyNames(const ProfileText &text, std::string_view application) {
  std::vector<std::string> names;
  ForEachKeyLine(text, application, [&](std::size_t, const KeyLine &line) {
    if (std::find(names.begin(), names.end(), line.key) != names.end()) return;
    // Only keys whose value decodes are listed, so each listed name can also be queried.
    if (FindEntry(text, application, line.key)) names.emplace_back(line.key);
  });
  return names;
}

std::vector<std::string> ApplicationNames(const ProfileText &text) {
  std::vector<std::string> names;
  for (const auto &line : text.lines) {
    auto name = SectionName(line);
    if (!name || std::find(names.begin(), names.end(), *name) != names.end()) continue;
    // A header whose keys are all removed or unreadable stays in the text but is not listed.
    if (!KeyNames(text, *name).empty()) names.emplace_back(*name);
  }
  return names;
}

void RemoveEntry(ProfileText &text, std::string_view application, std::string_view key) {
  std::vector<std::size_t> doomed;
  ForEachKeyLine(text, application, [&](std::size_t i, const KeyLine &line) {
    if (line.key == key) doomed.push_back(i);
  });
  // Erased from the back, so the indexes still to come stay right: with 2 and 5, erasing 2 first
  // would move the other line to 4.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) text.lines.erase(text.lines.begin() + *it);
}

void SetEntry(ProfileText &text, std::string_view application, std::string_view key,
              std::span<const BYTE> value) {
  // The first line for the key takes the value; later duplicates go.
  std::optional<std::size_t> first;
  ForEachKeyLine(text, application, [&](std::size_t i, const KeyLine &line) {
    if (!first && line.key == key) first = i;
  });
  if (first) {
    RemoveEntry(text, application, key);
    text.lines.insert(text.lines.begin() + *first, EntryLine(key, value));
    return;
  }
  // A new key goes after the last non-blank line of the application's first section.
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    auto name = SectionName(text.lines[i]);
    if (!name || *name != application) continue;
    // With the header at 4, a key at 5, a blank at 6 and the next header at 7, end runs to 7 and
    // steps back to 6, so the blank still separates the sections. It never goes above the line
    // after the header.
    std::size_t end = i + 1;
    while (end < text.lines.size() && !SectionName(text.lines[end])) ++end;
    while (end > i + 1 && Trim(text.lines[end - 1]).empty()) --end;
    text.lines.insert(text.lines.begin() + end, EntryLine(key, value));
    return;
  }
  // A new section is set off by one blank line, unless the text is empty or already ends in one.
  if (!text.lines.empty() && !Trim(text.lines.back()).empty()) text.lines.emplace_back();
  text.lines.push_back("[" + std::string(application) + "]");
  text.lines.push_back(EntryLine(key, value));
}

void RemoveApplication(ProfileText &text, std::string_view application) {
  std::vector<std::string> kept;
  bool inside = false;
  for (auto &line : text.lines) {
    // Every section of that name goes, with its blank and unreadable lines, up to the next header
    // of another name.
    if (auto name = SectionName(line)) inside = *name == application;
    if (!inside) kept.push_back(std::move(line));
  }
  text.lines = std::move(kept);
}

}  // namespace os2::pmshapi
