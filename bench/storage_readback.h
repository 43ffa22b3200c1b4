// Reading back what a copy wrote from the storage itself, past the kernel's page cache: the
// least a copy must do whose verify may not be fooled by storage that loses writes. With
// O_DIRECT where the file system takes it (a second descriptor, buffer and offsets aligned
// as the file system asks), else with the range synced and dropped from the cache before a
// plain read. The plain loops of the copy benchmarks read back this way, as the drive layer
// does.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace bench {

class StorageReadback {
 public:
  StorageReadback() = default;
  StorageReadback(const StorageReadback &) = delete;
  StorageReadback &operator=(const StorageReadback &) = delete;
  ~StorageReadback() {
    Close();
    std::free(buffer_);
  }

  // Opens `path` for reads around the cache; false only when nothing could be opened.
  bool Open(const char *path) {
    Close();
    direct_ = open(path, O_RDONLY | O_DIRECT);
    if (direct_ < 0) return true;  // no O_DIRECT here: sync and drop instead
    struct statx st;
    if (statx(direct_, "", AT_EMPTY_PATH, STATX_DIOALIGN, &st) == 0 && (st.stx_mask & STATX_DIOALIGN) &&
        st.stx_dio_offset_align != 0) {
      offsetAlign_ = st.stx_dio_offset_align;
      memoryAlign_ = st.stx_dio_mem_align ? st.stx_dio_mem_align : 1;
    }
    return true;
  }

  void Close() {
    if (direct_ >= 0) close(direct_);
    direct_ = -1;
  }

  // Reads n bytes at `at` of the file open as `fd` (and as the path given to Open) into buf.
  bool Read(int fd, void *buf, std::size_t n, off_t at) {
    if (direct_ >= 0) return ReadDirect(buf, n, at);
    if (fdatasync(fd) != 0) return false;
    posix_fadvise(fd, at, off_t(n), POSIX_FADV_DONTNEED);
    return pread(fd, buf, n, at) == ssize_t(n);
  }

 private:
  bool ReadDirect(void *buf, std::size_t n, off_t at) {
    std::uint64_t from = std::uint64_t(at) / offsetAlign_ * offsetAlign_;
    std::uint64_t to = (std::uint64_t(at) + n + offsetAlign_ - 1) / offsetAlign_ * offsetAlign_;
    bool aligned = from == std::uint64_t(at) && to == from + n &&
                   reinterpret_cast<std::uintptr_t>(buf) % memoryAlign_ == 0;
    if (aligned) return pread(direct_, buf, n, at) == ssize_t(n);
    std::size_t span = std::size_t(to - from);
    if (bufferBytes_ < span) {
      std::free(buffer_);
      buffer_ = static_cast<std::uint8_t *>(std::aligned_alloc(4096, (span + 4095) / 4096 * 4096));
      bufferBytes_ = buffer_ ? span : 0;
      if (!buffer_) return false;
    }
    ssize_t got = pread(direct_, buffer_, span, off_t(from));
    if (got < 0 || std::uint64_t(got) < std::uint64_t(at) + n - from) return false;
    std::memcpy(buf, buffer_ + (std::uint64_t(at) - from), n);
    return true;
  }

  int direct_ = -1;
  std::uint64_t offsetAlign_ = 4096, memoryAlign_ = 4096;
  std::uint8_t *buffer_ = nullptr;
  std::size_t bufferBytes_ = 0;
};

}  // namespace bench
