// WC_ENTRYFIELD: what the owner hears, the keys and the mouse, the clipboard, read-only
// fields, scrolling past a wide text, and a few of its pels.
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "driver/driver.h"
#include "tests/support/message_sequence.h"

namespace {

using os2drv::Key;
using pmtest::Log;

// Each test makes a field with id 258 that has the focus and an empty log, injects keys or mouse
// input through the headless driver, and then asks the field for its text and selection or counts
// what the dialog heard. Clipboard tests also talk to the driver directly, in the place of another
// program.
class EntryFields : public pmtest::ControlsFixture {
 protected:
  HWND Field(const char *text, ULONG style = 0, LONG cx = 200) {
    HWND f = Control(WC_ENTRYFIELD, text, style | WS_TABSTOP, 10, 100, cx, 24, 258);
    // The limit comes before the text is set again, and 100 leaves room for the 36 characters that
    // the scrolling test types.
    WinSendMsg(f, EM_SETTEXTLIMIT, MPFROMSHORT(100), MPVOID);
    WinSetWindowText(f, text);
    // The focus comes after the text because gaining it selects all that is there; tests rely on
    // starting with everything selected. The log is cleared last, so none of this setup counts as
    // a change.
    WinSetFocus(HWND_DESKTOP, f);
    pmtest::PumpMessages(hab);
    Log().clear();
    return f;
  }
  using ControlsFixture::Press;
  // The using declaration above keeps the fixture's mouse Press callable, since an overload
  // declared here would otherwise hide it.
  void Press(Key key, std::uint32_t ch = 0, std::uint32_t mods = 0) {
    os2drv::headless::InjectKey(key, ch, mods);
    pmtest::PumpMessages(hab);
  }
  std::string TextOf(HWND f) {
    char buffer[256] = {};
    WinQueryWindowText(f, sizeof buffer, buffer);
    return buffer;
  }
  static std::pair<int, int> Sel(HWND f) {
    // The answer packs the start in the low half and the end in the high half: 0x00070000 gives
    // {0, 7}. Equal numbers mean a cursor with nothing selected.
    ULONG s = LONGFROMMR(WinSendMsg(f, EM_QUERYSEL, MPVOID, MPVOID));
    return {static_cast<int>(s & 0xFFFF), static_cast<int>(s >> 16)};
  }
  // Counts the EN_CHANGE notifications from field 258 since the log was last cleared.
  int Changes() {
    return (int)pmtest::Select(Notifications(),
                               [](const pmtest::Message &m) {
                                 return m.msg == WM_CONTROL && SHORT1FROMMP(m.mp1) == 258 &&
                                        SHORT2FROMMP(m.mp1) == EN_CHANGE;
                               })
        .size();
  }
};

TEST_F(EntryFields, TheOwnerHearsOfTheFocusAndOfEachChange) {
  HWND other = Control(WC_ENTRYFIELD, "", 0, 10, 20, 100, 24, 259);
  HWND f = Field("old.img");
  WinSetFocus(HWND_DESKTOP, other);
  WinSetFocus(HWND_DESKTOP, f);
  os2drv::headless::InjectKey(os2drv::Key::Other, 'x');
  pmtest::PumpMessages(hab);
  using pmtest::kMp1;
  using pmtest::kMp2;
  using pmtest::kWindow;
  // An expected WM_CONTROL with the id and code in mp1 and the sender's window in mp2. In the
  // sequence below, the field that loses the focus reports before the one that gains it, and the
  // typed character comes last.
  auto told = [&](USHORT id, USHORT code, HWND from) {
    return pmtest::Expected{dialog, WM_CONTROL, kWindow | kMp1 | kMp2, MPFROM2SHORT(id, code),
                            MPFROMHWND(from)};
  };
  EXPECT_TRUE(pmtest::MatchesSequence(
      pmtest::Select(Log(), dialog, WM_CONTROL, WM_CONTROL),
      {told(258, EN_KILLFOCUS, f), told(259, EN_SETFOCUS, other), told(259, EN_KILLFOCUS, other),
       told(258, EN_SETFOCUS, f), told(258, EN_CHANGE, f)}));
}

TEST_F(EntryFields, TheFocusSelectsAllSoTypingReplacesItAndEachEditIsAChange) {
  HWND f = Field("old.img");
  EXPECT_EQ(Sel(f), std::make_pair(0, 7));
  // The first key replaces the seven selected characters; the second is added after it. The code
  // point 0xE9 comes back as the two UTF-8 bytes C3 A9, and Backspace must remove both.
  Press(Key::Other, 'n');
  Press(Key::Other, 0xE9);  // é, one code point
  EXPECT_EQ(TextOf(f), "n\xC3\xA9");
  EXPECT_EQ(Changes(), 2);
  Press(Key::Backspace);
  EXPECT_EQ(TextOf(f), "n");
  EXPECT_EQ(Changes(), 3);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(f, EM_QUERYCHANGED, MPVOID, MPVOID)));
  // Asking clears the mark, so the second question gets no without an edit in between.
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(f, EM_QUERYCHANGED, MPVOID, MPVOID)));
}

