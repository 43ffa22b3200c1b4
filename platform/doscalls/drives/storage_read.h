// Reads of a file from its storage, around the page cache, for a verify that must see what
// the disk holds rather than what this process or the kernel remembers writing.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "os2/base.h"

namespace drives {

class DirectReader {
 public:
  DirectReader() = default;
  DirectReader(const DirectReader &) = delete;
  DirectReader &operator=(const DirectReader &) = delete;
  ~DirectReader();

  // Reads bytes at `at` with O_DIRECT, through an aligned span around them unless they and
  // `buf` are aligned as the file system asks. *done is false when the file system takes no
  // O_DIRECT for this file (it is not asked again), and then the caller reads some other way.
  APIRET Read(int fd, std::uint64_t at, std::uint32_t bytes, void *buf, bool *done);

 private:
  static constexpr std::uint64_t kPage = 4096;
  void LearnAlignment(int fd);
  void OpenDirect(int fd);
  ssize_t ReadSpan(int fd, std::uint8_t *into, std::size_t span, std::uint64_t from, int *error);

  std::uint8_t *buffer_ = nullptr;
  std::size_t bufferBytes_ = 0;
  bool refused_ = false;
  bool aligned_ = false;  // the alignments below were asked for
  // A second descriptor of the same open file, opened with O_DIRECT once, so that a read
  // costs no flag changes; -1 where it could not be had, and the flag is set around each
  // read of the drive's own descriptor instead.
  int direct_ = -1;
  bool opened_ = false;  // the second descriptor was asked for
  std::uint64_t offsetAlign_ = kPage, memoryAlign_ = kPage;
};

}  // namespace drives
