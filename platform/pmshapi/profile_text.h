// The user profile's text: one "[application]" section per application and one
// "key=hexvalue" line per key. The text is kept line by line, so that a change touches
// only the lines of its entry and leaves everything else in the file as it was.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os2/base.h"

namespace os2::pmshapi {

struct ProfileText {
  std::vector<std::string> lines;  // complete lines, without their line break
};

// A final line without its line break was cut off and is dropped: it cannot be whole.
ProfileText ParseProfile(std::string_view file);
std::string SerializeProfile(const ProfileText &text);

// Names that the text can hold: not empty, no control characters, no space at either
// end, and no '=' in a key.
bool ValidApplicationName(std::string_view name);
bool ValidKeyName(std::string_view name);

// The value of the first line for the key, when it can be read whole.
std::optional<std::vector<BYTE>> FindEntry(const ProfileText &text, std::string_view application,
                                           std::string_view key);
// Every application, or every key of one, that has a readable entry, in file order.
std::vector<std::string> ApplicationNames(const ProfileText &text);
std::vector<std::string> KeyNames(const ProfileText &text, std::string_view application);

void SetEntry(ProfileText &text, std::string_view application, std::string_view key,
              std::span<const BYTE> value);
void RemoveEntry(ProfileText &text, std::string_view application, std::string_view key);
void RemoveApplication(ProfileText &text, std::string_view application);

std::string EncodeHex(std::span<const BYTE> value);
std::optional<std::vector<BYTE>> DecodeHex(std::string_view digits);

}  // namespace os2::pmshapi
