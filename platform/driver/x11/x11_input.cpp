/*
 * Pure conversions from X's buttons, keysyms, modifier bits, text and screen pels to the driver's
 * values. They keep no state, so the order of calls does not matter. TranslateKey combines several
 * of them: it takes the key from the keysym, and the character from the input method's UTF-8 text
 * or, without one, from the keysym.
 */
#include "driver/x11/x11_input.h"

#include <X11/keysym.h>

namespace os2drv::x11 {

int PmButton(unsigned int xButton) {
  switch (xButton) {
    case Button1:
      return 1;
    case Button3:
      return 2;
    case Button2:
      return 3;
    // Wheel steps arrive as presses of buttons 4 and 5 and keep those numbers; TranslateButton
    // drops their releases.
    case Button4:
      return 4;
    case Button5:
      return 5;
    default:
      return 0;
  }
}

Key KeyOfKeysym(KeySym keysym, unsigned int state) {
  switch (keysym) {
    case XK_Return:
    case XK_KP_Enter:
      return Key::Enter;
    case XK_Escape:
      return Key::Escape;
    case XK_space:
    case XK_KP_Space:
      return Key::Space;
    case XK_Tab:
    case XK_KP_Tab:
      return (state & ShiftMask) ? Key::BackTab : Key::Tab;
    // Many layouts give this keysym for Shift+Tab, so it needs no look at state.
    case XK_ISO_Left_Tab:
      return Key::BackTab;
    case XK_BackSpace:
      return Key::Backspace;
    case XK_Left:
    case XK_KP_Left:
      return Key::Left;
    case XK_Right:
    case XK_KP_Right:
      return Key::Right;
    case XK_Up:
    case XK_KP_Up:
      return Key::Up;
    case XK_Down:
    case XK_KP_Down:
      return Key::Down;
    case XK_Home:
    case XK_KP_Home:
      return Key::Home;
    case XK_End:
    case XK_KP_End:
      return Key::End;
    case XK_Page_Up:
    case XK_KP_Page_Up:
      return Key::PageUp;
    case XK_Page_Down:
    case XK_KP_Page_Down:
      return Key::PageDown;
    case XK_Insert:
    case XK_KP_Insert:
      return Key::Insert;
    case XK_Delete:
    case XK_KP_Delete:
      return Key::Delete;
    case XK_F10:
      return Key::F10;
    case XK_Menu:
      return Key::Menu;
    case XK_Shift_L:
    case XK_Shift_R:
      return Key::Shift;
    case XK_Control_L:
    case XK_Control_R:
      return Key::Ctrl;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
      return Key::Alt;
    // Kept apart from Other: TranslateKey drops an event that has neither a key nor a character.
    case NoSymbol:
      return kNoKey;
    default:
      return Key::Other;
  }
}

// X reports the state from just before the event, so the press of Shift itself does not carry
// ModShift. Alt is taken to be Mod1; locks and other modifiers are left out.
std::uint32_t ModifiersOf(unsigned int state) {
  std::uint32_t modifiers = 0;
  if (state & ShiftMask) modifiers |= ModShift;
  if (state & ControlMask) modifiers |= ModCtrl;
  if (state & Mod1Mask) modifiers |= ModAlt;
  return modifiers;
}

// The lead byte gives the number of continuation bytes, each adding six bits. E2 82 AC starts with
// 2, becomes 0x82, then 0x20AC.
std::uint32_t FirstCharacter(const char *utf8, int length) {
  if (length <= 0) return 0;
  const auto *bytes = reinterpret_cast<const unsigned char *>(utf8);
  unsigned char lead = bytes[0];
  int extra;
  std::uint32_t value;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else
    return 0;
  // Text that ends inside the sequence counts as malformed.
  if (length <= extra) return 0;
  for (int i = 1; i <= extra; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (bytes[i] & 0x3F);
  }
  // Indexed by the number of extra bytes, this rejects overlong forms: C0 80 decodes to 0, below
  // 0x80.
  static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  return value;
}

std::uint32_t CharacterOfKeysym(KeySym keysym) {
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
    return static_cast<std::uint32_t>(keysym);
  }
  // Unicode keysyms are the code point plus 0x01000000, so 0x010020AC gives 0x20AC.
  if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) {
    return static_cast<std::uint32_t>(keysym - 0x01000000);
  }
  return 0;
}

// Division in C++ rounds towards zero, so a negative value with a remainder needs one less: -3 at
// scale 2 gives -2, while 3 gives 1. scale must be positive.
int ScaleDown(int value, int scale) {
  int quotient = value / scale;
  return (value % scale != 0 && value < 0) ? quotient - 1 : quotient;
}

Rect ScaleDownRect(int x, int y, int width, int height, int scale) {
  int left = ScaleDown(x, scale), top = ScaleDown(y, scale);
  // Adding scale - 1 rounds the far edges up, so partly touched pels are included. At scale 2, x 3
  // and width 2 give left 1 and right 3, a width of 2.
  int right = ScaleDown(x + width + scale - 1, scale);
  int bottom = ScaleDown(y + height + scale - 1, scale);
  return {left, top, right - left, bottom - top};
}

}  // namespace os2drv::x11
