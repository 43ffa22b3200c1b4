// The program's one include: the OS/2 Control Program and Presentation Manager API as the
// stand-in provides it. Nothing of the host shows through here.
#pragma once

#include "os2/base.h"
#include "os2/doscalls.h"
#include "os2/errors.h"
#include "os2/pmdrag.h"
#include "os2/pmgpi.h"
#include "os2/pmshapi.h"
#include "os2/pmwin.h"
#include "os2/pmwin_controls.h"
