// The frame class WC_FRAME, the window a dialog is made of: it paints the dialog
// background and its border, and with FCF_TITLEBAR a title bar holding the frame's text,
// drawn active or inactive, that moves the frame when dragged with button 1. Its procedure
// and state live in frame.cpp, its picture in frame_paint.cpp.
#pragma once

#include "pmwin/window_record.h"

namespace os2win {

// The height of a title bar in pels. A dialog with a title bar is this much taller than
// its template, the bar lying above the template's area.
LONG TitleBarHeight();

// What the frame keeps of itself, in its window record (ControlOf).
struct FrameState : ControlState {
  ULONG flags = 0;      // FCF_* of its creation
  bool active = false;  // as the last WM_ACTIVATE said
};

// The frame's title bar in window coordinates; empty when it has none.
RECTL TitleBarRect(HWND hwnd, const FrameState &state);

// Paints the frame: background, border and title bar, clipped to update.
void PaintFrame(HWND hwnd, HPS hps, const RECTL &update, const FrameState &state);

}  // namespace os2win
