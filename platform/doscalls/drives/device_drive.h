// What the two kinds of real drive share: whole-track transfers on an exclusively opened
// block device, past the kernel's page cache (O_DIRECT through an aligned buffer), so that
// a read always comes from the medium now in the drive, and a check of that medium before
// every transfer: a diskette changed or taken out during a job fails the job, never gets
// written to, and never has another diskette's cached data read as its own.
#pragma once

#include <string>

#include "doscalls/drives/drive.h"
#include "doscalls/drives/errno_map.h"
#include "os2/errors.h"

namespace drives {

class DeviceDrive : public Drive {
 public:
  ~DeviceDrive() override;
  APIRET Read(const Extent &e, void *buf) override;
  APIRET Write(const Extent &e, const void *buf) override;

 protected:
  DeviceDrive(int fd, const std::string &path, bool writeProtected, bool direct)
      : fd_(fd), path_(path), writeProtected_(writeProtected), direct_(direct) {}
  APIRET ReadBack(const Extent &e, void *buf) override;
  // 0 while the medium seen at the last query is still in the drive; else ERROR_WRONG_DISK
  // (another diskette) or ERROR_NOT_READY (none), and the same from then on until the next
  // query. Called before every transfer with `afterError` false: that check must cost no
  // time the transfer would miss a revolution for; and once more, thoroughly, after a
  // transfer failed, so that a diskette taken out is not reported as a bad sector.
  virtual APIRET CheckMedium(bool afterError) = 0;
  // Writes what the kernel still holds for the device and drops it, so that the next read
  // reaches the medium.
  virtual APIRET DropCaches();
  // The medium's shape, from the block built for it (sets geometry_).
  void TakeGeometry(const BIOSPARAMETERBLOCK &block) { geometry_ = GeometryOfBlock(block); }
  // Builds the block of a medium: the boot sector's where it agrees with `shape`.
  APIRET BlockForShape(const Geometry &shape, BIOSPARAMETERBLOCK *block);
  // Reads `bytes` at `offset` (both multiples of 512) into `buf`: the bytes read, or -1
  // with errno set.
  ssize_t ReadAt(void *buf, std::size_t bytes, std::uint64_t offset);

  int fd_;
  std::string path_;
  bool writeProtected_;
  bool direct_;  // fd_ is open with O_DIRECT
  Geometry geometry_;
  APIRET mediumError_ = NO_ERROR;  // sticky result of CheckMedium

 private:
  std::uint8_t *Aligned(std::size_t bytes);
  APIRET Transfer(const Extent &e, void *buf, Op op);

  std::uint8_t *aligned_ = nullptr;
  std::size_t alignedBytes_ = 0;
};

// O_DIRECT needs the buffer, the offset and the length aligned to the logical block size;
// a page is aligned for every device.
constexpr std::size_t kDirectAlignment = 4096;

}  // namespace drives