TEST_F(EntryFields, CursorKeysMoveAndShiftSelects) {
  HWND f = Field("abcdef");
  // Each step starts from the selection the step before left. Shift keeps the fixed end, so {1, 2}
  // grows to {1, 6}; Left without Shift then drops the selection and goes to its start, 1, not to
  // 5.
  struct Step {
    Key key;
    std::uint32_t mods;
    std::pair<int, int> sel;
  } steps[] = {
      {Key::Home, 0, {0, 0}},
      {Key::Right, 0, {1, 1}},
      {Key::Right, os2drv::ModShift, {1, 2}},
      {Key::End, os2drv::ModShift, {1, 6}},
      {Key::Left, 0, {1, 1}},
      {Key::End, 0, {6, 6}},
      {Key::Home, os2drv::ModShift, {0, 6}},
  };
  for (const Step &s : steps) {
    Press(s.key, 0, s.mods);
    EXPECT_EQ(Sel(f), s.sel);
  }
  Press(Key::Delete);
  EXPECT_EQ(TextOf(f), "");
  WinSetWindowText(f, "xyz");
  // Selects just the "y", so Delete takes that one character and leaves "xz".
  WinSendMsg(f, EM_SETSEL, MPFROM2SHORT(1, 2), MPVOID);
  Press(Key::Delete);
  EXPECT_EQ(TextOf(f), "xz");
  Press(Key::Other, 'a', os2drv::ModCtrl);
  EXPECT_EQ(Sel(f), std::make_pair(0, 2));
  Press(Key::End);
  Press(Key::Other, 0x01, os2drv::ModCtrl);  // Ctrl+A as a control character
  EXPECT_EQ(Sel(f), std::make_pair(0, 2));
  WinSetWindowText(f, "one two");
  Press(Key::End);
  // From the end at 7, Ctrl moves by a word to the "t" of "two" at 4, and Shift selects what was
  // passed.
  Press(Key::Left, 0, os2drv::ModCtrl | os2drv::ModShift);
  EXPECT_EQ(Sel(f), std::make_pair(4, 7));
}

TEST_F(EntryFields, KeysTheFieldDoesNotUseGoToTheOwner) {
  Field("x");
  Press(Key::Enter, '\r');
  Press(Key::Tab, '\t');
  Press(Key::Escape);
  std::vector<ULONG> keys;
  for (const pmtest::Message &m : pmtest::Select(Log(), dialog, WM_CHAR, WM_CHAR))
    if (!(SHORT1FROMMP(m.mp1) & KC_KEYUP)) keys.push_back(SHORT2FROMMP(m.mp2));
  EXPECT_EQ(keys, (std::vector<ULONG>{VK_NEWLINE, VK_TAB, VK_ESC}));
}

TEST_F(EntryFields, CopyCutAndPasteGoThroughTheDesktopsClipboard) {
  HWND f = Field("disk.img");
  os2drv::Driver *desktop = os2drv::ActiveDriver();
  // No selecting is needed first, since the focus has already selected the whole name.
  Press(Key::Other, 'c', os2drv::ModCtrl);
  std::string held;
  ASSERT_TRUE(desktop->QuerySelectionText(os2drv::Selection::Clipboard, &held));
  EXPECT_EQ(held, "disk.img");
  // Coming to the field selected it, but only a selection the user makes is offered as
  // the primary selection: tabbing through a dialog must not take it from other programs.
  EXPECT_FALSE(desktop->QuerySelectionText(os2drv::Selection::Primary, &held));
  desktop->SetSelectionText(os2drv::Selection::Clipboard, "/tmp/a b.img\nsecond line");
  // The text is still selected, so the paste replaces it. Only the part before the line break goes
  // in, as the field holds one line.
  Press(Key::Other, 'v', os2drv::ModCtrl);
  EXPECT_EQ(TextOf(f), "/tmp/a b.img");
  Press(Key::Home, 0, os2drv::ModShift);
  Press(Key::Other, 'x', os2drv::ModCtrl);
  EXPECT_EQ(TextOf(f), "");
  desktop->QuerySelectionText(os2drv::Selection::Clipboard, &held);
  EXPECT_EQ(held, "/tmp/a b.img");
  // The middle button pastes the primary selection where it clicks.
  desktop->SetSelectionText(os2drv::Selection::Primary, "mid");
  pmtest::Click(f, 10, 12, 3);
  pmtest::PumpMessages(hab);
  // The cut left the field empty, so the pasted text is all there is wherever the click lands.
  EXPECT_EQ(TextOf(f), "mid");
}

