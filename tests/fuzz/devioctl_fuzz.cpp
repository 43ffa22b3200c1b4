// fuzz-sources: platform/doscalls/devioctl.cpp platform/doscalls/dosopen.cpp platform/doscalls/drives/*.cpp
// The disk IOCtls on any packet, against an image drive in a temporary folder. A caller owns
// the packet it states and the table its header names, and the data area it states: nothing
// outside them is read or written. A refused packet leaves the medium as it was; a write
// changes only the sectors it names, a read returns exactly the sectors it names, and a
// format writes only the filler of its track.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "doscalls/drives/sys.h"
#include "os2.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small diskette with a valid boot sector: 4 cylinders, 2 heads, 18 sectors of 512.
constexpr unsigned kCylinders = 4, kHeads = 2, kSectors = 18, kSectorBytes = 512;
constexpr unsigned kTrackBytes = kSectors * kSectorBytes;
constexpr std::uint8_t kFiller = 0xF6;

void Put16(Bytes &b, std::size_t at, unsigned v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}

Bytes Pristine() {
  Bytes image(kCylinders * kHeads * kTrackBytes);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t((i / kSectorBytes) * 7 + i);
  const std::uint8_t jump[] = {0xEB, 0x3C, 0x90};
  std::memcpy(image.data(), jump, sizeof jump);
  Put16(image, 11, kSectorBytes);
  image[13] = 1;
  Put16(image, 14, 1);
  image[16] = 2;
  Put16(image, 17, 224);
  Put16(image, 19, kCylinders * kHeads * kSectors);
  image[21] = 0xF0;
  Put16(image, 22, 9);
  Put16(image, 24, kSectors);
  Put16(image, 26, kHeads);
  image[510] = 0x55;
  image[511] = 0xAA;
  return image;
}

struct Medium {
  std::string path;
  Bytes pristine = Pristine();

  Medium() {
    std::string folder = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    folder += "/zarvix-devioctl-fuzz-XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    path = folder + "/A.img";
    setenv("ZARVIX_DRIVE_A", path.c_str(), 1);
  }
  ~Medium() {
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
  }
  void Reset() const {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, pristine.data(), pristine.size()) != ssize_t(pristine.size())) std::abort();
    close(fd);
  }
  Bytes Contents() const {
    int fd = open(path.c_str(), O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) std::abort();
    Bytes bytes(std::size_t(st.st_size));
    if (pread(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) std::abort();
    close(fd);
    return bytes;
  }
};

// Takes bytes off the front of the input.
struct Input {
  const std::uint8_t *data;
  std::size_t size;
  unsigned Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  unsigned Word() { return Byte() | (Byte() << 8); }
};

std::size_t SectorOffset(unsigned cylinder, unsigned head, unsigned sector) {
  return ((std::size_t{cylinder} * kHeads + head) * kSectors + (sector - 1)) * kSectorBytes;
}

bool SectorOnMedium(unsigned cylinder, unsigned head, unsigned sector, unsigned bytes) {
  return cylinder < kCylinders && head < kHeads && sector >= 1 && sector <= kSectors && bytes == kSectorBytes;
}

// The packet a program would pass: the header and table of a whole track, sectors 1..n.
Bytes Template(ULONG function, unsigned cylinder, unsigned head) {
  Bytes packet(9 + 4 * kSectors);
  packet[0] = 1;
  Put16(packet, 1, head);
  Put16(packet, 3, cylinder);
  Put16(packet, 7, kSectors);
  for (unsigned i = 0; i < kSectors; ++i) {
    if (function == DSK_FORMATVERIFY) {
      const std::uint8_t id[] = {std::uint8_t(cylinder), std::uint8_t(head), std::uint8_t(i + 1), 2};
      std::memcpy(packet.data() + 9 + 4 * i, id, 4);
    } else {
      Put16(packet, 9 + 4 * i, i + 1);
      Put16(packet, 11 + 4 * i, kSectorBytes);
    }
  }
  return packet;
}

// The entries a header names: a layout's table runs up to its first sector plus its count.
std::size_t TableBytes(ULONG function, const Bytes &packet) {
  if (packet.size() < 9) return 0;
  const unsigned first = packet[5] | (packet[6] << 8), count = packet[7] | (packet[8] << 8);
  if (function == DSK_FORMATVERIFY) return 9 + 4 * std::size_t{count};
  if (function == DSK_READTRACK || function == DSK_WRITETRACK || function == DSK_VERIFYTRACK)
    return 9 + 4 * (std::size_t{first} + count);
  return 0;
}

