/*
 * Gives the drive kinds a reusable aligned buffer, the comparing half of a verify, and the range
 * check and offset arithmetic for extents. ExtentOffset checks nothing itself and needs a
 * firstSector of at least 1, which CheckExtent ensures.
 */
#include "doscalls/drives/drive.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "os2/errors.h"

namespace drives {

void Drive::FreeAligned::operator()(std::uint8_t *p) const { std::free(p); }

std::uint8_t *Drive::Scratch(std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  // Growing frees the old buffer, so pointers from earlier calls become invalid and its contents
  // are lost.
  if (scratchBytes_ < bytes) {
    std::size_t rounded = (bytes + kPage - 1) / kPage * kPage;
    scratch_.reset(static_cast<std::uint8_t *>(std::aligned_alloc(kPage, rounded)));
    if (!scratch_) throw std::bad_alloc();
    scratchBytes_ = rounded;
  }
  return scratch_.get();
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
  // With 18 sectors per track, first 10 and count 9 end at 18 and pass; 32-bit arithmetic keeps
  // the sum from wrapping.
  if (e.count == 0 || e.firstSector < 1 || std::uint32_t{e.firstSector} + e.count - 1 > g.sectorsPerTrack)
    return ERROR_SECTOR_NOT_FOUND;
  return NO_ERROR;
}

std::uint64_t ExtentOffset(const Geometry &g, const Extent &e) {
  std::uint64_t track = std::uint64_t{e.cylinder} * g.heads + e.head;
  return (track * g.sectorsPerTrack + (e.firstSector - 1)) * g.bytesPerSector;
}

}  // namespace drives
