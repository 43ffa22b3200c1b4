// The meaning of a USB diskette drive's replies.
#include "doscalls/drives/ufi_replies.h"

#include <cerrno>
#include <cstdio>

#include "os2/errors.h"

namespace drives {

// The ioctl itself failed: the device takes no SCSI commands from us.
APIRET ErrorOfSgCall(int error) {
  switch (error) {
    case EPERM:
    case EACCES:
      return ERROR_ACCESS_DENIED;
    case ENOMEDIUM:
      return ERROR_NOT_READY;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_NOT_SUPPORTED;  // EINVAL, ENOTTY, EOPNOTSUPP: no SG_IO on this device
  }
}

// The drive refused the command: what its sense key says.
APIRET ErrorOfSense(std::uint8_t key, bool writing) {
  switch (key) {
    case kNotReady:
      return ERROR_NOT_READY;
    case kDataProtect:
      return ERROR_WRITE_PROTECT;
    case kIllegalRequest:
      return ERROR_NOT_SUPPORTED;
    case kMediumError:
      return writing ? ERROR_WRITE_FAULT : ERROR_READ_FAULT;
    default:
      return ERROR_GEN_FAILURE;
  }
}

// A capacity as diskettes are named: "1.44 MB" for 1440 KB, "720 KB".
std::string CapacityText(std::uint64_t bytes) {
  std::uint64_t kib = bytes / 1024;
  char text[32];
  if (kib >= 1000)
    std::snprintf(text, sizeof text, "%.2f MB", double(kib) / 1000.0);
  else
    std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>(kib));
  std::string s = text;
  // 1.20 MB reads as 1.2 MB.
  if (s.find('.') != std::string::npos && s[s.size() - 4] == '0') s.erase(s.size() - 4, 1);
  return s;
}

}  // namespace drives
