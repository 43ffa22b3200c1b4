// Writes a picture of 0x00RRGGBB pels (row 0 at the top) as a PNG file, so that a test can
// leave what it drew for a person to look at.
#pragma once

#include <cstdint>
#include <string>

namespace test_png {

// True when the file was written whole.
bool WritePng(const std::string &path, const std::uint32_t *pels, int width, int height, int stride);

// Where tests put their pictures: ${ZARVIX_BINARY_DIR}/test-pictures/, created on demand.
std::string PicturePath(const std::string &name);

}  // namespace test_png
