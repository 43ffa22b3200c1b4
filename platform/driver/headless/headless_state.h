// The headless driver's record, shared by the driver and its test API.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "driver/headless/headless.h"

namespace os2drv::headless {

struct Surface {
  int x = 0, y = 0, width = 0, height = 0;
  std::string title;
  std::string className;
  bool visible = false;
  std::vector<std::uint32_t> pels;  // what was last presented, width * height
  std::vector<std::uint32_t> icon;  // the task bar icon, alpha in the top byte
  int iconWidth = 0, iconHeight = 0;
  bool popup = false;
};

// A drag from another program, as the test injected it.
struct Drag {
  SurfaceId surface = 0;  // the surface it is over, 0 for none
  int x = 0, y = 0;       // where it was last over, screen pels
  std::vector<std::string> files;
  DragAnswers answers;
};

struct State {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Event> events;
  bool wake = false;
  ScreenInfo screen;
  std::map<SurfaceId, Surface> surfaces;
  std::vector<SurfaceId> stacking;  // bottom first
  SurfaceId nextSurface = 1;
  SurfaceId grab = 0;
  int pointerX = 0, pointerY = 0;
  int bells = 0;
  std::pair<bool, std::string> selections[2];  // Clipboard, Primary: held, and the text
  int notes = 0;                               // WA_NOTE alarms, which are not counted as bells
  std::vector<Box> boxes;
  bool autoAnswer = true;
  std::function<void(const Box &)> hook;
  Drag drag;
};

// Runs fn on the open headless driver's state with its mutex held; false when there is
// no open headless driver.
bool WithState(const std::function<void(State &)> &fn);

// Queues an event (the state's mutex held) and wakes a waiting WaitEvent.
void QueueEvent(State &state, Event event);
// The topmost visible surface under a screen point, or 0.
SurfaceId SurfaceAt(const State &state, int x, int y);
// The composed screen pel at (x, y); the mutex must be held.
std::uint32_t ComposedPel(const State &state, int x, int y);

}  // namespace os2drv::headless
