// The headless driver's test API: records, answers, injected input, surface queries.
#include "driver/drag/uri_list.h"
#include "driver/headless/headless.h"
#include "driver/headless/headless_state.h"

namespace os2drv::headless {

// Lets tests drive and inspect the open headless driver through WithState, which runs each lambda
// under the driver's locks and skips it when no driver is open, leaving results at their empty or
// zero defaults. Injected input becomes events that QueueEvent appends for WaitEvent to hand out,
// while queries copy state out under the lock. Pointer input follows the grab or the surface under
// the point, keys go to a named or the topmost visible surface, and the drag calls share one
// record that the program's answers also update.
std::vector<Box> Boxes() {
  std::vector<Box> boxes;
  WithState([&](State &s) { boxes = s.boxes; });
  return boxes;
}

int BellCount() {
  int bells = 0;
  WithState([&](State &s) { bells = s.bells; });
  return bells;
}

int NoteCount() {
  int notes = 0;
  WithState([&](State &s) { notes = s.notes; });
  return notes;
}

void ResetRecords() {
  WithState([](State &s) {
    s.boxes.clear();
    s.bells = 0;
    s.notes = 0;
  });
}

void SetAutoAnswer(bool on) {
  WithState([&](State &s) { s.autoAnswer = on; });
}

void SetBoxHook(std::function<void(const Box &)> hook) {
  WithState([&](State &s) { s.hook = std::move(hook); });
}

void AnswerBox(const Box &box, Key key) { InjectKey(key, key == Key::Space ? ' ' : 0, 0, box.surface); }

namespace {
// Runs inside WithState. The position is stored even when no surface takes the event, because
// later key events report it as their screen position.
void InjectPointer(State &s, EventKind kind, int button, int x, int y) {
  s.pointerX = x;
  s.pointerY = y;
  // A grab wins even when the point lies outside its surface, so local coordinates can be
  // negative: x 90 on a surface at 100 gives -10.
  SurfaceId target = s.grab != 0 ? s.grab : SurfaceAt(s, x, y);
  if (target == 0) return;
  const Surface &surface = s.surfaces.at(target);
  Event e;
  e.kind = kind;
  e.surface = target;
  e.x = x - surface.x;
  e.y = y - surface.y;
  e.screenX = x;
  e.screenY = y;
  e.button = button;
  QueueEvent(s, e);
}
}  // namespace

void InjectButton(int button, bool down, int x, int y) {
  WithState(
      [&](State &s) { InjectPointer(s, down ? EventKind::ButtonDown : EventKind::ButtonUp, button, x, y); });
}

void InjectMotion(int x, int y) {
  WithState([&](State &s) { InjectPointer(s, EventKind::Motion, 0, x, y); });
}

namespace {
// A key event for the surface, or the topmost visible one; false when there is none.
bool KeyEvent(State &s, Key key, std::uint32_t ch, std::uint32_t modifiers, SurfaceId surface, Event *e) {
  if (surface == 0) {
    // The stacking order runs from bottom to top, so the reverse walk meets the topmost visible
    // surface first, and setting surface ends it.
    for (auto it = s.stacking.rbegin(); it != s.stacking.rend() && surface == 0; ++it)
      if (s.surfaces.at(*it).visible) surface = *it;
  }
  if (surface == 0 || !s.surfaces.contains(surface)) return false;
  if (ch == 0 && key == Key::Enter) ch = '\r';
  if (ch == 0 && key == Key::Space) ch = ' ';
  e->kind = EventKind::KeyDown;
  e->surface = surface;
  e->key = key;
  e->ch = ch;
  e->modifiers = modifiers;
  e->screenX = s.pointerX;
  e->screenY = s.pointerY;
  return true;
}
}  // namespace

void InjectKey(Key key, std::uint32_t ch, std::uint32_t modifiers, SurfaceId surface) {
  WithState([&](State &s) {
    Event e;
    if (!KeyEvent(s, key, ch, modifiers, surface, &e)) return;
    QueueEvent(s, e);
    // The release reuses the press's surface, character and modifiers. Both are queued under one
    // lock, so no other event can come between them.
    e.kind = EventKind::KeyUp;
    QueueEvent(s, e);
  });
}

void InjectKeyStroke(Key key, Stroke stroke, SurfaceId surface) {
  WithState([&](State &s) {
    Event e;
    if (!KeyEvent(s, key, 0, 0, surface, &e)) return;
    if (stroke == Stroke::Release) e.kind = EventKind::KeyUp;
    e.repeat = stroke == Stroke::Repeat;
    QueueEvent(s, e);
  });
}

void InjectFocus(SurfaceId surface, bool in) {
  WithState([&](State &s) {
    if (!s.surfaces.contains(surface)) return;
    Event e;
    e.kind = in ? EventKind::FocusIn : EventKind::FocusOut;
    e.surface = surface;
    QueueEvent(s, e);
  });
}

bool QuerySurface(SurfaceId id, SurfaceState *state) {
  bool found = false;
  WithState([&](State &s) {
    auto it = s.surfaces.find(id);
    // An unknown id leaves *state untouched, so the caller must look at the result first.
    if (it == s.surfaces.end()) return;
    const Surface &surface = it->second;
    *state = {surface.x,         surface.y,          surface.width,   surface.height,
              surface.title,     surface.className,  surface.visible, surface.icon,
              surface.iconWidth, surface.iconHeight, surface.popup};
    found = true;
  });
  return found;
}

std::uint32_t ScreenPel(int x, int y) {
  std::uint32_t pel = 0;
  WithState([&](State &s) { pel = ComposedPel(s, x, y); });
  return pel;
}

namespace {
// s.drag.surface must name an existing surface, since at() throws otherwise. The callers rule out
// 0, and DestroySurface resets the field when that surface goes.
void QueueDragEvent(State &s, EventKind kind) {
  const Surface &surface = s.surfaces.at(s.drag.surface);
  Event e;
  e.kind = kind;
  e.surface = s.drag.surface;
  e.x = s.drag.x - surface.x;
  e.y = s.drag.y - surface.y;
  e.screenX = s.drag.x;
  e.screenY = s.drag.y;
  QueueEvent(s, e);
}
}  // namespace

void InjectDragOver(int x, int y, const std::string &uriList) {
  WithState([&](State &s) {
    SurfaceId over = SurfaceAt(s, x, y);
    // The leave is queued before the record changes, because QueueDragEvent reads the surface and
    // position from it. Going from surface 1 to 2 queues DragLeave for 1, then DragOver for 2.
    if (over != s.drag.surface && s.drag.surface != 0) QueueDragEvent(s, EventKind::DragLeave);
    // Moves within one surface keep the answers, so statusCount goes on rising there.
    if (over != s.drag.surface) s.drag.answers = {};
    s.drag.surface = over;
    s.drag.x = x;
    s.drag.y = y;
    s.drag.files = LocalFilesOfUriList(uriList, ThisHostName());
    if (over != 0) QueueDragEvent(s, EventKind::DragOver);
  });
}

void InjectDragLeave() {
  WithState([](State &s) {
    if (s.drag.surface != 0) QueueDragEvent(s, EventKind::DragLeave);
    s.drag.surface = 0;
  });
}

void InjectDrop() {
  WithState([](State &s) {
    // The surface stays set after the drop is queued; FinishDrop clears it when the program
    // answers.
    if (s.drag.surface != 0) QueueDragEvent(s, EventKind::Drop);
  });
}

DragAnswers QueryDragAnswers() {
  DragAnswers answers;
  WithState([&](State &s) { answers = s.drag.answers; });
  return answers;
}

}  // namespace os2drv::headless
