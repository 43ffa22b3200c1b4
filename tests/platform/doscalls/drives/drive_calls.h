// The disk calls as the program makes them: the open mode it uses, packets of 9 + 4 * n
// bytes with the stated length 13, a track at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "os2.h"

namespace drive_calls {

// Thin wrappers that turn a cylinder, a head and a sector shape into the packets the disk calls
// take. Open gives the handle that the other calls work on, and the caller closes it. TrackAt
// builds a layout and sends it through Track, while FormatAt builds a table and sends it through
// Format. The return code of the system call comes back unchanged, so a test can compare it
// directly.
constexpr ULONG kProgramMode = OPEN_FLAGS_DASD | OPEN_FLAGS_WRITE_THROUGH | OPEN_FLAGS_SEQUENTIAL |
                               OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE;
static_assert(kProgramMode == 0xC112);

inline APIRET Open(const char *name, HFILE *h, ULONG mode = kProgramMode) {
  ULONG action = 0;
  return DosOpen(name, h, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, mode, nullptr);
}

inline APIRET Query(HFILE h, BIOSPARAMETERBLOCK *block) {
  BYTE command = 1;
  ULONG parmLen = 1, dataLen = sizeof *block;
  return DosDevIOCtl(h, IOCTL_DISK, DSK_GETDEVICEPARAMS, &command, 1, &parmLen, block, sizeof *block,
                     &dataLen);
}

// The parameter is one zero byte and there is no data packet, so `function` may name another call
// of the same shape.
inline APIRET Lock(HFILE h, ULONG function = DSK_LOCKDRIVE) {
  BYTE zero = 0;
  ULONG parmLen = 1;
  return DosDevIOCtl(h, IOCTL_DISK, function, &zero, 1, &parmLen, nullptr, 0, nullptr);
}

// A track layout of `sectors` entries, sectors 1..n of `bytes` each.
inline std::vector<std::uint8_t> Layout(unsigned sectors, unsigned bytes, unsigned cylinder = 0,
                                        unsigned head = 0) {
  // 18 sectors take 9 + 4 * 18 = 81 bytes.
  std::vector<std::uint8_t> packet(9 + 4 * sectors);
  auto *layout = reinterpret_cast<TRACKLAYOUT *>(packet.data());
  layout->bCommand = 1;
  layout->usHead = USHORT(head);
  layout->usCylinder = USHORT(cylinder);
  layout->usFirstSector = 0;
  layout->cSectors = USHORT(sectors);
  for (unsigned i = 0; i < sectors; ++i) {
    TRACKLAYOUTENTRY e{USHORT(i + 1), USHORT(bytes)};
    // Entry i starts at 9 + 4 * i, so the first two are at 9 and 13. Copying the bytes avoids a
    // write through a misaligned pointer.
    std::memcpy(packet.data() + 9 + 4 * i, &e, sizeof e);
  }
  return packet;
}

inline APIRET Track(HFILE h, ULONG function, std::vector<std::uint8_t> &layout, void *data, ULONG bytes) {
  // 13 is the header and one entry, whatever the packet really holds, so the layout needs at least
  // one sector for those bytes to exist.
  ULONG parmLen = 13, dataLen = bytes;
  return DosDevIOCtl(h, IOCTL_DISK, function, layout.data(), 13, &parmLen, data, bytes, &dataLen);
}

inline APIRET TrackAt(HFILE h, ULONG function, unsigned cylinder, unsigned head, unsigned sectors,
                      unsigned bytes, void *data) {
  std::vector<std::uint8_t> layout = Layout(sectors, bytes, cylinder, head);
  // For 18 sectors of 512 bytes this is 9216, which `data` must have room for.
  return Track(h, function, layout, data, sectors * bytes);
}

// A format table as the program builds it: sectors 1..n, size code of `bytes`.
inline std::vector<std::uint8_t> FormatTable(unsigned cylinder, unsigned head, unsigned sectors,
                                             unsigned bytes) {
  std::vector<std::uint8_t> packet(9 + 4 * sectors);
  auto *format = reinterpret_cast<TRACKFORMAT *>(packet.data());
  format->bCommand = 1;
  format->usHead = USHORT(head);
  format->usCylinder = USHORT(cylinder);
  format->cSectors = USHORT(sectors);
  // The code is the shift from 128: 512 = 128 << 2 gives 2. A size not named here gets 3, the code
  // for 1024.
  BYTE code = bytes == 128 ? 0 : bytes == 256 ? 1 : bytes == 512 ? 2 : 3;
  for (unsigned i = 0; i < sectors; ++i) {
    FORMATTABLEENTRY e{BYTE(cylinder), BYTE(head), BYTE(i + 1), code};
    std::memcpy(packet.data() + 9 + 4 * i, &e, sizeof e);
  }
  return packet;
}

inline APIRET Format(HFILE h, std::vector<std::uint8_t> &table) {
  BYTE zeros[4] = {};
  ULONG parmLen = 13, dataLen = 4;
  return DosDevIOCtl(h, IOCTL_DISK, DSK_FORMATVERIFY, table.data(), 13, &parmLen, zeros, 4, &dataLen);
}

inline APIRET FormatAt(HFILE h, unsigned cylinder, unsigned head, unsigned sectors, unsigned bytes) {
  std::vector<std::uint8_t> table = FormatTable(cylinder, head, sectors, bytes);
  return Format(h, table);
}

}  // namespace drive_calls
