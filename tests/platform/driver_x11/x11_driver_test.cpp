// The x11 driver on a private Xvfb: windows mapped where asked and named as asked, pictures
// that read back pel for pel (through shared memory and without it, at scale 1 and 2),
// clicks and keys with PM's numbering and program pels, the bell, the close request, and X
// errors that do not end the process. Also the driver's pure rules (scale, keys, buttons).
#include "x11_fixture.h"

#include <X11/XKBlib.h>
#include <poll.h>

#include <cstring>

#include "driver/x11/x11_errors.h"
#include "driver/x11/x11_input.h"
#include "driver/x11/x11_scale.h"

namespace {

using os2drv::CreateX11Driver;
using os2drv::Driver;
using os2drv::Event;
using os2drv::EventKind;
using os2drv::Key;
using os2drv::PictureTarget;
using os2drv::Pixmap;
using os2drv::Rect;
using os2drv::SurfaceDesc;
using os2drv::SurfaceId;
using os2drv::X11Options;
using os2drv::X11QueryStatus;
using os2drv::X11Sync;
using os2drv::x11::kExposeEvent;
using x11test::WaitFor;
using x11test::WaitForKind;

// A picture whose every pel differs from its neighbours.
struct Picture {
  int width, height;
  std::vector<std::uint32_t> pels;
  Picture(int w, int h) : width(w), height(h), pels(static_cast<size_t>(w) * h) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        pels[y * w + x] = (static_cast<std::uint32_t>(x * 6 & 0xFF) << 16) | ((y * 8 & 0xFF) << 8) | 0x5A;
      }
    }
  }
  Pixmap pixmap() const { return {pels.data(), width, height, width}; }
};

class X11DriverTest : public x11test::XServerTest {
 protected:
  void TearDown() override {
    driver_.reset();
    unsetenv("ZARVIX_SCALE");
    XServerTest::TearDown();
  }

  // Opens the driver and shows a surface, waiting until it is exposed.
  SurfaceId OpenAndShow(const SurfaceDesc &desc, const X11Options &options = {}) {
    driver_ = CreateX11Driver(options);
    EXPECT_TRUE(driver_->Open());
    SurfaceId id = driver_->CreateSurface(desc);
    EXPECT_NE(id, 0u);
    driver_->ShowSurface(id, true);
    Event exposed;
    EXPECT_TRUE(WaitForKind(*driver_, kExposeEvent, id, &exposed));
    window_ = FindWindow(desc.title);
    EXPECT_NE(window_, 0u) << "no window named " << desc.title;
    return id;
  }

  // Clicks button (X numbering) at a screen position; returns the driver's press.
  Event Click(SurfaceId id, int screenX, int screenY, int xButton) {
    EXPECT_TRUE(Xdotool(
        {"mousemove", std::to_string(screenX), std::to_string(screenY), "click", std::to_string(xButton)}));
    Event down, up;
    EXPECT_TRUE(WaitForKind(*driver_, EventKind::ButtonDown, id, &down));
    EXPECT_TRUE(WaitForKind(*driver_, EventKind::ButtonUp, id, &up));
    EXPECT_EQ(up.button, down.button);
    return down;
  }

  std::unique_ptr<Driver> driver_;
  Window window_ = 0;
};

TEST(X11DriverOpen, FailsWithoutADisplay) {
  const char *saved = std::getenv("DISPLAY");
  std::string restore = saved ? saved : "";
  unsetenv("DISPLAY");
  EXPECT_FALSE(CreateX11Driver()->Open());
  if (saved) setenv("DISPLAY", restore.c_str(), 1);

  X11Options nowhere;
  nowhere.display = ":64999";
  auto driver = CreateX11Driver(nowhere);
  EXPECT_FALSE(driver->Open());
  EXPECT_EQ(driver->CreateSurface({0, 0, 10, 10, "x", ""}), 0u);
  driver->Bell();  // a driver that is not open does nothing, and does not crash
}

