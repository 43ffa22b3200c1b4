// The X server going away under an open driver: the process goes on, WaitEvent says so
// once and then waits for wake-ups alone, and every other call does nothing and fails
// cleanly, up to and including Close.
#include <vector>

#include "tests/platform/driver_x11/x11_fixture.h"

namespace {

using os2drv::Event;
using os2drv::EventKind;

class X11DisplayLost : public x11test::XServerTest {
 protected:
  // The server stopped while the driver holds a shown, presented surface; the probe's
  // own connection is closed first, so that its loss does not end this process.
  void LoseTheServer() {
    XCloseDisplay(probe_);
    probe_ = nullptr;
    server_.Stop();
  }
};

TEST_F(X11DisplayLost, TheLossIsToldOnceAndEveryCallAfterItDoesNothing) {
  std::unique_ptr<os2drv::Driver> driver = os2drv::CreateX11Driver();
  ASSERT_TRUE(driver->Open());
  os2drv::SurfaceId id = driver->CreateSurface({10, 10, 40, 30, "lost", "zarvix"});
  ASSERT_NE(id, 0u);
  driver->ShowSurface(id, true);
  ASSERT_TRUE(x11test::WaitForKind(*driver, os2drv::x11::kExposeEvent, id, nullptr));
  std::vector<std::uint32_t> pels(40 * 30, 0x336699);
  os2drv::Pixmap picture{pels.data(), 40, 30, 40};
  driver->Present(id, picture, {0, 0, 40, 30});
  X11Sync(driver.get());

  LoseTheServer();
  Event event;
  ASSERT_TRUE(x11test::WaitFor(
      *driver, [](const Event &e) { return e.kind == EventKind::DisplayLost; }, &event))
      << "no word of the loss";
  EXPECT_FALSE(os2drv::X11QueryStatus(driver.get()).open);
  // No second word, and no busy wait on a connection that is gone: the time runs out.
  EXPECT_FALSE(driver->WaitEvent(&event, 50));

  driver->Present(id, picture, {0, 0, 40, 30});
  EXPECT_EQ(driver->BeginPresentInPlace(id).pixels, nullptr);
  driver->PresentInPlace(id, {0, 0, 40, 30});
  driver->MoveSurface(id, 20, 20, 60, 50);
  driver->RaiseSurface(id);
  driver->ActivateSurface(id);
  driver->SetTitle(id, "still lost");
  driver->GrabPointer(id);
  driver->UngrabPointer();
  driver->Bell();
  driver->Note();
  driver->SetSelectionText(os2drv::Selection::Clipboard, "text");
  std::string text;
  EXPECT_FALSE(driver->QuerySelectionText(os2drv::Selection::Clipboard, &text));
  EXPECT_EQ(driver->CreateSurface({0, 0, 10, 10, "new", "zarvix"}), 0u);
  driver->ShowSurface(id, false);
  X11Sync(driver.get());
  // Wake-ups still come, for the posts of other threads.
  driver->Wake();
  ASSERT_TRUE(driver->WaitEvent(&event, x11test::kEventWaitMs));
  EXPECT_EQ(event.kind, EventKind::Wake);
  driver->DestroySurface(id);
  driver->Close();
}

}  // namespace
