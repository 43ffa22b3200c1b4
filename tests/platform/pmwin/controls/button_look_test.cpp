// The look of the buttons, pel by pel where it carries meaning: the default button's
// thicker border, the pressed bevel, the focus rectangle, the underlined mnemonic, the
// half-toned text of a disabled button and the check marks.
#include <gtest/gtest.h>

#include "controls_fixture.h"

namespace {

// Creates button controls, has them painted and reads single pels back to compare colours.
// Coordinates count from the bottom-left corner, so a larger y lies higher. PumpMessages stands
// between creating a button and reading it, because the picture is there only once the paint
// messages have run. Fixed places such as borders are checked by exact pel; text, focus rectangle
// and marks by counts or bounding boxes, which don't depend on the exact shapes.
constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kDark = 0x808080, kFace = 0xCCCCCC;

class ButtonLook : public pmtest::ControlsFixture {
 protected:
  // The pels of a window, rows from the bottom.
  std::vector<std::uint32_t> Picture(HWND hwnd, LONG cx, LONG cy) {
    std::vector<std::uint32_t> pels;
    // Row by row, so pel (x, y) lands at y * cx + x: (5, 2) at width 60 is element 125. The focus
    // test indexes its pictures this way.
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x) pels.push_back(pmtest::WindowPel(hwnd, x, y));
    return pels;
  }
  // xRight and yTop are exclusive: {4, 4, 56, 20} covers 52 x 16 pels.
  LONG Count(HWND hwnd, LONG cx, LONG cy, std::uint32_t rgb, RECTL within) {
    LONG n = 0;
    for (LONG y = within.yBottom; y < within.yTop; ++y)
      for (LONG x = within.xLeft; x < within.xRight; ++x) n += pmtest::WindowPel(hwnd, x, y) == rgb;
    return n;
  }
};

struct EdgeCase {
  const char *what;
  ULONG style;
  bool pressed;
  // Pels counted from the bottom-left corner, and the colour each must have.
  LONG x, y;
  std::uint32_t rgb;
};

TEST_F(ButtonLook, APushButtonsEdgesShowWhetherItIsDefaultAndWhetherItIsPressed) {
  const LONG cx = 60, cy = 24;
  // At y 12, half the height, a row crosses just the left and right edges: x 0 is the outline, 1
  // the left bevel, 58 the right one. A default button's second ring takes x 1 and moves the light
  // bevel to x 2.
  const EdgeCase cases[] = {
      {"outline", BS_PUSHBUTTON, false, 0, 12, kBlack},
      {"raised bevel, light at the top left", BS_PUSHBUTTON, false, 1, 12, kWhite},
      {"raised bevel, dark at the bottom right", BS_PUSHBUTTON, false, cx - 2, 12, kDark},
      {"the face", BS_PUSHBUTTON, false, 4, 4, kFace},
      {"a default button's second ring", BS_PUSHBUTTON | BS_DEFAULT, false, 1, 12, kBlack},
      {"a default button's bevel inside its ring", BS_PUSHBUTTON | BS_DEFAULT, false, 2, 12, kWhite},
      {"pressed: dark at the top left", BS_PUSHBUTTON, true, 1, 12, kDark},
      {"pressed: no light edge at the bottom right", BS_PUSHBUTTON, true, cx - 2, 12, kFace},
  };
  for (const EdgeCase &c : cases) {
    HWND b = Control(WC_BUTTON, "Read", c.style, 20, 20, cx, cy, 1020);
    // Gives the pressed look without a mouse press, so no release has to follow.
    if (c.pressed) WinSendMsg(b, BM_SETHILITE, MPFROMSHORT(TRUE), MPVOID);
    pmtest::PumpMessages(hab);
    EXPECT_EQ(pmtest::WindowPel(b, c.x, c.y), c.rgb) << c.what;
    WinDestroyWindow(b);
  }
}

TEST_F(ButtonLook, PressingMovesTheTextDownAndRight) {
  HWND b = Control(WC_BUTTON, "Read", BS_PUSHBUTTON, 20, 20, 60, 24, 1020);
  WinSetFocus(HWND_DESKTOP, b);  // as a press gives it: the focus rectangle moves with the text
  pmtest::PumpMessages(hab);
  // Four pels are left out on each side; the black outline would otherwise count as ink and give
  // the same box in both states.
  RECTL face{4, 4, 56, 20};
  auto inkOf = [&] {
    // Starts inside out, so the first black pel sets all four sides: (10, 8) alone gives {10, 8,
    // 11, 9}.
    RECTL ink{60, 24, 0, 0};
    for (LONG y = face.yBottom; y < face.yTop; ++y)
      for (LONG x = face.xLeft; x < face.xRight; ++x)
        if (pmtest::WindowPel(b, x, y) == kBlack)
          ink = {std::min(ink.xLeft, x), std::min(ink.yBottom, y), std::max(ink.xRight, x + 1),
                 std::max(ink.yTop, y + 1)};
    return ink;
  };
  RECTL up = inkOf();
  Press(b);
  RECTL down = inkOf();
  Release(b, -10, -10);
  EXPECT_EQ(down.xLeft, up.xLeft + 1);
  // Down is a smaller y, so the top edge drops by one.
  EXPECT_EQ(down.yTop, up.yTop - 1);
}

