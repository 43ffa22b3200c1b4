// The image file's semantics: a zero-length file (or one of nothing but the format filler)
// is an unformatted diskette, a file without write bits a write-protected one; the geometry
// comes from the boot sector's BPB where it is valid, else from the size. Tracks are laid
// out cylinder by cylinder, head by head, and a sector past the end of the file does not
// exist (a short image never reads as zeros). The file at the drive's path is the diskette:
// once it is deleted or another file is renamed over it, cut short, grown or written by
// another program, the diskette has left the drive (or was changed), and no transfer of
// a track is reported done over it.
#include "doscalls/drives/image_drive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "doscalls/drives/block_checks.h"
#include "doscalls/drives/change_watch.h"
#include "doscalls/drives/errno_map.h"
#include "doscalls/drives/image_file_checks.h"
#include "doscalls/drives/image_identity.h"
#include "doscalls/drives/storage_read.h"
#include "doscalls/drives/sys.h"
#include "os2/errors.h"

namespace drives {
namespace {

class ImageDrive final : public Drive {
 public:
  ImageDrive(int fd, std::string path, bool writeProtected)
      : fd_(fd), path_(std::move(path)), writeProtected_(writeProtected) {}
  ~ImageDrive() override {
    if (unsynced_) sys::Fdatasync(fd_);
    sys::Close(fd_);  // also drops the lock
  }

  APIRET Detect(BIOSPARAMETERBLOCK *block);
  // Watches the open file (`st` as fstat gave it) for changes by others, where the kernel
  // can tell them.
  void WatchFile(const struct stat &st) { watch_.Start(fd_, st.st_dev, st.st_ino); }
  // The last Detect found an unformatted diskette: an empty file, or one of only filler.
  bool Blank() const { return blank_; }
  APIRET QueryMedium(BIOSPARAMETERBLOCK *block) override;
  APIRET Read(const Extent &e, void *buf) override;
  APIRET Write(const Extent &e, const void *buf) override;
  APIRET Format(const TrackShape &t) override;
  // The file and its last change, as the checks of a job see them: replaced, cut or written
  // by anyone, it is another diskette.
  APIRET Identity(MediumId *id) override { return MediumIdOfOpenFile(fd_, id); }

 protected:
  APIRET ReadBack(const Extent &e, void *buf) override;

 private:
  APIRET Transfer(const Extent &e, void *buf, Op op);
  APIRET ReadFromStorage(std::uint64_t at, std::uint32_t bytes, void *buf);
  enum class Look { Path, IfMoved };
  APIRET StillInDrive(Look look);
  APIRET BeforeChange(std::uint16_t cylinder, std::uint16_t head);
  void Changed() { changedSinceLook_ = true; }
  // A check passed: what follows is measured from here.
  APIRET Checked() {
    changedSinceLook_ = false;
    track_ = kNoTrack;
    return NO_ERROR;
  }
  APIRET StartMedium(const TrackShape &t);
  APIRET PlaceTrack(const TrackShape &t);
  APIRET WriteFiller(std::uint64_t from, std::uint64_t to);
  APIRET Sync();