TEST_F(EntryFields, AReadOnlyFieldSelectsAndCopiesButNeverChanges) {
  HWND f = Field("fixed", ES_READONLY);
  // Typing, deleting and pasting are each tried. They must not disturb the selection either, as
  // the copy below still takes the whole text.
  Press(Key::Other, 'z');
  Press(Key::Backspace);
  os2drv::ActiveDriver()->SetSelectionText(os2drv::Selection::Clipboard, "pasted");
  Press(Key::Other, 'v', os2drv::ModCtrl);
  EXPECT_EQ(TextOf(f), "fixed");
  EXPECT_EQ(Changes(), 0);
  Press(Key::Other, 'c', os2drv::ModCtrl);
  std::string held;
  os2drv::ActiveDriver()->QuerySelectionText(os2drv::Selection::Clipboard, &held);
  EXPECT_EQ(held, "fixed");
}

TEST_F(EntryFields, TheMouseSetsTheCursorDragsASelectionAndADoubleClickTakesAWord) {
  HWND f = Field("one two three");
  LONG y = 12;
  Press(f, 190, y);  // past the end
  Release(f, 190, y);
  EXPECT_EQ(Sel(f), std::make_pair(13, 13));
  // The drag runs from before the first character to past the last, so the selection is {0, 13}.
  // Being made by the user, it is also offered as the primary selection.
  Press(f, 6, y);  // before "o" of "one", dragged to the end
  Move(f, 190, y);
  Release(f, 190, y);
  EXPECT_EQ(Sel(f), std::make_pair(0, 13));
  std::string primary;
  os2drv::ActiveDriver()->QuerySelectionText(os2drv::Selection::Primary, &primary);
  EXPECT_EQ(primary, "one two three");
  pmtest::Click(f, 40, y);  // two clicks at once: a double click inside "two"
  pmtest::PumpMessages(hab);
  pmtest::Click(f, 40, y);
  pmtest::PumpMessages(hab);
  std::pair<int, int> word = Sel(f);
  // The word is taken without the spaces on either side: "two" covers 4 to 7.
  EXPECT_EQ(word, std::make_pair(4, 7));
}

TEST_F(EntryFields, AWideTextScrollsToKeepTheCursorInSight) {
  // A field 60 wide cannot show all 36 characters, so typing has to push the first ones out of
  // sight.
  HWND f = Field("", 0, 60);
  for (char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789"))
    Press(Key::Other, static_cast<std::uint32_t>(c));
  pmtest::PumpMessages(hab);
  // Only a lower bound, since the exact first character depends on the widths of the letters.
  EXPECT_GT(LONGFROMMR(WinSendMsg(f, EM_QUERYFIRSTCHAR, MPVOID, MPVOID)), 10u);
  Press(Key::Home);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(f, EM_QUERYFIRSTCHAR, MPVOID, MPVOID)), 0u);
}

TEST_F(EntryFields, PelsOfTheBorderTheFieldAndTheSelection) {
  HWND f = Field("abc");
  pmtest::PumpMessages(hab);
  // y counts upwards, so row 23 is the top of the 24-high field and row 0 its bottom: these are
  // the upper left and lower right corners.
  EXPECT_EQ(pmtest::WindowPel(f, 0, 23), 0x808080u);    // the sunken border's dark edge
  EXPECT_EQ(pmtest::WindowPel(f, 199, 0), 0xFFFFFFu);   // and its light one
  EXPECT_EQ(pmtest::WindowPel(f, 150, 12), 0xFFFFCCu);  // the field colour past the text
  EXPECT_EQ(pmtest::WindowPel(f, 5, 12), 0x000080u);    // the selected text's background
  WinEnableWindow(f, FALSE);
  WinSetFocus(HWND_DESKTOP, dialog);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(pmtest::WindowPel(f, 5, 12), 0xFFFFCCu);  // no selection shown without the focus
}

}  // namespace
