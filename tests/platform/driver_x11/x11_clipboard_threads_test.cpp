// The desktop's clipboard between two X clients: the driver's offer read by another
// client, and another client's offer read by the driver, in UTF-8 and in Latin-1.
#include <atomic>
#include <cstdlib>
#include <thread>

#include "tests/platform/driver_x11/x11_fixture.h"

namespace {

using os2drv::Selection;

class X11Clipboard : public x11test::XServerTest {
 protected:
  // What the probe reads of a selection as target: it asks for the conversion and waits
  // for the notice while the driver takes its events in turn; "" when nothing came.
  std::string ProbeRead(Atom selection, Atom target) {
    Window w = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 1, 1, 0, 0, 0);
    Atom property = XInternAtom(probe_, "PROBE", False);
    XConvertSelection(probe_, selection, target, property, w, CurrentTime);
    XFlush(probe_);
    std::string got;
    XEvent e;
    os2drv::Event event;
    for (int i = 0; i < 2000; ++i) {
      driver_->WaitEvent(&event, 5);
      XSync(probe_, False);
      if (!XCheckTypedWindowEvent(probe_, w, SelectionNotify, &e)) continue;
      if (e.xselection.property != 0) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char *data = nullptr;
        XGetWindowProperty(probe_, w, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n, &after,
                           &data);
        if (data != nullptr) {
          got.assign(reinterpret_cast<char *>(data), n);
          XFree(data);
        }
      }
      break;
    }
    XDestroyWindow(probe_, w);
    return got;
  }
  void TearDown() override {
    driver_.reset();  // before the server goes
    XServerTest::TearDown();
  }
  std::unique_ptr<os2drv::Driver> driver_;
};

TEST_F(X11Clipboard, AnotherClientReadsWhatTheDriverOffers) {
  driver_ = os2drv::CreateX11Driver();
  ASSERT_TRUE(driver_->Open());
  driver_->SetSelectionText(Selection::Clipboard, "/tmp/Grüße.img");
  Atom clipboard = XInternAtom(probe_, "CLIPBOARD", False);
  EXPECT_EQ(ProbeRead(clipboard, XInternAtom(probe_, "UTF8_STRING", False)), "/tmp/Grüße.img");
  EXPECT_EQ(ProbeRead(clipboard, XA_STRING),
            "/tmp/Gr\xFC\xDF"
            "e.img");
  driver_->SetSelectionText(Selection::Primary, "primary");
  EXPECT_EQ(ProbeRead(XA_PRIMARY, XInternAtom(probe_, "UTF8_STRING", False)), "primary");
  std::string own;
  EXPECT_TRUE(driver_->QuerySelectionText(Selection::Clipboard, &own));
  EXPECT_EQ(own, "/tmp/Grüße.img");
}

// The other client has a connection and a thread of its own, so that it answers while the
// driver waits; ready is set once it owns the clipboard.
void ServeClipboard(const char *display, std::atomic<bool> *ready, std::atomic<bool> *stop) {
  Display *d = XOpenDisplay(display);
  if (d == nullptr) return;
  Atom clipboard = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
  Window owner = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, clipboard, owner, CurrentTime);
  XSync(d, False);
  *ready = true;
  while (!*stop) {
    XEvent e;
    if (!XCheckTypedWindowEvent(d, owner, SelectionRequest, &e)) {
      usleep(5000);
      continue;
    }
    const XSelectionRequestEvent &r = e.xselectionrequest;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    if (r.target == utf8) {
      const char text[] = "von Köln";
      XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(text), sizeof text - 1);
      reply.xselection.property = r.property;
    }
    XSendEvent(d, r.requestor, False, 0, &reply);
    XFlush(d);
  }
  XCloseDisplay(d);
}

TEST_F(X11Clipboard, TheDriverReadsAnotherClientsOfferAndLosesItsOwnToIt) {
  driver_ = os2drv::CreateX11Driver();
  ASSERT_TRUE(driver_->Open());
  driver_->SetSelectionText(Selection::Clipboard, "ours");
  std::string display = getenv("DISPLAY");
  std::atomic<bool> ready{false}, stop{false};
  std::thread other(ServeClipboard, display.c_str(), &ready, &stop);
  for (int i = 0; i < 2000 && !ready; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::string text;
  bool got = driver_->QuerySelectionText(Selection::Clipboard, &text);
  stop = true;
  other.join();
  EXPECT_TRUE(got);
  EXPECT_EQ(text, "von Köln");
}

}  // namespace
