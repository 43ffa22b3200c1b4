// The window core on the x11 driver, end to end: a CS_SYNCPAINT window created through PM
// is mapped where PM put it, its paint reaches the screen pel for pel, a click arrives as
// WM_BUTTONnDOWN at the PM point that was clicked, and WinAlarm rings the X bell; at scale 1
// and at scale 2, where PM sees a screen half the size.
#include "x11_fixture.h"

#include <X11/XKBlib.h>
#include <gmock/gmock.h>

#include <utility>

#include "os2.h"
#include "resources/resources.h"
#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"
#include "tests/support/png_writer.h"

namespace {

struct Clicked {
  ULONG msg = 0;
  int x = -1, y = -1;
};

LONG fillColor = CLR_BLUE;
Clicked lastClick;

// Fills the window and puts a red 10 x 10 square in its bottom-left corner.
MRESULT EXPENTRY PaintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL rect;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
      WinQueryWindowRect(hwnd, &rect);
      WinFillRect(hps, &rect, fillColor);
      RECTL corner{0, 0, 10, 10};
      WinFillRect(hps, &corner, CLR_RED);
      WinEndPaint(hps);
      return 0;
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
      lastClick = {msg, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

class X11PmTest : public x11test::XServerTest {
 protected:
  // Runs the queue until done() holds, up to the usual bound; X11Sync paces the turns and
  // brings in what the server has sent.
  bool PumpUntil(const std::function<bool()> &done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(x11test::kEventWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      pmtest::PumpMessages(hab_);
      if (done()) return true;
      os2drv::X11Sync(os2drv::ActiveDriver());
    }
    return false;
  }

  std::uint32_t ScreenPelAt(int x, int y) {
    XImage *image = XGetImage(probe_, DefaultRootWindow(probe_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xDEADBEEF;
    std::uint32_t pel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pel;
  }

  // PM up on the x11 driver; a scale of 0 leaves the driver its own.
  void StartPm(int scale = 0) {
    setenv("ZARVIX_DRIVER", "x11", 1);
    if (scale != 0) setenv("ZARVIX_SCALE", std::to_string(scale).c_str(), 1);
    hab_ = WinInitialize(0);
    ASSERT_NE(hab_, NULLHANDLE);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
  }

  void StopPm() {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    hab_ = NULLHANDLE;
    hmq_ = NULLHANDLE;
  }

  void TearDown() override {
    if (hab_) StopPm();
    unsetenv("ZARVIX_SCALE");
    XServerTest::TearDown();
  }

  // PM up on the x11 driver with two shown top-level windows, titled prefix + " a" and
  // " b"; their X windows once the server has them.
  void TwoWindows(const std::string &prefix, HWND *a, HWND *b, Window *xa, Window *xb) {
    ASSERT_NO_FATAL_FAILURE(StartPm());
    WinRegisterClass(hab_, "X11PmPaint", PaintProc, CS_SYNCPAINT, 0);
    *a = WinCreateWindow(HWND_DESKTOP, "X11PmPaint", (prefix + " a").c_str(), WS_VISIBLE, 50, 100, 100, 60,
                         NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    *b = WinCreateWindow(HWND_DESKTOP, "X11PmPaint", (prefix + " b").c_str(), WS_VISIBLE, 250, 100, 100, 60,
                         NULLHANDLE, HWND_TOP, 2, nullptr, nullptr);
    ASSERT_NE(*a, NULLHANDLE);
    ASSERT_NE(*b, NULLHANDLE);
    ASSERT_TRUE(PumpUntil(
        [&] { return (*xa = FindWindow(prefix + " a")) != 0 && (*xb = FindWindow(prefix + " b")) != 0; }));
  }
  bool Viewable(Window w) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(probe_, w, &attributes) && attributes.map_state == IsViewable;
  }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
};

TEST_F(X11PmTest, WindowCoreMapsPaintsTakesClicksAndRingsOnX) {
  int opcode, bellEvent, errorBase, major = XkbMajorVersion, minor = XkbMinorVersion;
  ASSERT_TRUE(XkbQueryExtension(probe_, &opcode, &bellEvent, &errorBase, &major, &minor));

  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    ASSERT_NO_FATAL_FAILURE(StartPm(scale));
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024 / scale);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768 / scale);
    unsigned long errorsBefore = os2drv::X11QueryStatus(os2drv::ActiveDriver()).errors;

    fillColor = CLR_BLUE;
    WinRegisterClass(hab_, "X11PmPaint", PaintProc, CS_SYNCPAINT, 0);
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "X11PmPaint", "pm on x", WS_VISIBLE, 50, 100, 100, 60,
                                NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(hwnd, NULLHANDLE);

    // PM's point (x, y) of the window, bottom-left origin, on the X screen.
    auto screenOf = [&](LONG x, LONG y, int *sx, int *sy) {
      pmtest::ScreenPoint(hwnd, x, y, sx, sy);
      *sx = *sx * scale + scale / 2;
      *sy = *sy * scale + scale / 2;
    };
    int redX, redY, blueX, blueY;
    screenOf(5, 5, &redX, &redY);
    screenOf(50, 40, &blueX, &blueY);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPelAt(blueX, blueY) == 0x0000FF; }));
    EXPECT_EQ(ScreenPelAt(redX, redY), 0xFF0000u);
    int left, top;
    screenOf(0, 59, &left, &top);
    EXPECT_EQ(left, 50 * scale + scale / 2);
    EXPECT_EQ(top, (768 / scale - 100 - 60) * scale + scale / 2);

    fillColor = CLR_DARKGREEN;
    WinInvalidateRect(hwnd, nullptr, FALSE);  // painted before it returns
    os2drv::X11Sync(os2drv::ActiveDriver());
    EXPECT_EQ(ScreenPelAt(blueX, blueY), 0x008000u);

    struct Case {
      int xButton;
      ULONG msg;
    } cases[] = {{1, WM_BUTTON1DOWN}, {3, WM_BUTTON2DOWN}, {2, WM_BUTTON3DOWN}};
    for (const Case &c : cases) {
      int sx, sy;
      screenOf(20, 30, &sx, &sy);
      lastClick = {};
      ASSERT_TRUE(
          Xdotool({"mousemove", std::to_string(sx), std::to_string(sy), "click", std::to_string(c.xButton)}));
      EXPECT_TRUE(PumpUntil([&] { return lastClick.msg != 0; })) << "X button " << c.xButton;
      EXPECT_EQ(lastClick.msg, c.msg) << "X button " << c.xButton;
      EXPECT_EQ(lastClick.x, 20);
      EXPECT_EQ(lastClick.y, 30);
    }

    XkbSelectEvents(probe_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(probe_, False);
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
    bool rang = false;
    EXPECT_TRUE(PumpUntil([&] {
      while (!rang && XPending(probe_)) {
        XEvent event;
        XNextEvent(probe_, &event);
        rang = event.type == bellEvent && reinterpret_cast<XkbEvent *>(&event)->any.xkb_type == XkbBellNotify;
      }
      return rang;
    }));
    EXPECT_EQ(os2drv::X11QueryStatus(os2drv::ActiveDriver()).errors, errorsBefore);

    WinDestroyWindow(hwnd);
    StopPm();
  }
}

