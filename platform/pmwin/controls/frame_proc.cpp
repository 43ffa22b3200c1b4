// The frame class's window procedure: its record, painting, the title bar's active look
// and its drag. What it does not handle goes to the default window procedure.
#include <memory>

#include "pmwin/controls/frame.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

// Declared ahead because StateOf compares a window's class procedure with it.
MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

FrameState *StateOf(HWND hwnd) {
  Window *w = Find(hwnd);
  // The cast below holds only for windows whose class uses this procedure, as another class keeps
  // a different type in control. For those, and for unknown handles, the result is null.
  if (w == nullptr || w->cls == nullptr || w->cls->proc != FrameWndProc) return nullptr;
  return static_cast<FrameState *>(w->control.get());
}

void Create(HWND hwnd, const FRAMECDATA *data) {
  auto state = std::make_unique<FrameState>();
  constexpr std::size_t kFlagsEnd = offsetof(FRAMECDATA, flCreateFlags) + sizeof(ULONG);
  if (data != nullptr && data->cb >= kFlagsEnd) state->flags = data->flCreateFlags;
  // From here on StateOf finds the record. Before this the frame's messages go to the default
  // procedure.
  Find(hwnd)->control = std::move(state);
}

void Paint(HWND hwnd, const FrameState &state) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  // Without a presentation space nothing was begun, so WinEndPaint is not called either.
  if (hps == NULLHANDLE) return;
  PaintFrame(hwnd, hps, update, state);
  WinEndPaint(hps);
}

void InvalidateTitleBar(HWND hwnd, const FrameState &state) {
  RECTL bar = TitleBarRect(hwnd, state);
  // A frame without FCF_TITLEBAR has an empty bar and nothing to repaint.
  if (!IsEmpty(bar)) WinInvalidateRect(hwnd, &bar, FALSE);
}

bool InTitleBar(HWND hwnd, const FrameState &state, MPARAM where) {
  RECTL bar = TitleBarRect(hwnd, state);
  LONG x = static_cast<SHORT>(SHORT1FROMMP(where)), y = static_cast<SHORT>(SHORT2FROMMP(where));
  // The left and bottom edges belong to the bar, the right and top ones do not. A bar from 0 to
  // 100 takes x = 99 but not 100, and an empty bar takes no point.
  return x >= bar.xLeft && x < bar.xRight && y >= bar.yBottom && y < bar.yTop;
}

MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Handled ahead of the lookup, because the record that StateOf would return is made here.
  if (msg == WM_CREATE) {
    Create(hwnd, static_cast<const FRAMECDATA *>(PVOIDFROMMP(mp1)));
    return 0;
  }
  FrameState *state = StateOf(hwnd);
  if (state == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *state);
      return 0;
    case WM_ACTIVATE:
      state->active = SHORT1FROMMP(mp1) != 0;
      InvalidateTitleBar(hwnd, *state);
      return 0;
    case WM_BUTTON1DOWN:
      if (!InTitleBar(hwnd, *state, mp1)) break;
      WinSendMsg(hwnd, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), MPVOID);
      return MRFROMLONG(TRUE);
    case WM_SETWINDOWPARAMS: {
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      // Looked up afresh, not through state, because the record may be gone once the default
      // procedure returns.
      if (FrameState *still = StateOf(hwnd)) InvalidateTitleBar(hwnd, *still);
      return result;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// The procedure is local to this file, so this registration is what puts it to work for WC_FRAME
// windows.
void RegisterFrameClass(HAB hab) {
  // A pointer's worth of window words, for the program's own use (QWL_USER).
  WinRegisterClass(hab, WC_FRAME, FrameWndProc, CS_FRAME | CS_PUBLIC, sizeof(void *));
}

}  // namespace os2win
