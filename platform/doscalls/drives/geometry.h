// Diskette geometry: the standard PC formats, the boot sector's BIOS parameter block, and
// the 36-byte block that DSK_GETDEVICEPARAMS reports. Pure functions over bytes, so that
// every drive kind reports the same block for the same medium and a fuzzer can drive them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os2/doscalls.h"

namespace drives {

// Largest file accepted as a diskette image; a 2.88 MB image is the largest standard one.
constexpr std::uint64_t kMaxImageBytes = 4u * 1024 * 1024;

struct Geometry {
  std::uint16_t bytesPerSector = 0;
  std::uint16_t sectorsPerTrack = 0;
  std::uint16_t heads = 0;
  std::uint16_t cylinders = 0;
  std::uint32_t totalSectors = 0;  // cylinders * heads * sectorsPerTrack

  std::uint32_t TrackBytes() const { return std::uint32_t{bytesPerSector} * sectorsPerTrack; }
  std::uint64_t MediumBytes() const { return std::uint64_t{bytesPerSector} * totalSectors; }
  bool Valid() const { return bytesPerSector != 0 && sectorsPerTrack != 0 && heads != 0; }
};

// A standard PC diskette format, with the file-system fields a fresh format carries.
struct StandardFormat {
  const char *name;
  std::uint16_t cylinders, heads, sectorsPerTrack;
  std::uint8_t media, sectorsPerCluster;
  std::uint16_t rootEntries, sectorsPerFat;
  bool fiveInch;  // a 5.25-inch format

  std::uint64_t Bytes() const { return std::uint64_t{cylinders} * heads * sectorsPerTrack * 512; }
};

// The standard formats, 160K to 2.88M with DMF, in ascending size.
const StandardFormat *StandardFormats(std::size_t *count);
const StandardFormat *StandardFormatBySize(std::uint64_t bytes);
// The standard format of 512-byte sectors with this track shape, or nullptr.
const StandardFormat *StandardFormatByShape(std::uint16_t sectorsPerTrack, std::uint16_t heads,
                                            std::uint16_t cylinders);

// The block of a boot sector whose BPB describes a diskette we can walk: sector size 128 to
// 1024, one or two heads, 1 to 63 sectors a track, whole cylinders, at most kMaxImageBytes.
// Reads only the first `size` bytes of `sector`. Returns false for anything else.
bool BlockFromBootSector(const std::uint8_t *sector, std::size_t size, BIOSPARAMETERBLOCK *block);

// The block of a medium known only by its shape (from its size, a drive's geometry query or
// a fresh format): the file-system fields of the matching standard format, else neutral ones.
BIOSPARAMETERBLOCK BlockFromGeometry(const Geometry &g);

Geometry GeometryOfBlock(const BIOSPARAMETERBLOCK &block);

// The drive a user would have for a medium of this shape: 96 tpi 5.25-inch for the 5.25-inch
// formats, 3.5-inch high density up to 1.44M and DMF, 3.5-inch extra density above.
BYTE DeviceTypeFor(const Geometry &g);

enum class ImageKind { Diskette, TooLarge, Unknown };

// What a non-empty regular file of `fileBytes` bytes whose first bytes are `head` holds.
// On Diskette, *block is its parameter block (from the BPB where valid, else by size).
ImageKind ClassifyImage(const std::uint8_t *head, std::size_t headBytes, std::uint64_t fileBytes,
                        BIOSPARAMETERBLOCK *block);

// Bytes of a sector of format size code 0..3; 0 for any other code.
std::uint16_t SectorBytesOfCode(std::uint8_t code);

}  // namespace drives
