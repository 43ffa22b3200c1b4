// Translating X input to the driver's terms: PM's button numbers, the Key enum, the typed
// character and program pels from screen pels.
#pragma once

#include "driver/x11/x11_names.h"

#include <X11/Xlib.h>

#include <cstdint>

#include "driver/driver.h"

namespace os2drv::x11 {

// X Button1 is PM's button 1 (left), Button3 its button 2 (right), Button2 its button 3
// (middle); 0 for the wheel and the others, which PM has no number for.
int PmButton(unsigned int xButton);

// The key of a keysym; state is the X modifier state of the event (Shift+Tab is BackTab).
Key KeyOfKeysym(KeySym keysym, unsigned int state);

std::uint32_t ModifiersOf(unsigned int state);

// The first character of UTF-8 text, 0 when there is none or it is malformed.
std::uint32_t FirstCharacter(const char *utf8, int length);

// The character a keysym types when no input method translated it: Latin-1 keysyms and the
// Unicode keysyms, 0 for the others.
std::uint32_t CharacterOfKeysym(KeySym keysym);

// Screen pels to program pels: rounds towards minus infinity, so that the pels left of or
// above a surface stay negative.
int ScaleDown(int value, int scale);

// The program pels that cover a rectangle of screen pels.
Rect ScaleDownRect(int x, int y, int width, int height, int scale);

}  // namespace os2drv::x11
