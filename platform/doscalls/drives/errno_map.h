// Linux errno values to the OS/2 error numbers a user of a diskette drive expects.
#pragma once

#include "os2/base.h"

namespace drives {

// What the drive was doing when the call failed; EIO and EBUSY mean different things then.
enum class Op { Open, Query, Read, Write, Verify, Format };

APIRET ErrorFromErrno(int err, Op op);

}  // namespace drives
