// WC_STATIC: where a text stands for each alignment of its style, that a text or a group
// box paints nothing but itself (the parent and the siblings beneath show through), the
// group box's text on its top line, a new text repainting, and the class procedure doing
// all but the paint of a subclassed label.
#include <gtest/gtest.h>

#include <cstdlib>

#include "controls_fixture.h"

namespace {

using pmtest::ColorParam;
using pmtest::InkBox;

// The tests judge a label by its pels: ink is whatever differs from the background, so the colours
// have to be known exactly.
class Statics : public pmtest::ControlsFixture {
 protected:
  // Sets the text colour to pure black, which OnlyInkOver and the half-tone test compare against.
  HWND Label(const char *text, ULONG style, LONG cx = 120, LONG cy = 40) {
    pmtest::OnePresParam black = ColorParam(PP_FOREGROUNDCOLOR, 0x000000);
    return Control(WC_STATIC, text, style, 20, 20, cx, cy, 0xFFFF, nullptr, &black);
  }
  // Every pel of the window is either the colour given or black.
  bool OnlyInkOver(HWND hwnd, std::uint32_t background) {
    // The match is exact, so a single pel of any other shade, even a blend at a letter's edge,
    // makes it false.
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    for (LONG y = 0; y < swp.cy; ++y)
      for (LONG x = 0; x < swp.cx; ++x) {
        std::uint32_t pel = pmtest::WindowPel(hwnd, x, y);
        if (pel != background && pel != 0x000000) return false;
      }
    return true;
  }
};

enum class Across { Left, Center, Right };
enum class Up { Top, Middle, Bottom };

struct AlignCase {
  ULONG flags;
  Across across;
  Up up;
};

TEST_F(Statics, TheTextStandsWhereItsStyleAlignsItAndNothingElseIsPainted) {
  const AlignCase cases[] = {
      {DT_LEFT | DT_TOP, Across::Left, Up::Top},
      {DT_CENTER | DT_TOP, Across::Center, Up::Top},
      {DT_RIGHT | DT_TOP, Across::Right, Up::Top},
      {DT_LEFT | DT_VCENTER, Across::Left, Up::Middle},
      {DT_CENTER | DT_VCENTER, Across::Center, Up::Middle},
      {DT_RIGHT | DT_VCENTER, Across::Right, Up::Middle},
      {DT_LEFT | DT_BOTTOM, Across::Left, Up::Bottom},
      {DT_CENTER | DT_BOTTOM, Across::Center, Up::Bottom},
      {DT_RIGHT | DT_BOTTOM, Across::Right, Up::Bottom},
  };
  const LONG cx = 120, cy = 40;
  for (const AlignCase &c : cases) {
    SCOPED_TRACE(c.flags);
    HWND label = Label("Ab", SS_TEXT | c.flags, cx, cy);
    pmtest::PumpMessages(hab);
    RECTL ink = InkBox(label, kParentColor);
    // A window without ink gives a box whose left edge is not less than its right, so this stops
    // the case before the distances lose their meaning.
    ASSERT_LT(ink.xLeft, ink.xRight);
    // Ink narrower than 40 of the 120 pels keeps the three positions apart. Text at the left edge
    // then has over 78 pels free on its right and cannot pass for centred.
    EXPECT_LT(ink.xRight - ink.xLeft, cx / 3);
    // Distances from the ink to each edge of the control. The box's right and top are exclusive
    // and y counts upward, so the gap above is cy minus yTop.
    LONG left = ink.xLeft, right = cx - ink.xRight, bottom = ink.yBottom, top = cy - ink.yTop;
    switch (c.across) {
      case Across::Left:
        EXPECT_LE(left, 2);
        break;
      case Across::Right:
        EXPECT_LE(right, 2);
        break;
      case Across::Center:
        EXPECT_LE(std::abs(left - right), 3);
        break;
    }
    switch (c.up) {
      case Up::Top:
        // The vertical slack is wider than the 2 pels allowed at the sides, because a line of text
        // has room of its own above and below the letters.
        EXPECT_LE(top, 5);
        break;
      case Up::Bottom:
        EXPECT_LE(bottom, 5);
        break;
      case Up::Middle:
        EXPECT_LE(std::abs(top - bottom), 5);
        break;
    }
    EXPECT_TRUE(OnlyInkOver(label, kParentColor)) << "the parent shows around the text";
    // The next case puts its label at the same place, so this one must go first.
    WinDestroyWindow(label);
  }
}

TEST_F(Statics, WordBreakPutsWholeWordsOnLinesThatFit) {
  // The same text in the same width without DT_WORDBREAK gives the height of a single line to
  // measure the wrapped label against. The two stand side by side without overlapping.
  HWND one = Label("alpha beta gamma delta", SS_TEXT | DT_LEFT | DT_TOP, 60, 80);
  HWND wrapped = Control(WC_STATIC, "alpha beta gamma delta", SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, 100,
                         20, 60, 80, 0xFFFF);
  pmtest::PumpMessages(hab);
  RECTL line = InkBox(one, kParentColor), lines = InkBox(wrapped, kParentColor);
  EXPECT_GE(lines.yTop - lines.yBottom, 2 * (line.yTop - line.yBottom)) << "more than one line";
  EXPECT_LE(lines.xRight, 60);
}

TEST_F(Statics, AColourOfItsOwnFillsTheLabelAndTheForegroundColoursTheText) {
  pmtest::OnePresParam back = ColorParam(PP_BACKGROUNDCOLOR, 0x00FF00);
  pmtest::OnePresParam fore = ColorParam(PP_FOREGROUNDCOLOR, 0xFF0000);
  HWND label =
      Control(WC_STATIC, "Ab", SS_TEXT | DT_CENTER | DT_VCENTER, 20, 20, 80, 30, 0xFFFF, nullptr, &back);
  // Control is given one presentation parameter, the background, so the text colour is set on the
  // finished window.
  WinSetPresParam(label, PP_FOREGROUNDCOLOR, sizeof(LONG), fore.value);
  pmtest::PumpMessages(hab);
  // The corner is far from the centred text, so it shows the fill. The ink is then measured
  // against that green and not against the parent's colour.
  EXPECT_EQ(pmtest::WindowPel(label, 0, 0), 0x00FF00u);
  RECTL ink = InkBox(label, 0x00FF00);
  ASSERT_LT(ink.xLeft, ink.xRight);
  bool red = false;
  for (LONG y = ink.yBottom; y < ink.yTop; ++y)
    for (LONG x = ink.xLeft; x < ink.xRight; ++x) red = red || pmtest::WindowPel(label, x, y) == 0xFF0000u;
  EXPECT_TRUE(red);
}

TEST_F(Statics, ADisabledLabelIsHalfToned) {
  HWND label = Label("Ab", SS_TEXT | DT_CENTER | DT_VCENTER);
  // Label makes the text pure black. After disabling there must still be ink, but not one black
  // pel in it.
  WinEnableWindow(label, FALSE);
  pmtest::PumpMessages(hab);
  RECTL ink = InkBox(label, kParentColor);
  ASSERT_LT(ink.xLeft, ink.xRight);
  bool black = false;
  for (LONG y = ink.yBottom; y < ink.yTop; ++y)
    for (LONG x = ink.xLeft; x < ink.xRight; ++x) black = black || pmtest::WindowPel(label, x, y) == 0u;
  EXPECT_FALSE(black);
}

TEST_F(Statics, AGroupBoxFramesWhatItEnclosesWithItsTextOnTheTopLine) {
  pmtest::OnePresParam red = ColorParam(PP_BACKGROUNDCOLOR, 0xFF0000);
  // Created first, the sibling lies beneath the group box, as a dialog's controls do.
  HWND inside = Control(WC_STATIC, "", SS_TEXT, 40, 40, 30, 20, 0xFFFF, nullptr, &red);
  // The box spans 20 to 170 across and 20 to 120 up in the dialog, so the red sibling at (40, 40)
  // lies wholly within it.
  HWND box = Control(WC_STATIC, "priority", SS_GROUPBOX | WS_GROUP, 20, 20, 150, 100, 0xFFFF);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(pmtest::WindowPel(inside, 10, 10), 0xFF0000u) << "the sibling shows through";
  // This point is (95, 70) in the dialog, clear of the sibling, which ends at 70 across and 60 up.
  EXPECT_EQ(pmtest::WindowPel(box, 75, 50), kParentColor) << "so does the parent";

  // The frame: dark with a light line inside it, down the sides and along the bottom.
  const std::uint32_t dark = 0x808080, light = 0xFFFFFF;
  // Down the left side the dark line is the outermost, while along the bottom the light line is on
  // row 0 and the dark one above it.
  EXPECT_EQ(pmtest::WindowPel(box, 0, 50), dark);
  EXPECT_EQ(pmtest::WindowPel(box, 1, 50), light);
  EXPECT_EQ(pmtest::WindowPel(box, 75, 1), dark);
  EXPECT_EQ(pmtest::WindowPel(box, 75, 0), light);
  // The top line runs through the text's middle, and not behind the text.
  LONG frameTop = -1;
  // Searches downward near the right end, where the text does not reach, so the first dark pel
  // belongs to the top line.
  for (LONG y = 99; y > 50 && frameTop < 0; --y)
    if (pmtest::WindowPel(box, 140, y) == dark) frameTop = y;
  ASSERT_GT(frameTop, 80);
  EXPECT_EQ(pmtest::WindowPel(box, 2, frameTop), dark) << "left of the text";
  // Starts inside out, with left at 150 and right at 0, so the first pel found sets both. If none
  // is found, left stays greater than right and the assertion below fails.
  RECTL text{150, 100, 0, 0};
  for (LONG y = frameTop + 1; y < 100; ++y)
    for (LONG x = 0; x < 150; ++x)
      if (pmtest::WindowPel(box, x, y) != kParentColor) {
        text.xLeft = std::min(text.xLeft, x);
        text.xRight = std::max(text.xRight, x + 1);
      }
  ASSERT_LT(text.xLeft, text.xRight) << "the text rises above the top line";
  EXPECT_LT(text.xLeft, 20) << "near the left end";
  // Over the width the text takes, the top line's row may hold no dark pel, which means the frame
  // is interrupted there.
  for (LONG x = text.xLeft; x < text.xRight; ++x)
    EXPECT_NE(pmtest::WindowPel(box, x, frameTop), dark) << "frame behind the text at " << x;
}

TEST_F(Statics, ANewTextRepaintsTheLabelAndTheOldTextGoes) {
  HWND label = Label("", SS_TEXT | DT_CENTER | DT_VCENTER);
  pmtest::PumpMessages(hab);
  EXPECT_GE(InkBox(label, kParentColor).xLeft, InkBox(label, kParentColor).xRight) << "nothing drawn";
  ASSERT_TRUE(WinSetWindowText(label, "Ab"));
  pmtest::PumpMessages(hab);
  RECTL ab = InkBox(label, kParentColor);
  EXPECT_LT(ab.xLeft, ab.xRight);
  ASSERT_TRUE(WinSetWindowText(label, "W"));
  pmtest::PumpMessages(hab);
  RECTL w = InkBox(label, kParentColor);
  // "W" is narrower than "Ab". Had the old letters stayed beneath, the ink would still be as wide
  // as before.
  EXPECT_LT(w.xRight - w.xLeft, ab.xRight - ab.xLeft);
}

// A window procedure gets no pointer to the test, so the old procedure and the paint count are
// kept where it can reach them.
PFNWP oldLabelProc = nullptr;
int subclassPaints = 0;

// Handles the paint by itself and passes everything else to the class's procedure. Beginning and
// ending the paint, even with nothing drawn, marks the window as painted. Otherwise WM_PAINT would
// keep coming.
MRESULT EXPENTRY PaintOnlyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return oldLabelProc(hwnd, msg, mp1, mp2);
  ++subclassPaints;
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  WinEndPaint(hps);
  return 0;
}

