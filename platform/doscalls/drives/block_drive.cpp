#include "doscalls/drives/block_drive.h"

#include "os2/errors.h"

namespace drives {

// Not built yet: removable block devices are refused until their driver code lands.
APIRET OpenBlockDrive(const std::string &, dev_t, bool, std::unique_ptr<Drive> *) {
  return ERROR_NOT_SUPPORTED;
}

}  // namespace drives
