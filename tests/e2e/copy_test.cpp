// Zarvix end to end, as a user runs it: the built program on Xvfb under openbox, driven by
// xdotool. A: holds an mtools-made diskette with files, B: an empty image file. Read,
// choose "when needed" and "verify", Write: the target equals the source, mdir lists its
// files and fsck.fat finds it clean. A write-protected target shows its error box and the
// program goes on. The power button saves the place and the options, and a second start
// comes up where the first closed. Screenshots go to test-pictures/e2e_*.png.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "display/figures.h"
#include "driver/headless/headless.h"
#include "engine/error_report.h"
#include "resources/resources.h"
#include "shell/settings.h"
#include "tests/support/doscalls_temp_folder.h"
#include "tests/support/e2e_session.h"
#include "tests/support/png_writer.h"
#include "tests/support/xdnd_source.h"

namespace {

constexpr std::uint32_t kCyan = SEGMENT_LIT;
constexpr std::uint32_t kYellow = 0xFFFF00;

std::string Shell(const std::string &command, int *status = nullptr) {
  std::string output;
  FILE *pipe = popen((command + " 2>&1").c_str(), "r");
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
  int rc = pipe ? pclose(pipe) : -1;
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return output;
}

std::vector<char> Bytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    program = std::string(ZARVIX_BINARY_DIR) + "/zarvix";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    ASSERT_TRUE(pm.up());
    main = std::make_unique<e2e::DialogLayout>(100);
    options = std::make_unique<e2e::DialogLayout>(300);
    ASSERT_TRUE(main->loaded() && options->loaded()) << "the dialog templates";
    std::string error = desktop.Start((folder.path() / "openbox.log").string());
    ASSERT_EQ(error, "");
    MakeSource();
    std::ofstream(Target(), std::ios::binary);  // an empty file: an unformatted diskette
  }

  std::filesystem::path Source() const { return folder.path() / "A.img"; }
  std::filesystem::path Target() const { return folder.path() / "B.img"; }

  // A 1.44 MB FAT diskette with three files of random content, made by mtools.
  void MakeSource() {
    int status = 0;
    std::string out =
        Shell("MTOOLS_SKIP_CHECK=1 mformat -i '" + Source().string() + "' -C -f 1440 -v E2E ::", &status);
    ASSERT_EQ(status, 0) << out;
    std::mt19937 random(1440);
    for (const char *name : {"REPORT.TXT", "DATA.BIN", "PHOTO.BMP"}) {
      std::vector<char> content(40000 + 3000 * std::strlen(name));
      for (char &c : content) c = (char)random();
      std::filesystem::path file = folder.path() / name;
      std::ofstream(file, std::ios::binary).write(content.data(), content.size());
      out = Shell("MTOOLS_SKIP_CHECK=1 mcopy -i '" + Source().string() + "' '" + file.string() + "' ::",
                  &status);
      ASSERT_EQ(status, 0) << out;
      std::filesystem::remove(file);
    }
  }

  // Starts Zarvix as a user would, with this test's drives and profile.
  void Launch() {
    zarvix = std::make_unique<e2e::Process>();
    std::map<std::string, std::string> env = {{"DISPLAY", desktop.display()},
                                              {"ZARVIX_DRIVER", "x11"},
                                              {"ZARVIX_SCALE", "1"},
                                              {"XDG_CONFIG_HOME", (folder.path() / "config").string()},
                                              {"XDG_DATA_HOME", (folder.path() / "data").string()}};
    if (driveVariables) {
      env["ZARVIX_DRIVE_A"] = Source().string();
      env["ZARVIX_DRIVE_B"] = Target().string();
    }
    ASSERT_TRUE(zarvix->Start({program}, env, (folder.path() / "zarvix.log").string()));
    std::optional<Window> w = desktop.WaitForClient("Zarvix", 30);
    ASSERT_TRUE(w.has_value()) << "no window named Zarvix; log:\n" << Log();
    window = *w;
    place = desktop.Geometry(window);
    EXPECT_TRUE(desktop.WaitStill(place, 300, 20)) << "the window keeps changing";
  }
  bool driveVariables = true;  // off: the drives come from the profile or the menu
  std::string Log() const {
    std::ifstream in(folder.path() / "zarvix.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void ClickMain(ULONG id, int button = 1) {
    int x, y;
    ASSERT_TRUE(main->Centre(place.x, place.y, id, &x, &y)) << id;
    desktop.Click(x, y, button);
  }
  void Shot(const std::string &name) { desktop.Screenshot(test_png::PicturePath("e2e_" + name + ".png")); }

  // The panel's rectangle on the screen: group box 1031 less 3 pels on three sides and
  // 12 at the top.
  e2e::ScreenRect Panel() const {
    const SWP *group = main->Control(1031);
    e2e::ScreenRect r;
    r.width = group->cx - 6;
    r.height = group->cy - 15;
    r.x = place.x + group->x + 3;
    r.y = place.y + (main->height() - (group->y + 3 + r.height));
    return r;
  }
  // The panel's pel at (x, y) from its bottom-left corner.
  std::uint32_t PanelPel(const std::vector<std::uint32_t> &pels, const e2e::ScreenRect &r, LONG x,
                         LONG y) const {
    return pels[(size_t)(r.height - 1 - y) * r.width + x];
  }
  // Whether the hundreds digit of the percentage shows 1 (100 percent).
  bool PanelShowsHundred() {
    e2e::ScreenRect r = Panel();
    std::vector<std::uint32_t> pels = desktop.Pels(r);
    if (pels.size() != (size_t)r.width * r.height) return false;
    const FigureBox hundreds = {5, 5, 24, 36};
    for (LONG segment = 0; segment < SEGMENT_COUNT; segment++) {
      POINTL points[FIGURE_MAX_VERTICES];
      LONG count = SegmentVertices(&hundreds, 2, segment, points);
      LONG x = 0, y = 0;
      for (LONG i = 0; i < count; i++) x += points[i].x, y += points[i].y;
      bool lit = PanelPel(pels, r, x / count, y / count) == kCyan;
      if (lit != (bool)SegmentLit(1, segment)) return false;
    }
    return true;
  }
  // The status line's band, above the figures.
  std::vector<std::uint32_t> StatusBand() {
    e2e::ScreenRect r = Panel();
    r.height = r.height - 69;
    return desktop.Pels(r);
  }
  // The panel at 100 with a yellow status line (neither the white of verifying nor the
  // red of formatting) that no repaint has changed for a while: the job's last message
  // has been handled.
  bool SettlesAtHundredInYellow(double seconds) {
    std::vector<std::uint32_t> last;
    e2e::Clock::time_point since = e2e::Clock::now();
    return e2e::WaitFor(
        [&] {
          std::vector<std::uint32_t> band = StatusBand();
          bool done = PanelShowsHundred() && Count(band, kYellow) > 30 && Count(band, 0xFFFFFF) == 0 &&
                      Count(band, 0xFF0000) == 0;
          if (!done || band != last) {
            last = band;
            since = e2e::Clock::now();
            return false;
          }
          return e2e::Clock::now() - since > std::chrono::milliseconds(500);
        },
        seconds);
  }
  static int Count(const std::vector<std::uint32_t> &pels, std::uint32_t color) {
    int n = 0;
    for (std::uint32_t p : pels) n += p == color;
    return n;
  }

  // The pels of a failure box as the stand-in draws it, from WinMessageBox on the headless
  // driver in this process: the same caption and text that the program must show.
  std::vector<std::uint32_t> HeadlessBox(const char *caption, ULONG code, e2e::ScreenRect *size) {
    static std::vector<std::uint32_t> pels;
    static e2e::ScreenRect rect;
    static os2drv::headless::Box shown;
    pels.clear();
    WinRegisterClass(
        pm.hab(), "E2eBoxCapture",
        [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
          if (msg != WM_USER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
          for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
            WinUpdateWindow(w);
          os2drv::headless::SurfaceState state;
          if (os2drv::headless::QuerySurface(shown.surface, &state)) {
            rect = {state.x, state.y, state.width, state.height};
            for (int y = 0; y < state.height; y++)
              for (int x = 0; x < state.width; x++)
                pels.push_back(os2drv::headless::ScreenPel(state.x + x, state.y + y) & 0xFFFFFF);
          }
          os2drv::headless::AnswerBox(shown);
          return 0;
        },
        0, 0);
    HWND capture = WinCreateWindow(HWND_DESKTOP, "E2eBoxCapture", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                                   nullptr, nullptr);
    os2drv::headless::SetAutoAnswer(false);
    os2drv::headless::SetBoxHook([capture](const os2drv::headless::Box &box) {
      shown = box;
      WinPostMsg(capture, WM_USER, 0, 0);
    });
    ReportJobError(caption, code);
    os2drv::headless::SetBoxHook(nullptr);
    os2drv::headless::SetAutoAnswer(true);
    WinDestroyWindow(capture);
    *size = rect;
    return pels;
  }

  e2e::HeadlessPm pm;
  std::unique_ptr<e2e::DialogLayout> main, options;
  zarvix_test::TempFolder folder;
  e2e::Desktop desktop;
  std::string program;
  std::unique_ptr<e2e::Process> zarvix;
  Window window = 0;
  e2e::ScreenRect place;
};

TEST_F(EndToEnd, ReadOptionsWriteErrorDragAndCloseAsAUserDoes) {
  Launch();
  if (HasFatalFailure()) return;
  Shot("1_started");
  {
    SCOPED_TRACE("first start: centred, undecorated, named, with its icon");
    EXPECT_EQ(place.width, main->width());
    EXPECT_EQ(place.height, main->height());
    EXPECT_EQ(place.x, (1024 - place.width) / 2);
    EXPECT_EQ(768 - (place.y + place.height), (768 - place.height) / 2);
    std::vector<unsigned long> extents = desktop.Cardinals(window, "_NET_FRAME_EXTENTS");
    EXPECT_EQ(extents, std::vector<unsigned long>(4, 0)) << "no decorations";
    EXPECT_EQ(desktop.ClassName(window), "Zarvix");
    {
      // The desktop entry's StartupWMClass names this class, so the desktop ties the
      // window to its launcher.
      std::ifstream entry(std::string(ZARVIX_SOURCE_DIR) + "/shell/packaging/org.zarvix.Zarvix.desktop");
      std::string line, wmClass;
      while (std::getline(entry, line))
        if (line.rfind("StartupWMClass=", 0) == 0) wmClass = line.substr(15);
      EXPECT_EQ(wmClass, desktop.ClassName(window));
    }
    EXPECT_EQ(desktop.LegacyName(window), "Zarvix");
    EXPECT_EQ(desktop.Utf8Property(window, "_NET_WM_NAME"), "Zarvix");
    // _NET_WM_ICON: width, height and the pels of each size the window offers.
    std::vector<unsigned long> icon = desktop.Cardinals(window, "_NET_WM_ICON");
    std::vector<std::string> sizes;
    size_t at32 = icon.size();
    for (size_t at = 0; at + 2 <= icon.size() && icon[at] && icon[at + 1];
         at += 2 + icon[at] * icon[at + 1]) {
      sizes.push_back(std::to_string(icon[at]) + "x" + std::to_string(icon[at + 1]));
      if (icon[at] == 32 && icon[at + 1] == 32 && at + 2 + 32 * 32 <= icon.size()) at32 = at;
    }
    EXPECT_FALSE(sizes.empty()) << "no icon";
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), "32x32"), sizes.end()) << testing::PrintToString(sizes);
    // It is pointer 100 of the program's resources, pel for pel.
    const os2res::PointerResource *pointer = os2res::FindPointer(NULLHANDLE, 100);
    ASSERT_NE(pointer, nullptr);
    if (at32 < icon.size()) {
      int wrong = 0;
      for (int k = 0; k < 32 * 32; k++) {
        unsigned long expected =
            pointer->transparent[k] ? 0 : 0xFF000000ul | pointer->palette[pointer->indices[k] & 15];
        unsigned long shown = icon[at32 + 2 + k] & 0xFFFFFFFFul;
        if ((expected >> 24) == 0 ? (shown >> 24) != 0 : shown != expected) wrong++;
      }
      EXPECT_EQ(wrong, 0) << "pels of the icon that are not pointer 100's";
    }
  }
  {
    SCOPED_TRACE("Read");
    ClickMain(1020);
    EXPECT_TRUE(SettlesAtHundredInYellow(60)) << "the panel never reached 100";
    Shot("2_read");
  }
  std::vector<std::uint32_t> readDone = StatusBand();
  {
    SCOPED_TRACE("Options: when needed, verify");
    ClickMain(510);
    std::optional<Window> dialog = desktop.WaitForClient("Options", 20);
    ASSERT_TRUE(dialog.has_value());
    e2e::ScreenRect at = desktop.Geometry(*dialog);
    EXPECT_EQ(at.width, options->width());
    EXPECT_EQ(at.x, (1024 - at.width) / 2) << "centred, where the program put it";
    EXPECT_EQ(desktop.Cardinals(*dialog, "_NET_FRAME_EXTENTS"), std::vector<unsigned long>(4, 0));
    int x, y;
    for (ULONG id : {1105, 1120}) {
      ASSERT_TRUE(options->ScreenPoint(at.x, at.y, id, 6, options->Control(id)->cy / 2, &x, &y));
      desktop.Click(x, y);
    }
    desktop.WaitStill(at, 300, 10);
    Shot("3_options");
    ASSERT_TRUE(options->Centre(at.x, at.y, 1200, &x, &y));
    desktop.Click(x, y);
    EXPECT_TRUE(desktop.WaitGone("Options", 20));
  }
  {
    SCOPED_TRACE("Write to B:");
    ClickMain(506);
    ClickMain(1021);
    std::vector<char> source = Bytes(Source());
    EXPECT_TRUE(e2e::WaitFor([&] { return Bytes(Target()) == source; }, 120)) << "the target never matched";
    EXPECT_TRUE(SettlesAtHundredInYellow(60)) << "the panel does not show the written diskette";
    EXPECT_NE(StatusBand(), readDone) << "\"Done writing\" replaces \"Done Reading\"";
    Shot("4_written");
    int status = 0;
    std::string listing = Shell("MTOOLS_SKIP_CHECK=1 mdir -i '" + Target().string() + "' ::", &status);
    EXPECT_EQ(status, 0) << listing;
    for (const char *name : {"REPORT", "DATA", "PHOTO"})
      EXPECT_NE(listing.find(name), std::string::npos) << listing;
    std::string check = Shell("fsck.fat -n '" + Target().string() + "'", &status);
    EXPECT_EQ(status, 0) << check;
  }
  {
    SCOPED_TRACE("a write-protected target");
    std::ofstream(Target(), std::ios::binary | std::ios::trunc);
    chmod(Target().c_str(), 0444);
    ClickMain(1021);
    std::optional<Window> box = desktop.WaitForClient("Write Error on drive B", 30);
    ASSERT_TRUE(box.has_value()) << "no error box";
    desktop.WaitStill(desktop.Geometry(*box), 300, 10);
    Shot("5_write_protected");
    // Its picture is the stand-in's box for that caption and the write-protect text.
    e2e::ScreenRect expectedSize;
    std::vector<std::uint32_t> expected =
        HeadlessBox("Write Error on drive B", ERROR_WRITE_PROTECT, &expectedSize);
    e2e::ScreenRect at = desktop.Geometry(*box);
    EXPECT_EQ(at.width, expectedSize.width);
    EXPECT_EQ(at.height, expectedSize.height);
    if (at.width == expectedSize.width && at.height == expectedSize.height) {
      std::vector<std::uint32_t> shown = desktop.Pels(at);
      size_t differ = 0;
      for (size_t k = 0; k < shown.size() && k < expected.size(); k++) differ += shown[k] != expected[k];
      EXPECT_EQ(differ, 0u) << "pels of the box that differ from the write-protect box";
    }
    desktop.Key(*box, "Return");
    EXPECT_TRUE(desktop.WaitGone("Write Error on drive B", 20)) << "the box stays";
    chmod(Target().c_str(), 0644);
    ClickMain(1021);
    std::vector<char> source = Bytes(Source());
    EXPECT_TRUE(e2e::WaitFor([&] { return Bytes(Target()) == source; }, 120)) << "no write after the error";
  }
  {
    SCOPED_TRACE("drag with button 2, close with the power button");
    int x = place.x + 4, y = place.y + place.height - 4;  // the window's background
    desktop.Drag(x, y, 40, -30, 3);                       // X's button 3 is PM's button 2
    EXPECT_TRUE(e2e::WaitFor([&] { return desktop.Geometry(window).x == place.x + 40; }, 10));
    place = desktop.Geometry(window);
    desktop.WaitStill(place, 300, 10);
    Shot("6_moved");
    ClickMain(508);
    std::optional<int> code = zarvix->WaitExit(30);
    ASSERT_TRUE(code.has_value()) << "still running after the power button";
    EXPECT_EQ(*code, 0) << Log();
  }
  {
    SCOPED_TRACE("the saved record and a second start");
    setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
    AppSettingsRecord stored = {};
    profileSize = sizeof stored;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "zarvix", "settings", &stored, &profileSize));
    EXPECT_EQ(profileSize, 44u);
    EXPECT_EQ(stored.windowX, place.x);
    EXPECT_EQ(stored.windowY, 768 - (place.y + place.height));
    EXPECT_EQ(stored.formatWhenNeeded, 1);
    EXPECT_EQ(stored.verify, 1);
    EXPECT_EQ(stored.formatAlways + stored.formatNever + stored.priorityIdle, 0);
    e2e::ScreenRect first = place;
    Launch();
    if (HasFatalFailure()) return;
    EXPECT_EQ(place.x, first.x);
    EXPECT_EQ(place.y, first.y);
    Shot("7_second_start");
  }
  {
    SCOPED_TRACE("closed while a write runs");
    std::ofstream(Target(), std::ios::binary | std::ios::trunc);
    ClickMain(1020);
    ASSERT_TRUE(SettlesAtHundredInYellow(60));
    ClickMain(506);  // the drive choice starts at A: again
    ClickMain(1021);
    ASSERT_TRUE(e2e::WaitFor([&] { return std::filesystem::file_size(Target()) > 0; }, 30))
        << "no write began";
    ClickMain(508);
    std::optional<int> code = zarvix->WaitExit(30);
    ASSERT_TRUE(code.has_value()) << "the worker held the process";
    EXPECT_EQ(*code, 0) << Log();
  }
}

}  // namespace