TEST(X11Scale, ChoosesFromSettingResourceOrPhysicalSize) {
  struct Case {
    const char *setting;
    double resourceDpi, physicalDpi;
    int width, height;
    int scale;
    bool invalid;
  } cases[] = {
      {nullptr, 0, 0, 1920, 1080, 1, false},  // nothing known: 96 DPI
      {nullptr, 96, 0, 1920, 1080, 1, false},
      {nullptr, 192, 96, 3840, 2160, 2, false},  // the resource outranks the screen size
      {nullptr, 0, 192, 3840, 2160, 2, false},
      {nullptr, 0, 100, 1024, 768, 1, false},  // Xvfb's own 100 DPI
      {nullptr, 288, 0, 3840, 2160, 3, false},
      {nullptr, 0, 5000, 3840, 2160, 1, false},  // an impossible screen size is ignored
      {nullptr, 192, 0, 1024, 768, 1, false},    // scaled, the screen would be too small
      {nullptr, 288, 0, 1920, 1200, 2, false},
      {"2", 96, 96, 1024, 768, 2, false},  // the setting wins, small screen or not
      {"1", 192, 192, 3840, 2160, 1, false},
      {"8", 0, 0, 640, 480, 8, false},
      {"9", 192, 0, 3840, 2160, 2, true},  // out of range: falls back to the DPI
      {"0", 0, 0, 1920, 1080, 1, true},
      {"2x", 0, 0, 1920, 1080, 1, true},
      {"", 0, 0, 1920, 1080, 1, true},
  };
  for (const Case &c : cases) {
    bool invalid = !c.invalid;
    os2drv::x11::ScaleInputs inputs{c.setting, c.resourceDpi, c.physicalDpi, c.width, c.height};
    EXPECT_EQ(os2drv::x11::ChooseScale(inputs, &invalid), c.scale)
        << (c.setting ? c.setting : "(unset)") << " " << c.resourceDpi << " " << c.physicalDpi;
    EXPECT_EQ(invalid, c.invalid) << (c.setting ? c.setting : "(unset)");
  }
}

TEST(X11Input, MapsButtonsKeysAndPels) {
  using namespace os2drv::x11;
  EXPECT_EQ(PmButton(Button1), 1);
  EXPECT_EQ(PmButton(Button3), 2);
  EXPECT_EQ(PmButton(Button2), 3);
  EXPECT_EQ(PmButton(Button4), 4);  // the wheel, a step up
  EXPECT_EQ(PmButton(Button5), 5);  // and down
  EXPECT_EQ(KeyOfKeysym(XK_Home, 0), Key::Home);
  EXPECT_EQ(KeyOfKeysym(XK_KP_Delete, 0), Key::Delete);

  EXPECT_EQ(KeyOfKeysym(XK_Tab, ShiftMask), Key::BackTab);
  EXPECT_EQ(KeyOfKeysym(XK_ISO_Left_Tab, 0), Key::BackTab);
  EXPECT_EQ(KeyOfKeysym(XK_KP_Enter, 0), Key::Enter);
  EXPECT_EQ(KeyOfKeysym(XK_a, 0), Key::Other);

  EXPECT_EQ(FirstCharacter("\xC3\xA9", 2), 0xE9u);
  EXPECT_EQ(FirstCharacter("\xE2\x82\xAC", 3), 0x20ACu);
  EXPECT_EQ(FirstCharacter("\xC3", 1), 0u);      // cut short
  EXPECT_EQ(FirstCharacter("\xC0\xAF", 2), 0u);  // overlong
  EXPECT_EQ(CharacterOfKeysym(XK_eacute), 0xE9u);
  EXPECT_EQ(CharacterOfKeysym(0x10020AC), 0x20ACu);
  EXPECT_EQ(CharacterOfKeysym(XK_F1), 0u);

  EXPECT_EQ(ScaleDown(5, 2), 2);
  EXPECT_EQ(ScaleDown(-1, 2), -1);  // left of the surface stays left of it
  EXPECT_EQ(ScaleDown(-2, 2), -1);
  Rect covered = ScaleDownRect(3, 4, 2, 1, 2);  // screen pels 3..4 x 4..4
  EXPECT_EQ(covered.x, 1);
  EXPECT_EQ(covered.y, 2);
  EXPECT_EQ(covered.width, 2);
  EXPECT_EQ(covered.height, 1);
}