// The X server's focus, moved by someone else (a window manager, Alt+Tab), moves PM's
// focus with it: onto the window given it, and off every window of ours when it leaves.
TEST_F(X11PmTest, TheXFocusMovesPmsFocus) {
  HWND a = NULLHANDLE, b = NULLHANDLE;
  Window xa = 0, xb = 0;
  TwoWindows("pm focus", &a, &b, &xa, &xb);
  if (HasFatalFailure()) return;
  struct Case {
    Window to;
    HWND focus;
  } cases[] = {{xa, a}, {xb, b}, {None, NULLHANDLE}, {xa, a}};
  for (const Case &c : cases) {
    // The window must be viewable before it can take the focus.
    ASSERT_TRUE(PumpUntil([&] { return c.to == None || Viewable(c.to); }));
    XSetInputFocus(probe_, c.to, RevertToNone, CurrentTime);
    XSync(probe_, False);
    EXPECT_TRUE(PumpUntil([&] { return WinQueryFocus(HWND_DESKTOP) == c.focus; })) << "focus to " << c.to;
  }
}

// Activation that PM chooses (WinSetFocus to another top-level window) reaches the display:
// without a window manager the X focus moves; with one, the manager is asked by a
// _NET_ACTIVE_WINDOW message to the root to activate the window.
TEST_F(X11PmTest, ActivationChosenByPmReachesTheDisplay) {
  HWND a = NULLHANDLE, b = NULLHANDLE;
  Window xa = 0, xb = 0;
  TwoWindows("pm active", &a, &b, &xa, &xb);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PumpUntil([&] { return Viewable(xa) && Viewable(xb); }));
  auto xFocus = [&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(probe_, &focus, &revert);
    return focus;
  };
  // Each step activates the window PM does not have active, as the focus events of the
  // maps may still be coming in.
  for (int step = 0; step < 3; ++step) {
    pmtest::PumpMessages(hab_);
    HWND to = WinQueryFocus(HWND_DESKTOP) == a ? b : a;
    Window x = to == a ? xa : xb;
    WinSetFocus(HWND_DESKTOP, to);
    EXPECT_TRUE(PumpUntil([&] { return xFocus() == x; })) << "no window manager, X focus to " << x;
  }
  // The probe stands in for a window manager: it redirects the root's structure requests.
  XSelectInput(probe_, DefaultRootWindow(probe_), SubstructureRedirectMask);
  XSync(probe_, False);
  Atom netActive = XInternAtom(probe_, "_NET_ACTIVE_WINDOW", False);
  Window asked = 0;
  WinSetFocus(HWND_DESKTOP, b);
  EXPECT_TRUE(PumpUntil([&] {
    while (XPending(probe_) > 0) {
      XEvent e;
      XNextEvent(probe_, &e);
      if (e.type == ClientMessage && e.xclient.message_type == netActive) asked = e.xclient.window;
    }
    return asked != 0;
  }));
  EXPECT_EQ(asked, xb);
}

