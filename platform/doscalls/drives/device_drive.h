// What the two kinds of real drive share: whole-track transfers on an exclusively opened
// block device, written through, and read back past the kernel's caches for a verify.
#pragma once

#include "doscalls/drives/drive.h"
#include "doscalls/drives/errno_map.h"

namespace drives {

class DeviceDrive : public Drive {
 public:
  ~DeviceDrive() override;
  APIRET Read(const Extent &e, void *buf) override { return Transfer(e, buf, Op::Read); }
  APIRET Write(const Extent &e, const void *buf) override;

 protected:
  DeviceDrive(int fd, bool writeProtected) : fd_(fd), writeProtected_(writeProtected) {}
  APIRET ReadBack(const Extent &e, void *buf) override;
  // Drops what the kernel holds of the device's data, so the next read reaches the medium.
  virtual void DropCaches();
  // The medium's shape, from the block built for it (sets geometry_).
  void TakeGeometry(const BIOSPARAMETERBLOCK &block) { geometry_ = GeometryOfBlock(block); }
  // Builds the block of a medium: the boot sector's where it agrees with `shape`.
  APIRET BlockForShape(const Geometry &shape, BIOSPARAMETERBLOCK *block);

  int fd_;
  bool writeProtected_;
  Geometry geometry_;

 private:
  APIRET Transfer(const Extent &e, void *buf, Op op);
};

}  // namespace drives
