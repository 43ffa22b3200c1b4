// What tests see of the headless driver: input to inject, the bells and message boxes it
// recorded, and the virtual screen's pels. Every call acts on the headless driver that
// WinInitialize opened (ZARVIX_DRIVER=headless) and does nothing, or returns nothing,
// when there is none. Coordinates are screen pels with the origin at the top left, as
// the driver interface counts them. All calls are safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace os2drv::headless {

struct Box {
  std::string caption;
  std::string text;
  SurfaceId surface = 0;
};

// ---- Records -------------------------------------------------------------------------
std::vector<Box> Boxes();  // every message box shown since the last reset, oldest first
int BellCount();
int NoteCount();  // the WA_NOTE alarms, counted apart from the bells
void ResetRecords();

// A shown box is answered at once by pressing Enter on it (the default), so code that
// reports an error does not wait for a person. Off, the test answers it itself, from the
// hook or from another thread, with AnswerBox or injected input.
void SetAutoAnswer(bool on);
// Called on the main thread each time a box is shown, before its loop starts; nullptr
// removes it. Runs after the box is recorded and after any automatic answer is queued.
void SetBoxHook(std::function<void(const Box &)> hook);
// Presses the key on the box's surface (Enter and Space press OK).
void AnswerBox(const Box &box, Key key = Key::Enter);

// ---- Input ---------------------------------------------------------------------------
// Each goes to the surface under the point (or to the surface holding the pointer grab)
// and becomes the driver's next event. The pointer moves to (x, y) first.
void InjectButton(int button, bool down, int x, int y);
void InjectMotion(int x, int y);
// A key press and release on the topmost visible surface (or the given one).
void InjectKey(Key key, std::uint32_t ch = 0, std::uint32_t modifiers = 0, SurfaceId surface = 0);
// One half of a key stroke, as the display sends a key held down: its press, the presses
// that auto-repeat sends while it stays down, and its release.
enum class Stroke { Press, Repeat, Release };
void InjectKeyStroke(Key key, Stroke stroke, SurfaceId surface = 0);
// The window manager gives the keyboard focus to the surface (in) or takes it away.
void InjectFocus(SurfaceId surface, bool in);

// ---- The virtual screen --------------------------------------------------------------
struct SurfaceState {
  int x = 0, y = 0, width = 0, height = 0;
  std::string title;
  std::string className;
  bool visible = false;
  std::vector<std::uint32_t> icon;  // the task bar icon's pels, rows from the top, alpha in the top byte
  int iconWidth = 0, iconHeight = 0;
  bool popup = false;  // left alone by the window manager (a menu, a drop-down list)
};
bool QuerySurface(SurfaceId id, SurfaceState *state);
// The composed screen: visible surfaces in stacking order over a black background.
std::uint32_t ScreenPel(int x, int y);
// Writes the composed screen as an RGB PNG; false when the file cannot be written.
bool Screenshot(const char *path);

// ---- Drag and drop from another program ---------------------------------------------
// A file manager's drag of a text/uri-list over the screen point: it enters the surface
// under the point (leaving the one it was over) or moves over it. The driver offers the
// list's local files as a real drag would.
void InjectDragOver(int x, int y, const std::string &uriList);
// The drag leaves the surface it is over (or the user cancels it).
void InjectDragLeave();
// The drag is dropped where it was last over.
void InjectDrop();

// What the program answered the drag in progress, or the last one.
struct DragAnswers {
  int statusCount = 0;        // answers to DragOver events
  bool accepted = false;      // the last of those answers
  bool finished = false;      // the drop was answered
  bool dropAccepted = false;  // and taken
};
DragAnswers QueryDragAnswers();

}  // namespace os2drv::headless
