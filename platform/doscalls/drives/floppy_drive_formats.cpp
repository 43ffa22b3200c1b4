#include "doscalls/drives/floppy_drive_formats.h"

#include <cstring>

namespace drives {
namespace {

struct FloppyFormat {
  const char *kinds;
  floppy_struct params;  // size (512-byte sectors), sect, head, track, stretch, gap, rate, spec1, fmt_gap
};

// 300 kbit/s (rate 1) is how a 5.25" HD drive reads double-density media; 8-sector tracks
// get the wider format gap of their era.
const FloppyFormat kFormats[] = {
    {"d", {640, 8, 2, 40, 0, 0x2A, 0x02, 0xDF, 0x58, nullptr}},     // 320K
    {"h", {640, 8, 2, 40, 1, 0x23, 0x01, 0xDF, 0x58, nullptr}},     // 320K, double-stepped
    {"d", {320, 8, 1, 40, 0, 0x2A, 0x02, 0xDF, 0x58, nullptr}},     // 160K
    {"h", {320, 8, 1, 40, 1, 0x23, 0x01, 0xDF, 0x58, nullptr}},     // 160K, double-stepped
    {"d", {720, 9, 2, 40, 0, 0x2A, 0x02, 0xDF, 0x50, nullptr}},     // 360K
    {"h", {720, 9, 2, 40, 1, 0x23, 0x01, 0xDF, 0x50, nullptr}},     // 360K, double-stepped
    {"d", {360, 9, 1, 40, 0, 0x2A, 0x02, 0xDF, 0x50, nullptr}},     // 180K
    {"h", {360, 9, 1, 40, 1, 0x23, 0x01, 0xDF, 0x50, nullptr}},     // 180K, double-stepped
    {"h", {1440, 9, 2, 80, 0, 0x23, 0x01, 0xDF, 0x50, nullptr}},    // 720K on 5.25" media
    {"h", {2400, 15, 2, 80, 0, 0x1B, 0x00, 0xDF, 0x54, nullptr}},   // 1.2M
    {"DHE", {1440, 9, 2, 80, 0, 0x2A, 0x02, 0xDF, 0x50, nullptr}},  // 720K
    {"HE", {2880, 18, 2, 80, 0, 0x1B, 0x00, 0xCF, 0x6C, nullptr}},  // 1.44M
    {"HE", {3360, 21, 2, 80, 0, 0x1C, 0x00, 0xCF, 0x0C, nullptr}},  // 1.68M (DMF)
    {"HE", {3444, 21, 2, 82, 0, 0x25, 0x00, 0xDF, 0x0C, nullptr}},  // 1.72M
    {"E", {5760, 36, 2, 80, 0, 0x1B, 0x43, 0xAF, 0x54, nullptr}},   // 2.88M
};

}  // namespace

const floppy_struct *FloppyFormatFor(char kind, std::uint16_t sectors, std::uint16_t sectorBytes,
                                     std::uint16_t heads, std::uint16_t cylinders) {
  if (kind == 0) return nullptr;
  for (const FloppyFormat &f : kFormats) {
    const floppy_struct &p = f.params;
    if (std::strchr(f.kinds, kind) && p.sect == sectors && FD_SECTSIZE(&p) == sectorBytes &&
        (heads == 0 || p.head == heads) && (cylinders == 0 || p.track == cylinders))
      return &p;
  }
  return nullptr;
}

bool SameTrackFormat(const floppy_struct &a, const floppy_struct &b) {
  return a.sect == b.sect && a.rate == b.rate && a.fmt_gap == b.fmt_gap;
}

}  // namespace drives
