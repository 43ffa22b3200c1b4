// What a WC_BUTTON keeps of itself, in its window record: the check and hilite states and
// where a press stands. The window words stay the program's (a user button's owner keeps
// its own marker at index 0).
#pragma once

#include "os2.h"
#include "pmwin/window_record.h"

namespace os2win {

struct ButtonState : ControlState {
  USHORT check = 0;         // BM_SETCHECK's value, or what a click of an auto button made it
  bool hilite = false;      // drawn pressed: BM_SETHILITE, or held down under the pointer
  bool isDefault = false;   // BS_DEFAULT, or BM_SETDEFAULT
  bool tracking = false;    // button 1 went down on it and is not up yet
  bool spaceDown = false;   // Space went down on it and is not up yet
  ULONG paintedState = 0;   // the BDS_ state of a user button's last BN_PAINT
};

// The button's kind: BS_PUSHBUTTON, BS_AUTOCHECKBOX, ... from its style.
inline ULONG ButtonKind(ULONG style) { return style & 0x000F; }

// The state record of a button window, made with it; nullptr for any other window.
ButtonState *ButtonOf(HWND hwnd);
void AttachButtonState(HWND hwnd);

// A press of the button ends: the auto check states change, the owner is told (WM_COMMAND
// for push and user buttons, WM_CONTROL BN_CLICKED for the others).
void ClickButton(HWND hwnd);
// Sets the hilite state and shows it at once.
void SetHilite(HWND hwnd, bool on);

// Mouse and keyboard; the result as the class procedure returns it.
MRESULT ButtonMouse(HWND hwnd, ULONG msg, MPARAM mp1);
MRESULT ButtonKey(HWND hwnd, MPARAM mp1, MPARAM mp2, bool *handled);

// WM_PAINT of every kind.
void PaintButton(HWND hwnd);

}  // namespace os2win