// The picture on the screen stays whole however it is brought up to date: a child's
// repaint changes its own pels only, a larger window shows all of itself, and pels covered
// by another X window come back when it goes. At scale 1 the window core composes straight
// into the driver's picture; at scale 2 into its own, which the driver enlarges.
TEST_F(X11PmTest, ThePictureStaysWholeThroughRepaintsResizesAndExposes) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    ASSERT_NO_FATAL_FAILURE(StartPm(scale));
    WinRegisterClass(hab_, "X11PmPaint", PaintProc, CS_SYNCPAINT, 0);
    fillColor = CLR_BLUE;
    HWND top = WinCreateWindow(HWND_DESKTOP, "X11PmPaint", "pm whole", WS_VISIBLE, 40, 100, 100, 60,
                               NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    fillColor = CLR_DARKGREEN;
    HWND child = WinCreateWindow(top, "X11PmPaint", "", WS_VISIBLE, 50, 20, 30, 30, top, HWND_TOP, 2, nullptr,
                                 nullptr);
    ASSERT_NE(child, NULLHANDLE);
    // The screen pel at PM point (x, y) of the top-level window.
    auto at = [&](LONG x, LONG y) {
      int sx, sy;
      pmtest::ScreenPoint(top, x, y, &sx, &sy);
      return ScreenPelAt(sx * scale + scale / 2, sy * scale + scale / 2);
    };
    ASSERT_TRUE(PumpUntil([&] { return at(20, 40) == 0x0000FF && at(65, 40) == 0x008000; }));
    EXPECT_EQ(at(5, 5), 0xFF0000u);    // the top-level window's corner
    EXPECT_EQ(at(55, 25), 0xFF0000u);  // the child's

    fillColor = CLR_YELLOW;
    WinInvalidateRect(child, nullptr, FALSE);
    os2drv::X11Sync(os2drv::ActiveDriver());
    EXPECT_EQ(at(65, 40), 0xFFFF00u);
    EXPECT_EQ(at(20, 40), 0x0000FFu);
    EXPECT_EQ(at(5, 5), 0xFF0000u);

    // Larger: the window shows its old pels where they stay and paints the new ones.
    fillColor = CLR_CYAN;
    WinSetWindowPos(top, NULLHANDLE, 40, 100, 160, 80, SWP_SIZE | SWP_MOVE);
    EXPECT_TRUE(PumpUntil([&] { return at(130, 70) == 0x00FFFF; }));
    EXPECT_EQ(at(65, 40), 0xFFFF00u);
    EXPECT_EQ(at(5, 5), 0xFF0000u);

    // Covered by another client's window, then uncovered: the expose shows the picture again.
    std::uint32_t before[] = {at(20, 40), at(65, 40), at(5, 5), at(55, 25), at(130, 70)};
    int sx, sy;
    pmtest::ScreenPoint(top, 0, 79, &sx, &sy);
    Window cover = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), sx * scale, sy * scale,
                                       unsigned(160 * scale), unsigned(80 * scale), 0, 0, 0x654321);
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    XChangeWindowAttributes(probe_, cover, CWOverrideRedirect, &attributes);
    XMapRaised(probe_, cover);
    XSync(probe_, False);
    ASSERT_TRUE(PumpUntil([&] { return at(20, 40) == 0x654321; }));
    XDestroyWindow(probe_, cover);
    XSync(probe_, False);
    EXPECT_TRUE(PumpUntil([&] { return at(20, 40) != 0x654321; }));
    std::uint32_t after[] = {at(20, 40), at(65, 40), at(5, 5), at(55, 25), at(130, 70)};
    EXPECT_THAT(after, ::testing::ElementsAreArray(before));

    WinDestroyWindow(top);
    StopPm();
  }
}

}  // namespace

