// O_DIRECT reads in aligned spans, through a descriptor of their own (or with the flag set
// on the drive's descriptor around each read), so every other use of the file keeps the
// page cache.
#include "doscalls/drives/storage_read.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "doscalls/drives/drive.h"
#include "doscalls/drives/errno_map.h"
#include "doscalls/drives/sys.h"
#include "os2/errors.h"

namespace drives {

DirectReader::~DirectReader() {
  if (direct_ >= 0) sys::Close(direct_);
  std::free(buffer_);
}

// Through the descriptor's own link, so that the second descriptor is of the open file
// whatever the path names by now. A file system that refuses O_DIRECT refuses it here.
void DirectReader::OpenDirect(int fd) {
  opened_ = true;
  char self[48];
  std::snprintf(self, sizeof self, "%s/self/fd/%d", sys::ProcRoot(), fd);
  direct_ = sys::Open(self, O_RDONLY | O_DIRECT | O_NOCTTY | O_NONBLOCK);
  if (direct_ < 0 && errno == EINVAL) refused_ = true;
}

// One read of the span; without a descriptor of its own, with the flag set on `fd` around it.
ssize_t DirectReader::ReadSpan(int fd, std::uint8_t *into, std::size_t span, std::uint64_t from, int *error) {
  if (direct_ >= 0) {
    ssize_t got = sys::PreadAll(direct_, into, span, off_t(from));
    *error = errno;
    return got;
  }
  int flags = sys::Fcntl(fd, F_GETFL, 0);
  if (flags < 0 || sys::Fcntl(fd, F_SETFL, flags | O_DIRECT) != 0) {
    *error = EINVAL;
    return -1;
  }
  ssize_t got = sys::PreadAll(fd, into, span, off_t(from));
  *error = errno;
  sys::Fcntl(fd, F_SETFL, flags);
  return got;
}

// The alignment the file system asks of direct reads, asked once: a page where it does not
// say.
void DirectReader::LearnAlignment(int fd) {
  aligned_ = true;
  struct statx st;
  if (sys::Statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &st) == 0 && (st.stx_mask & STATX_DIOALIGN) &&
      st.stx_dio_offset_align != 0) {
    offsetAlign_ = st.stx_dio_offset_align;
    memoryAlign_ = st.stx_dio_mem_align ? st.stx_dio_mem_align : 1;
  }
}

APIRET DirectReader::Read(int fd, std::uint64_t at, std::uint32_t bytes, void *buf, bool *done) {
  *done = false;
  if (!opened_) OpenDirect(fd);
  if (refused_) return NO_ERROR;
  if (!aligned_) LearnAlignment(fd);
  std::uint64_t from = at / offsetAlign_ * offsetAlign_;
  std::uint64_t to = (at + bytes + offsetAlign_ - 1) / offsetAlign_ * offsetAlign_;
  std::size_t span = std::size_t(to - from);
  // Straight into the caller's buffer where it and the extent are aligned already.
  bool straight = from == at && span == bytes && reinterpret_cast<std::uintptr_t>(buf) % memoryAlign_ == 0;
  if (!straight && bufferBytes_ < span) {
    std::free(buffer_);
    buffer_ = static_cast<std::uint8_t *>(std::aligned_alloc(kPage, (span + kPage - 1) / kPage * kPage));
    bufferBytes_ = buffer_ ? span : 0;
  }
  std::uint8_t *into = straight ? static_cast<std::uint8_t *>(buf) : buffer_;
  int error = EINVAL;
  if (into) {
    ssize_t got = ReadSpan(fd, into, span, from, &error);
    if (got >= 0) {
      *done = true;
      if (std::uint64_t(got) < at + bytes - from) return ERROR_SECTOR_NOT_FOUND;
      if (!straight) std::memcpy(buf, buffer_ + (at - from), bytes);
      return NO_ERROR;
    }
    if (error != EINVAL) {
      *done = true;
      return ErrorFromErrno(error, Op::Verify);
    }
  }
  refused_ = true;  // this file system or this file does not read around the cache
  return NO_ERROR;
}

}  // namespace drives
