/*
 * Turns what is known of a diskette, either the bytes of its boot sector or just its size or track
 * shape, into the parameter block reported for it. ClassifyImage tries the boot sector first and
 * falls back to an exact match of the file size in the format table. Both routes build a Geometry
 * and end in FinishBlock, so the shape fields and device type are derived in one place, while the
 * file-system fields come from the boot sector or the table. GeometryOfBlock goes the other way.
 * Nothing here changes shared state; the table is constant.
 */
#include "doscalls/drives/geometry.h"

#include <cstring>
#include <iterator>

namespace drives {
namespace {

// File-system fields as mformat writes them, so that an image without a boot sector reports
// the block that a freshly formatted one of the same size would.
constexpr StandardFormat kFormats[] = {
    {"160K", 40, 1, 8, 0xFE, 1, 64, 1, true},      {"180K", 40, 1, 9, 0xFC, 1, 64, 2, true},
    {"320K", 40, 2, 8, 0xFF, 2, 112, 1, true},     {"360K", 40, 2, 9, 0xFD, 2, 112, 2, true},
    {"720K", 80, 2, 9, 0xF9, 2, 112, 3, false},    {"1.2M", 80, 2, 15, 0xF9, 1, 224, 7, true},
    {"1.44M", 80, 2, 18, 0xF0, 1, 224, 9, false},  {"1.68M", 80, 2, 21, 0xF0, 1, 224, 10, false},
    {"1.72M", 82, 2, 21, 0xF0, 1, 224, 10, false}, {"2.88M", 80, 2, 36, 0xF0, 2, 240, 9, false},
};

std::uint16_t Le16(const std::uint8_t *p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t *p) {
  // Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would
  // not fit a signed int.
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

bool PowerOfTwo(unsigned v) { return v != 0 && (v & (v - 1)) == 0; }

// Fills only the fields that follow from the shape; the caller sets cluster, FAT, root directory
// and media fields itself.
void FinishBlock(BIOSPARAMETERBLOCK *b, const Geometry &g) {
  // Diskettes have no partitions and fewer than 65536 sectors, so the hidden and the large
  // sector counts are always 0; every diskette drive we report has a change line.
  b->usBytesPerSector = g.bytesPerSector;
  // The narrowing loses nothing for a boot sector's geometry: 255 cylinders of 2 * 63 sectors make
  // 32130 at most.
  b->cSectors = std::uint16_t(g.totalSectors);
  b->usSectorsPerTrack = g.sectorsPerTrack;
  b->cHeads = g.heads;
  b->cHiddenSectors = 0;
  b->cLargeSectors = 0;
  std::memset(b->abReserved, 0, sizeof b->abReserved);
  b->cCylinders = g.cylinders;
  b->bDeviceType = DeviceTypeFor(g);
  b->fsDeviceAttr = DEVATTR_CHANGELINE;
}

}  // namespace

const StandardFormat *StandardFormats(std::size_t *count) {
  *count = std::size(kFormats);
  return kFormats;
}

const StandardFormat *StandardFormatBySize(std::uint64_t bytes) {
  for (const StandardFormat &f : kFormats)
    if (f.Bytes() == bytes) return &f;
  return nullptr;
}

const StandardFormat *StandardFormatByShape(std::uint16_t sectorsPerTrack, std::uint16_t heads,
                                            std::uint16_t cylinders) {
  for (const StandardFormat &f : kFormats)
    if (f.sectorsPerTrack == sectorsPerTrack && f.heads == heads && f.cylinders == cylinders) return &f;
  return nullptr;
}

// Code 2 gives 128 << 2 = 512 bytes, and code 3 gives 1024.
std::uint16_t SectorBytesOfCode(std::uint8_t code) { return code <= 3 ? std::uint16_t(128u << code) : 0; }

BYTE DeviceTypeFor(const Geometry &g) {
  // The table describes 512-byte sectors only, so another sector size must not match by track
  // shape alone.
  const StandardFormat *f =
      g.bytesPerSector == 512 ? StandardFormatByShape(g.sectorsPerTrack, g.heads, g.cylinders) : nullptr;
  if (f) {
    if (f->fiveInch) return DEVTYPE_96TPI;
    return f->sectorsPerTrack > 21 ? DEVTYPE_35_288MB : DEVTYPE_UNKNOWN;
  }
  // Shapes of no standard format: 40-track media are 5.25-inch; anything above the largest
  // DMF medium needs an extra-density drive.
  if (g.cylinders <= 42) return DEVTYPE_96TPI;
  // Entry 8 is the 1.72M format, 82 * 2 * 21 * 512 = 1763328 bytes; inserting or reordering table
  // rows moves this limit.
  if (g.MediumBytes() > kFormats[8].Bytes()) return DEVTYPE_35_288MB;
  return DEVTYPE_UNKNOWN;
}

Geometry GeometryOfBlock(const BIOSPARAMETERBLOCK &b) {
  Geometry g;
  g.bytesPerSector = b.usBytesPerSector;
  g.sectorsPerTrack = b.usSectorsPerTrack;
  g.heads = b.cHeads;
  g.totalSectors = b.cSectors ? b.cSectors : b.cLargeSectors;
  // Without sectors or heads the cylinders stay 0 instead of dividing by zero. A partial last
  // cylinder is dropped; 1440 sectors at 9 * 2 give 80.
  if (g.sectorsPerTrack && g.heads)
    g.cylinders = std::uint16_t(g.totalSectors / (std::uint32_t{g.sectorsPerTrack} * g.heads));
  return g;
}

bool BlockFromBootSector(const std::uint8_t *s, std::size_t size, BIOSPARAMETERBLOCK *block) {
  // The last field read is the 32-bit sector count at bytes 32 to 35. A caller can pass size 0 to
  // rule the boot sector out, as ImageDrive::Detect does.
  if (size < 36) return false;
  const unsigned bps = Le16(s + 11), spc = s[13], reserved = Le16(s + 14), fats = s[16];
  const unsigned total16 = Le16(s + 19), media = s[21], spt = Le16(s + 24), heads = Le16(s + 26);
  const std::uint32_t total = total16 ? total16 : Le32(s + 32);
  if (bps < 128 || bps > 1024 || !PowerOfTwo(bps)) return false;
  if (!PowerOfTwo(spc) || reserved == 0 || fats < 1 || fats > 2 || media < 0xF0) return false;
  if (spt < 1 || spt > 63 || heads < 1 || heads > 2 || total == 0) return false;
  const std::uint32_t perCylinder = spt * heads;
  // 2880 sectors at 18 * 2 make 80 whole cylinders; 2881 would leave a remainder and be refused.
  if (total % perCylinder != 0 || total / perCylinder > 255) return false;
  if (std::uint64_t{total} * bps > kMaxImageBytes) return false;

  BIOSPARAMETERBLOCK b{};
  b.bSectorsPerCluster = BYTE(spc);
  b.usReservedSectors = std::uint16_t(reserved);
  b.cFATs = BYTE(fats);
  b.cRootEntries = Le16(s + 17);
  b.bMedia = BYTE(media);
  b.usSectorsPerFAT = Le16(s + 22);
  Geometry g;
  g.bytesPerSector = std::uint16_t(bps);
  g.sectorsPerTrack = std::uint16_t(spt);
  g.heads = std::uint16_t(heads);
  g.cylinders = std::uint16_t(total / perCylinder);
  g.totalSectors = total;
  FinishBlock(&b, g);
  *block = b;
  return true;
}

BIOSPARAMETERBLOCK BlockFromGeometry(const Geometry &g) {
  BIOSPARAMETERBLOCK b{};
  const StandardFormat *f =
      g.bytesPerSector == 512 ? StandardFormatByShape(g.sectorsPerTrack, g.heads, g.cylinders) : nullptr;
  b.usReservedSectors = 1;
  b.cFATs = 2;
  if (f) {
    b.bSectorsPerCluster = f->sectorsPerCluster;
    b.cRootEntries = f->rootEntries;
    b.bMedia = f->media;
    b.usSectorsPerFAT = f->sectorsPerFat;
  } else {
    b.bSectorsPerCluster = 1;
    b.cRootEntries = 224;
    b.bMedia = 0xF0;
    b.usSectorsPerFAT = 0;
  }
  FinishBlock(&b, g);
  return b;
}

// The boot sector's sector count is not compared with fileBytes, so a cut-short image still counts
// as a diskette. *block is written only when the result is Diskette.
ImageKind ClassifyImage(const std::uint8_t *head, std::size_t headBytes, std::uint64_t fileBytes,
                        BIOSPARAMETERBLOCK *block) {
  if (fileBytes > kMaxImageBytes) return ImageKind::TooLarge;
  if (BlockFromBootSector(head, headBytes, block)) return ImageKind::Diskette;
  if (const StandardFormat *f = StandardFormatBySize(fileBytes)) {
    Geometry g{512, f->sectorsPerTrack, f->heads, f->cylinders,
               std::uint32_t{f->cylinders} * f->heads * f->sectorsPerTrack};
    *block = BlockFromGeometry(g);
    return ImageKind::Diskette;
  }
  return ImageKind::Unknown;
}

}  // namespace drives
