// The pictures of the button kinds, painted into the button's PS in RGB mode.
#pragma once

#include "pmwin/controls/button_state.h"

namespace os2win {

// What a button's picture depends on.
struct ButtonLook {
  RECTL rect;
  const char *text;
  bool pressed;   // the hilite state
  bool focused;
  bool disabled;
  bool isDefault;
  USHORT check;
  LONG textColor;
  LONG background;
};

void PaintPushButton(HPS hps, const ButtonLook &look);
// Check boxes (and 3-state ones) and radio buttons: the mark at the left, the text to its
// right.
void PaintCheckBox(HPS hps, const ButtonLook &look);
void PaintRadioButton(HPS hps, const ButtonLook &look);

}  // namespace os2win
