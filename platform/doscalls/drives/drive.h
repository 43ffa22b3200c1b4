// One small interface over the three kinds of drive (image file, Linux floppy device,
// removable block device). The disk IOCtls check their packets and turn them into these
// calls; every call returns 0 or an OS/2 error number.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "doscalls/drives/geometry.h"
#include "os2/base.h"

namespace drives {

// Consecutive sectors of one track: sector numbers first .. first + count - 1.
struct Extent {
  std::uint16_t cylinder = 0;
  std::uint16_t head = 0;
  std::uint16_t firstSector = 1;
  std::uint16_t count = 0;
  std::uint16_t sectorBytes = 0;

  std::uint32_t Bytes() const { return std::uint32_t{count} * sectorBytes; }
};

// A track to format: sectors 1 .. sectors of sectorBytes each.
struct TrackShape {
  std::uint16_t cylinder = 0;
  std::uint16_t head = 0;
  std::uint16_t sectors = 0;
  std::uint16_t sectorBytes = 0;
};

// What tells one medium from another (DSK_MEDIUMID): opaque bytes, the same while the same
// diskette stays in the drive untouched.
struct MediumId {
  std::uint8_t bytes[32];
};

// The byte a freshly formatted sector holds, as the Linux floppy driver writes it.
constexpr std::uint8_t kFillerByte = 0xF6;
// The highest cylinder count any diskette drive reaches.
constexpr std::uint16_t kMaxCylinders = 86;

class Drive {
 public:
  virtual ~Drive() = default;

  // The parameter block of the medium now in the drive (detected afresh).
  virtual APIRET QueryMedium(BIOSPARAMETERBLOCK *block) = 0;
  virtual APIRET Read(const Extent &e, void *buf) = 0;
  virtual APIRET Write(const Extent &e, const void *buf) = 0;
  // Formats one track with the filler and checks that it reads back.
  virtual APIRET Format(const TrackShape &t) = 0;
  // Moves the heads to cylinder 0 and back, so that the next transfer seeks afresh; only a
  // drive whose heads this process moves does anything.
  virtual APIRET Recalibrate() { return 0; }
  virtual APIRET Identity(MediumId *id) = 0;

  // Reads the sectors back from the medium (past any cache) and compares them with
  // `expected`: ERROR_CRC when they differ.
  APIRET Verify(const Extent &e, const void *expected);

 protected:
  // Reads the sectors from the medium itself, not from a cache of this process or the
  // kernel's, into `buf`.
  virtual APIRET ReadBack(const Extent &e, void *buf) = 0;
  // A buffer of at least `bytes`, reused from call to call; page-aligned, so that a read
  // around the page cache can go straight into it.
  std::uint8_t *Scratch(std::size_t bytes);

 private:
  struct FreeAligned {
    void operator()(std::uint8_t *p) const;
  };
  std::unique_ptr<std::uint8_t, FreeAligned> scratch_;
  std::size_t scratchBytes_ = 0;
};

// Packs the values into an identity, in order, as many as fit.
template <typename... T>
MediumId MakeMediumId(const T &...values) {
  MediumId id{};
  std::size_t at = 0;
  auto put = [&](const auto &value) {
    std::size_t n = sizeof value < sizeof id.bytes - at ? sizeof value : sizeof id.bytes - at;
    const auto *p = reinterpret_cast<const std::uint8_t *>(&value);
    for (std::size_t i = 0; i < n; ++i) id.bytes[at + i] = p[i];
    at += n;
  };
  (put(values), ...);
  return id;
}

// Checks an extent against a medium of geometry `g`: ERROR_SECTOR_NOT_FOUND when a sector
// of it is not on the medium (cylinders up to `cylinderLimit`).
APIRET CheckExtent(const Geometry &g, std::uint16_t cylinderLimit, const Extent &e);

// Byte offset of the extent's first sector on a medium of geometry `g`.
std::uint64_t ExtentOffset(const Geometry &g, const Extent &e);

}  // namespace drives
