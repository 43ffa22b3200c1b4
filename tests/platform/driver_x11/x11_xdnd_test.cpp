// The x11 driver as an XDND drop target, against the tests' XDND source, which plays a file
// manager's part: enter, position, the target's status, the list fetched through the
// selection, drop and finished.
#include "x11_fixture.h"

#include "tests/support/xdnd_source.h"

namespace {

using os2drv::Driver;
using os2drv::Event;
using os2drv::EventKind;
using xdnd_test::Heard;
using xdnd_test::XdndSource;

// Gives each test an open driver with one shown surface of 200 x 150 at (100, 80) on the screen.
// The sources name positions in screen coordinates, while the driver's events are expected in the
// surface's own, so the tests subtract that origin.
class X11Xdnd : public x11test::XServerTest {
 protected:
  void SetUp() override {
    XServerTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before a driver is opened.
    if (IsSkipped() || HasFatalFailure()) return;
    driver_ = os2drv::CreateX11Driver();
    ASSERT_TRUE(driver_->Open());
    os2drv::SurfaceDesc desc;
    desc.x = 100;
    desc.y = 80;
    desc.width = 200;
    desc.height = 150;
    desc.title = "drop here";
    surface_ = driver_->CreateSurface(desc);
    driver_->ShowSurface(surface_, true);
    // Sync before the lookup, which can find the window by its title only once the server has
    // handled the creation.
    os2drv::X11Sync(driver_.get());
    window_ = FindWindow("drop here");
    ASSERT_NE(window_, 0u);
  }
  void TearDown() override {
    // driver_ is still null when SetUp returned early.
    if (driver_) driver_->Close();
    driver_.reset();
    XServerTest::TearDown();
  }
  bool Next(EventKind kind, Event *event) {
    return x11test::WaitFor(
        *driver_, [&](const Event &e) { return e.kind == kind; }, event);
  }
  // Runs the driver until the source has heard what done asks for; the events it gave go to seen.
  bool PumpUntilHeard(XdndSource &source, const std::function<bool(const Heard &)> &done,
                      std::vector<Event> *seen) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(x11test::kEventWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done(source.heard())) return true;
      Event e;
      // Short waits of 10 ms let done be asked again between events; waiting is also what gives
      // the driver its turn to answer the source.
      if (driver_->WaitEvent(&e, 10)) seen->push_back(e);
    }
    // Counts an answer that arrived during the last wait, after the loop's own check.
    return done(source.heard());
  }
  std::unique_ptr<Driver> driver_;
  os2drv::SurfaceId surface_ = 0;
  Window window_ = 0;
};

TEST_F(X11Xdnd, TheWindowSaysItTakesDropsOfVersion5) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = nullptr;
  ASSERT_EQ(XGetWindowProperty(probe_, window_, XInternAtom(probe_, "XdndAware", False), 0, 1, False, XA_ATOM,
                               &type, &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(count, 1u);
  // Xlib hands back 32-bit property items as an array of long, even where long has 64 bits, hence
  // the cast.
  EXPECT_EQ(*reinterpret_cast<long *>(data), 5);
  XFree(data);
}

TEST_F(X11Xdnd, AFileDraggedOverIsOfferedAndItsDropTakenAsTheProgramAnswers) {
  // Two entries, of which DragFiles is to give one: the file URI as a path with %20 decoded to a
  // space. The http address is no local file and is dropped.
  XdndSource source(server_.display(), "file:///home/u/disk%201.img\r\nhttp://example.com/x\r\n", true);
  ASSERT_TRUE(source.ok());
  source.Enter(window_);
  source.Position(window_, 150, 120);
  Event e;
  ASSERT_TRUE(Next(EventKind::DragOver, &e));
  EXPECT_EQ(e.surface, surface_);
  // 150 - 100 = 50, and below 120 - 80 = 40.
  EXPECT_EQ(e.x, 50);
  EXPECT_EQ(e.y, 40);
  EXPECT_EQ(driver_->DragFiles(), std::vector<std::string>{"/home/u/disk 1.img"});
  driver_->AnswerDrag(false);
  // Nothing runs the driver during this wait, so AnswerDrag itself has to get the status out.
  ASSERT_TRUE(source.WaitHeard([](const Heard &h) { return h.statuses == 1; }));
  EXPECT_FALSE(source.heard().accepted);

  source.Position(window_, 160, 130);
  ASSERT_TRUE(Next(EventKind::DragOver, &e));
  EXPECT_EQ(e.x, 60);
  driver_->AnswerDrag(true);
  ASSERT_TRUE(source.WaitHeard([](const Heard &h) { return h.statuses == 2; }));
  EXPECT_TRUE(source.heard().accepted);
  EXPECT_EQ(source.heard().action, source.CopyAction());

  source.Drop(window_);
  ASSERT_TRUE(Next(EventKind::Drop, &e));
  EXPECT_EQ(driver_->DragFiles(), std::vector<std::string>{"/home/u/disk 1.img"});
  driver_->FinishDrop(true);
  ASSERT_TRUE(source.WaitHeard([](const Heard &h) { return h.finished; }));
  EXPECT_TRUE(source.heard().finishedAccepted);
  EXPECT_EQ(source.heard().listRequests, 1);  // fetched once, at the first position
}

TEST_F(X11Xdnd, ADragThatLeavesIsALeaveAndOneWithoutFilesIsRefusedWithoutTheProgram) {
  {
    // The block ends the first source before the second one starts its drag.
    XdndSource source(server_.display(), "file:///a.img\r\n", true);
    ASSERT_TRUE(source.ok());
    source.Enter(window_);
    source.Position(window_, 150, 120);
    Event e;
    ASSERT_TRUE(Next(EventKind::DragOver, &e));
    driver_->AnswerDrag(true);
    source.Leave(window_);
    ASSERT_TRUE(Next(EventKind::DragLeave, &e));
    EXPECT_EQ(e.surface, surface_);
  }
  XdndSource plain(server_.display(), "", false);  // text only: nothing to offer
  ASSERT_TRUE(plain.ok());
  std::vector<Event> seen;
  plain.Enter(window_);
  plain.Position(window_, 150, 120);
  // Next would wait for an event that must not come. The driver refuses by itself, but only while
  // it is being run, and seen keeps whatever it reports across both waits.
  ASSERT_TRUE(PumpUntilHeard(
      plain, [](const Heard &h) { return h.statuses == 1; }, &seen));
  EXPECT_FALSE(plain.heard().accepted);
  plain.Drop(window_);
  ASSERT_TRUE(PumpUntilHeard(
      plain, [](const Heard &h) { return h.finished; }, &seen));
  EXPECT_FALSE(plain.heard().finishedAccepted);
  EXPECT_EQ(plain.heard().listRequests, 0);
  for (const Event &e : seen)
    EXPECT_TRUE(e.kind != EventKind::DragOver && e.kind != EventKind::Drop)
        << "the program heard of a drag without files";
}

}  // namespace