struct Entry {
  unsigned sector, bytes;
};

std::vector<Entry> Entries(const Bytes &packet) {
  if (packet.size() < 9) return {};
  const unsigned first = packet[5] | (packet[6] << 8), count = packet[7] | (packet[8] << 8);
  std::vector<Entry> entries;
  for (unsigned i = first; i < first + count; ++i)
    entries.push_back({unsigned(packet[9 + 4 * i] | (packet[10 + 4 * i] << 8)),
                       unsigned(packet[11 + 4 * i] | (packet[12 + 4 * i] << 8))});
  return entries;
}

bool Refused(APIRET rc) {
  return rc == ERROR_INVALID_PARAMETER || rc == ERROR_FORMAT_LAYOUT || rc == ERROR_SEEK ||
         rc == ERROR_INVALID_FUNCTION || rc == ERROR_ACCESS_DENIED;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

// A write changes no byte outside the sectors it names; when it succeeds, the medium holds
// the data of each entry in turn.
void CheckWrite(APIRET rc, const Bytes &before, const Bytes &after, const Bytes &packet, const Bytes &data,
                unsigned cylinder, unsigned head) {
  Check(after.size() == before.size());
  std::vector<bool> named(before.size());
  Bytes expected = before;
  std::size_t at = 0;
  for (const Entry &e : Entries(packet)) {
    if (SectorOnMedium(cylinder, head, e.sector, e.bytes)) {
      std::size_t offset = SectorOffset(cylinder, head, e.sector);
      std::fill(named.begin() + long(offset), named.begin() + long(offset + e.bytes), true);
      if (at + e.bytes <= data.size()) std::memcpy(expected.data() + offset, data.data() + at, e.bytes);
    }
    at += e.bytes;
  }
  for (std::size_t i = 0; i < before.size(); ++i) Check(named[i] || after[i] == before[i]);
  if (rc == NO_ERROR) Check(after == expected);
}

// A read fills the data area with the sectors in the order named, and nothing past them.
void CheckRead(const Bytes &medium, const Bytes &packet, const Bytes &sent, const Bytes &got,
               const ULONG *length, unsigned cylinder, unsigned head) {
  std::size_t at = 0;
  for (const Entry &e : Entries(packet)) {
    Check(SectorOnMedium(cylinder, head, e.sector, e.bytes));
    Check(std::memcmp(got.data() + at, medium.data() + SectorOffset(cylinder, head, e.sector), e.bytes) == 0);
    at += e.bytes;
  }
  Check(!length || *length == at);
  Check(std::equal(got.begin() + long(at), got.end(), sent.begin() + long(at)));
}

// A format of track (c, h) of this medium's shape fills that track (and any gap before it)
// with the filler; track 0 starts a new medium of that one track.
void CheckFormat(const Bytes &before, const Bytes &after, const Bytes &packet) {
  const unsigned head = packet[1] | (packet[2] << 8), cylinder = packet[3] | (packet[4] << 8);
  const unsigned count = packet[7] | (packet[8] << 8), bytes = 128u << packet[9 + 3];
  if (cylinder == 0 && head == 0) {
    Check(after == Bytes(std::size_t{count} * bytes, kFiller));
    return;
  }
  Check(count == kSectors && bytes == kSectorBytes);
  const std::size_t start = (std::size_t{cylinder} * kHeads + head) * kTrackBytes;
  Bytes expected = before;
  if (expected.size() < start + kTrackBytes) expected.resize(start + kTrackBytes, kFiller);
  std::fill(expected.begin() + long(start), expected.begin() + long(start + kTrackBytes), kFiller);
  Check(after == expected);
}

const ULONG kFunctions[] = {DSK_READTRACK,       DSK_WRITETRACK, DSK_VERIFYTRACK, DSK_FORMATVERIFY,
                            DSK_GETDEVICEPARAMS, DSK_LOCKDRIVE,  DSK_UNLOCKDRIVE};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size) {
  static const Medium medium;
  Input in{bytes, size};
  const unsigned pick = in.Byte();
  const ULONG function = pick % 8 < 7 ? kFunctions[pick % 8] : in.Byte();
  const unsigned flags = in.Byte();
  const ULONG statedParm = in.Word() % 1024, statedData = in.Word();
  const std::size_t packetBytes = in.Byte();

  // Half of the runs lay the bytes over the packet a program would pass, so that the
  // mutations reach the requests that work as well as the ones refused.
  Bytes packet;
  if (flags & 1) {
    packet = Template(function, in.Byte() % (kCylinders + 1), in.Byte() % 2);
    for (std::size_t i = 0; i < packetBytes && in.size; ++i) packet[i % packet.size()] ^= std::uint8_t(in.Byte());
  } else {
    for (std::size_t i = 0; i < packetBytes && in.size; ++i) packet.push_back(std::uint8_t(in.Byte()));
  }
  packet.resize(std::max<std::size_t>(packet.size(), statedParm));
  packet.resize(std::max(packet.size(), TableBytes(function, packet)));
  Bytes data(statedData);
  for (std::size_t i = 0; i < data.size() && in.size; ++i) data[i] = std::uint8_t(in.Byte());
  const Bytes sent = data;

  medium.Reset();
  HFILE h = 0;
  ULONG action = 0;
  if (DosOpen("A:", &h, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, 0xC112, nullptr) != NO_ERROR) std::abort();
  drives::sys::ClearFaults();
  // Exact allocations, so that the sanitizer sees any access past them.
  std::unique_ptr<std::uint8_t[]> parm(new std::uint8_t[packet.size()]);
  std::memcpy(parm.get(), packet.data(), packet.size());
  std::unique_ptr<std::uint8_t[]> area(new std::uint8_t[data.size()]);
  std::memcpy(area.get(), data.data(), data.size());
  ULONG parmLength = statedParm, dataLength = statedData;
  APIRET rc = DosDevIOCtl(h, IOCTL_DISK, function, (flags & 2) ? nullptr : parm.get(), statedParm,
                          (flags & 4) ? nullptr : &parmLength, (flags & 8) ? nullptr : area.get(), statedData,
                          (flags & 16) ? nullptr : &dataLength);
  const bool changedNothing = drives::sys::CallCount(drives::sys::Call::Pwrite) == 0 &&
                              drives::sys::CallCount(drives::sys::Call::Ftruncate) == 0;
  DosClose(h);
  std::memcpy(data.data(), area.get(), data.size());
  Check(std::memcmp(parm.get(), packet.data(), packet.size()) == 0);  // packets are only read

  const Bytes after = medium.Contents();
  const unsigned head = packet.size() >= 9 ? packet[1] | (packet[2] << 8) : 0;
  const unsigned cylinder = packet.size() >= 9 ? packet[3] | (packet[4] << 8) : 0;
  if (Refused(rc) || (function != DSK_WRITETRACK && function != DSK_FORMATVERIFY)) {
    Check(changedNothing && after == medium.pristine);
  }
  if (function == DSK_WRITETRACK) CheckWrite(rc, medium.pristine, after, packet, sent, cylinder, head);
  if (function == DSK_FORMATVERIFY && rc == NO_ERROR) CheckFormat(medium.pristine, after, packet);
  if (function == DSK_FORMATVERIFY && rc != NO_ERROR) Check(after == medium.pristine);
  if (function == DSK_READTRACK && rc == NO_ERROR)
    CheckRead(medium.pristine, packet, sent, data, (flags & 16) ? nullptr : &dataLength, cylinder, head);
  // Only a read and the parameter query fill the data area.
  if (function == DSK_GETDEVICEPARAMS && rc == NO_ERROR)
    Check(std::equal(data.begin() + sizeof(BIOSPARAMETERBLOCK), data.end(), sent.begin() + sizeof(BIOSPARAMETERBLOCK)));
  else if (function != DSK_READTRACK)
    Check(data == sent);
  if (function == DSK_READTRACK && rc != NO_ERROR && packet.size() >= 9) {
    // A read that fails part-way may have filled the sectors before; none past them.
    std::size_t named = 0;
    for (const Entry &e : Entries(packet)) named += e.bytes;
    if (named < data.size()) Check(std::equal(data.begin() + long(named), data.end(), sent.begin() + long(named)));
  }
  return 0;
}
