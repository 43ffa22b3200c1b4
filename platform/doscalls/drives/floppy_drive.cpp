#include "doscalls/drives/floppy_drive.h"

#include "os2/errors.h"

namespace drives {

// Not built yet: floppy devices are refused until their driver code lands.
APIRET OpenFloppyDrive(const std::string &, dev_t, bool, std::unique_ptr<Drive> *) {
  return ERROR_NOT_SUPPORTED;
}

}  // namespace drives
