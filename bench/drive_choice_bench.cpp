// The drives chosen in the built program on a private Xvfb under openbox (the x11 driver,
// the program's own mode), timed from the bench's X connection as a user sees it:
//  - a mouse button 2 click on the window's background to the pop-up menu's first complete
//    paint on the screen: from the button's release (the click is a click only then) to the
//    first time the screen shows the menu as it looks once settled;
//  - a drive choice to the status line showing it: "Drive A:" > "Image file...", a path
//    typed into the file dialog, and from the Enter key going down to the first time the
//    panel's status line shows the new image's name as it looks once settled.
// The pictures to wait for are taken once beforehand, from the same steps let settle.
// Each measured step changes the screen from another picture, so no run ends at once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/goal_report.h"
#include "os2.h"
#include "tests/support/e2e_session.h"

// Last: Xlib's macros would otherwise rename the names above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMenuRuns = 40, kChoiceRuns = 20;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 1e9 : v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 1e9 : v[std::min(v.size() - 1, std::size_t(p * v.size()))];
}

struct Scratch {
  Scratch() {
    char pattern[] = "/tmp/zarvix-drive-choice-bench-XXXXXX";
    dir = mkdtemp(pattern);
  }
  ~Scratch() { fs::remove_all(dir); }
  fs::path dir;
};

fs::path ProgramPath() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "zarvix"; }

// The built program on the screen, its drives chosen in it (no drive variables).
class Session {
 public:
  Session(e2e::Desktop &desktop, const e2e::DialogLayout &layout, const fs::path &folder)
      : desktop_(desktop), layout_(layout), folder_(folder) {}

  bool Start() {
    if (!zarvix_.Start({ProgramPath().string()},
                       {{"DISPLAY", desktop_.display()},
                        {"ZARVIX_DRIVER", "x11"},
                        {"ZARVIX_SCALE", "1"},
                        {"XDG_CONFIG_HOME", (folder_ / "config").string()}},
                       (folder_ / "zarvix.log").string()))
      return false;
    std::optional<Window> w = desktop_.WaitForClient("Zarvix", 30);
    if (!w) return false;
    place_ = desktop_.Geometry(*w);
    desktop_.WaitStill(place_, 300, 20);
    return true;
  }
  void Stop() { zarvix_.Kill(); }

  // A point of the window's background, and the screen around it where the menu opens.
  int bx() const { return place_.x + 3; }
  int by() const { return place_.y + place_.height - 3; }
  e2e::ScreenRect MenuArea() const {
    e2e::ScreenRect r{bx() - 10, by() - 240, 320, 250};
    r.x = std::max(r.x, 0);
    r.y = std::max(r.y, 0);
    return r;
  }
  // The panel's status line: group box 1031 less 3 pels on three sides and 12 at the top,
  // the band above the figures.
  e2e::ScreenRect StatusBand() const {
    const SWP *group = layout_.Control(1031);
    e2e::ScreenRect r;
    r.width = group->cx - 6;
    r.height = group->cy - 15 - 69;
    r.x = place_.x + group->x + 3;
    r.y = place_.y + (layout_.height() - (group->y + 3 + group->cy - 15));
    return r;
  }

