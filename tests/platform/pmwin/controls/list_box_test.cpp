// WC_LISTBOX and its WC_SCROLLBAR: the LM_ messages, what the owner hears, the keys, the
// mouse and the wheel, the scroll bar's parts, and a few pels.
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "tests/support/message_sequence.h"

namespace {

using os2drv::Key;
using pmtest::Expected;
using pmtest::kMp1;
using pmtest::kMp2;
using pmtest::kWindow;
using pmtest::Log;
using pmtest::MatchesSequence;

// Each test builds its list through List, acts on it with keys, clicks or messages, and compares
// what Told returns with entries made by Heard. The id 260 in List and in Heard must stay the
// same.
class ListBoxes : public pmtest::ControlsFixture {
 protected:
  // Fills the list, gives it the focus so that injected keys reach it, then pumps and clears the
  // log. Without that, the messages of the set-up would show up in the sequences the tests
  // compare.
  HWND List(int count, LONG cy = 120) {
    HWND l = Control(WC_LISTBOX, "", WS_TABSTOP, 10, 10, 200, cy, 260);
    for (int i = 0; i < count; ++i) {
      std::string t = "item " + std::to_string(i);
      WinSendMsg(l, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t.c_str()));
    }
    WinSetFocus(HWND_DESKTOP, l);
    pmtest::PumpMessages(hab);
    Log().clear();
    return l;
  }
  // The reply carries an unsigned 16-bit half. The cast to SHORT restores the sign, so that
  // LIT_NONE compares as a negative number.
  static LONG Selection(HWND l) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(l, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  }
  static LONG Top(HWND l) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(l, LM_QUERYTOPINDEX, MPVOID, MPVOID)));
  }
  // Relies on the scroll bar being the topmost child of the list.
  static HWND Bar(HWND l) { return WinQueryWindow(l, QW_TOP); }
  using ControlsFixture::Press;
  // A Press declared here would hide the fixture's mouse version, which is why the using
  // declaration above brings that one back in.
  void Press(Key key, std::uint32_t ch = 0) {
    os2drv::headless::InjectKey(key, ch);
    pmtest::PumpMessages(hab);
  }
  // What the owner heard: its WM_CONTROL messages.
  pmtest::MessageLog Told() { return pmtest::Select(Log(), dialog, WM_CONTROL, WM_CONTROL); }
  // The first parameter packs the control's id and the notification code, the second the list's
  // handle. All three flags are set, so both parameters must match.
  Expected Heard(HWND l, USHORT code) {
    return {dialog, WM_CONTROL, kWindow | kMp1 | kMp2, MPFROM2SHORT(260, code), MPFROMHWND(l)};
  }
};

TEST_F(ListBoxes, ItemsGoInSortedOrAtTheEndAndComeBackByIndex) {
  HWND l = List(0);
  struct Insert {
    SHORT where;
    const char *text;
    LONG index;
  } inserts[] = {{LIT_END, "b", 0},
                 {LIT_SORTASCENDING, "a", 0},
                 {LIT_SORTASCENDING, "c", 2},
                 {LIT_END, "0", 3},
                 {1, "x", 1}};
  // The order builds up as b; a b; a b c; a b c 0; a x b c 0. LIT_END puts "0" last although it
  // would sort first, and the insert at 1 pushes the rest down.
  for (const Insert &i : inserts)
    EXPECT_EQ(LONGFROMMR(WinSendMsg(l, LM_INSERTITEM, MPFROMSHORT(i.where), MPFROMP(i.text))),
              static_cast<ULONG>(i.index));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(l, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 5u);
  char text[8] = {};
  EXPECT_EQ(LONGFROMMR(WinSendMsg(l, LM_QUERYITEMTEXT, MPFROM2SHORT(2, sizeof text), MPFROMP(text))), 1u);
  EXPECT_STREQ(text, "b");
  // Index 9 is beyond the five items, so no text is copied and the length is 0.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(l, LM_QUERYITEMTEXT, MPFROM2SHORT(9, sizeof text), MPFROMP(text))), 0u);
  EXPECT_EQ(Selection(l), LIT_NONE);
  WinSendMsg(l, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE));
  EXPECT_EQ(Selection(l), 3);
  // A selection made by message is told to the owner as well, and the inserts before it told
  // nothing.
  EXPECT_TRUE(MatchesSequence(Told(), {Heard(l, LN_SELECT)}));
  WinSendMsg(l, LM_DELETEALL, MPVOID, MPVOID);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(l, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 0u);
  EXPECT_EQ(Selection(l), LIT_NONE);
}

TEST_F(ListBoxes, KeysMoveTheSelectionAndKeepItInView) {
  HWND l = List(100);
  struct Step {
    Key key;
    LONG selected;
  } steps[] = {{Key::Down, 0}, {Key::Down, 1}, {Key::End, 99},
               {Key::Up, 98},  {Key::Home, 0}, {Key::PageDown, -2}};
  // The first Down starts from no selection and lands on item 0. The -2 for PageDown means no
  // exact index is expected. That step is only checked for staying in view, as all of them are.
  for (const Step &s : steps) {
    Press(s.key);
    if (s.selected >= 0) {
      EXPECT_EQ(Selection(l), s.selected);
    }
    LONG sel = Selection(l), top = Top(l);
    EXPECT_LE(top, sel);
    EXPECT_LT(sel - top, 12);  // 120 pels show about ten lines
  }
  EXPECT_GT(Selection(l), 3);  // a page is several items
  Log().clear();
  Press(Key::Enter, '\r');
  EXPECT_TRUE(MatchesSequence(Told(), {Heard(l, LN_ENTER)}));
}

