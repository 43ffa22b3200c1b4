// fuzz-sources: platform/pmshapi/profile_text.cpp
// The profile file is text a user can edit: whatever it holds, setting one entry gives
// that entry back and leaves every other readable entry as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pmshapi/profile_text.h"

using namespace os2::pmshapi;

namespace {

using Entries = std::map<std::pair<std::string, std::string>, std::vector<BYTE>>;

Entries Readable(const ProfileText &text) {
  Entries entries;
  for (const auto &app : ApplicationNames(text))
    for (const auto &key : KeyNames(text, app)) entries[{app, key}] = *FindEntry(text, app, key);
  return entries;
}

// Takes a length-prefixed piece off the front of the input.
std::string_view Take(std::string_view &input) {
  if (input.empty()) return {};
  const std::size_t length = static_cast<unsigned char>(input[0]) % 16;
  input.remove_prefix(1);
  const std::string_view piece = input.substr(0, length);
  input.remove_prefix(piece.size());
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char *>(data), size);
  const std::string app(Take(input)), key(Take(input));
  const std::string_view raw = Take(input);
  const std::vector<BYTE> value(raw.begin(), raw.end());
  ProfileText text = ParseProfile(input);
  if (!ValidApplicationName(app) || !ValidKeyName(key)) return 0;

  Entries expected = Readable(text);
  SetEntry(text, app, key, value);
  expected[{app, key}] = value;
  const ProfileText reread = ParseProfile(SerializeProfile(text));
  if (Readable(reread) != expected) std::abort();

  RemoveEntry(text, app, key);
  expected.erase({app, key});
  if (Readable(ParseProfile(SerializeProfile(text))) != expected) std::abort();
  return 0;
}
