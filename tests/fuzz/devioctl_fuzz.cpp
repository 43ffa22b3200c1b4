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

// One DosDevIOCtl call as the input describes it.
struct Request {
  ULONG function = 0;
  unsigned flags = 0;
  ULONG statedParm = 0, statedData = 0, dataLength = 0;
  Bytes packet, sent, data;  // the data area before the call and after it
  unsigned Head() const { return packet.size() >= 9 ? packet[1] | (packet[2] << 8) : 0; }
  unsigned Cylinder() const { return packet.size() >= 9 ? packet[3] | (packet[4] << 8) : 0; }
};

Request ParseRequest(Input &in) {
  Request r;
  const unsigned pick = in.Byte();
  r.function = pick % 8 < 7 ? kFunctions[pick % 8] : in.Byte();
  r.flags = in.Byte();
  r.statedParm = in.Word() % 1024;
  r.statedData = in.Word();
  const std::size_t packetBytes = in.Byte();
  // Half of the requests lay the bytes over the packet a program would pass, so that the
  // mutations reach the requests that work as well as the ones refused.
  if (r.flags & 1) {
    r.packet = Template(r.function, in.Byte() % (kCylinders + 1), in.Byte() % 2);
    for (std::size_t i = 0; i < packetBytes && in.size; ++i)
      r.packet[i % r.packet.size()] ^= std::uint8_t(in.Byte());
  } else {
    for (std::size_t i = 0; i < packetBytes && in.size; ++i) r.packet.push_back(std::uint8_t(in.Byte()));
  }
  r.packet.resize(std::max<std::size_t>(r.packet.size(), r.statedParm));
  r.packet.resize(std::max(r.packet.size(), TableBytes(r.function, r.packet)));
  r.sent.resize(r.statedData);
  for (std::size_t i = 0; i < r.sent.size() && in.size; ++i) r.sent[i] = std::uint8_t(in.Byte());
  return r;
}

// Makes the call with exact allocations, so that the sanitizer sees any access past them.
// Returns its result; *changed tells whether it wrote to or cut the medium's file.
APIRET Issue(HFILE h, Request &r, bool *changed) {
  std::unique_ptr<std::uint8_t[]> parm(new std::uint8_t[r.packet.size()]);
  std::copy(r.packet.begin(), r.packet.end(), parm.get());
  std::unique_ptr<std::uint8_t[]> area(new std::uint8_t[r.sent.size()]);
  std::copy(r.sent.begin(), r.sent.end(), area.get());
  ULONG parmLength = r.statedParm;
  r.dataLength = r.statedData;
  drives::sys::ClearFaults();
  const APIRET rc = DosDevIOCtl(h, IOCTL_DISK, r.function, (r.flags & 2) ? nullptr : parm.get(), r.statedParm,
                                (r.flags & 4) ? nullptr : &parmLength, (r.flags & 8) ? nullptr : area.get(),
                                r.statedData, (r.flags & 16) ? nullptr : &r.dataLength);
  *changed = drives::sys::CallCount(drives::sys::Call::Pwrite) != 0 ||
             drives::sys::CallCount(drives::sys::Call::Ftruncate) != 0;
  Check(std::equal(r.packet.begin(), r.packet.end(), parm.get()));  // packets are only read
  r.data.assign(area.get(), area.get() + r.sent.size());
  return rc;
}

// What holds of every call, whatever the medium: a refused packet or a request that only
// reads leaves the medium as it was, and only a read or the queries fill the data area.
void CheckAnyCall(const Request &r, APIRET rc, bool changed, const Bytes &before, const Bytes &after) {
  const bool writes = r.function == DSK_WRITETRACK || r.function == DSK_FORMATVERIFY;
  if (Refused(rc) || !writes) Check(!changed && after == before);
  Check(after.size() <= 4u * 1024 * 1024);
  if (r.function == DSK_GETDEVICEPARAMS && rc == NO_ERROR)
    Check(std::equal(r.data.begin() + sizeof(BIOSPARAMETERBLOCK), r.data.end(),
                     r.sent.begin() + sizeof(BIOSPARAMETERBLOCK)));
  else if (r.function == DSK_MEDIUMID && rc == NO_ERROR)  // fills the identity, nothing past it
    Check(std::equal(r.data.begin() + MEDIUM_ID_SIZE, r.data.end(), r.sent.begin() + MEDIUM_ID_SIZE));
  else if (r.function != DSK_READTRACK)
    Check(r.data == r.sent);
  if (r.function == DSK_READTRACK && rc != NO_ERROR && r.packet.size() >= 9) {
    // A read that fails part-way may have filled the sectors before; none past them.
    std::size_t named = 0;
    for (const Entry &e : Entries(r.packet)) named += e.bytes;
    if (named < r.data.size())
      Check(std::equal(r.data.begin() + long(named), r.data.end(), r.sent.begin() + long(named)));
  }
}

// What one call does to the medium of known shape that the drive opened.
void CheckOnPristine(const Request &r, APIRET rc, const Bytes &pristine, const Bytes &after) {
  if (r.function == DSK_WRITETRACK) CheckWrite(rc, pristine, after, r.packet, r.sent, r.Cylinder(), r.Head());
  if (r.function == DSK_FORMATVERIFY && rc == NO_ERROR) CheckFormat(pristine, after, r.packet);
  if (r.function == DSK_FORMATVERIFY && rc != NO_ERROR) Check(after == pristine);
  if (r.function == DSK_READTRACK && rc == NO_ERROR)
    CheckRead(pristine, r.packet, r.sent, r.data, (r.flags & 16) ? nullptr : &r.dataLength, r.Cylinder(),
              r.Head());
}

}  // namespace

// The first byte says how many calls are made on one open drive: a single one is checked
// against the known medium, a series (which formats and writes may reshape as it goes)
// against what held before each of its calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size) {
  static const Medium medium;
  Input in{bytes, size};
  const unsigned calls = 1 + in.Byte() % 4;
  medium.Reset();
  HFILE h = 0;
  ULONG action = 0;
  if (DosOpen("A:", &h, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, 0xC112, nullptr) != NO_ERROR) std::abort();
  Bytes before = medium.pristine;
  for (unsigned call = 0; call < calls && (call == 0 || in.size); ++call) {
    Request r = ParseRequest(in);
    bool changed = false;
    const APIRET rc = Issue(h, r, &changed);
    const Bytes after = medium.Contents();
    CheckAnyCall(r, rc, changed, before, after);
    if (calls == 1) CheckOnPristine(r, rc, medium.pristine, after);
    before = after;
  }
  DosClose(h);
  return 0;
}
