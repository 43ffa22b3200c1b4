// A Presentation Manager session for a bench: the driver chosen, the anchor block and the
// message queue, ended in the reverse order. hmq is NULLHANDLE when the session could not start.
#pragma once

#include <stdlib.h>

#include "os2.h"

namespace bench {

struct PmSession {
  explicit PmSession(const char *driver = "headless") {
    setenv("ZARVIX_DRIVER", driver, 1);
    hab = WinInitialize(0);
    hmq = hab != NULLHANDLE ? WinCreateMsgQueue(hab, 0) : NULLHANDLE;
  }
  ~PmSession() {
    if (hmq != NULLHANDLE) WinDestroyMsgQueue(hmq);
    if (hab != NULLHANDLE) WinTerminate(hab);
  }
  PmSession(const PmSession &) = delete;
  PmSession &operator=(const PmSession &) = delete;
  HAB hab;
  HMQ hmq;
};

}  // namespace bench