  void Key(const std::string &key) {
    desktop_.Xdotool({"key", key});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Button 2 (X's button 3) down at the point, settled, then up; the time of the release.
  Clock::time_point Button2Click() {
    XTestFakeMotionEvent(desktop_.x(), -1, bx(), by(), CurrentTime);
    XTestFakeButtonEvent(desktop_.x(), 3, True, CurrentTime);
    XSync(desktop_.x(), False);
    desktop_.WaitStill(MenuArea(), 50, 5);
    Clock::time_point release = Clock::now();
    XTestFakeButtonEvent(desktop_.x(), 3, False, CurrentTime);
    XFlush(desktop_.x());
    return release;
  }
  // "Drive A:" > "Image file..." and the path typed, up to the Enter; false when the
  // dialog did not come.
  bool ImageDialogWithPath(const fs::path &image) {
    Button2Click();
    if (!e2e::WaitFor([&] { return desktop_.Pels(MenuArea()) != closedMenuArea_; }, 10)) return false;
    Key("Down");
    Key("Right");
    Key("Return");
    std::optional<Window> dialog = desktop_.WaitForClient("Image file for drive A:", 20);
    if (!dialog) return false;
    desktop_.WaitStill(desktop_.Geometry(*dialog), 200, 10);
    desktop_.Xdotool({"type", "--delay", "5", image.string()});
    desktop_.WaitStill(desktop_.Geometry(*dialog), 100, 10);
    return true;
  }
  // Enter down and up; the time it went down.
  Clock::time_point Enter() {
    KeyCode code = XKeysymToKeycode(desktop_.x(), XK_Return);
    Clock::time_point down = Clock::now();
    XTestFakeKeyEvent(desktop_.x(), code, True, CurrentTime);
    XTestFakeKeyEvent(desktop_.x(), code, False, CurrentTime);
    XFlush(desktop_.x());
    return down;
  }

  // Waits until the rectangle shows exactly picture; the time from start, or -1.
  double UntilShows(const e2e::ScreenRect &r, const std::vector<std::uint32_t> &picture,
                    Clock::time_point start, double seconds) {
    double at = -1;
    e2e::WaitFor(
        [&] {
          if (desktop_.Pels(r) != picture) return false;
          at = MsSince(start);
          return true;
        },
        seconds);
    return at;
  }

  void NoteClosedMenuArea() { closedMenuArea_ = desktop_.Pels(MenuArea()); }
  const std::vector<std::uint32_t> &closedMenuArea() const { return closedMenuArea_; }
  e2e::Desktop &desktop() { return desktop_; }

 private:
  e2e::Desktop &desktop_;
  const e2e::DialogLayout &layout_;
  fs::path folder_;
  e2e::Process zarvix_;
  e2e::ScreenRect place_;
  std::vector<std::uint32_t> closedMenuArea_;
};

// The menu's first paint after each click, in ms; empty when the menu never showed.
std::vector<double> MenuFirstPaints(Session &s) {
  e2e::Desktop &desktop = s.desktop();
  s.NoteClosedMenuArea();
  s.Button2Click();
  if (!desktop.WaitStill(s.MenuArea(), 300, 10)) return {};
  std::vector<std::uint32_t> open = desktop.Pels(s.MenuArea());
  s.Key("Escape");
  if (open == s.closedMenuArea() || s.UntilShows(s.MenuArea(), s.closedMenuArea(), Clock::now(), 10) < 0)
    return {};
  std::vector<double> figures;
  for (int run = 0; run < kMenuRuns; run++) {
    double ms = s.UntilShows(s.MenuArea(), open, s.Button2Click(), 10);
    if (ms < 0) return {};
    figures.push_back(ms);
    s.Key("Escape");
    if (s.UntilShows(s.MenuArea(), s.closedMenuArea(), Clock::now(), 10) < 0) return {};
  }
  return figures;
}

// The status line's picture once image is chosen and the screen has settled.
std::vector<std::uint32_t> SettledStatus(Session &s, const fs::path &image) {
  if (!s.ImageDialogWithPath(image)) return {};
  s.Enter();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  s.desktop().WaitStill(s.StatusBand(), 300, 10);
  return s.desktop().Pels(s.StatusBand());
}

// Each choice's Enter to the status line naming the image, in ms, alternating between two
// images; empty when a choice never showed.
std::vector<double> ChoiceToStatus(Session &s, const fs::path &one, const fs::path &two) {
  std::vector<std::uint32_t> shows[2] = {SettledStatus(s, one), SettledStatus(s, two)};
  if (shows[0].empty() || shows[1].empty() || shows[0] == shows[1]) return {};
  std::vector<double> figures;
  for (int run = 0; run < kChoiceRuns; run++) {
    const fs::path &image = run % 2 ? two : one;
    if (!s.ImageDialogWithPath(image)) return {};
    double ms = s.UntilShows(s.StatusBand(), shows[run % 2], s.Enter(), 10);
    if (ms < 0) return {};
    figures.push_back(ms);
  }
  return figures;
}

void PrintFigures(const char *what, const std::vector<double> &figures) {
  std::printf("%s (ms): median %.2f, 90th percentile %.2f, fastest %.2f, slowest %.2f, %zu runs\n", what,
              Median(figures), Percentile(figures, 0.9),
              figures.empty() ? 0 : *std::min_element(figures.begin(), figures.end()),
              figures.empty() ? 0 : *std::max_element(figures.begin(), figures.end()), figures.size());
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Scratch folder;
  if (!fs::exists(ProgramPath())) {
    std::printf("drive_choice_bench: %s is not built\n", ProgramPath().c_str());
    return 1;
  }
  std::unique_ptr<e2e::DialogLayout> layout;
  {
    e2e::HeadlessPm pm;
    layout = std::make_unique<e2e::DialogLayout>(100);
  }
  e2e::Desktop desktop;
  std::string error = desktop.Start((folder.dir / "openbox.log").string());
  if (!error.empty() || !layout->loaded()) {
    std::printf("drive_choice_bench: %s\n", error.empty() ? "no dialog 100" : error.c_str());
    return 1;
  }
  // Two empty files, each an unformatted diskette that the drive takes.
  fs::path one = folder.dir / "first-image.img", two = folder.dir / "second-image.img";
  std::ofstream(one, std::ios::binary);
  std::ofstream(two, std::ios::binary);

  Session session(desktop, *layout, folder.dir);
  if (!session.Start()) {
    std::ifstream log(folder.dir / "zarvix.log");
    std::printf("drive_choice_bench: the program did not come up:\n%s\n",
                std::string(std::istreambuf_iterator<char>(log), {}).c_str());
    return 1;
  }
  std::vector<double> menu = MenuFirstPaints(session);
  if (menu.empty()) std::printf("drive_choice_bench: the pop-up menu did not show\n");
  PrintFigures("button 2 click to the pop-up menu's first paint", menu);
  std::vector<double> choice = ChoiceToStatus(session, one, two);
  if (choice.empty()) std::printf("drive_choice_bench: a chosen image never showed on the status line\n");
  PrintFigures("file dialog's Enter to the status line naming the image", choice);
  // What one look at the screen costs: the figures' resolution.
  Clock::time_point lookStart = Clock::now();
  for (int i = 0; i < 100; i++) desktop.Pels(session.MenuArea());
  std::printf("one look at the menu's part of the screen: %.2f ms\n", MsSince(lookStart) / 100);
  session.Stop();

  bench::ReportLimitGoal("button 2 click to the pop-up menu's first paint, Xvfb + openbox (median)",
                         Median(menu), "ms", 20);
  bench::ReportLimitGoal(
      "image chosen in the file dialog to the status line showing it, Xvfb + openbox (median)",
      Median(choice), "ms", 20);
  return 0;
}
