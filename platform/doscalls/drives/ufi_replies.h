// What a USB diskette drive's command set offers and answers: the capacities it formats,
// the sense keys of its replies, and what they mean as OS/2 results.
#pragma once

#include <cstdint>
#include <string>

#include "os2/base.h"
#include "os2/errors.h"

namespace drives {

// The capacities a UFI drive formats, by track shape; all have two heads.
struct UfiFormat {
  std::uint16_t sectorsPerTrack, sectorBytes, cylinders;
  std::uint32_t Blocks() const { return std::uint32_t{cylinders} * 2 * sectorsPerTrack; }
};
constexpr UfiFormat kUfiFormats[] = {{18, 512, 80}, {15, 512, 80}, {9, 512, 80}, {8, 1024, 77}, {8, 512, 80}};

// Sense keys of the replies that matter here.
constexpr std::uint8_t kNotReady = 0x2, kMediumError = 0x3, kIllegalRequest = 0x5, kUnitAttention = 0x6,
                       kDataProtect = 0x7;
// Additional sense codes.
constexpr std::uint8_t kMediumChanged = 0x28, kMediumNotPresent = 0x3A;

// What a drive made of a SCSI command: done (rc 0), refused with a sense key, or not sent.
struct ScsiReply {
  APIRET rc = NO_ERROR;
  std::uint8_t key = 0, asc = 0;
};

// The ioctl itself failed: the device takes no SCSI commands from us.
APIRET ErrorOfSgCall(int error);

// The drive refused the command: what its sense key says.
APIRET ErrorOfSense(std::uint8_t key, bool writing);

// A capacity as diskettes are named: "1.44 MB" for 1440 KB, "720 KB".
std::string CapacityText(std::uint64_t bytes);

}  // namespace drives
