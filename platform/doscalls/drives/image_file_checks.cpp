// What an image drive looks at before it takes a file for a diskette: files of the kernel's
// interface file systems are never diskettes, and a file of nothing but the format filler is
// an unformatted one.
#include "doscalls/drives/image_file_checks.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <algorithm>
#include <vector>

#include "doscalls/drives/drive.h"
#include "doscalls/drives/geometry.h"
#include "doscalls/drives/sys.h"

namespace drives {

namespace {

// File systems whose files are the kernel's settings and controls, not stored data: their
// files are regular and often empty, and whatever is written to them changes the system.
bool KernelInterfaceType(const struct statfs &fs) {
  constexpr unsigned long kConfigfsMagic = 0x62656570, kFusectlMagic = 0x65735543;
  static constexpr unsigned long kTypes[] = {
      PROC_SUPER_MAGIC, SYSFS_MAGIC,        DEBUGFS_MAGIC,       TRACEFS_MAGIC,        SECURITYFS_MAGIC,
      BPF_FS_MAGIC,     CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, EFIVARFS_MAGIC,       PSTOREFS_MAGIC,
      BINFMTFS_MAGIC,   SELINUX_MAGIC,      SMACK_MAGIC,         RDTGROUP_SUPER_MAGIC, kConfigfsMagic,
      kFusectlMagic,    NSFS_MAGIC,         PIPEFS_MAGIC,        SOCKFS_MAGIC,         ANON_INODE_FS_MAGIC};
  for (unsigned long type : kTypes)
    if (static_cast<unsigned long>(fs.f_type) == type) return true;
  return false;
}

}  // namespace

// A file system that cannot say what it is is not trusted with a diskette either.
bool KernelInterfaceFile(int fd) {
  struct statfs fs;
  return sys::Fstatfs(fd, &fs) != 0 || KernelInterfaceType(fs);
}

// Looked at before any open: opening some of these files (for writing above all) is
// already an act on the system. A path that cannot be looked at is left to the open.
bool KernelInterfacePath(const std::string &path) {
  struct statfs fs;
  return sys::Statfs(path.c_str(), &fs) == 0 && KernelInterfaceType(fs);
}

// A file of nothing but the filler is what a format that failed before the first track was
// written leaves behind: a diskette being formatted, not a file of someone's data.
bool OnlyFiller(int fd, std::uint64_t bytes) {
  std::vector<std::uint8_t> chunk(64 * 1024);
  for (std::uint64_t at = 0; at < bytes;) {
    std::size_t n = std::size_t(std::min<std::uint64_t>(chunk.size(), bytes - at));
    ssize_t got = sys::PreadAll(fd, chunk.data(), n, off_t(at));
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got; ++i)
      if (chunk[std::size_t(i)] != kFillerByte) return false;
    at += std::uint64_t(got);
  }
  return true;
}

// A boot sector that names more cylinders than any diskette drive reaches describes no
// diskette, whatever else it holds: such a medium could be read but never formatted.
bool DriveCanReach(const BIOSPARAMETERBLOCK &block) {
  return GeometryOfBlock(block).cylinders <= kMaxCylinders;
}

}  // namespace drives