  int fd_;
  std::string path_;
  // The open file, which the path must still name, with its size and (without a watch) its
  // modification time as of the last look (fileBytes_ is its size as this drive made it).
  ImageIdentity known_;
  ChangeWatch watch_;              // inactive where the file's times must tell instead
  bool changedSinceLook_ = false;  // written by this drive since the last check
  static constexpr std::uint32_t kNoTrack = ~0u;
  std::uint32_t track_ = kNoTrack;  // the track step changed since the last look
  bool writeProtected_;
  DirectReader direct_;  // reads past the page cache
  std::uint64_t fileBytes_ = 0;
  Geometry geometry_;        // the medium's shape; invalid while unformatted
  bool formatting_ = false;  // a new medium was started by formatting track 0
  bool headsDecided_ = false;
  bool unsynced_ = false;  // formatted tracks that no sync has reached yet
  bool blank_ = false;
  std::vector<std::uint8_t> filler_;
};

APIRET ImageDrive::Detect(BIOSPARAMETERBLOCK *block) {
  // The medium is taken as it is now: what happened to it before counts no more.
  if (watch_.Active()) watch_.Take();
  struct stat st;
  if (sys::Fstat(fd_, &st) != 0) return ErrorFromErrno(errno, Op::Query);
  fileBytes_ = std::uint64_t(st.st_size);
  known_ =
      ImageIdentity{st.st_dev, st.st_ino, fileBytes_, st.st_mtim.tv_sec, std::uint32_t(st.st_mtim.tv_nsec)};
  changedSinceLook_ = false;
  track_ = kNoTrack;
  blank_ = false;
  if (!formatting_ && fileBytes_ > kMaxImageBytes) {
    geometry_ = Geometry{};
    return ERROR_IMAGE_TOO_LARGE;
  }
  std::uint8_t boot[512];
  ssize_t got = fileBytes_ ? sys::PreadAll(fd_, boot, sizeof boot, 0) : 0;
  if (got < 0) return ErrorFromErrno(errno, Op::Query);

  if (formatting_) {
    // Mid-format the medium has the shape formatting gave it; the boot sector the program
    // wrote to track 0 describes it once it is of that shape.
    BIOSPARAMETERBLOCK boot_block;
    if (BlockFromBootSector(boot, std::size_t(got), &boot_block) && DriveCanReach(boot_block)) {
      Geometry g = GeometryOfBlock(boot_block);
      if (g.bytesPerSector == geometry_.bytesPerSector && g.sectorsPerTrack == geometry_.sectorsPerTrack &&
          g.heads == geometry_.heads) {
        *block = boot_block;
        return NO_ERROR;
      }
    }
    *block = BlockFromGeometry(geometry_);
    return NO_ERROR;
  }
  if (fileBytes_ == 0) {
    geometry_ = Geometry{};
    blank_ = true;
    return ERROR_READ_FAULT;
  }
  ImageKind kind = ClassifyImage(boot, std::size_t(got), fileBytes_, block);
  if (kind == ImageKind::Diskette && !DriveCanReach(*block))
    kind = ClassifyImage(boot, 0, fileBytes_, block);  // the size alone decides
  switch (kind) {
    case ImageKind::Diskette:
      geometry_ = GeometryOfBlock(*block);
      return NO_ERROR;
    case ImageKind::TooLarge:
      geometry_ = Geometry{};
      return ERROR_IMAGE_TOO_LARGE;
    case ImageKind::Unknown:
      break;
  }
  geometry_ = Geometry{};
  // Unformatted as far as the program can tell: reading fails, formatting starts afresh.
  if (OnlyFiller(fd_, fileBytes_)) {
    blank_ = true;
    return ERROR_READ_FAULT;
  }
  return ERROR_IMAGE_UNKNOWN;
}

APIRET ImageDrive::QueryMedium(BIOSPARAMETERBLOCK *block) {
  APIRET rc = Detect(block);
  // A file that stopped being a diskette image since the open cannot be read as one.
  return rc == ERROR_IMAGE_TOO_LARGE || rc == ERROR_IMAGE_UNKNOWN ? ERROR_READ_FAULT : rc;
}

APIRET ImageDrive::Transfer(const Extent &e, void *buf, Op op) {
  if (APIRET rc = CheckExtent(geometry_, geometry_.cylinders, e)) return rc;
  std::uint64_t at = ExtentOffset(geometry_, e);
  if (at + e.Bytes() > fileBytes_) return ERROR_SECTOR_NOT_FOUND;
  ssize_t got = sys::PreadAll(fd_, buf, e.Bytes(), off_t(at));
  if (got < 0) return ErrorFromErrno(errno, op);
  return std::uint32_t(got) == e.Bytes() ? NO_ERROR : ERROR_SECTOR_NOT_FOUND;
}

// The checks that the diskette is still in the drive: after each write's sync, each read
// and each read-back, and before the first change of each track step. A check compares the
// file the path names with the open one and its size with the size this drive gave it, and
// sees whether anyone else wrote to it since the last check, so a file swapped in,
// removed, cut short, grown or written by another program fails the track step.
//
// Where the kernel reports the open file's changes (ChangeWatch), those reports tell
// another program's writes, and moves of the file, from nothing: the path is looked at
// only after each write's sync, each read and each read-back, or when the file moved
// before a change. Where it does not,
// each check looks at the path and at the file's modification time (unless this drive
// wrote since the last check); asking for the time makes the kernel stamp the next write
// with a fine-grained time, which costs each track's sync an inode update. (The
// modification time, not the change time: a rename or a new link is no new diskette.)
//
// Either way another program's write during this drive's own write and sync of a track
// (between the check before it and the one after) cannot be told from this drive's; with
// a watch, neither can a write through a shared mapping, which the kernel does not report.
APIRET ImageDrive::StillInDrive(Look look) {
  const bool ownChange = changedSinceLook_, watched = watch_.Active();
  if (watched) {
    unsigned seen = watch_.Take();
    if ((seen & ChangeWatch::kLost) || ((seen & ChangeWatch::kWritten) && !ownChange))
      return ERROR_WRONG_DISK;
    if (look == Look::IfMoved && !(seen & ChangeWatch::kMoved)) return Checked();
  }
  ImageIdentity now;
  if (APIRET rc = LookAtPath(path_, !watched, &now)) return rc;
  ImageIdentity expected = known_;
  expected.bytes = fileBytes_;
  if (APIRET rc = CompareImages(expected, now, !watched && !ownChange)) return rc;
  known_ = now;
  return Checked();
}

// Before the first change of a track step (its format, or its write).
APIRET ImageDrive::BeforeChange(std::uint16_t cylinder, std::uint16_t head) {
  std::uint32_t track = std::uint32_t{cylinder} << 8 | head;
  if (track == track_ && changedSinceLook_) return NO_ERROR;
  if (APIRET rc = StillInDrive(Look::IfMoved)) return rc;
  track_ = track;
  return NO_ERROR;
}

// A read that fails because the file changed fails as "changed", not as a bad sector.
APIRET ImageDrive::Read(const Extent &e, void *buf) {
  APIRET rc = Transfer(e, buf, Op::Read);
  APIRET look = StillInDrive(Look::Path);
  return look != NO_ERROR ? look : rc;
}

// Reads from the storage itself: with O_DIRECT where the file system takes it, else after
// dropping the range from the page cache (the data was synced, so every page of it is clean
// and can go).
APIRET ImageDrive::ReadFromStorage(std::uint64_t at, std::uint32_t bytes, void *buf) {
  bool done = false;
  if (APIRET rc = direct_.Read(fd_, at, bytes, buf, &done); rc != NO_ERROR || done) return rc;
  if (unsynced_)
    if (APIRET rc = Sync()) return rc;
  sys::Fadvise(fd_, off_t(at), off_t(bytes), POSIX_FADV_DONTNEED);
  ssize_t got = sys::PreadAll(fd_, buf, bytes, off_t(at));
  if (got < 0) return ErrorFromErrno(errno, Op::Verify);
  return std::uint32_t(got) == bytes ? NO_ERROR : ERROR_SECTOR_NOT_FOUND;
}

APIRET ImageDrive::ReadBack(const Extent &e, void *buf) {
  if (APIRET rc = CheckExtent(geometry_, geometry_.cylinders, e)) return rc;
  std::uint64_t at = ExtentOffset(geometry_, e);
  if (at + e.Bytes() > fileBytes_) return ERROR_SECTOR_NOT_FOUND;
  APIRET rc = ReadFromStorage(at, e.Bytes(), buf);
  // The path itself, not only the open file: a link pointed elsewhere, or a folder swapped,
  // between a track's write and its verify leaves the open file untouched, so no report of
  // the file's changes tells it. After a job's last track nothing else would look again.
  APIRET look = StillInDrive(Look::Path);
  return look != NO_ERROR ? look : rc;
}

APIRET ImageDrive::Sync() {
  if (sys::Fdatasync(fd_) != 0) return ErrorFromErrno(errno, Op::Write);
  unsynced_ = false;
  return NO_ERROR;
}

APIRET ImageDrive::Write(const Extent &e, const void *buf) {
  if (writeProtected_) return ERROR_WRITE_PROTECT;
  if (APIRET rc = CheckExtent(geometry_, geometry_.cylinders, e)) return rc;
  std::uint64_t at = ExtentOffset(geometry_, e);
  // Writing past a gap would leave a hole that reads as zeros: those tracks do not exist.
  if (at > fileBytes_) return ERROR_SECTOR_NOT_FOUND;
  if (APIRET rc = BeforeChange(e.cylinder, e.head)) return rc;
  Changed();
  if (sys::PwriteAll(fd_, buf, e.Bytes(), off_t(at)) < 0) return ErrorFromErrno(errno, Op::Write);
  fileBytes_ = std::max(fileBytes_, at + e.Bytes());
  if (APIRET rc = Sync()) return rc;
  return StillInDrive(Look::Path);
}

APIRET ImageDrive::WriteFiller(std::uint64_t from, std::uint64_t to) {
  if (from < to) Changed();
  while (from < to) {
    std::size_t n = std::size_t(std::min<std::uint64_t>(to - from, filler_.size()));
    if (sys::PwriteAll(fd_, filler_.data(), n, off_t(from)) < 0) return ErrorFromErrno(errno, Op::Format);
    from += n;
    fileBytes_ = std::max(fileBytes_, from);
  }
  return NO_ERROR;
}

// Formatting the first track starts a new, blank medium of the table's shape: one head
// until a track of head 1 is formatted on the first cylinder.
APIRET ImageDrive::StartMedium(const TrackShape &t) {
  Changed();
  if (sys::Ftruncate(fd_, 0) != 0) return ErrorFromErrno(errno, Op::Format);
  fileBytes_ = 0;
  formatting_ = true;
  headsDecided_ = false;
  geometry_ = Geometry{t.sectorBytes, t.sectors, 1, 1, t.sectors};
  return NO_ERROR;
}

// Fits the track into the medium's shape, growing the head count or the cylinders.
APIRET ImageDrive::PlaceTrack(const TrackShape &t) {
  Geometry &g = geometry_;
  if (!g.Valid() || t.sectorBytes != g.bytesPerSector || t.sectors != g.sectorsPerTrack)
    return ERROR_FORMAT_LAYOUT;
  if (t.head >= g.heads) {
    // A second side is possible only while the first cylinder is all there is.
    if (!formatting_ || headsDecided_ || t.cylinder != 0) return ERROR_FORMAT_LAYOUT;
    g.heads = 2;
  }
  if (t.cylinder > 0 && formatting_) headsDecided_ = true;
  g.cylinders = std::max<std::uint16_t>(g.cylinders, std::uint16_t(t.cylinder + 1));
  g.totalSectors = std::uint32_t{g.cylinders} * g.heads * g.sectorsPerTrack;
  return NO_ERROR;
}

APIRET ImageDrive::Format(const TrackShape &t) {
  if (writeProtected_) return ERROR_WRITE_PROTECT;
  if (APIRET rc = BeforeChange(t.cylinder, t.head)) return rc;
  Geometry before = geometry_;
  bool wasFormatting = formatting_, wasDecided = headsDecided_;
  APIRET rc = t.cylinder == 0 && t.head == 0 ? StartMedium(t) : NO_ERROR;
  if (rc == NO_ERROR) rc = PlaceTrack(t);
  std::uint64_t trackBytes = std::uint64_t{t.sectors} * t.sectorBytes;
  std::uint64_t at = (std::uint64_t{t.cylinder} * geometry_.heads + t.head) * trackBytes;
  if (rc == NO_ERROR && at + trackBytes > kMaxImageBytes) rc = ERROR_FORMAT_LAYOUT;
  if (rc != NO_ERROR) {
    if (rc == ERROR_FORMAT_LAYOUT) {
      geometry_ = before;
      formatting_ = wasFormatting;
      headsDecided_ = wasDecided;
    }
    return rc;
  }
  if (filler_.size() < trackBytes) filler_.assign(trackBytes, kFillerByte);
  // A gap before the track (tracks formatted out of order) is formatted too, so that no
  // part of the file reads as zeros.
  if ((rc = WriteFiller(std::min(at, fileBytes_), at + trackBytes))) return rc;
  // The filler need not reach the disk on its own: the track's data is written over it
  // next, and that write's sync carries both (and its read-back reads the storage). So
  // the format's own check reads what the file now holds, and a format with no write
  // after it is synced when the drive is closed.
  unsynced_ = true;
  Extent whole{t.cylinder, t.head, 1, t.sectors, t.sectorBytes};
  std::uint8_t *back = Scratch(whole.Bytes());
  if ((rc = Transfer(whole, back, Op::Verify))) return rc;
  return std::memcmp(back, filler_.data(), whole.Bytes()) == 0 ? NO_ERROR : ERROR_CRC;
}

}  // namespace

APIRET OpenImageDrive(const std::string &path, const struct stat &looked, bool write,
                      std::unique_ptr<Drive> *out) {
  if (KernelInterfacePath(path)) return ERROR_DRIVE_NOT_DISKETTE;
  bool writeProtected = !write || (looked.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  int fd = sys::Open(path.c_str(), (writeProtected ? O_RDONLY : O_RDWR) | O_NOCTTY | O_NONBLOCK);
  // Refused writing (by permissions, a read-only file system, an immutable file): the
  // diskette's write tab.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM) && !writeProtected) {
    writeProtected = true;
    fd = sys::Open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  }
  if (fd < 0) return ErrorFromErrno(errno, Op::Open);
  auto drive = std::make_unique<ImageDrive>(fd, path, writeProtected);
  // The path may have been swapped for something else since it was looked at.
  struct stat st;
  if (sys::Fstat(fd, &st) != 0) return ErrorFromErrno(errno, Op::Open);
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? ERROR_DRIVE_IS_FOLDER : ERROR_DRIVE_NOT_DISKETTE;
  if (KernelInterfaceFile(fd)) return ERROR_DRIVE_NOT_DISKETTE;
  if (FileBacksLoopDevice(st.st_dev, st.st_ino) || FileUsedAsSwap(st.st_dev, st.st_ino))
    return ERROR_DRIVE_MOUNTED;
  if (sys::Flock(fd, LOCK_EX | LOCK_NB) != 0) return ErrorFromErrno(errno, Op::Open);
  drive->WatchFile(st);
  BIOSPARAMETERBLOCK block;
  APIRET rc = drive->Detect(&block);
  // Only a diskette image or a blank diskette is opened: a file that could not be read
  // may be anything.
  if (rc != NO_ERROR && !drive->Blank()) return rc;
  *out = std::move(drive);
  return NO_ERROR;
}

}  // namespace drives
