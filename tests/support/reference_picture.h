// Reviewed reference pictures: a test compares what it drew with a PNG kept under tests/,
// which a person has looked at. On a difference, or when there is no reference yet, the
// picture is written beside the reference as NAME.actual.png for a person to compare.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "os2.h"

namespace refpic {

// 0x00RRGGBB pels, row 0 at the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pels;
  bool operator==(const Picture &) const = default;
};

// The PNG's pels; false when it cannot be read.
bool ReadPng(const std::string &path, Picture *picture);

// What the headless screen shows of a window (its whole rectangle).
Picture WindowPicture(HWND hwnd);

// reference is a path below the source tree's tests/ folder, such as
// "platform/pmwin/dialogs/pictures/options.png".
::testing::AssertionResult MatchesReference(const std::string &reference, const Picture &actual);

}  // namespace refpic
