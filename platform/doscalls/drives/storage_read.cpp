// O_DIRECT reads in aligned spans: the flag is set on the descriptor around each read, so
// every other use of the file keeps the page cache.
#include "doscalls/drives/storage_read.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "doscalls/drives/drive.h"
#include "doscalls/drives/errno_map.h"
#include "doscalls/drives/sys.h"
#include "os2/errors.h"

namespace drives {

DirectReader::~DirectReader() { std::free(buffer_); }

APIRET DirectReader::Read(int fd, std::uint64_t at, std::uint32_t bytes, void *buf, bool *done) {
  constexpr std::uint64_t kAlign = 4096;
  *done = false;
  if (refused_) return NO_ERROR;
  std::uint64_t from = at / kAlign * kAlign, to = (at + bytes + kAlign - 1) / kAlign * kAlign;
  std::size_t span = std::size_t(to - from);
  if (bufferBytes_ < span) {
    std::free(buffer_);
    buffer_ = static_cast<std::uint8_t *>(std::aligned_alloc(kAlign, span));
    bufferBytes_ = buffer_ ? span : 0;
  }
  int flags = sys::Fcntl(fd, F_GETFL, 0);
  if (buffer_ && flags >= 0 && sys::Fcntl(fd, F_SETFL, flags | O_DIRECT) == 0) {
    ssize_t got = sys::PreadAll(fd, buffer_, span, off_t(from));
    int error = errno;
    sys::Fcntl(fd, F_SETFL, flags);
    if (got >= 0) {
      *done = true;
      if (std::uint64_t(got) < at + bytes - from) return ERROR_SECTOR_NOT_FOUND;
      std::memcpy(buf, buffer_ + (at - from), bytes);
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
