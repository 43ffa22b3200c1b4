// Windows at the limits of their numbers: a presentation space kept past its window's end,
// sizes and positions beyond the 16 bits the API's types give them, pictures far larger
// than the screen, and coordinates at the ends of a LONG.
#include <gtest/gtest.h>

#include <climits>

#include "resources/resources.h"
#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

using pmtest::MakeWindow;

class Limits : public pmtest::LogFixture {
 protected:
  // The record starts zeroed, so a query that fills nothing in gives zeros to compare, not
  // leftover stack contents.
  static SWP Place(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }
};

TEST_F(Limits, APresentationSpaceKeptPastItsWindowsDestructionFailsEveryCall) {
  HWND top = MakeWindow(hab, HWND_DESKTOP, 10, 10, 60, 40);
  HWND child = MakeWindow(hab, top, 5, 5, 20, 20, 1);
  // Both spaces are taken while the windows live. Destroying top takes child with it, so the loop
  // covers a window destroyed directly and one that goes with its parent.
  HPS kept[] = {WinGetPS(top), WinGetPS(child)};
  for (HPS hps : kept) ASSERT_NE(hps, NULLHANDLE);
  ASSERT_TRUE(WinDestroyWindow(top));
  for (HPS hps : kept) {
    RECTL r{0, 0, 10, 10};
    POINTL p{3, 3};
    // Each call reports failure in its own way: FALSE here, a height of 0 from WinDrawText,
    // GPI_ERROR from the Gpi calls that draw.
    EXPECT_FALSE(WinFillRect(hps, &r, CLR_RED));
    EXPECT_EQ(WinDrawText(hps, -1, "text", &r, CLR_BLACK, CLR_WHITE, DT_ERASERECT), 0);
    EXPECT_FALSE(GpiSetColor(hps, CLR_RED));
    EXPECT_FALSE(GpiMove(hps, &p));
    EXPECT_EQ(GpiLine(hps, &p), GPI_ERROR);
    EXPECT_EQ(GpiCharStringAt(hps, &p, 4, "text"), GPI_ERROR);
    EXPECT_FALSE(WinReleasePS(hps));
  }
  // A PS of a window that lives on is untouched by another's end.
  HWND other = MakeWindow(hab, HWND_DESKTOP, 100, 10, 30, 30);
  HWND gone = MakeWindow(hab, HWND_DESKTOP, 200, 10, 30, 30);
  HPS live = WinGetPS(other);
  WinDestroyWindow(gone);
  RECTL r{0, 0, 5, 5};
  EXPECT_TRUE(WinFillRect(live, &r, CLR_RED));
  EXPECT_TRUE(WinReleasePS(live));
}

struct CreateCase {
  const char *name;
  bool topLevel;
  LONG x, y, cx, cy;
  bool made;
  // Read only where made is true; the refused cases leave them at 0.
  LONG placedX = 0, placedY = 0, placedCx = 0, placedCy = 0;
};

TEST_F(Limits, CreationClampsPlacesToSixteenBitsAndRefusesPicturesFarBeyondTheScreen) {
  // Positions are clamped, sizes are not: 1 << 20 becomes 32767 and its negative -32768, while too
  // large a size makes no window at all. 32767 x 32767 is refused although each side fits in 16
  // bits, and 4096 x 10 passes, so fitting in 16 bits is not enough for a size. Negative sizes
  // become 0.
  const CreateCase cases[] = {
      {"a child of 100000 x 100000", false, 0, 0, 100000, 100000, false},
      {"a top-level window of 70000 x 70000", true, 0, 0, 70000, 70000, false},
      {"a child of 32767 x 32767", false, 0, 0, 32767, 32767, false},
      {"a child four screens wide", false, 0, 0, 4096, 10, true, 0, 0, 4096, 10},
      {"a child of INT_MAX x 1", false, 0, 0, INT_MAX, 1, false},
      {"far positions", false, 1 << 20, -(1 << 20), 10, 10, true, 32767, -32768, 10, 10},
      {"positions at a LONG's ends", false, INT_MIN, INT_MAX, 10, 10, true, -32768, 32767, 10, 10},
      {"negative sizes", false, 3, 4, -5, INT_MIN, true, 3, 4, 0, 0},
  };
  HWND parent = MakeWindow(hab, HWND_DESKTOP, 0, 0, 200, 200);
  for (const CreateCase &c : cases) {
    HWND w = MakeWindow(hab, c.topLevel ? HWND_DESKTOP : parent, c.x, c.y, c.cx, c.cy, 7);
    EXPECT_EQ(w != NULLHANDLE, c.made) << c.name;
    // A refused window has no place to query; the check above has already judged the case.
    if (w == NULLHANDLE) continue;
    pmtest::PumpMessages(hab);  // painted and composed where it lies
    SWP swp = Place(w);
    EXPECT_EQ(swp.x, c.placedX) << c.name;
    EXPECT_EQ(swp.y, c.placedY) << c.name;
    EXPECT_EQ(swp.cx, c.placedCx) << c.name;
    EXPECT_EQ(swp.cy, c.placedCy) << c.name;
    WinDestroyWindow(w);
  }
}

