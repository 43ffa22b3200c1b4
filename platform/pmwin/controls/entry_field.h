// WC_ENTRYFIELD: one line of text the user edits, wider than the field if need be (the
// view scrolls to keep the cursor in sight). Its text is UTF-8, edited by code point
// (entry_text.h); cut, copy and paste go through the desktop's clipboard, and a middle
// click pastes the primary selection, which the field's own selection becomes.
#pragma once

#include <vector>

#include "os2.h"
#include "pmwin/controls/entry_text.h"
#include "pmwin/window_record.h"

namespace os2win {

struct EntryFieldState : ControlState {
  EntryText text;
  bool changed = false;   // EM_QUERYCHANGED: edited since it was last asked
  bool tracking = false;  // button 1 is selecting
  LONG scroll = 0;        // pels of the text left of the field's view
  // The x of each character boundary in the text (edges[i]: before character i), as the
  // last paint measured it; empty until then.
  std::vector<LONG> edges;
};

// The text area inside the field's border.
RECTL EntryArea(HWND hwnd);
// The character boundary nearest to x (window coordinates), from the last paint.
std::size_t PositionAtX(HWND hwnd, const EntryFieldState &s, LONG x);

void PaintEntryField(HWND hwnd, EntryFieldState *s);

}  // namespace os2win