TEST_F(Statics, ASubclassedLabelKeepsEverythingButItsPaintFromTheClass) {
  HWND label = Label("Zarvix", SS_TEXT | WS_GROUP);
  oldLabelProc = WinSubclassWindow(label, PaintOnlyProc);
  ASSERT_NE(oldLabelProc, nullptr);
  // The counter outlives a test, so it starts again from 0 here. The label's first paint is still
  // waiting because nothing has been pumped since it was made, and it goes to the new procedure.
  subclassPaints = 0;
  pmtest::PumpMessages(hab);
  EXPECT_EQ(subclassPaints, 1);
  // These answers come from the class through the forwarding: the dialog code, the transparent hit
  // test, and the text with its length of 4.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(label, WM_QUERYDLGCODE, MPVOID, MPVOID)), static_cast<ULONG>(DLGC_STATIC));
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(label, WM_HITTEST, MPVOID, MPVOID))), HT_TRANSPARENT);
  ASSERT_TRUE(WinSetWindowText(label, "Copy"));
  char text[16] = {};
  EXPECT_EQ(WinQueryWindowText(label, sizeof text, text), 4);
  EXPECT_STREQ(text, "Copy");
  pmtest::PumpMessages(hab);
  EXPECT_EQ(subclassPaints, 2) << "the new text repaints, through the subclass";
}

}  // namespace

