// Bringing Presentation Manager up and down: the display driver, the anchor block and
// the main thread's message queue.
#include <atomic>
#include <cstdlib>
#include <thread>

#include "driver/driver_active.h"
#include "pmgpi/window_ps.h"
#include "pmwin/close_signals.h"
#include "pmwin/colors.h"
#include "pmwin/controls/control_classes.h"
#include "pmwin/window_record.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

struct Current {
  std::unique_ptr<Session> session;
  std::thread::id mainThread;
};
Current current;
// Read by any thread to learn whether it is the main thread.
std::atomic<bool> up{false};

constexpr HAB kHab = 0x4142;
constexpr HMQ kHmq = 0x4D51;

}  // namespace

Session *MainSession() {
  if (!up.load(std::memory_order_acquire)) return nullptr;
  if (std::this_thread::get_id() != current.mainThread) return nullptr;
  return current.session.get();
}

}  // namespace os2win

using namespace os2win;

HAB WinInitialize(ULONG flOptions) {
  if (up.load(std::memory_order_acquire))
    return std::this_thread::get_id() == current.mainThread ? kHab : NULLHANDLE;
  auto session = std::make_unique<Session>();
  session->ownedDriver = os2drv::CreateDriver(std::getenv("ZARVIX_DRIVER"));
  if (!session->ownedDriver || !session->ownedDriver->Open()) return NULLHANDLE;
  session->driver = session->ownedDriver.get();
  os2drv::ScreenInfo screen = session->driver->Screen();
  Window &desktop = session->desktop;
  desktop.hwnd = HWND_DESKTOP;
  desktop.style = WS_VISIBLE;
  desktop.cx = screen.width;
  desktop.cy = screen.height;
  session->hab = kHab;
  os2drv::SetActiveDriver(session->driver);
  os2gpi::SetSystemColorSource(&SystemColorRgb);
  current.mainThread = std::this_thread::get_id();
  current.session = std::move(session);
  up.store(true, std::memory_order_release);
  return kHab;
}

HMQ WinCreateMsgQueue(HAB hab, LONG cmsg) {
  Session *s = MainSession();
  if (s == nullptr || hab != s->hab || s->hmq != NULLHANDLE) return NULLHANDLE;
  // The queue grows as needed, so posts never wait for room; cmsg is not a limit.
  Posts().Open(s->driver);
  s->hmq = kHmq;
  os2win::StartCloseSignals();
  RegisterStandardClasses(hab);
  return kHmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  Session *s = MainSession();
  if (s == nullptr || hmq != s->hmq) return FALSE;
  os2win::StopCloseSignals();
  DestroyAllWindows();
  Posts().Close();
  s->hmq = NULLHANDLE;
  return TRUE;
}

BOOL WinTerminate(HAB hab) {
  Session *s = MainSession();
  if (s == nullptr || hab != s->hab) return FALSE;
  if (s->hmq != NULLHANDLE) WinDestroyMsgQueue(s->hmq);
  DestroyAllWindows();
  up.store(false, std::memory_order_release);
  os2drv::SetActiveDriver(nullptr);
  s->driver->Close();
  current.session.reset();
  return TRUE;
}
