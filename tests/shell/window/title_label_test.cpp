// The title label: its text over a white copy one pel right and one down, its colours
// from its own presentation parameters only, every other message left to the static text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "shell/main_window.h"
#include "shell/title_label.h"
#include "tests/support/shell_fixture.h"

namespace shelltest {
namespace {

using Pel = std::pair<LONG, LONG>;

class TitleLabel : public ShellFixture {
 protected:
  HWND Label() { return Control(ID_TITLE_LABEL); }
  void Repaint() {
    WinInvalidateRect(Label(), nullptr, FALSE);
    pmtest::PumpMessages(hab);
  }
  // The lowest row of the label that no sibling covers: the "A:" label's top reaches
  // into the title label's bottom rows.
  LONG FirstOwnRow() {
    SWP label = Position(Label());
    LONG first = 0;
    for (HWND w = WinQueryWindow(hwndMain, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT)) {
      if (w == Label()) continue;
      SWP o = Position(w);
      bool across = o.x < label.x + label.cx && o.x + o.cx > label.x;
      bool below = o.y <= label.y && o.y + o.cy > label.y;
      if (across && below) first = std::max(first, o.y + o.cy - label.y);
    }
    return first;
  }
  // The label's pels of one colour, in the rows it alone shows.
  std::set<Pel> PelsOf(std::uint32_t color) {
    SWP swp = Position(Label());
    std::set<Pel> pels;
    for (LONG y = FirstOwnRow(); y < swp.cy; y++)
      for (LONG x = 0; x < swp.cx; x++)
        if (pmtest::WindowPel(Label(), x, y) == color) pels.insert({x, y});
    return pels;
  }
  // The text in fore over its white shadow, on back, and nothing else.
  void ExpectShadowedText(std::uint32_t fore, std::uint32_t back) {
    std::set<Pel> text = PelsOf(fore), shadow = PelsOf(0xFFFFFF), field = PelsOf(back);
    ASSERT_GT(text.size(), 20u);
    SWP swp = Position(Label());
    LONG rows = swp.cy - FirstOwnRow();
    ASSERT_GT(rows, swp.cy / 2);
    EXPECT_EQ(text.size() + shadow.size() + field.size(), (size_t)(swp.cx * rows)) << "no other colour";
    // The white pels are the text moved one right and one down, where the text is not.
    std::set<Pel> expected;
    for (const Pel &p : text) {
      Pel moved = {p.first + 1, p.second - 1};
      if (!text.count(moved) && moved.second >= FirstOwnRow() && moved.first < swp.cx) expected.insert(moved);
    }
    EXPECT_EQ(shadow, expected);
  }
};

TEST_F(TitleLabel, TheTextLiesOverItsShadowOnePelRightAndOneDown) {
  Start();
  ExpectShadowedText(WinQuerySysColor(HWND_DESKTOP, SYSCLR_OUTPUTTEXT, 0) & 0xFFFFFF,
                     WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0) & 0xFFFFFF);
  // Centred: as much room on the left of the text as on its right, within a pel.
  std::set<Pel> text = PelsOf(WinQuerySysColor(HWND_DESKTOP, SYSCLR_OUTPUTTEXT, 0) & 0xFFFFFF);
  LONG left = text.begin()->first, right = text.rbegin()->first;
  for (const Pel &p : text) left = std::min(left, p.first), right = std::max(right, p.first);
  LONG width = Position(Label()).cx;
  EXPECT_LE(std::abs(left - (width - 1 - right)), 2) << left << " .. " << right;
}

TEST_F(TitleLabel, ItsOwnColoursAreUsedAndTheShadowStaysWhite) {
  Start();
  LONG red = 0xC00000, green = 0x00A000;
  ASSERT_TRUE(WinSetPresParam(Label(), PP_FOREGROUNDCOLOR, sizeof red, &red));
  ASSERT_TRUE(WinSetPresParam(Label(), PP_BACKGROUNDCOLOR, sizeof green, &green));
  Repaint();
  ExpectShadowedText(0xC00000, 0x00A000);
  // The index form of a colour.
  WinRemovePresParam(Label(), PP_FOREGROUNDCOLOR);
  LONG blue = CLR_BLUE;
  ASSERT_TRUE(WinSetPresParam(Label(), PP_FOREGROUNDCOLORINDEX, sizeof blue, &blue));
  Repaint();
  ExpectShadowedText(0x0000FF, 0x00A000);
}

TEST_F(TitleLabel, AColourOfTheMainWindowIsNotInherited) {
  Start();
  LONG red = 0xC00000;
  ASSERT_TRUE(WinSetPresParam(hwndMain, PP_FOREGROUNDCOLOR, sizeof red, &red));
  Repaint();
  EXPECT_TRUE(PelsOf(0xC00000).empty());
  EXPECT_EQ(QueryPresColor(Label(), PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_OUTPUTTEXT),
            WinQuerySysColor(HWND_DESKTOP, SYSCLR_OUTPUTTEXT, 0));
}

TEST_F(TitleLabel, AnEmptyTextLeavesOnlyTheBackgroundAndANewTextShowsAtTheNextPaint) {
  Start();
  std::uint32_t back = WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0) & 0xFFFFFF;
  ASSERT_TRUE(WinSetWindowText(Label(), ""));  // reaches the static text's own procedure
  Repaint();
  SWP swp = Position(Label());
  EXPECT_EQ(PelsOf(back).size(), (size_t)(swp.cx * (swp.cy - FirstOwnRow())));
  ASSERT_TRUE(WinSetWindowText(Label(), "Zarvix Zarvix"));
  CHAR text[32];
  EXPECT_EQ(WinQueryWindowText(Label(), sizeof text, text), 13);
  Repaint();
  EXPECT_GT(PelsOf(0xFFFFFF).size(), 20u);
}

}  // namespace
}  // namespace shelltest
