// The built program on its own Xvfb, which is then stopped: the program closes as POWER
// does (its settings saved), a write under way stops at its next track with the target
// left as it is, one line on stderr says so, and it exits with 1. Each sync of a drive's
// image takes as long as a real diskette's track (tests/preload/drive_pace.cpp),
// so the write is still running when the server goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "shell/main_window.h"
#include "shell/options_dialog.h"
#include "shell/settings.h"
#include "tests/support/doscalls_temp_folder.h"
#include "tests/support/e2e_session.h"

namespace {

// Runs the built program on an X server of its own, works it with xdotool clicks, takes the server
// away and checks what is left: exit code, stderr line, saved settings and target image. SetUp
// prepares the server and two images, Launch starts the program and finds its window, and
// ChooseVerify changes one setting to be found again later. The program is followed from outside:
// its windows over the probe connection, its jobs through the pace log, its messages through its
// own log. After LoseTheDisplay the probe is gone, so no window can be looked up or clicked.
constexpr size_t kTrackBytes = 18 * 512;  // a 1.44 MB diskette's
// 80 cylinders of two heads; 160 * 9216 = 1474560 bytes for the whole image.
constexpr size_t kTracks = 160;

// A file that can't be opened gives an empty string, so a log can be polled before it exists.
std::string Slurp(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 1.44 MB diskette made by mformat, every sector after the boot sector filled with
// bytes of its own, so that every track of two of them differs.
std::string MakeImage(const std::filesystem::path &path, unsigned seed) {
  std::string command =
      "MTOOLS_SKIP_CHECK=1 mformat -i '" + path.string() + "' -C -f 1440 :: >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "";
  std::string bytes = Slurp(path);
  // An empty result means failure, which SetUp asserts on. The size has to be exact, because the
  // test later works out byte offsets from track numbers.
  if (bytes.size() != kTracks * kTrackBytes) return "";
  // A fixed seed gives the same bytes in each run, and different seeds for source and target show
  // which image a track came from.
  std::mt19937 random(seed);
  // Starting at 512 keeps the boot sector; the file tables and the directory behind it are
  // overwritten, so the image is good for copying tracks but not for reading files.
  for (size_t at = 512; at < bytes.size(); at++) bytes[at] = (char)random();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), (std::streamsize)bytes.size());
  return bytes;
}

class DisplayLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    program = std::string(ZARVIX_BINARY_DIR) + "/zarvix";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    ASSERT_TRUE(pm.up());
    main = std::make_unique<e2e::DialogLayout>(ID_MAIN_DIALOG);
    options = std::make_unique<e2e::DialogLayout>(ID_OPTIONS_DIALOG);
    ASSERT_TRUE(main->loaded() && options->loaded());
    x11test::StartResult started = server.Start();
    // A machine without Xvfb skips the test, but a server that is there and doesn't start is a
    // failure.
    if (started == x11test::StartResult::Missing) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(started, x11test::StartResult::Started);
    probe = XOpenDisplay(server.display().c_str());
    ASSERT_NE(probe, nullptr);
    // The pace log takes its paths from /proc/self/fd, where symbolic links are already resolved.
    // Without canonical, a temporary folder reached through a link would never match in Paced.
    source = std::filesystem::canonical(folder.path()) / "A.img";
    target = std::filesystem::canonical(folder.path()) / "B.img";
    sourceBytes = MakeImage(source, 1);
    targetBytes = MakeImage(target, 2);
    ASSERT_FALSE(sourceBytes.empty() || targetBytes.empty()) << "mformat failed";
  }
  void TearDown() override {
    // Runs before the members are destroyed, so the connection is closed while the server object
    // still exists.
    if (probe) XCloseDisplay(probe);
  }

  void Launch() {
    // The caller's sanitizer options are kept and one more is added behind a colon: "a=1" becomes
    // "a=1:verify_asan_link_order=0".
    const char *asan = std::getenv("ASAN_OPTIONS");
    std::map<std::string, std::string> env = {
        {"DISPLAY", server.display()},
        {"ZARVIX_DRIVER", "x11"},
        {"ZARVIX_SCALE", "1"},
        {"XDG_CONFIG_HOME", (folder.path() / "config").string()},
        {"XDG_DATA_HOME", (folder.path() / "data").string()},
        {"ZARVIX_DRIVE_A", source.string()},
        {"ZARVIX_DRIVE_B", target.string()},
        {"LD_PRELOAD", ZARVIX_DRIVE_PACE},
        {"ZARVIX_PACE_LOG", Pace().string()},
        {"ZARVIX_PACE_SYNC_MS", "50"},
        // The preloaded library comes before the sanitizer's runtime, which is no fault here.
        {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"},
    };
    ASSERT_TRUE(zarvix.Start({program}, env, Log().string()));
    // The condition also stores the window it finds, which Place needs on the next line.
    ASSERT_TRUE(e2e::WaitFor([&] { return (window = Shown("Zarvix")) != 0; }, 60)) << Slurp(Log());
    place = Place(window);
  }
  std::filesystem::path Log() const { return folder.path() / "zarvix.log"; }
  std::filesystem::path Pace() const { return folder.path() / "pace.log"; }
  bool Paced(const std::string &what, const std::filesystem::path &path) const {
    // The line break is part of the search, so a half-written line or a longer path with the same
    // beginning doesn't count.
    return Slurp(Pace()).find(what + " " + path.string() + "\n") != std::string::npos;
  }

  // The top-level window of that name, once it is viewable; 0 before.
  Window Shown(const std::string &name) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Lists only the direct children of the root window; the array belongs to the caller and is
    // freed below.
    XQueryTree(probe, DefaultRootWindow(probe), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; i++) {
      char *title = nullptr;
      XWindowAttributes a;
      if (XFetchName(probe, children[i], &title) && title && name == title &&
          XGetWindowAttributes(probe, children[i], &a) && a.map_state == IsViewable)
        found = children[i];
      // Freed for each window that has a name, whether it matched or not.
      if (title) XFree(title);
    }
    if (children) XFree(children);
    return found;
  }
  e2e::ScreenRect Place(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(probe, w, &a);
    int x = 0, y = 0;
    Window child;
    // The attributes give a position relative to the parent window, so the window's origin is
    // translated to the root to get screen coordinates.
    XTranslateCoordinates(probe, w, DefaultRootWindow(probe), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
  }
  // Clicks the centre of a control, or, with dx of 0 or more, a point dx from its left edge at
  // half its height. The position at must be that of the window the layout describes.
  void Click(const e2e::DialogLayout &layout, const e2e::ScreenRect &at, ULONG id, LONG dx = -1) {
    int x, y;
    ASSERT_TRUE(dx < 0 ? layout.Centre(at.x, at.y, id, &x, &y)
                       : layout.ScreenPoint(at.x, at.y, id, dx, layout.Control(id)->cy / 2, &x, &y));
    // With --sync xdotool returns once the pointer has moved, so the click that follows lands on
    // the control.
    x11test::RunClient(server.display(),
                       {"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
    x11test::RunClient(server.display(), {"xdotool", "click", "1"});
  }

  // Options: verify on, then OK.
  void ChooseVerify() {
    Click(*main, place, ID_OPTIONS);
    Window dialog = 0;
    ASSERT_TRUE(e2e::WaitFor([&] { return (dialog = Shown("Options")) != 0; }, 30)) << Slurp(Log());
    e2e::ScreenRect at = Place(dialog);
    // Aims near the left edge of the control instead of its centre.
    Click(*options, at, ID_VERIFY, 6);
    Click(*options, at, ID_OPTIONS_OK);
    // Waits for the dialog to go, so that the next click on the main window doesn't come too
    // early.
    ASSERT_TRUE(e2e::WaitFor([&] { return Shown("Options") == 0; }, 30));
  }

  // The server stopped, the probe's connection closed before, so that this process is not
  // ended by its loss.
  void LoseTheDisplay() {
    XCloseDisplay(probe);
    // Tells TearDown that there is nothing left to close.
    probe = nullptr;
    server.Stop();
  }

  // What the program said on stderr in its own name.
  std::vector<std::string> ItsLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Slurp(Log()));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("zarvix:", 0) == 0) lines.push_back(line);
    return lines;
  }

  void ExpectVerifySaved() {
    const char *old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string, because setenv may invalidate the pointer that getenv returned.
    std::optional<std::string> kept = old ? std::optional<std::string>(old) : std::nullopt;
    // Points the profile calls of this process at the folder Launch gave the program, for this one
    // query.
    setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
    AppSettingsRecord stored = {};
    ULONG size = sizeof stored;
    BOOL found = PrfQueryProfileData(HINI_USERPROFILE, "zarvix", "settings", &stored, &size);
    // Put back before the assertion, which would leave the function on failure with the variable
    // still changed.
    kept ? setenv("XDG_CONFIG_HOME", kept->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(found) << "the settings were not saved";
    EXPECT_EQ(stored.verify, 1);
    EXPECT_EQ(stored.windowCx, place.width) << "the place is saved with the options";
  }

  e2e::HeadlessPm pm;
  std::unique_ptr<e2e::DialogLayout> main, options;
  zarvix_test::TempFolder folder;
  x11test::Xvfb server;
  Display *probe = nullptr;
  // Members are destroyed in reverse order: the process before the server it shows on, and both
  // before the folder that holds their files.
  e2e::Process zarvix;
  std::string program;
  std::filesystem::path source, target;
  std::string sourceBytes, targetBytes;
  Window window = 0;
  e2e::ScreenRect place;
};