namespace {

TEST_F(Statics, AClickOnAStaticControlReachesTheWindowBeneath) {
  HWND button = Control(WC_BUTTON, "Read", BS_PUSHBUTTON, 150, 20, 60, 24, 1020);
  // Made after the button, the labels lie in front of it and of the dialog.
  HWND over = Control(WC_STATIC, "Read", SS_TEXT, 150, 20, 60, 24, 0xFFFF);
  HWND title = Label("Zarvix", SS_TEXT | WS_GROUP);
  // Covers the dialog from its corner to (320, 200), so the click on it at (300, 180) is far from
  // the other controls.
  HWND box = Control(WC_STATIC, "priority", SS_GROUPBOX, 0, 0, 320, 200, 0xFFFF);
  pmtest::PumpMessages(hab);
  pmtest::Log().clear();
  pmtest::Click(title, 10, 10, 2);
  pmtest::Click(box, 300, 180, 2);
  pmtest::PumpMessages(hab);
  // One press came through the text label and one through the group box, both made with button 2.
  EXPECT_EQ(pmtest::Messages(dialog, WM_BUTTON2DOWN, WM_BUTTON2DOWN).size(), 2u) << "the dialog is dragged";
  // The label covers the button exactly. The button beneath must send its command with id 1020 and
  // take the focus, as if the label were not there.
  pmtest::Click(over, 20, 10);
  pmtest::PumpMessages(hab);
  EXPECT_TRUE(pmtest::MatchesSequence(
      Notifications(), {{dialog, WM_COMMAND, pmtest::kWindow | pmtest::kMp1Low, MPFROMSHORT(1020)}}))
      << "the button beneath the label is pressed";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), button);
}

}  // namespace

namespace {

TEST_F(Statics, ATextWithAMnemonicStyleClaimsItsMnemonic) {
  HWND marked = Label("~Format", SS_TEXT | DT_MNEMONIC);
  HWND plain = Label("~Format", SS_TEXT);
  HWND box = Control(WC_STATIC, "~Format", SS_GROUPBOX | DT_MNEMONIC, 0, 0, 50, 50, 0xFFFF);
  const struct {
    HWND hwnd;
    USHORT ch;
    bool matches;
  } cases[] = {
      {marked, 'f', true}, {marked, 'F', true}, {marked, 'o', false}, {plain, 'f', false}, {box, 'f', false}};
  // Only the label with DT_MNEMONIC answers, and in either case of the letter. "o" occurs in the
  // text but does not follow the tilde. The group box does not answer even with the same style
  // bit.
  for (const auto &c : cases)
    EXPECT_EQ(LONGFROMMR(WinSendMsg(c.hwnd, WM_MATCHMNEMONIC, MPFROMSHORT(c.ch), MPVOID)) != 0, c.matches);
}

}  // namespace