namespace {

// A path as the profile writes it: its bytes and the closing NUL in hex.
std::string Hex(const std::string &path) {
  std::string out;
  char digits[3];
  for (unsigned char c : path + std::string(1, '\0')) {
    std::snprintf(digits, sizeof digits, "%02x", c);
    out += digits;
  }
  return out;
}

// The pels around a point of the screen, to see a pop-up menu come and go there.
std::vector<std::uint32_t> Around(e2e::Desktop &desktop, int x, int y) {
  return desktop.Pels({x - 10, y - 80, 160, 90});
}

}  // namespace

// The drives chosen in the program: the pop-up menu opens on a button 2 click and closes
// with Escape; an image file goes into A: through its file dialog, a new image file into B:,
// and a write fills it; the next start has both drives as they were left. A file dropped
// on a lamp of B: goes into B: (a folder or two files are refused).
TEST_F(EndToEnd, DrivesChosenFromThePopUpMenuAndRememberedAtTheNextStart) {
  driveVariables = false;
  Launch();
  if (HasFatalFailure()) return;
  // A point of the window's background: beside the Read button, in its left margin.
  const int bx = place.x + 3, by = place.y + place.height - 3;
  auto openMenu = [&] {
    std::vector<std::uint32_t> before = Around(desktop, bx, by);
    desktop.Click(bx, by, 3);
    return e2e::WaitFor([&] { return Around(desktop, bx, by) != before; }, 10);
  };
  auto key = [&](const std::string &k) {
    desktop.Xdotool({"key", k});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  // Types a path into the file dialog of that title, once it stands still, and takes it.
  auto chooseInFileDialog = [&](const std::string &title, const std::filesystem::path &path) {
    std::optional<Window> dialog = desktop.WaitForClient(title, 20);
    if (!dialog.has_value()) return false;
    desktop.WaitStill(desktop.Geometry(*dialog), 300, 10);
    desktop.Xdotool({"type", "--delay", "20", path.string()});
    key("Return");
    return desktop.WaitGone(title, 20);
  };
  {
    SCOPED_TRACE("the menu opens on a click and closes with Escape");
    std::vector<std::uint32_t> before = Around(desktop, bx, by);
    ASSERT_TRUE(openMenu()) << "no menu";
    Shot("drives_1_menu");
    key("Escape");
    EXPECT_TRUE(e2e::WaitFor([&] { return Around(desktop, bx, by) == before; }, 10)) << "the menu stays";
  }
  {
    SCOPED_TRACE("Drive A: > Image file...");
    ASSERT_TRUE(openMenu());
    key("Down");
    key("Right");
    key("Return");
    ASSERT_TRUE(chooseInFileDialog("Image file for drive A:", Source())) << "no file dialog, or it stayed";
  }
  {
    SCOPED_TRACE("Read");
    ClickMain(1020);
    EXPECT_TRUE(SettlesAtHundredInYellow(60)) << "the panel never reached 100";
  }
  const std::filesystem::path copy = folder.path() / "copy.img";
  {
    SCOPED_TRACE("Drive B: > New image file...");
    ASSERT_TRUE(openMenu());
    key("Down");
    key("Down");
    key("Right");
    key("Down");
    key("Return");
    ASSERT_TRUE(chooseInFileDialog("New image file for drive B:", copy)) << "no file dialog, or it stayed";
    EXPECT_TRUE(e2e::WaitFor([&] { return std::filesystem::exists(copy); }, 10));
    EXPECT_EQ(std::filesystem::file_size(copy), 0u) << "a new image is an empty file";
  }
  {
    SCOPED_TRACE("Options: when needed; Write to B:");
    ClickMain(510);
    std::optional<Window> dialog = desktop.WaitForClient("Options", 20);
    ASSERT_TRUE(dialog.has_value());
    e2e::ScreenRect at = desktop.Geometry(*dialog);
    int x, y;
    ASSERT_TRUE(options->ScreenPoint(at.x, at.y, 1105, 6, options->Control(1105)->cy / 2, &x, &y));
    desktop.Click(x, y);
    ASSERT_TRUE(options->Centre(at.x, at.y, 1200, &x, &y));
    desktop.Click(x, y);
    EXPECT_TRUE(desktop.WaitGone("Options", 20));
    ClickMain(506);
    ClickMain(1021);
    std::vector<char> source = Bytes(Source());
    EXPECT_TRUE(e2e::WaitFor([&] { return Bytes(copy) == source; }, 120)) << "the new image never matched";
    EXPECT_TRUE(SettlesAtHundredInYellow(60));
    Shot("drives_2_written");
    int status = 0;
    std::string check = Shell("fsck.fat -n '" + copy.string() + "'", &status);
    EXPECT_EQ(status, 0) << check;
  }
  {
    SCOPED_TRACE("the next start has both drives as they were left");
    ClickMain(508);
    ASSERT_TRUE(zarvix->WaitExit(20).has_value());
    std::ifstream profile(folder.path() / "config" / "zarvix" / "profile.ini");
    std::string text((std::istreambuf_iterator<char>(profile)), {});
    EXPECT_NE(text.find(Hex(Source().string())), std::string::npos) << text;
    EXPECT_NE(text.find(Hex(copy.string())), std::string::npos) << text;
    // Started again, a read of A: and a write to B: work on the remembered images.
    std::filesystem::resize_file(copy, 0);
    Launch();
    if (HasFatalFailure()) return;
    ClickMain(1020);
    EXPECT_TRUE(SettlesAtHundredInYellow(60));
    ClickMain(506);
    ClickMain(1021);
    std::vector<char> source = Bytes(Source());
    EXPECT_TRUE(e2e::WaitFor([&] { return Bytes(copy) == source; }, 120)) << "B: is not the remembered image";
    EXPECT_TRUE(SettlesAtHundredInYellow(60));
  }
  {
    SCOPED_TRACE("drops from a file manager on a lamp of B:");
    const std::filesystem::path dropped = folder.path() / "dropped disk.img";
    std::ofstream(dropped, std::ios::binary);  // an unformatted diskette
    std::filesystem::create_directory(folder.path() / "images");
    int x, y;
    ASSERT_TRUE(main->Centre(place.x, place.y, 506, &x, &y));
    struct Drop {
      const char *what;
      std::vector<std::string> paths;
      bool taken;
    };
    const Drop drops[] = {
        {"a folder", {(folder.path() / "images").string()}, false},
        {"two files", {dropped.string(), Source().string()}, false},
        {"one image file", {dropped.string()}, true},
    };
    for (const Drop &drop : drops) {
      std::vector<std::uint32_t> band = StatusBand();
      xdnd_test::XdndSource files(desktop.display(), xdnd_test::UriList(drop.paths));
      ASSERT_TRUE(files.ok());
      xdnd_test::Heard heard = files.DragAndDrop(window, x, y);
      EXPECT_GE(heard.statuses, 1) << drop.what << ": the program never answered the drag";
      EXPECT_EQ(heard.accepted, drop.taken) << drop.what;
      EXPECT_EQ(heard.finished && heard.finishedAccepted, drop.taken) << drop.what;
      // A drop taken names B:'s new image on the status line; a refused one changes nothing.
      if (drop.taken)
        EXPECT_TRUE(e2e::WaitFor([&] { return StatusBand() != band; }, 10)) << "the status line stays";
      else
        EXPECT_EQ(StatusBand(), band) << drop.what;
    }
    desktop.WaitStill(Panel(), 300, 10);
    Shot("drives_3_dropped");
    ClickMain(1021);  // B: is still the target
    std::vector<char> source = Bytes(Source());
    EXPECT_TRUE(e2e::WaitFor([&] { return Bytes(dropped) == source; }, 120)) << "B: is not the dropped file";
    EXPECT_TRUE(SettlesAtHundredInYellow(60));
    ClickMain(508);
    ASSERT_TRUE(zarvix->WaitExit(20).has_value());
    std::ifstream profile(folder.path() / "config" / "zarvix" / "profile.ini");
    std::string text((std::istreambuf_iterator<char>(profile)), {});
    EXPECT_NE(text.find(Hex(dropped.string())), std::string::npos) << "B: is remembered as the dropped file";
  }
}