// A pop-up menu on X: a window of its own that the window manager leaves alone, shown on
// top where PM put it, whose items take a click and whose Escape comes through the window
// that has the X focus; at scale 1 and 2, with a picture of each for a person to look at.
TEST_F(X11PmTest, APopupMenuIsAnOverrideRedirectWindowThatTakesClicksAndKeys) {
  static const os2res::MenuItemTemplate kSub[] = {{"~Image file...", 11, MIS_TEXT, 0, nullptr, 0},
                                                  {"~Empty", 12, MIS_TEXT, MIA_CHECKED, nullptr, 0}};
  static const os2res::MenuItemTemplate kItems[] = {{"Drive ~A:", 10, MIS_TEXT | MIS_SUBMENU, 0, kSub, 2},
                                                    {"", 0xFFFF, MIS_SEPARATOR, 0, nullptr, 0},
                                                    {"~Read", 20, MIS_TEXT, 0, nullptr, 0},
                                                    {"~Gone", 21, MIS_TEXT, MIA_DISABLED, nullptr, 0}};
  static const os2res::MenuTemplate kMenus[] = {{7, kItems, 4}};
  static const os2res::ModuleResources kResources{nullptr, 0, nullptr, 0, nullptr, 0, kMenus, 1};
  constexpr HMODULE kModule = 0x4D4E;
  os2res::RegisterModule(kModule, &kResources);
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    ASSERT_NO_FATAL_FAILURE(StartPm(scale));
    pmtest::ResetLog();
    fillColor = CLR_BLUE;
    HWND owner = pmtest::MakeWindow(hab_, HWND_DESKTOP, 50, 100, 300, 200);
    HWND menu = WinLoadMenu(owner, kModule, 7);
    ASSERT_NE(menu, NULLHANDLE);
    ASSERT_TRUE(WinPopupMenu(owner, owner, menu, 40, 30, 0, PU_KEYBOARD | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2));
    WinSendMsg(menu, MM_SELECTITEM, MPFROM2SHORT(20, FALSE), MPVOID);
    SWP swp;
    WinQueryWindowPos(menu, &swp);
    int left = swp.x * scale, top = (768 / scale - swp.y - swp.cy) * scale;
    EXPECT_TRUE(PumpUntil([&] { return ScreenPelAt(left, top) == 0xFFFFFFu; }));  // its raised edge
    EXPECT_EQ(ScreenPelAt(left + swp.cx * scale - 1, top + swp.cy * scale - 1), 0x000000u);
    // The X window there is override-redirect.
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(probe_, DefaultRootWindow(probe_), &root, &parent, &children, &count);
    int overrides = 0;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      XGetWindowAttributes(probe_, children[i], &a);
      if (a.map_state == IsViewable && a.override_redirect) {
        ++overrides;
        EXPECT_EQ(a.x, left);
        EXPECT_EQ(a.width, swp.cx * scale);
      }
    }
    if (children) XFree(children);
    EXPECT_EQ(overrides, 1);
    XImage *image = XGetImage(probe_, DefaultRootWindow(probe_), 0, 0, 1024, 768, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    std::vector<std::uint32_t> pels;
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x)
        pels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    test_png::WritePng(test_png::PicturePath("popup_menu_x11_scale" + std::to_string(scale) + ".png"),
                       pels.data(), 1024, 768, 1024);
    // Escape through the owner's X window closes it; a second pop-up takes a click on "Read".
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    EXPECT_TRUE(PumpUntil([&] { return !WinIsWindowVisible(menu); }));
    ASSERT_TRUE(WinPopupMenu(owner, owner, menu, 40, 30, 0, PU_KEYBOARD | PU_MOUSEBUTTON1));
    // Three text items of one height and a separator of 6 inside the frame and padding (3 pels
    // each side): Read is the third row, below the separator.
    LONG itemHeight = (swp.cy - 6 - 6) / 3;
    int sx, sy;
    pmtest::ScreenPoint(menu, swp.cx / 2, swp.cy - 3 - itemHeight - 6 - itemHeight / 2, &sx, &sy);
    ASSERT_TRUE(Xdotool(
        {"mousemove", std::to_string(sx * scale + scale / 2), std::to_string(sy * scale + scale / 2)}));
    EXPECT_TRUE(
        PumpUntil([&] { return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, MPVOID, MPVOID)) == 20; }));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    EXPECT_TRUE(PumpUntil([&] { return !pmtest::Messages(owner, WM_COMMAND, WM_COMMAND).empty(); }));
    EXPECT_FALSE(WinIsWindowVisible(menu));
    pmtest::ResetLog();
    WinDestroyWindow(owner);
    StopPm();
  }
  os2res::UnregisterModule(kModule);
}
