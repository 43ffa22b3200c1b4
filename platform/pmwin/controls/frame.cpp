// The frame class's window procedure: its record, painting, the title bar's active look
// and its drag. What it does not handle goes to the default window procedure.
#include <cstddef>

#include "pmwin/controls/control_classes.h"
#include "pmwin/controls/control_state.h"
#include "pmwin/controls/frame.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

// The state is looked up by window handle on each message rather than kept between them, and null
// means the window has none.
FrameState *StateOf(HWND hwnd) { return ControlOf<FrameState>(hwnd); }

void Create(FrameState *state, const FRAMECDATA *data) {
  // Only the bytes up to the end of flCreateFlags must be present. Creation data that is missing
  // or shorter than that leaves flags at 0, so the frame gets no title bar.
  constexpr std::size_t kFlagsEnd = offsetof(FRAMECDATA, flCreateFlags) + sizeof(ULONG);
  if (data != nullptr && data->cb >= kFlagsEnd) state->flags = data->flCreateFlags;
}

void Paint(HWND hwnd, const FrameState &state) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (hps == NULLHANDLE) return;
  PaintFrame(hwnd, hps, update, state);
  WinEndPaint(hps);
}

void InvalidateTitleBar(HWND hwnd, const FrameState &state) {
  RECTL bar = TitleBarRect(hwnd, state);
  if (!IsEmpty(bar)) WinInvalidateRect(hwnd, &bar, FALSE);
}

bool InTitleBar(HWND hwnd, const FrameState &state, MPARAM where) {
  RECTL bar = TitleBarRect(hwnd, state);
  // The halves of the parameter are unsigned, so without the cast to SHORT a point at -1 would
  // read as 65535.
  LONG x = static_cast<SHORT>(SHORT1FROMMP(where)), y = static_cast<SHORT>(SHORT2FROMMP(where));
  return x >= bar.xLeft && x < bar.xRight && y >= bar.yBottom && y < bar.yTop;
}

}  // namespace

MRESULT EXPENTRY FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FrameState *state = StateOf(hwnd);
  if (state == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_CREATE:
      Create(state, static_cast<const FRAMECDATA *>(PVOIDFROMMP(mp1)));
      return 0;
    case WM_PAINT:
      Paint(hwnd, *state);
      return 0;
    case WM_ACTIVATE:
      // Set before the bar is invalidated, because the repaint picks the title colours from this
      // field.
      state->active = SHORT1FROMMP(mp1) != 0;
      InvalidateTitleBar(hwnd, *state);
      return 0;
    case WM_BUTTON1DOWN:
      // A press outside the bar leaves the switch and ends in the default procedure.
      if (!InTitleBar(hwnd, *state, mp1)) break;
      WinSendMsg(hwnd, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), MPVOID);
      return MRFROMLONG(TRUE);
    case WM_SETWINDOWPARAMS: {
      // The default procedure runs first so that the repaint finds the new text. The state is then
      // looked up again, since the window may have lost it during that call.
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (FrameState *still = StateOf(hwnd)) InvalidateTitleBar(hwnd, *still);
      return result;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2win