TEST_F(ButtonLook, TheFocusIsADottedRectangleAroundTheText) {
  HWND b = Control(WC_BUTTON, "Read", BS_PUSHBUTTON, 20, 20, 60, 24, 1020);
  HWND other = Control(WC_BUTTON, "Write", BS_PUSHBUTTON, 100, 20, 60, 24, 1021);
  // The other button holds the focus first, so that the picture to compare with lacks the
  // rectangle.
  WinSetFocus(HWND_DESKTOP, other);
  pmtest::PumpMessages(hab);
  std::vector<std::uint32_t> without = Picture(b, 60, 24);
  WinSetFocus(HWND_DESKTOP, b);
  pmtest::PumpMessages(hab);
  std::vector<std::uint32_t> with = Picture(b, 60, 24);
  RECTL added{60, 24, 0, 0};
  int dots = 0;
  for (LONG y = 0; y < 24; ++y)
    for (LONG x = 0; x < 60; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * 60 + x;
      // Text and borders are the same in both pictures and drop out, leaving what the focus added.
      if (with[i] == without[i]) continue;
      ++dots;
      EXPECT_EQ(with[i], kBlack);
      added = {std::min(added.xLeft, x), std::min(added.yBottom, y), std::max(added.xRight, x + 1),
               std::max(added.yTop, y + 1)};
    }
  ASSERT_GT(dots, 10);
  // A solid outline of 30 x 12 has 80 pels and every other one makes 40, within the limit of 42; a
  // solid line would exceed it.
  EXPECT_LE(dots, (added.xRight - added.xLeft) + (added.yTop - added.yBottom))
      << "every other pel, not solid";
  EXPECT_GT(added.xLeft, 2) << "inside the bevel";
  EXPECT_LT(added.xRight, 58);
  WinSetFocus(HWND_DESKTOP, other);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Picture(b, 60, 24), without) << "the focus goes with it";
}

TEST_F(ButtonLook, TheMnemonicIsUnderlinedAndADisabledTextHalfToned) {
  HWND marked = Control(WC_BUTTON, "~Ok", BS_PUSHBUTTON, 20, 20, 60, 24, 1200);
  HWND plain = Control(WC_BUTTON, "Ok", BS_PUSHBUTTON, 100, 20, 60, 24, 1201);
  HWND off = Control(WC_BUTTON, "Ok", BS_PUSHBUTTON | WS_DISABLED, 180, 20, 60, 24, 1202);
  pmtest::PumpMessages(hab);
  RECTL face{4, 4, 56, 20};
  // Both buttons show the same letters, so the surplus of black pels is the underline.
  EXPECT_GT(Count(marked, 60, 24, kBlack, face), Count(plain, 60, 24, kBlack, face) + 3)
      << "a line under the O";
  EXPECT_EQ(Count(off, 60, 24, kBlack, face), 0);
  EXPECT_GT(Count(off, 60, 24, kDark, face), 0);
}

struct MarkCase {
  ULONG kind;
  USHORT check;
  bool marked;
};

TEST_F(ButtonLook, ACheckedBoxOrRadioButtonShowsItsMark) {
  const MarkCase cases[] = {{BS_AUTOCHECKBOX, 0, false},
                            {BS_AUTOCHECKBOX, 1, true},
                            {BS_AUTORADIOBUTTON, 0, false},
                            {BS_AUTORADIOBUTTON, 1, true}};
  for (const MarkCase &c : cases) {
    HWND b = Control(WC_BUTTON, "verify", c.kind, 20, 20, 80, 20, 1120);
    WinSendMsg(b, BM_SETCHECK, MPFROMSHORT(c.check), MPVOID);
    pmtest::PumpMessages(hab);
    // The mark sits at the left, vertically centred: its inside is white but for the mark.
    RECTL inside{3, 7, 9, 13};
    // Any black pel in this 6 x 6 square counts as the mark, so one check serves both kinds of
    // button.
    EXPECT_EQ(Count(b, 80, 20, kBlack, inside) > 0, c.marked) << c.kind << " " << c.check;
    EXPECT_EQ(pmtest::WindowPel(b, 79, 1), 0xCCCCCCu) << "on the dialog background";
    WinDestroyWindow(b);
  }
}

}  // namespace