TEST_F(ListBoxes, TypedLettersFindTheItemThatStartsWithThem) {
  HWND l = List(0);
  for (const char *t : {"alpha", "beta", "Bingo", "bongo", "zeta"})
    WinSendMsg(l, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
  // Letter case is ignored and the search runs from the top, since nothing is selected: "beta" at
  // 1 comes first. Adding "o" makes the prefix "bo", which passes over "Bingo" and finds "bongo"
  // at 3.
  Press(Key::Other, 'b');
  EXPECT_EQ(Selection(l), 1);
  Press(Key::Other, 'o');
  EXPECT_EQ(Selection(l), 3);
  Press(Key::Other, 'q');  // nothing starts "boq": the selection stays
  EXPECT_EQ(Selection(l), 3);
}

TEST_F(ListBoxes, AClickSelectsADoubleClickEntersAndTheWheelScrolls) {
  HWND l = List(50);
  // y counts upward from the bottom, so 115 in a list 120 high is near its top.
  pmtest::Click(l, 20, 115);  // the first line
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Selection(l), 0);
  // The same point is clicked again at once, which makes it a double click. The log holds one
  // LN_SELECT from the first click and one LN_ENTER from the second.
  pmtest::Click(l, 20, 115);
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(MatchesSequence(Told(), {Heard(l, LN_SELECT), Heard(l, LN_ENTER)}));
  int sx, sy;
  pmtest::ScreenPoint(l, 20, 60, &sx, &sy);
  // Button 5 is the wheel turned down and button 4 turned up. Each press moves the list by one
  // line, so three down and one up leave item 2 on top.
  for (int i = 0; i < 3; ++i) os2drv::headless::InjectButton(5, true, sx, sy);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Top(l), 3);
  os2drv::headless::InjectButton(4, true, sx, sy);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Top(l), 2);
}

TEST_F(ListBoxes, TheScrollBarsArrowsTrackAndThumbScrollTheList) {
  HWND l = List(50);
  HWND bar = Bar(l);
  ASSERT_NE(bar, NULLHANDLE);
  SWP swp{};
  WinQueryWindowPos(bar, &swp);
  // With y counted upward, the down arrow lies at small y and the up arrow near swp.cy.
  pmtest::Click(bar, 5, 2);  // the down arrow
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Top(l), 1);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, MPVOID, MPVOID)), 1);
  // Only item 1 of 50 is on top, so the thumb is still high in the bar and a quarter of the height
  // from the bottom is bare track.
  pmtest::Click(bar, 5, swp.cy / 4);  // the track below the thumb: a page on
  pmtest::PumpMessages(hab);
  LONG paged = Top(l);
  EXPECT_GT(paged, 5);
  pmtest::Click(bar, 5, swp.cy - 2);  // the up arrow
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Top(l), paged - 1);
  // The thumb dragged to the bottom shows the last page.
  LONG thumbY = 0;
  // Looks down the bar for the first pel in the thumb's colour. The ends of the bar are left out
  // because the arrows sit there.
  for (LONG y = swp.cy - 16; y > 14; --y)
    if (pmtest::WindowPel(bar, 7, y) == 0xCCCCCCu) {
      thumbY = y;
      break;
    }
  ASSERT_GT(thumbY, 0);
  Press(bar, 7, thumbY);
  // The pointer goes far below the bar. The drag must carry on outside the window and stop at the
  // end of the range.
  Move(bar, 7, -200);
  Release(bar, 7, -200);
  // The reply holds the first position in its low half and the last in its high half.
  LONG last = static_cast<LONG>(LONGFROMMR(WinSendMsg(bar, SBM_QUERYRANGE, MPVOID, MPVOID)) >> 16);
  EXPECT_GT(last, 0);
  EXPECT_EQ(Top(l), last);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, MPVOID, MPVOID)), last);
}

TEST_F(ListBoxes, AScrollBarTellsItsOwnerWithItsCodes) {
  // A bar on its own, with no list to act on its messages, shows what the owner is sent and that
  // the position stays as it was.
  HWND bar = Control(WC_SCROLLBAR, "", SBS_VERT, 250, 10, 14, 150, 77);
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(5), MPFROM2SHORT(0, 10));
  WinSendMsg(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(5, 15), MPVOID);
  pmtest::PumpMessages(hab);
  Log().clear();
  // One click gives two messages, the line step and the end of scrolling. Both carry the id 77 and
  // the unchanged position 5.
  pmtest::Click(bar, 7, 2);
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(MatchesSequence(
      pmtest::Select(Log(), dialog, WM_VSCROLL, WM_VSCROLL),
      {{dialog, WM_VSCROLL, kWindow | kMp1 | kMp2, MPFROMSHORT(77), MPFROM2SHORT(5, SB_LINEDOWN)},
       {dialog, WM_VSCROLL, kWindow | kMp1 | kMp2, MPFROMSHORT(77), MPFROM2SHORT(5, SB_ENDSCROLL)}}));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, MPVOID, MPVOID)), 5) << "the owner moves it";
  WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(99), MPVOID);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, MPVOID, MPVOID)), 10) << "clamped to the range";
}

TEST_F(ListBoxes, PelsOfTheSelectedItemAndTheBorder) {
  HWND l = List(5);
  WinSendMsg(l, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
  pmtest::PumpMessages(hab);
  // Row 119 is the top row of a list 120 high. Column 150 is used below because it lies to the
  // right of the short item texts, so the pels there show plain background.
  EXPECT_EQ(pmtest::WindowPel(l, 0, 119), 0x808080u);    // the sunken border
  EXPECT_EQ(pmtest::WindowPel(l, 150, 112), 0x000080u);  // the selected line, past its text
  EXPECT_EQ(pmtest::WindowPel(l, 150, 30), 0xFFFFFFu);   // the list below the items
}

}  // namespace
