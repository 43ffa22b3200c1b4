#include "doscalls/drives/drive.h"

#include <cstring>

#include "os2/errors.h"

namespace drives {

std::uint8_t *Drive::Scratch(std::size_t bytes) {
  if (scratch_.size() < bytes) scratch_.resize(bytes);
  return scratch_.data();
}

APIRET Drive::Verify(const Extent &e, const void *expected) {
  std::uint8_t *back = Scratch(e.Bytes());
  if (APIRET rc = ReadBack(e, back)) return rc;
  return std::memcmp(back, expected, e.Bytes()) == 0 ? NO_ERROR : ERROR_CRC;
}

APIRET CheckExtent(const Geometry &g, std::uint16_t cylinderLimit, const Extent &e) {
  if (!g.Valid()) return ERROR_SECTOR_NOT_FOUND;
  if (e.sectorBytes != g.bytesPerSector || e.head >= g.heads || e.cylinder >= cylinderLimit)
    return ERROR_SECTOR_NOT_FOUND;
  if (e.count == 0 || e.firstSector < 1 || std::uint32_t{e.firstSector} + e.count - 1 > g.sectorsPerTrack)
    return ERROR_SECTOR_NOT_FOUND;
  return NO_ERROR;
}

std::uint64_t ExtentOffset(const Geometry &g, const Extent &e) {
  std::uint64_t track = std::uint64_t{e.cylinder} * g.heads + e.head;
  return (track * g.sectorsPerTrack + (e.firstSector - 1)) * g.bytesPerSector;
}

}  // namespace drives
