// The in-memory display driver: surfaces are pictures on a virtual screen, input comes
// from the test API, bells and message boxes are recorded.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "driver/headless/headless_driver.h"
#include "driver/headless/headless_state.h"

namespace os2drv {

namespace headless {

namespace {
// Keeps a virtual screen in memory and plays the display's part for the program. Open publishes
// the driver's State through live, and the test API reaches it by WithState; driver methods use
// the same State directly, under its mutex. Input queued from either side wakes WaitEvent, which
// hands events out in order. Presented pels are copied into each surface, and the screen is worked
// out from the stacking order only when asked for. Where both mutexes are needed, liveMutex is
// taken before the State's own.
std::mutex liveMutex;
State *live = nullptr;

// The steady clock keeps event times unaffected by changes to the wall clock; only differences
// between them mean anything.
std::uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ScreenInfo ScreenFromEnvironment() {
  ScreenInfo screen{1024, 768, 96};
  if (const char *size = std::getenv("ZARVIX_HEADLESS_SCREEN")) {
    int w = 0, h = 0;
    char extra = 0;
    // The extra %c catches trailing text: "800x600" converts two items and is accepted, "800x600a"
    // converts three and leaves the 1024 by 768 default. Each side must lie between 1 and 16384.
    if (std::sscanf(size, "%dx%d%c", &w, &h, &extra) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
      screen.width = w;
      screen.height = h;
    }
  }
  return screen;
}
}  // namespace

// Returns false without calling fn when no driver is open. Holding liveMutex throughout keeps
// Close, and so the driver's destructor, from finishing while fn uses the State. Neither mutex is
// recursive, so fn must not call WithState or a driver method that locks.
bool WithState(const std::function<void(State &)> &fn) {
  std::lock_guard<std::mutex> liveLock(liveMutex);
  if (live == nullptr) return false;
  std::lock_guard<std::mutex> lock(live->mutex);
  fn(*live);
  return true;
}

// The caller must hold state.mutex. The event's time is set here, replacing whatever the caller
// put there.
void QueueEvent(State &state, Event event) {
  event.time = NowMs();
  state.events.push_back(event);
  state.changed.notify_all();
}

// Searches from the top of the stack down; hidden surfaces let the point through. Right and bottom
// edges are exclusive: x 10 with width 5 covers 10 to 14. Returns 0 over the bare background.
SurfaceId SurfaceAt(const State &state, int x, int y) {
  for (auto it = state.stacking.rbegin(); it != state.stacking.rend(); ++it) {
    const Surface &s = state.surfaces.at(*it);
    if (s.visible && x >= s.x && y >= s.y && x < s.x + s.width && y < s.y + s.height) return *it;
  }
  return 0;
}

// Takes the pel of the topmost surface alone, with no blending. Point (12, 7) on a surface at (10,
// 5) of width 100 reads index 2 * 100 + 2 = 202.
std::uint32_t ComposedPel(const State &state, int x, int y) {
  SurfaceId id = SurfaceAt(state, x, y);
  if (id == 0) return 0;
  const Surface &s = state.surfaces.at(id);
  return s.pels[static_cast<std::size_t>(y - s.y) * s.width + (x - s.x)];
}

namespace {

class HeadlessDriver final : public Driver {
 public:
  // Withdraws live before state_ is destroyed, so that WithState cannot reach a dead State.
  ~HeadlessDriver() override { Close(); }

  bool Open() override {
    std::lock_guard<std::mutex> liveLock(liveMutex);
    // Opening the same driver again is allowed and reads the screen size anew.
    if (live != nullptr && live != &state_) return false;  // one virtual screen at a time
    state_.screen = ScreenFromEnvironment();
    live = &state_;
    return true;
  }

  void Close() override {
    std::lock_guard<std::mutex> liveLock(liveMutex);
    // The test matters for a driver whose Open was refused: closing it must not detach the one
    // that is live.
    if (live == &state_) live = nullptr;
  }

  ScreenInfo Screen() override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    return state_.screen;
  }