TEST_F(Limits, SetWindowPosClampsPlacesAndRefusesASizeFarBeyondTheScreen) {
  HWND top = MakeWindow(hab, HWND_DESKTOP, 0, 0, 200, 200);
  HWND child = MakeWindow(hab, top, 10, 10, 50, 50, 1);
  EXPECT_FALSE(WinSetWindowPos(child, NULLHANDLE, 0, 0, 1 << 20, 1 << 20, SWP_SIZE));
  EXPECT_FALSE(WinSetWindowPos(top, NULLHANDLE, 0, 0, 70000, 70000, SWP_SIZE));
  EXPECT_EQ(Place(child).cx, 50);  // a refused size leaves the window as it was
  EXPECT_EQ(Place(top).cy, 200);
  ASSERT_TRUE(WinSetWindowPos(child, NULLHANDLE, 1 << 20, INT_MIN, 0, 0, SWP_MOVE));
  EXPECT_EQ(Place(child).x, 32767);
  EXPECT_EQ(Place(child).y, -32768);
  // One oversized side is enough to refuse a call that also moves the window.
  EXPECT_FALSE(
      WinSetWindowPos(child, NULLHANDLE, INT_MAX - 10, INT_MAX - 10, INT_MAX, 3, SWP_MOVE | SWP_SIZE));
  // The same position with a small size is accepted. Its right edge, INT_MAX - 10 + 30, would lie
  // 20 past the end of a LONG, so the position has to be clamped before a size is added to it.
  ASSERT_TRUE(WinSetWindowPos(child, NULLHANDLE, INT_MAX - 10, INT_MAX - 10, 30, 30, SWP_MOVE | SWP_SIZE));
  pmtest::PumpMessages(hab);
  EXPECT_EQ(Place(child).x, 32767);
  EXPECT_EQ(Place(child).cx, 30);
}

TEST_F(Limits, CoordinatesAtTheEndsOfALongNeitherOverflowNorFail) {
  HWND top = MakeWindow(hab, HWND_DESKTOP, 100, 200, 100, 100);
  HWND child = MakeWindow(hab, top, 10, 20, 50, 50, 1);
  // In turn: the full range, whose width does not fit in a LONG; a single pel at the top end; one
  // at the bottom end; and a rectangle with left and right swapped.
  const RECTL rects[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                         {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX},
                         {INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 1},
                         {INT_MAX, INT_MIN, INT_MIN, INT_MAX}};
  for (const RECTL &r : rects) {
    EXPECT_TRUE(WinInvalidateRect(top, &r, TRUE));
    pmtest::PumpMessages(hab);
    HPS hps = WinGetPS(child);
    // WinDrawText may write to its rectangle, as DT_QUERYEXTENT does, so each call gets a fresh
    // copy of the extreme values. The results go unchecked: what counts is that the calls return.
    RECTL box = r;
    WinDrawText(hps, -1, "Wide words to break", &box, CLR_BLACK, CLR_WHITE,
                DT_CENTER | DT_VCENTER | DT_WORDBREAK);
    box = r;
    WinDrawText(hps, -1, "~Right", &box, CLR_BLACK, CLR_WHITE, DT_RIGHT | DT_BOTTOM | DT_MNEMONIC);
    box = r;
    WinDrawText(hps, -1, "extent", &box, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT);
    WinFillRect(hps, &r, CLR_RED);
    WinReleasePS(hps);
  }
  POINTL points[] = {{INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}};
  ASSERT_TRUE(WinMapWindowPoints(child, HWND_DESKTOP, points, 2));
  EXPECT_EQ(points[0].x, INT_MAX);  // held at the ends
  // The child's origin lies at 100 + 10, 200 + 20 on the desktop, so y moves by 220 and stays in
  // range, while x + 110 would not.
  EXPECT_EQ(points[0].y, INT_MIN + 220);
  ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, child, points, 2));
  // INT_MIN + 110 on the way out fitted, so the way back restores it exactly. The y was held at
  // INT_MAX going out, so taking 220 off again does not return to the start.
  EXPECT_EQ(points[1].x, INT_MIN);
  EXPECT_EQ(points[1].y, INT_MAX - 220);
}

// A dialog template far larger than any screen makes no dialog.
constexpr HMODULE kModule = 0x7E58;
const os2res::ControlTemplate kHugeControls[] = {
    {WC_STATIC, WS_VISIBLE | SS_TEXT, 0, 0, 100000, 100000, 1, "huge", nullptr},
};
// The first is too large both ways, the second only in height, 647 short of INT_MAX, where little
// can be added before a LONG overflows. The third has a modest frame and fails through its control
// alone.
const os2res::DialogTemplate kDialogs[] = {
    {1, WC_FRAME, FS_DLGBORDER, 0, 10, 10, 100000, 100000, "huge frame", nullptr, nullptr, 0},
    {2, WC_FRAME, FS_DLGBORDER, FCF_TITLEBAR, 10, 10, 100, 2147483000, "tall frame", nullptr, nullptr, 0},
    {3, WC_FRAME, FS_DLGBORDER, 0, 10, 10, 100, 80, "huge control", nullptr, kHugeControls, 1},
};
const os2res::ModuleResources kResources = {kDialogs, std::size(kDialogs), nullptr, 0, nullptr, 0};

TEST_F(Limits, ADialogTemplateFarLargerThanTheScreenMakesNoDialog) {
  os2res::RegisterModule(kModule, &kResources);
  for (ULONG id : {1, 2, 3})
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, kModule, id, nullptr), NULLHANDLE) << id;
  // Nothing may stay behind on the desktop either, such as the third dialog's frame without its
  // control. This holds because the test makes no window of its own.
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), NULLHANDLE);
  os2res::UnregisterModule(kModule);
}

}  // namespace