// The picture reaches the window pel for pel, and a partial present changes only its rect,
// whichever way the pels travel.
TEST_F(X11DriverTest, PresentsPelsThatReadBack) {
  struct Case {
    const char *name;
    std::vector<std::string> serverArgs;
    bool sharedMemoryOption;
    bool expectShared;
  } cases[] = {
      {"shared memory", {}, true, true},
      {"server without MIT-SHM", {"-extension", "MIT-SHM"}, true, false},
      {"shared memory turned off", {}, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    StartServer(c.serverArgs);
    if (HasFatalFailure() || IsSkipped()) return;
    X11Options options;
    options.sharedMemory = c.sharedMemoryOption;
    SurfaceId id = OpenAndShow({100, 50, 40, 30, "present", "zarvix"}, options);
    EXPECT_EQ(X11QueryStatus(driver_.get()).sharedMemory, c.expectShared);
    EXPECT_EQ(X11QueryStatus(driver_.get()).scale, 1);

    Picture picture(40, 30);
    driver_->Present(id, picture.pixmap(), {0, 0, 40, 30});
    X11Sync(driver_.get());
    EXPECT_EQ(ReadPels(window_, 40, 30), picture.pels);

    Picture changed = picture;
    std::fill(changed.pels.begin(), changed.pels.end(), 0x112233u);
    driver_->Present(id, changed.pixmap(), {5, 6, 10, 4});
    X11Sync(driver_.get());
    std::vector<std::uint32_t> expected = picture.pels;
    for (int y = 6; y < 10; ++y) {
      for (int x = 5; x < 15; ++x) expected[y * 40 + x] = 0x112233;
    }
    EXPECT_EQ(ReadPels(window_, 40, 30), expected);

    int x, y, width, height;
    Geometry(window_, &x, &y, &width, &height);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
  }
}

// Presents in quick succession are put on the window together, later; a main thread that
// then waits for an event, finding nothing to do, has put all of them: nothing stale stays
// on screen. In place and by copy, with and without shared memory.
TEST_F(X11DriverTest, PresentsGatheredUntilIdleAllReachTheWindow) {
  struct Case {
    const char *name;
    std::vector<std::string> serverArgs;
  } cases[] = {{"shared memory", {}}, {"server without MIT-SHM", {"-extension", "MIT-SHM"}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    StartServer(c.serverArgs);
    if (HasFatalFailure() || IsSkipped()) return;
    SurfaceId id = OpenAndShow({100, 50, 40, 30, "gathered", "zarvix"});
    Picture picture(40, 30);
    driver_->Present(id, picture.pixmap(), {0, 0, 40, 30});
    std::vector<std::uint32_t> expected = picture.pels;
    // Two small rects apart from each other, written in place.
    struct Patch {
      int x, y, width, height;
      std::uint32_t pel;
    } patches[] = {{2, 3, 5, 4, 0x102030}, {30, 20, 6, 7, 0xA0B0C0}};
    for (const Patch &patch : patches) {
      PictureTarget target = driver_->BeginPresentInPlace(id);
      ASSERT_NE(target.pixels, nullptr);
      for (int y = patch.y; y < patch.y + patch.height; ++y) {
        for (int x = patch.x; x < patch.x + patch.width; ++x) {
          target.pixels[y * target.stride + x] = patch.pel;
          expected[y * 40 + x] = patch.pel;
        }
      }
      driver_->PresentInPlace(id, {patch.x, patch.y, patch.width, patch.height});
    }
    Event none;
    driver_->WaitEvent(&none, 0);  // the idle main thread's look for more to do
    EXPECT_EQ(ReadPelsWhenShown(window_, 40, 30, expected), expected);
  }
}

// A present right after a put waits for the next frame's put rather than going out with
// the next look, but a wait in which nothing else happens still puts it when it falls due:
// the last of a stream of repaints is never left off the screen.
TEST_F(X11DriverTest, APresentRightAfterAPutReachesTheWindowDuringTheNextWait) {
  SurfaceId id = OpenAndShow({100, 50, 40, 30, "paced", "zarvix"});
  Picture picture(40, 30);
  driver_->Present(id, picture.pixmap(), {0, 0, 40, 30});
  Event none;
  driver_->WaitEvent(&none, 0);  // the first after a quiet spell goes out at once
  std::vector<std::uint32_t> expected = picture.pels;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const std::uint32_t pel = 0x203040u + round;
    Picture changed = picture;
    std::fill(changed.pels.begin(), changed.pels.end(), pel);
    driver_->Present(id, changed.pixmap(), {4, 5, 6, 7});
    for (int y = 5; y < 12; ++y) {
      for (int x = 4; x < 10; ++x) expected[y * 40 + x] = pel;
    }
    // Several times the pace of the puts (8 ms); nothing comes meanwhile.
    EXPECT_FALSE(driver_->WaitEvent(&none, 50));
    EXPECT_EQ(ReadPelsWhenShown(window_, 40, 30, expected), expected);
  }
}

TEST_F(X11DriverTest, ScaleTwoEnlargesEveryPelAndScalesInputDown) {
  setenv("ZARVIX_SCALE", "2", 1);
  driver_ = CreateX11Driver();
  ASSERT_TRUE(driver_->Open());
  EXPECT_EQ(X11QueryStatus(driver_.get()).scale, 2);
  os2drv::ScreenInfo screen = driver_->Screen();
  EXPECT_EQ(screen.width, 512);
  EXPECT_EQ(screen.height, 384);
  EXPECT_EQ(screen.dpi, 96);

  SurfaceId id = driver_->CreateSurface({10, 20, 16, 8, "scaled", "zarvix"});
  driver_->ShowSurface(id, true);
  Event exposed;
  ASSERT_TRUE(WaitForKind(*driver_, kExposeEvent, id, &exposed));
  EXPECT_EQ(exposed.rect.width, 16);
  EXPECT_EQ(exposed.rect.height, 8);
  window_ = FindWindow("scaled");
  ASSERT_NE(window_, 0u);
  int x, y, width, height;
  Geometry(window_, &x, &y, &width, &height);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(width, 32);
  EXPECT_EQ(height, 16);

  Picture picture(16, 8);
  driver_->Present(id, picture.pixmap(), {0, 0, 16, 8});
  X11Sync(driver_.get());
  std::vector<std::uint32_t> shown = ReadPels(window_, 32, 16);
  ASSERT_EQ(shown.size(), 32u * 16u);
  for (int sy = 0; sy < 16; ++sy) {
    for (int sx = 0; sx < 32; ++sx) {
      ASSERT_EQ(shown[sy * 32 + sx], picture.pels[(sy / 2) * 16 + sx / 2]) << sx << "," << sy;
    }
  }

  // Screen pel (27, 45) is pel (7, 5) of the window: program pel (3, 2), screen (13, 22).
  Event down = Click(id, 27, 45, 1);
  EXPECT_EQ(down.button, 1);
  EXPECT_EQ(down.x, 3);
  EXPECT_EQ(down.y, 2);
  EXPECT_EQ(down.screenX, 13);
  EXPECT_EQ(down.screenY, 22);

  driver_->MoveSurface(id, 30, 5, 16, 8);
  X11Sync(driver_.get());
  Geometry(window_, &x, &y, &width, &height);
  EXPECT_EQ(x, 60);
  EXPECT_EQ(y, 10);
}

// A server that has MIT-SHM but cannot reach our segment (another machine, here another IPC
// namespace) refuses the attach: the driver takes that quietly and puts images instead.
TEST_F(X11DriverTest, RefusedSharedMemoryFallsBackToPutImage) {
  if (x11test::RunClient(server_.display(), {"unshare", "--ipc", "true"}) != 0) {
    GTEST_SKIP() << "cannot start a process in an IPC namespace of its own here (needs root)";
  }
  TearDown();
  StartServer({}, "1024x768x24", {"unshare", "--ipc"});
  if (HasFatalFailure()) return;
  int opcode, event, error;
  ASSERT_TRUE(XQueryExtension(probe_, "MIT-SHM", &opcode, &event, &error));
  unsigned long errorsBefore = os2drv::x11::ErrorCount();

  SurfaceId id = OpenAndShow({100, 50, 40, 30, "refused", "zarvix"});
  EXPECT_FALSE(X11QueryStatus(driver_.get()).sharedMemory);
  Picture picture(40, 30);
  driver_->Present(id, picture.pixmap(), {0, 0, 40, 30});
  X11Sync(driver_.get());
  EXPECT_EQ(ReadPels(window_, 40, 30), picture.pels);
  EXPECT_EQ(os2drv::x11::ErrorCount(), errorsBefore);  // the refusal is no error to report
}

TEST_F(X11DriverTest, MovedAndResizedSurfaceShowsTheNewPicture) {
  SurfaceId id = OpenAndShow({100, 50, 40, 30, "resized", "zarvix"});
  struct Case {
    int x, y, width, height;
  } cases[] = {{300, 200, 60, 20}, {10, 10, 8, 50}, {11, 12, 8, 50}};
  for (const Case &c : cases) {
    driver_->MoveSurface(id, c.x, c.y, c.width, c.height);
    Picture picture(c.width, c.height);
    // A picture larger than the surface is cut to it.
    Picture larger(c.width + 5, c.height + 5);
    driver_->Present(id, larger.pixmap(), {0, 0, c.width + 5, c.height + 5});
    driver_->Present(id, picture.pixmap(), {0, 0, c.width, c.height});
    X11Sync(driver_.get());
    int x, y, width, height;
    Geometry(window_, &x, &y, &width, &height);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    std::vector<std::uint32_t> shown = ReadPels(window_, c.width, c.height);
    ASSERT_EQ(shown.size(), picture.pels.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      ASSERT_EQ(shown[i], picture.pels[i])
          << c.width << "x" << c.height << ", pel " << i % c.width << "," << i / c.width;
    }
  }
}

// Without ZARVIX_SCALE the display's resolution chooses: the Xft.dpi resource, else the
// screen's physical size.
TEST_F(X11DriverTest, ScaleComesFromTheDisplaysResolution) {
  TearDown();
  StartServer({}, "2560x1600x24");  // Xvfb claims 100 DPI
  if (HasFatalFailure() || IsSkipped()) return;
  driver_ = CreateX11Driver();
  ASSERT_TRUE(driver_->Open());
  EXPECT_EQ(X11QueryStatus(driver_.get()).scale, 1);
  driver_.reset();

  const char resources[] = "Xft.antialias:\t1\nXft.dpi:\t192\n";
  XChangeProperty(probe_, DefaultRootWindow(probe_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(resources), sizeof resources - 1);
  XSync(probe_, False);
  driver_ = CreateX11Driver();
  ASSERT_TRUE(driver_->Open());
  EXPECT_EQ(X11QueryStatus(driver_.get()).scale, 2);
  EXPECT_EQ(driver_->Screen().width, 1280);
  EXPECT_EQ(driver_->Screen().height, 800);
  driver_.reset();

  TearDown();
  StartServer({"-dpi", "192"}, "2560x1600x24");
  if (HasFatalFailure()) return;
  driver_ = CreateX11Driver();
  ASSERT_TRUE(driver_->Open());
  EXPECT_EQ(X11QueryStatus(driver_.get()).scale, 2);
}

TEST_F(X11DriverTest, ClicksArriveWithPmButtonNumbers) {
  SurfaceId id = OpenAndShow({200, 100, 50, 40, "clicks", "zarvix"});
  struct Case {
    int xButton, pmButton;
  } cases[] = {{1, 1}, {3, 2}, {2, 3}};
  for (const Case &c : cases) {
    Event down = Click(id, 210, 125, c.xButton);
    EXPECT_EQ(down.button, c.pmButton) << "X button " << c.xButton;
    EXPECT_EQ(down.x, 10);
    EXPECT_EQ(down.y, 25);
    EXPECT_EQ(down.screenX, 210);
    EXPECT_EQ(down.screenY, 125);
  }
}

// Pointer events stay with the surface while a button is held and while it is grabbed, even
// with the pointer outside it.
TEST_F(X11DriverTest, HeldButtonAndGrabKeepThePointer) {
  SurfaceId id = OpenAndShow({200, 100, 50, 40, "grab", "zarvix"});
  ASSERT_TRUE(Xdotool({"mousemove", "220", "120"}));
  ASSERT_TRUE(Xdotool({"mousedown", "3"}));
  ASSERT_TRUE(WaitForKind(*driver_, EventKind::ButtonDown, id, nullptr));
  ASSERT_TRUE(Xdotool({"mousemove", "500", "400"}));
  Event moved;
  EXPECT_TRUE(WaitFor(
      *driver_,
      [&](const Event &e) { return e.kind == EventKind::Motion && e.surface == id && e.screenX == 500; },
      &moved));
  EXPECT_EQ(moved.x, 300);
  EXPECT_EQ(moved.y, 300);
  ASSERT_TRUE(Xdotool({"mouseup", "3"}));
  Event up;
  ASSERT_TRUE(WaitForKind(*driver_, EventKind::ButtonUp, id, &up));
  EXPECT_EQ(up.button, 2);

  driver_->GrabPointer(id);
  X11Sync(driver_.get());
  Event down = Click(id, 100, 80, 1);  // above and left of the surface
  EXPECT_EQ(down.x, -100);
  EXPECT_EQ(down.y, -20);
  driver_->UngrabPointer();
}

TEST_F(X11DriverTest, KeysCarryKeyAndCharacter) {
  SurfaceId id = OpenAndShow({200, 100, 50, 40, "keys", "zarvix"});
  XSetInputFocus(probe_, window_, RevertToPointerRoot, CurrentTime);
  XSync(probe_, False);
  struct Case {
    const char *keys;
    Key key;
    std::uint32_t ch;
    std::uint32_t modifiers;
  } cases[] = {
      {"a", Key::Other, 'a', 0},        {"shift+a", Key::Other, 'A', os2drv::ModShift},
      {"Return", Key::Enter, '\r', 0},  {"space", Key::Space, ' ', 0},
      {"Escape", Key::Escape, 0x1B, 0}, {"shift+Tab", Key::BackTab, 0, os2drv::ModShift},
      {"Left", Key::Left, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(Xdotool({"key", c.keys}));
    Event down, up;
    ASSERT_TRUE(WaitFor(
        *driver_,
        [&](const Event &e) {
          return e.kind == EventKind::KeyDown && e.surface == id && e.key != Key::Shift;
        },
        &down));
    EXPECT_EQ(down.key, c.key);
    if (c.key != Key::BackTab) {  // Shift+Tab types a tab or nothing, by keyboard map
      EXPECT_EQ(down.ch, c.ch);
    }
    EXPECT_EQ(down.modifiers, c.modifiers);
    // The release names the key its press named, even with Shift let go first.
    ASSERT_TRUE(WaitFor(
        *driver_,
        [&](const Event &e) { return e.kind == EventKind::KeyUp && e.surface == id && e.key != Key::Shift; },
        &up));
    EXPECT_EQ(up.key, c.key);
  }
}

// A press of a key that is down already is a repeat: auto-repeat sends presses alone, and
// so does a key whose release went to a window since destroyed.
TEST_F(X11DriverTest, APressOfAKeyAlreadyDownIsARepeat) {
  SurfaceId id = OpenAndShow({200, 100, 50, 40, "repeats", "zarvix"});
  auto send = [&](int type) {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = probe_;
    e.xkey.window = window_;
    e.xkey.root = DefaultRootWindow(probe_);
    e.xkey.keycode = XKeysymToKeycode(probe_, XK_Return);
    e.xkey.same_screen = True;
    XSendEvent(probe_, window_, False, KeyPressMask | KeyReleaseMask, &e);
    XSync(probe_, False);
  };
  struct Step {
    int type;
    EventKind kind;
    bool repeat;
  } steps[] = {{KeyPress, EventKind::KeyDown, false},
               {KeyPress, EventKind::KeyDown, true},
               {KeyPress, EventKind::KeyDown, true},
               {KeyRelease, EventKind::KeyUp, false},
               {KeyPress, EventKind::KeyDown, false}};
  for (const Step &step : steps) {
    send(step.type);
    Event got;
    ASSERT_TRUE(WaitFor(
        *driver_, [&](const Event &e) { return e.kind == step.kind && e.surface == id; }, &got));
    EXPECT_EQ(got.key, Key::Enter);
    EXPECT_EQ(got.repeat, step.repeat);
  }
}

// With no window manager on the server, the driver hands out the keyboard itself: to a
// window when it is shown or clicked, and back to the previous one when it goes.
TEST_F(X11DriverTest, WithoutAWindowManagerTheKeyboardFollowsShowClickAndHide) {
  SurfaceId main = OpenAndShow({100, 100, 60, 40, "main", "zarvix"});
  ASSERT_TRUE(Xdotool({"mousemove", "900", "700"}));  // over no window: the pointer decides nothing
  auto typedInto = [&](SurfaceId id) {
    EXPECT_TRUE(Xdotool({"key", "x"}));
    Event down;
    return WaitFor(
               *driver_, [&](const Event &e) { return e.kind == EventKind::KeyDown; }, &down) &&
           down.surface == id;
  };
  EXPECT_TRUE(typedInto(main));

  SurfaceId box = driver_->CreateSurface({300, 300, 40, 20, "box", "zarvix"});
  driver_->ShowSurface(box, true);
  ASSERT_TRUE(WaitForKind(*driver_, os2drv::x11::kFocusInEvent, box, nullptr));
  EXPECT_TRUE(typedInto(box));

  Click(main, 110, 110, 1);
  EXPECT_TRUE(typedInto(main));
  Click(box, 310, 310, 1);
  EXPECT_TRUE(typedInto(box));

  driver_->ShowSurface(box, false);
  ASSERT_TRUE(WaitForKind(*driver_, os2drv::x11::kFocusInEvent, main, nullptr));
  ASSERT_TRUE(Xdotool({"mousemove", "900", "700"}));
  EXPECT_TRUE(typedInto(main));
  driver_->ShowSurface(box, true);
  ASSERT_TRUE(WaitForKind(*driver_, os2drv::x11::kFocusInEvent, box, nullptr));
  driver_->DestroySurface(box);
  ASSERT_TRUE(WaitForKind(*driver_, os2drv::x11::kFocusInEvent, main, nullptr));
  EXPECT_TRUE(typedInto(main));
}

TEST_F(X11DriverTest, RingsTheBellWithoutError) {
  OpenAndShow({10, 10, 20, 20, "bell", "zarvix"});
  int opcode, eventBase, errorBase, major = XkbMajorVersion, minor = XkbMinorVersion;
  ASSERT_TRUE(XkbQueryExtension(probe_, &opcode, &eventBase, &errorBase, &major, &minor));
  XkbSelectEvents(probe_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(probe_, False);
  unsigned long errorsBefore = X11QueryStatus(driver_.get()).errors;

  driver_->Bell();
  X11Sync(driver_.get());

  bool rang = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(x11test::kEventWaitMs);
  while (!rang && std::chrono::steady_clock::now() < deadline) {
    while (XPending(probe_) && !rang) {
      XEvent event;
      XNextEvent(probe_, &event);
      rang = event.type == eventBase && reinterpret_cast<XkbEvent *>(&event)->any.xkb_type == XkbBellNotify;
    }
    pollfd pfd{ConnectionNumber(probe_), POLLIN, 0};
    if (!rang) poll(&pfd, 1, 100);
  }
  EXPECT_TRUE(rang);
  EXPECT_EQ(X11QueryStatus(driver_.get()).errors, errorsBefore);
}

TEST_F(X11DriverTest, WindowManagerCloseBecomesCloseRequest) {
  SurfaceId id = OpenAndShow({10, 10, 20, 20, "close", "zarvix"});
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window_;
  message.xclient.message_type = XInternAtom(probe_, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(probe_, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(probe_, window_, False, NoEventMask, &message);
  XFlush(probe_);
  EXPECT_TRUE(WaitForKind(*driver_, EventKind::CloseRequest, id, nullptr));
}

// The window manager learns the names, the class, the icon and that no decorations are wanted.
TEST_F(X11DriverTest, NamesClassIconAndNoDecorations) {
  SurfaceId id = OpenAndShow({10, 10, 20, 20, "Zarvix", "zarvix"});
  auto property = [&](const char *name, Atom *type, int *format) {
    std::vector<unsigned long> items;
    std::string bytes;
    Atom actualType;
    int actualFormat;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(probe_, window_, XInternAtom(probe_, name, False), 0, 1 << 20, False,
                           AnyPropertyType, &actualType, &actualFormat, &count, &after, &data) == Success &&
        data) {
      if (actualFormat == 32) {
        // Format 32 comes as longs, sign-extended from 32 bits.
        auto *longs = reinterpret_cast<unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i) items.push_back(longs[i] & 0xFFFFFFFFul);
      } else {
        bytes.assign(reinterpret_cast<char *>(data), count);
      }
      XFree(data);
    }
    if (type) *type = actualType;
    if (format) *format = actualFormat;
    return std::make_pair(items, bytes);
  };

  EXPECT_EQ(property("_MOTIF_WM_HINTS", nullptr, nullptr).first, (std::vector<unsigned long>{2, 0, 0, 0, 0}));
  EXPECT_EQ(property("WM_CLASS", nullptr, nullptr).second, std::string("zarvix\0Zarvix\0", 14));
  EXPECT_EQ(property("_NET_WM_NAME", nullptr, nullptr).second, "Zarvix");

  driver_->SetClassName(id, "copier");
  X11Sync(driver_.get());
  EXPECT_EQ(property("WM_CLASS", nullptr, nullptr).second, std::string("copier\0Copier\0", 14));

  driver_->SetTitle(id, "Copie \xC3\xA9tendue");
  X11Sync(driver_.get());
  EXPECT_EQ(property("_NET_WM_NAME", nullptr, nullptr).second, "Copie \xC3\xA9tendue");
  Atom type;
  std::string legacy = property("WM_NAME", &type, nullptr).second;
  EXPECT_EQ(type, XA_STRING);
  EXPECT_EQ(legacy, "Copie \xE9tendue");  // Latin-1, as the ICCCM has it

  std::vector<std::uint32_t> icon = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
  driver_->SetIcon(id, {icon.data(), 2, 2, 2});
  X11Sync(driver_.get());
  EXPECT_EQ(property("_NET_WM_ICON", nullptr, nullptr).first,
            (std::vector<unsigned long>{2, 2, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
  std::vector<std::uint32_t> translucent = {0x80FF0000, 0x00000000, 0xFF0000FF, 0x00FFFFFF};
  driver_->SetIcon(id, {translucent.data(), 2, 2, 2});
  X11Sync(driver_.get());
  EXPECT_EQ(property("_NET_WM_ICON", nullptr, nullptr).first,
            (std::vector<unsigned long>{2, 2, 0x80FF0000, 0, 0xFF0000FF, 0x00FFFFFF}));
}

// Another client destroys the driver's window: the driver's next requests fail on the
// server, are counted, and the driver goes on working.
TEST_F(X11DriverTest, XErrorsDoNotEndTheProcess) {
  SurfaceId id = OpenAndShow({10, 10, 20, 20, "doomed", "zarvix"});
  XDestroyWindow(probe_, window_);
  XSync(probe_, False);
  unsigned long errorsBefore = X11QueryStatus(driver_.get()).errors;

  Picture picture(20, 20);
  driver_->Present(id, picture.pixmap(), {0, 0, 20, 20});
  driver_->MoveSurface(id, 30, 30, 20, 20);
  driver_->RaiseSurface(id);
  driver_->SetTitle(id, "still here");
  X11Sync(driver_.get());
  EXPECT_GT(X11QueryStatus(driver_.get()).errors, errorsBefore);
  driver_->DestroySurface(id);

  SurfaceId again = driver_->CreateSurface({40, 40, 20, 20, "again", "zarvix"});
  driver_->ShowSurface(again, true);
  ASSERT_TRUE(WaitForKind(*driver_, kExposeEvent, again, nullptr));
  driver_->Present(again, picture.pixmap(), {0, 0, 20, 20});
  X11Sync(driver_.get());
  EXPECT_EQ(ReadPels(FindWindow("again"), 20, 20), picture.pels);
}

TEST_F(X11DriverTest, CoveredAndUncoveredIsExposedAgain) {
  SurfaceId id = OpenAndShow({100, 100, 60, 40, "below", "zarvix"});
  SurfaceId cover = driver_->CreateSurface({110, 110, 20, 10, "above", "zarvix"});
  driver_->ShowSurface(cover, true);
  ASSERT_TRUE(WaitForKind(*driver_, kExposeEvent, cover, nullptr));
  driver_->ShowSurface(cover, false);
  Event exposed;
  ASSERT_TRUE(WaitForKind(*driver_, kExposeEvent, id, &exposed));
  EXPECT_EQ(exposed.rect.x, 10);
  EXPECT_EQ(exposed.rect.y, 10);
  EXPECT_EQ(exposed.rect.width, 20);
  EXPECT_EQ(exposed.rect.height, 10);

  driver_->ShowSurface(cover, true);
  ASSERT_TRUE(WaitForKind(*driver_, kExposeEvent, cover, nullptr));
  driver_->RaiseSurface(id);  // the lower one comes on top: its covered part shows again
  ASSERT_TRUE(WaitForKind(*driver_, kExposeEvent, id, &exposed));
  EXPECT_EQ(exposed.rect.x, 10);
  EXPECT_EQ(exposed.rect.width, 20);
}

// A surface shown and hidden again before the driver reads its MapNotify: by then it is
// unmapped, and giving it the keyboard would be an X error (BadMatch).
TEST_F(X11DriverTest, SurfaceHiddenBeforeItsMapIsReadTakesNoFocus) {
  SurfaceId main = OpenAndShow({100, 100, 60, 40, "main", "zarvix"});
  unsigned long errorsBefore = X11QueryStatus(driver_.get()).errors;
  SurfaceId flash = driver_->CreateSurface({300, 300, 40, 20, "flash", "zarvix"});
  driver_->ShowSurface(flash, true);
  driver_->ShowSurface(flash, false);
  X11Sync(driver_.get());  // both are done on the server; their notifications wait unread
  Event drained;
  while (driver_->WaitEvent(&drained, 0)) {
  }
  X11Sync(driver_.get());
  EXPECT_EQ(X11QueryStatus(driver_.get()).errors, errorsBefore);
  ASSERT_TRUE(Xdotool({"mousemove", "900", "700"}));
  ASSERT_TRUE(Xdotool({"key", "x"}));
  Event down;
  ASSERT_TRUE(WaitForKind(*driver_, EventKind::KeyDown, main, &down));
}

}  // namespace
