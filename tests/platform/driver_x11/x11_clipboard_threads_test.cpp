// The desktop's clipboard between two X clients: the driver's offer read by another
// client, and another client's offer read by the driver, in UTF-8 and in Latin-1.
#include <atomic>
#include <thread>

#include "tests/platform/driver_x11/x11_fixture.h"

namespace {

using os2drv::Selection;

class X11Clipboard : public x11test::XServerTest {
 protected:
  // What the probe reads of a selection as target (a conversion it asks for and waits on),
  // while the driver goes on taking its events; "" when nothing came.
  std::string ProbeRead(Atom selection, Atom target) {
    Window w = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 1, 1, 0, 0, 0);
    Atom property = XInternAtom(probe_, "PROBE", False);
    std::atomic<bool> done{false};
    std::string got;
    std::thread reader([&] {
      XConvertSelection(probe_, selection, target, property, w, CurrentTime);
      XFlush(probe_);
      XEvent e;
      for (int i = 0; i < 400; ++i) {
        if (XCheckTypedWindowEvent(probe_, w, SelectionNotify, &e)) {
          if (e.xselection.property != 0) {
            Atom type;
            int format;
            unsigned long n, after;
            unsigned char *data = nullptr;
            XGetWindowProperty(probe_, w, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n, &after, &data);
            if (data != nullptr) {
              got.assign(reinterpret_cast<char *>(data), n);
              XFree(data);
            }
          }
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      done = true;
    });
    os2drv::Event event;
    while (!done) driver_->WaitEvent(&event, 5);
    reader.join();
    XDestroyWindow(probe_, w);
    return got;
  }
  std::unique_ptr<os2drv::Driver> driver_;
};

TEST_F(X11Clipboard, AnotherClientReadsWhatTheDriverOffers) {
  driver_ = os2drv::CreateX11Driver();
  ASSERT_TRUE(driver_->Open());
  driver_->SetSelectionText(Selection::Clipboard, "/tmp/Grüße.img");
  Atom clipboard = XInternAtom(probe_, "CLIPBOARD", False);
  EXPECT_EQ(ProbeRead(clipboard, XInternAtom(probe_, "UTF8_STRING", False)), "/tmp/Grüße.img");
  EXPECT_EQ(ProbeRead(clipboard, XA_STRING), "/tmp/Gr\xFC\xDF" "e.img");
  driver_->SetSelectionText(Selection::Primary, "primary");
  EXPECT_EQ(ProbeRead(XA_PRIMARY, XInternAtom(probe_, "UTF8_STRING", False)), "primary");
  std::string own;
  EXPECT_TRUE(driver_->QuerySelectionText(Selection::Clipboard, &own));
  EXPECT_EQ(own, "/tmp/Grüße.img");
}

TEST_F(X11Clipboard, TheDriverReadsAnotherClientsOfferAndLosesItsOwnToIt) {
  driver_ = os2drv::CreateX11Driver();
  ASSERT_TRUE(driver_->Open());
  driver_->SetSelectionText(Selection::Clipboard, "ours");
  Atom clipboard = XInternAtom(probe_, "CLIPBOARD", False);
  Atom utf8 = XInternAtom(probe_, "UTF8_STRING", False);
  Window owner = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(probe_, clipboard, owner, CurrentTime);
  XFlush(probe_);
  std::atomic<bool> stop{false};
  std::thread answering([&] {
    while (!stop) {
      XEvent e;
      if (!XCheckTypedWindowEvent(probe_, owner, SelectionRequest, &e)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      const XSelectionRequestEvent &r = e.xselectionrequest;
      XEvent reply{};
      reply.xselection = {SelectionNotify, 0, True, probe_, r.requestor, r.selection, r.target, 0, r.time};
      if (r.target == utf8) {
        const char text[] = "von Köln";
        XChangeProperty(probe_, r.requestor, r.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(text), sizeof text - 1);
        reply.xselection.property = r.property;
      }
      XSendEvent(probe_, r.requestor, False, 0, &reply);
      XFlush(probe_);
    }
  });
  std::string text;
  bool read = driver_->QuerySelectionText(Selection::Clipboard, &text);
  stop = true;
  answering.join();
  EXPECT_TRUE(read);
  EXPECT_EQ(text, "von Köln");
}

}  // namespace