TEST_F(DisplayLoss, WithNoJobItSavesAndExitsWithOneAndOneLine) {
  Launch();
  // A failed ASSERT in a helper leaves only that helper, so the test has to stop itself.
  if (HasFatalFailure()) return;
  ChooseVerify();
  if (HasFatalFailure()) return;
  LoseTheDisplay();
  std::optional<int> code = zarvix.WaitExit(120);
  ASSERT_TRUE(code.has_value()) << "still running without its display";
  EXPECT_EQ(*code, 1) << Slurp(Log());
  // Comparing the whole list also rules out a second line and any mention of a job.
  EXPECT_EQ(ItsLines(), std::vector<std::string>{"zarvix: the display went away"}) << Slurp(Log());
  ExpectVerifySaved();
}

TEST_F(DisplayLoss, AWriteStopsAtItsNextTrackAndIsNamedInTheLine) {
  Launch();
  if (HasFatalFailure()) return;
  ChooseVerify();
  if (HasFatalFailure()) return;
  Click(*main, place, ID_READ);
  // The lock on the source is released when the read lets go of drive A:, and only then is the
  // write asked for.
  ASSERT_TRUE(e2e::WaitFor([&] { return Paced("released", source); }, 60)) << "the read never ended";
  Click(*main, place, ID_TARGET_B);
  Click(*main, place, ID_WRITE);
  // A first sync of the target shows that the write has begun. At one sync of 50 ms a track, 160
  // tracks take at least 8 seconds, which leaves time to stop the server in between.
  ASSERT_TRUE(e2e::WaitFor([&] { return Paced("synced", target); }, 60)) << "the write never began";
  LoseTheDisplay();
  std::optional<int> code = zarvix.WaitExit(120);
  ASSERT_TRUE(code.has_value()) << "still running without its display";
  EXPECT_EQ(*code, 1) << Slurp(Log());
  ExpectVerifySaved();

  std::vector<std::string> lines = ItsLines();
  ASSERT_EQ(lines.size(), 1u) << Slurp(Log());
  std::smatch at;
  const std::regex said(
      "zarvix: the display went away; stopped writing drive B: at cylinder (\\d+), head (\\d)");
  ASSERT_TRUE(std::regex_match(lines[0], at, said)) << lines[0];
  // Tracks count head by head within a cylinder: cylinder 12, head 1 is 12 * 2 + 1 = 25, so tracks
  // 0 to 24 were written, 25 * 9216 = 230400 bytes.
  size_t stop = std::stoul(at[1]) * 2 + std::stoul(at[2]);  // the first track not written
  ASSERT_GE(stop, 1u);
  // A stop at 160 or beyond would leave no unwritten track to compare.
  ASSERT_LT(stop, kTracks) << "the write ended before the display went";
  std::string after = Slurp(target);
  ASSERT_EQ(after.size(), targetBytes.size());
  const size_t written = stop * kTrackBytes;
  // Up to the stop the target must equal the source, boot sector included.
  EXPECT_EQ(after.compare(0, written, sourceBytes, 0, written), 0)
      << "a track before the stop is not the source's";
  // From the stop to the end the target must still hold its old bytes, so a track written only in
  // part would fail here.
  EXPECT_EQ(after.compare(written, std::string::npos, targetBytes, written), 0) << "written past the stop";
}

}  // namespace
