// WC_COMBOBOX as a drop-down list: the list opens in a pop-up window over everything,
// a click in it chooses and closes it, keys choose with it closed or open, and a click
// outside or Escape closes it without a change.
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "tests/support/message_sequence.h"

namespace {

using os2drv::Key;
using pmtest::Log;

class ComboBoxes : public pmtest::ControlsFixture {
 protected:
  HWND Combo() {
    HWND c = Control(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_TABSTOP, 20, 150, 200, 24, 261);
    for (const char *t : {"Diskette images (*.img)", "All files", "Text (*.txt)"})
      WinSendMsg(c, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
    WinSendMsg(c, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    WinSetFocus(HWND_DESKTOP, c);
    pmtest::PumpMessages(hab);
    Log().clear();
    return c;
  }
  static LONG Chosen(HWND c) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(c, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  }
  static bool IsOpen(HWND c) { return LONGFROMMR(WinSendMsg(c, CBM_ISLISTSHOWING, MPVOID, MPVOID)) != 0; }
  int Choices() {
    int n = 0;
    for (const pmtest::Message &m : pmtest::Select(Log(), dialog, WM_CONTROL, WM_CONTROL))
      if (SHORT1FROMMP(m.mp1) == 261 && SHORT2FROMMP(m.mp1) == CBN_LBSELECT) ++n;
    return n;
  }
  void Press(Key key, std::uint32_t ch = 0, std::uint32_t mods = 0) {
    os2drv::headless::InjectKey(key, ch, mods);
    pmtest::PumpMessages(hab);
  }
  // The open list's pop-up surface.
  bool PopupShown(os2drv::headless::SurfaceState *state) {
    for (os2drv::SurfaceId id = 1; id < 64; ++id)
      if (os2drv::headless::QuerySurface(id, state) && state->popup && state->visible) return true;
    return false;
  }
};

TEST_F(ComboBoxes, AClickOpensThePopUpBelowItAndAClickInTheListChoosesAndClosesIt) {
  HWND c = Combo();
  pmtest::Click(c, 190, 12);
  pmtest::PumpMessages(hab);
  ASSERT_TRUE(IsOpen(c));
  os2drv::headless::SurfaceState list;
  ASSERT_TRUE(PopupShown(&list));
  int sx, sy;
  pmtest::ScreenPoint(c, 0, 0, &sx, &sy);
  EXPECT_EQ(list.x, sx);
  EXPECT_EQ(list.y, sy + 1);  // right below the box
  EXPECT_EQ(list.width, 200);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), c) << "the box keeps the focus";
  EXPECT_TRUE(pmtest::MatchesSequence(
      pmtest::Select(Log(), dialog, WM_CONTROL, WM_CONTROL),
      {{dialog, WM_CONTROL, pmtest::kWindow | pmtest::kMp1, MPFROM2SHORT(261, CBN_SHOWLIST)}}));
  // The second line of the list.
  int lineHeight = (list.height - 2) / 3;
  os2drv::headless::InjectButton(1, true, list.x + 20, list.y + 1 + lineHeight + lineHeight / 2);
  os2drv::headless::InjectButton(1, false, list.x + 20, list.y + 1 + lineHeight + lineHeight / 2);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Chosen(c), 1);
  EXPECT_FALSE(IsOpen(c));
  EXPECT_FALSE(PopupShown(&list));
  EXPECT_EQ(Choices(), 1);
}

TEST_F(ComboBoxes, KeysChooseClosedOrOpenAndEscapeOrAClickOutsideCloses) {
  HWND c = Combo();
  Press(Key::Down);
  EXPECT_EQ(Chosen(c), 1);
  EXPECT_FALSE(IsOpen(c));
  Press(Key::Down, 0, os2drv::ModAlt);
  EXPECT_TRUE(IsOpen(c));
  Press(Key::Down);  // in the open list
  EXPECT_EQ(Chosen(c), 2);
  Press(Key::Enter, '\r');
  EXPECT_FALSE(IsOpen(c));
  EXPECT_EQ(Choices(), 2);
  Press(Key::Down, 0, os2drv::ModAlt);
  Press(Key::Escape);
  EXPECT_FALSE(IsOpen(c));
  Press(Key::Down, 0, os2drv::ModAlt);
  pmtest::Click(dialog, 300, 10);
  pmtest::PumpMessages(hab);
  EXPECT_FALSE(IsOpen(c));
  EXPECT_EQ(Chosen(c), 2);
}

TEST_F(ComboBoxes, PelsOfTheFieldAndTheButton) {
  HWND c = Combo();
  pmtest::PumpMessages(hab);
  EXPECT_EQ(pmtest::WindowPel(c, 150, 12), 0xFFFFCCu);  // the field colour past the text
  EXPECT_EQ(pmtest::WindowPel(c, 199, 12), 0x000000u);  // the button's outline
  EXPECT_EQ(pmtest::WindowPel(c, 193, 12), 0x000000u);  // its arrow
}

}  // namespace
