// WC_BUTTON: push buttons, user (owner-drawn) buttons, check boxes and radio buttons. Its
// procedure, state and input live in button.cpp, its pictures in button_paint.cpp.
#pragma once

#include "os2.h"
#include "pmwin/window_record.h"

namespace os2win {

// What a button keeps of itself, in its window record: the check and hilite states and
// where a press stands. The window words stay the program's (a user button's owner keeps
// its own marker at index 0).
struct ButtonState : ControlState {
  USHORT check = 0;        // BM_SETCHECK's value, or what a click of an auto button made it
  bool hilite = false;     // drawn pressed: BM_SETHILITE, or held down under the pointer
  bool isDefault = false;  // BS_DEFAULT, or BM_SETDEFAULT
  bool tracking = false;   // button 1 went down on it and is not up yet
  bool spaceDown = false;  // Space went down on it and is not up yet
  ULONG paintedState = 0;  // the BDS_ state of a user button's last BN_PAINT
};

// The button's kind: BS_PUSHBUTTON, BS_AUTOCHECKBOX, ... from its style.
inline ULONG ButtonKind(ULONG style) { return style & 0x000F; }

// WM_PAINT of every kind.
void PaintButton(HWND hwnd, ButtonState *state);

}  // namespace os2win