  SurfaceId CreateSurface(const SurfaceDesc &desc) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    SurfaceId id = state_.nextSurface++;
    Surface &s = state_.surfaces[id];
    s.title = desc.title ? desc.title : "";
    s.className = desc.className ? desc.className : "";
    Place(s, desc.x, desc.y, desc.width, desc.height);
    state_.stacking.push_back(id);
    return id;
  }

  void DestroySurface(SurfaceId id) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    if (state_.surfaces.erase(id) == 0) return;
    // The stacking order may hold only existing ids, because SurfaceAt looks each one up with
    // at(), which throws for a missing one. A grab or drag on the surface is dropped for the same
    // reason.
    std::erase(state_.stacking, id);
    if (state_.grab == id) state_.grab = 0;
    if (state_.drag.surface == id) state_.drag.surface = 0;
  }

  void ShowSurface(SurfaceId id, bool visible) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    auto it = state_.surfaces.find(id);
    if (it == state_.surfaces.end()) return;
    it->second.visible = visible;
    if (visible && it->second.popup) {  // above the others, as an override-redirect window is
      std::erase(state_.stacking, id);
      state_.stacking.push_back(id);
    }
  }

  void SetPopup(SurfaceId id, bool popup) override {
    With(id, [&](Surface &s) { s.popup = popup; });
  }

  std::vector<std::string> DragFiles() override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    return state_.drag.files;
  }

  void AnswerDrag(bool accept) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    ++state_.drag.answers.statusCount;
    state_.drag.answers.accepted = accept;
  }

  void FinishDrop(bool accepted) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    state_.drag.answers.finished = true;
    state_.drag.answers.dropAccepted = accepted;
    // Ends the drag but keeps its answers, so a test can still query them until a drag next enters
    // a surface.
    state_.drag.surface = 0;
  }

  void MoveSurface(SurfaceId id, int x, int y, int width, int height) override {
    With(id, [&](Surface &s) { Place(s, x, y, width, height); });
  }

  void RaiseSurface(SurfaceId id) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    if (!state_.surfaces.contains(id)) return;
    std::erase(state_.stacking, id);
    state_.stacking.push_back(id);
  }

  void SetTitle(SurfaceId id, const char *title) override {
    With(id, [&](Surface &s) { s.title = title ? title : ""; });
  }

  void SetClassName(SurfaceId id, const char *className) override {
    With(id, [&](Surface &s) { s.className = className ? className : ""; });
  }

  void SetIcon(SurfaceId id, const Pixmap &icon) override {
    With(id, [&](Surface &s) {
      s.icon.clear();
      s.iconWidth = s.iconHeight = 0;
      // An unusable icon clears the old one instead of keeping it. Valid rows are stored packed,
      // without the padding that stride allows.
      if (!icon.pixels || icon.width <= 0 || icon.height <= 0 || icon.stride < icon.width) return;
      for (int y = 0; y < icon.height; ++y)
        s.icon.insert(s.icon.end(), icon.pixels + y * icon.stride,
                      icon.pixels + y * icon.stride + icon.width);
      s.iconWidth = icon.width;
      s.iconHeight = icon.height;
    });
  }

  void Present(SurfaceId id, const Pixmap &picture, const Rect &rect) override {
    With(id, [&](Surface &s) {
      // The rectangle is clipped to both the surface and the picture, which share one origin. With
      // x -5 and width 20, columns 0 to 14 are copied if both are that wide.
      int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
      int x1 = std::min({rect.x + rect.width, s.width, picture.width});
      int y1 = std::min({rect.y + rect.height, s.height, picture.height});
      // std::copy needs an ordered range, so an empty width stops here; an empty height simply
      // runs no rows.
      if (x1 <= x0) return;
      for (int y = y0; y < y1; ++y) {
        const std::uint32_t *row = picture.pixels + static_cast<std::size_t>(y) * picture.stride;
        std::copy(row + x0, row + x1, s.pels.begin() + static_cast<std::ptrdiff_t>(y) * s.width + x0);
      }
    });
  }

  void GrabPointer(SurfaceId id) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    state_.grab = id;
  }

  void UngrabPointer() override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    state_.grab = 0;
  }

  bool WaitEvent(Event *event, int timeoutMs) override {
    std::unique_lock<std::mutex> lock(state_.mutex);
    // The predicate is checked under the lock before and after each sleep, so an event or wake-up
    // that came before the wait is not missed and a spurious wake-up is ignored.
    auto ready = [&] { return state_.wake || !state_.events.empty(); };
    // A look without waiting enters no timed wait: the main loop takes one after every
    // message it handles.
    if (timeoutMs == 0) {
      if (!ready()) return false;
    } else if (timeoutMs < 0) {
      state_.changed.wait(lock, ready);
    } else if (!state_.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
      return false;
    }
    // Queued events go before a wake-up, which stays pending until the queue is empty. Since wake
    // is a flag, two Wake calls before it is consumed yield one Wake event.
    if (!state_.events.empty()) {
      *event = state_.events.front();
      state_.events.pop_front();
      return true;
    }
    state_.wake = false;
    *event = Event{};
    event->kind = EventKind::Wake;
    return true;
  }

  void Wake() override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    state_.wake = true;
    state_.changed.notify_all();
  }

  // The headless desktop's selections are in memory, so tests copy and paste in one process.
  void SetSelectionText(Selection which, const std::string &utf8) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    // The flag tells an empty text that was set from a selection that was never set.
    state_.selections[static_cast<int>(which)] = {true, utf8};
  }

  bool QuerySelectionText(Selection which, std::string *utf8) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    const auto &held = state_.selections[static_cast<int>(which)];
    if (held.first) *utf8 = held.second;
    return held.first;
  }

  void Bell() override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    ++state_.bells;
  }

  void Note() override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    ++state_.notes;
  }

  void MessageBoxShown(SurfaceId id, const char *caption, const char *text) override {
    // The hook is copied under the lock but called after it is released, because it may call
    // AnswerBox or another test function that locks the same State. The copy also stays valid if
    // SetBoxHook replaces the hook meanwhile.
    std::function<void(const Box &)> hook;
    Box box{caption ? caption : "", text ? text : "", id};
    {
      std::lock_guard<std::mutex> lock(state_.mutex);
      state_.boxes.push_back(box);
      if (state_.autoAnswer) {
        Event key;
        key.kind = EventKind::KeyDown;
        key.surface = id;
        key.key = Key::Enter;
        key.ch = '\r';
        QueueEvent(state_, key);
        key.kind = EventKind::KeyUp;
        QueueEvent(state_, key);
      }
      hook = state_.hook;
    }
    if (hook) hook(box);
  }

 private:
  // Negative sizes become 0. A changed size gets a new zeroed buffer holding the overlap of old
  // and new: going from 2 by 2 to 3 by 1 keeps the two left pels of row 0 and leaves the third 0.
  // The old width is still needed to index the old rows, so the fields are updated last. The
  // caller holds the lock.
  static void Place(Surface &s, int x, int y, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != s.width || height != s.height) {
      std::vector<std::uint32_t> pels(static_cast<std::size_t>(width) * height, 0);
      for (int row = 0; row < std::min(height, s.height); ++row)
        for (int col = 0; col < std::min(width, s.width); ++col)
          pels[static_cast<std::size_t>(row) * width + col] =
              s.pels[static_cast<std::size_t>(row) * s.width + col];
      s.pels = std::move(pels);
    }
    s.x = x;
    s.y = y;
    s.width = width;
    s.height = height;
  }

  // Runs fn on the surface under the lock, and does nothing for an unknown id. As the lock is
  // held, fn must not call a method that takes it again.
  template <typename Fn>
  void With(SurfaceId id, Fn fn) {
    std::lock_guard<std::mutex> lock(state_.mutex);
    auto it = state_.surfaces.find(id);
    if (it != state_.surfaces.end()) fn(it->second);
  }

  State state_;
};

}  // namespace
}  // namespace headless

std::unique_ptr<Driver> CreateHeadlessDriver() { return std::make_unique<headless::HeadlessDriver>(); }

}  // namespace os2drv
