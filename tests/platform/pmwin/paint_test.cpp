// Painting: update regions, synchronous paint, WinBeginPaint's rectangle and clipping,
// WM_PAINT when the queue is empty, composition of children, and the drawing calls.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

using pmtest::Log;
using pmtest::Messages;
using pmtest::WindowPel;

// A window class that fills whatever it is asked to paint with the colour in its window
// word 0, and notes the rectangle WinBeginPaint gave.
std::vector<RECTL> painted;
MRESULT EXPENTRY FillProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  pmtest::Log().push_back({hwnd, msg, mp1, mp2});
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  painted.push_back(update);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL all;
  WinQueryWindowRect(hwnd, &all);
  WinFillRect(hps, &all, static_cast<LONG>(WinQueryWindowULong(hwnd, 0)));
  WinEndPaint(hps);
  return 0;
}

class Paint : public pmtest::PmFixture {
 protected:
  void SetUp() override {
    PmFixture::SetUp();
    pmtest::ResetLog();
    painted.clear();
    WinRegisterClass(hab, "SyncFill", FillProc, CS_SYNCPAINT | CS_SIZEREDRAW, 4);
    WinRegisterClass(hab, "Fill", FillProc, 0, 4);
  }
  void TearDown() override {
    pmtest::ResetLog();  // first: the handler of a test must not see the teardown's messages
    PmFixture::TearDown();
  }
  HWND Make(const char *cls, HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG rgb,
            ULONG style = WS_VISIBLE) {
    HWND w = WinCreateWindow(parent, cls, "", 0, x, y, cx, cy, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    WinSetWindowULong(w, 0, rgb);
    if (style & WS_VISIBLE) WinShowWindow(w, TRUE);
    return w;
  }
  // Runs the queue until nothing is left, WM_PAINT included.
  void Settle() { pmtest::PumpMessages(hab); }
};

bool Same(const RECTL &a, const RECTL &b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

TEST_F(Paint, ASyncPaintWindowIsPaintedAndShownBeforeInvalidateReturns) {
  HWND top = Make("Fill", HWND_DESKTOP, 100, 100, 300, 200, 0x000000);
  HWND panel = Make("SyncFill", top, 10, 10, 214, 85, 0x00FF00);
  Settle();
  Log().clear();
  WinSetWindowULong(panel, 0, 0xFF0000);
  ASSERT_TRUE(WinInvalidateRect(panel, nullptr, FALSE));
  EXPECT_EQ(Messages(panel, WM_PAINT, WM_PAINT), std::vector<ULONG>{WM_PAINT});
  EXPECT_EQ(WindowPel(panel, 0, 0), 0xFF0000u);
  EXPECT_EQ(WindowPel(panel, 213, 84), 0xFF0000u);
  EXPECT_EQ(WindowPel(top, 5, 5), 0x000000u);  // the parent is untouched around it
  QMSG q;
  EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, WM_PAINT, WM_PAINT, PM_NOREMOVE));  // nothing left to paint
}

TEST_F(Paint, OtherWindowsGetWmPaintOnlyWhenTheQueueIsEmpty) {
  HWND w = Make("Fill", HWND_DESKTOP, 0, 0, 50, 50, 0x0000FF);
  Settle();
  Log().clear();
  WinInvalidateRect(w, nullptr, FALSE);
  EXPECT_TRUE(Messages(w, WM_PAINT, WM_PAINT).empty());
  WinPostMsg(w, WM_USER, MPVOID, MPVOID);
  Settle();
  EXPECT_EQ(Messages(w, WM_PAINT, WM_USER), (std::vector<ULONG>{WM_USER, WM_PAINT}));
  EXPECT_EQ(WindowPel(w, 25, 25), 0x0000FFu);
}

TEST_F(Paint, BeginPaintGivesTheInvalidatedRectangleAndClipsToIt) {
  HWND w = Make("Fill", HWND_DESKTOP, 0, 0, 100, 60, 0xFFFFFF);
  Settle();
  painted.clear();
  WinSetWindowULong(w, 0, 0x123456);
  RECTL part{10, 5, 30, 20};
  WinInvalidateRect(w, &part, FALSE);
  Settle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_TRUE(Same(painted[0], part));
  EXPECT_EQ(WindowPel(w, 10, 5), 0x123456u);
  EXPECT_EQ(WindowPel(w, 29, 19), 0x123456u);
  EXPECT_EQ(WindowPel(w, 30, 19), 0xFFFFFFu);  // the fill of the whole window was clipped
  EXPECT_EQ(WindowPel(w, 9, 5), 0xFFFFFFu);
  EXPECT_EQ(WindowPel(w, 10, 20), 0xFFFFFFu);
}

TEST_F(Paint, TwoInvalidationsBeforeAPaintAreUnitedAndClippedToTheWindow) {
  HWND w = Make("Fill", HWND_DESKTOP, 0, 0, 100, 60, 0xFFFFFF);
  Settle();
  painted.clear();
  RECTL a{10, 5, 30, 20}, b{50, 40, 500, 500};
  WinInvalidateRect(w, &a, FALSE);
  WinInvalidateRect(w, &b, FALSE);
  Settle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_TRUE(Same(painted[0], RECTL{10, 5, 100, 60}));
}

TEST_F(Paint, ChildrenArePaintedOnlyWhenIncluded) {
  HWND top = Make("Fill", HWND_DESKTOP, 0, 0, 100, 100, 0xFFFFFF);
  HWND child = Make("Fill", top, 10, 10, 20, 20, 0x00FF00);
  Settle();
  Log().clear();
  WinInvalidateRect(top, nullptr, FALSE);
  Settle();
  EXPECT_TRUE(Messages(child, WM_PAINT, WM_PAINT).empty());
  EXPECT_EQ(WindowPel(child, 5, 5), 0x00FF00u);  // still shown over its parent's paint
  WinInvalidateRect(top, nullptr, TRUE);
  Settle();
  EXPECT_EQ(Messages(child, WM_PAINT, WM_PAINT), std::vector<ULONG>{WM_PAINT});
}

TEST_F(Paint, AWindowUncoveredShowsAgain) {
  HWND top = Make("Fill", HWND_DESKTOP, 0, 0, 100, 100, 0xFFFFFF);
  HWND under = Make("Fill", top, 10, 10, 40, 40, 0x0000FF);
  HWND over = Make("Fill", top, 20, 20, 40, 40, 0xFF0000);
  Settle();
  EXPECT_EQ(WindowPel(under, 25, 25), 0xFF0000u);
  WinShowWindow(over, FALSE);
  EXPECT_EQ(WindowPel(under, 25, 25), 0x0000FFu);
  EXPECT_EQ(WindowPel(top, 55, 55), 0xFFFFFFu);
  WinShowWindow(over, TRUE);
  Settle();
  WinSetWindowPos(over, HWND_TOP, 60, 60, 0, 0, SWP_MOVE);
  EXPECT_EQ(WindowPel(under, 25, 25), 0x0000FFu);
  EXPECT_EQ(WindowPel(top, 65, 65), 0xFF0000u);
  // A top-level window moved off another one uncovers it on the screen.
  HWND cover = Make("Fill", HWND_DESKTOP, 0, 0, 60, 60, 0x00FF00);
  Settle();
  EXPECT_EQ(WindowPel(top, 5, 5), 0x00FF00u);
  WinSetWindowPos(cover, HWND_TOP, 500, 500, 0, 0, SWP_MOVE);
  EXPECT_EQ(WindowPel(top, 5, 5), 0xFFFFFFu);
}

TEST_F(Paint, TheZOrderOfTopLevelWindowsIsTheScreensStacking) {
  HWND a = Make("Fill", HWND_DESKTOP, 0, 0, 60, 60, 0x0000FF);
  HWND b = Make("Fill", HWND_DESKTOP, 20, 20, 60, 60, 0xFF0000);
  HWND c = Make("Fill", HWND_DESKTOP, 40, 40, 60, 60, 0x00FF00);
  Settle();
  EXPECT_EQ(WindowPel(a, 45, 45), 0x00FF00u);
  WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(WindowPel(a, 45, 45), 0x0000FFu);
  WinSetWindowPos(a, c, 0, 0, 0, 0, SWP_ZORDER);  // behind c, in front of b
  EXPECT_EQ(WindowPel(a, 45, 45), 0x00FF00u);
  EXPECT_EQ(WindowPel(a, 25, 25), 0x0000FFu);
  WinSetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(WindowPel(a, 25, 25), 0xFF0000u);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_BOTTOM), a);
  (void)b;
}

TEST_F(Paint, ResizeRepaintsAllForSizeRedrawClassesAndOnlyWhatIsNewOtherwise) {
  HWND top = Make("Fill", HWND_DESKTOP, 0, 0, 400, 300, 0xFFFFFF);
  HWND redraw = Make("SyncFill", top, 0, 0, 50, 40, 0x111111);
  HWND plain = Make("Fill", top, 100, 100, 50, 40, 0x222222);
  Settle();
  painted.clear();
  WinSetWindowPos(redraw, NULLHANDLE, 0, 0, 60, 50, SWP_SIZE);
  ASSERT_EQ(painted.size(), 1u);  // synchronously, and all of it
  EXPECT_TRUE(Same(painted[0], RECTL{0, 0, 60, 50}));
  painted.clear();
  WinSetWindowPos(plain, NULLHANDLE, 0, 0, 70, 40, SWP_SIZE);
  Settle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_TRUE(Same(painted[0], RECTL{50, 0, 70, 40}));
}

// A synchronous paint that destroys its own window, run from inside the calls that paint.
MRESULT EXPENTRY PaintThenDestroyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  WinEndPaint(WinBeginPaint(hwnd, NULLHANDLE, nullptr));
  WinDestroyWindow(hwnd);
  return 0;
}

TEST_F(Paint, AWindowThatDestroysItselfInASyncPaintDuringAMoveAndResizeIsLeftAlone) {
  WinRegisterClass(hab, "SyncGone", PaintThenDestroyProc, CS_SYNCPAINT | CS_MOVENOTIFY, 0);
  WinRegisterClass(hab, "SyncGoneRedraw", PaintThenDestroyProc, CS_SYNCPAINT | CS_SIZEREDRAW | CS_MOVENOTIFY,
                   0);
  HWND top = Make("Fill", HWND_DESKTOP, 0, 0, 300, 200, 0xFFFFFF);
  for (const char *cls : {"SyncGone", "SyncGoneRedraw"}) {
    HWND w = WinCreateWindow(top, cls, "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    ASSERT_NE(w, NULLHANDLE);
    WinSetWindowPos(w, NULLHANDLE, 5, 5, 20, 20, SWP_SIZE | SWP_MOVE | SWP_SHOW);  // paints, goes
    ASSERT_FALSE(WinIsWindow(hab, w)) << cls;
    w = WinCreateWindow(top, cls, "", WS_VISIBLE, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    EXPECT_EQ(w, NULLHANDLE) << cls;  // gone in its first paint
    w = WinCreateWindow(top, cls, "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    WinShowWindow(w, TRUE);
    ASSERT_FALSE(WinIsWindow(hab, w)) << cls;
    w = WinCreateWindow(top, cls, "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    WinSetWindowPos(w, NULLHANDLE, 0, 0, 0, 0, SWP_SIZE | SWP_SHOW);  // shown at no size: nothing to paint
    ASSERT_TRUE(WinIsWindow(hab, w)) << cls;
    WinSetWindowPos(w, NULLHANDLE, 7, 7, 30, 30, SWP_SIZE | SWP_MOVE);
    EXPECT_FALSE(WinIsWindow(hab, w)) << cls;
  }
  Settle();
}

// A synchronous paint that destroys the window named in its window word 0.
MRESULT EXPENTRY PaintThenDestroyOtherProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  WinEndPaint(WinBeginPaint(hwnd, NULLHANDLE, nullptr));
  WinDestroyWindow(static_cast<HWND>(WinQueryWindowULong(hwnd, 0)));
  return 0;
}

TEST_F(Paint, ASiblingDestroyedByAnEarlierChildsSyncPaintIsSkipped) {
  WinRegisterClass(hab, "SyncKiller", PaintThenDestroyOtherProc, CS_SYNCPAINT, 4);
  HWND top = Make("Fill", HWND_DESKTOP, 0, 0, 300, 200, 0xFFFFFF);
  HWND victim = Make("SyncFill", top, 50, 0, 20, 20, 0x00FF00);
  HWND killer = Make("SyncKiller", top, 0, 0, 20, 20, 0, 0);  // in front of the victim
  WinSetWindowULong(killer, 0, victim);
  WinShowWindow(killer, TRUE);  // its first paint destroys the victim
  ASSERT_FALSE(WinIsWindow(hab, victim));
  HWND second = Make("SyncFill", top, 50, 0, 20, 20, 0x00FF00);
  HWND front = Make("SyncKiller", top, 0, 0, 20, 20, 0);
  WinSetWindowULong(front, 0, second);
  WinInvalidateRect(top, nullptr, TRUE);  // the children in z-order: front, then second
  EXPECT_FALSE(WinIsWindow(hab, second));
  Settle();
}

TEST_F(Paint, AHiddenSyncPaintWindowPaintsWhenShown) {
  HWND top = Make("Fill", HWND_DESKTOP, 0, 0, 300, 200, 0xFFFFFF, 0);
  HWND panel = Make("SyncFill", top, 3, 3, 214, 85, 0x00FFFF);
  WinInvalidateRect(panel, nullptr, FALSE);
  EXPECT_TRUE(painted.empty());
  WinShowWindow(top, TRUE);
  Settle();
  EXPECT_EQ(WindowPel(panel, 100, 40), 0x00FFFFu);
}

// ---- Composition of windows that paint only part of themselves -------------------------

// Like a group box: a one-pel black frame and nothing else, in every paint.
MRESULT EXPENTRY FrameOnlyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  pmtest::Log().push_back({hwnd, msg, mp1, mp2});
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  RECTL edges[] = {{0, 0, r.xRight, 1},
                   {0, r.yTop - 1, r.xRight, r.yTop},
                   {0, 0, 1, r.yTop},
                   {r.xRight - 1, 0, r.xRight, r.yTop}};
  for (const RECTL &e : edges) WinFillRect(hps, &e, 0x000000);
  WinEndPaint(hps);
  return 0;
}

// Begins and ends its paint without drawing anything.
MRESULT EXPENTRY PaintsNothingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  WinEndPaint(WinBeginPaint(hwnd, NULLHANDLE, nullptr));
  return 0;
}

class Composition : public Paint {
 protected:
  void SetUp() override {
    Paint::SetUp();
    WinRegisterClass(hab, "FrameOnly", FrameOnlyProc, 0, 4);
    WinRegisterClass(hab, "Nothing", PaintsNothingProc, 0, 4);
    top = Make("Fill", HWND_DESKTOP, 0, 0, 200, 150, 0xCCCCCC);
    inside = Make("Fill", top, 30, 30, 20, 20, 0xFF0000);
    box = Make("FrameOnly", top, 20, 20, 100, 80, 0);  // in front of the sibling it encloses
    Settle();
  }
  // The pels that show where the box's frame, the enclosed sibling and the parent are.
  void ExpectSeenThrough(std::uint32_t insideRgb) {
    EXPECT_EQ(WindowPel(box, 0, 0), 0x000000u);
    EXPECT_EQ(WindowPel(box, 99, 79), 0x000000u);
    EXPECT_EQ(WindowPel(box, 50, 0), 0x000000u);
    EXPECT_EQ(WindowPel(inside, 0, 0), insideRgb);
    EXPECT_EQ(WindowPel(inside, 19, 19), insideRgb);
    EXPECT_EQ(WindowPel(box, 1, 1), 0xCCCCCCu);  // the parent, inside the frame
    EXPECT_EQ(WindowPel(box, 60, 40), 0xCCCCCCu);
    EXPECT_EQ(WindowPel(top, 150, 120), 0xCCCCCCu);  // the parent, outside the box
  }
  HWND top = NULLHANDLE, inside = NULLHANDLE, box = NULLHANDLE;
};

TEST_F(Composition, AWindowThatPaintsOnlyItsFrameShowsItsLowerSiblingAndParentThrough) {
  ASSERT_EQ(WinQueryWindow(box, QW_NEXT), inside);
  ExpectSeenThrough(0xFF0000);
}

TEST_F(Composition, RepaintingThePartialWindowAloneLeavesWhatIsBeneathShowing) {
  WinInvalidateRect(box, nullptr, FALSE);
  Settle();
  ASSERT_EQ(Messages(box, WM_PAINT, WM_PAINT).size(), 2u);  // its first paint, and this one
  ExpectSeenThrough(0xFF0000);
}

TEST_F(Composition, ASiblingRepaintedBeneathThePartialWindowShowsThroughIt) {
  WinSetWindowULong(inside, 0, 0x00FF00);
  WinInvalidateRect(inside, nullptr, FALSE);
  Settle();
  ExpectSeenThrough(0x00FF00);
  WinSetWindowULong(top, 0, 0x0000FF);  // the parent alone: the box needs no repaint
  WinInvalidateRect(top, nullptr, FALSE);
  Log().clear();
  Settle();
  EXPECT_TRUE(Messages(box, WM_PAINT, WM_PAINT).empty());
  EXPECT_EQ(WindowPel(box, 60, 40), 0x0000FFu);
  EXPECT_EQ(WindowPel(box, 0, 0), 0x000000u);
}

// A window repainted behind a sibling that covers it with painted pels stays hidden, and
// what is in front of that sibling still shows; behind a sibling with unpainted pels, it
// shows through them.
TEST_F(Composition, AWindowRepaintedBehindACoveringSiblingStaysHidden) {
  struct Case {
    const char *name;
    bool coverInFront;  // in front of the frame-only box, or between it and `inside`
  } cases[] = {{"cover in front of the box", true}, {"cover behind the box", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HWND cover = Make("Fill", top, 25, 25, 30, 30, 0x0000FF);  // over all of `inside`
    if (!c.coverInFront) WinSetWindowPos(cover, box, 0, 0, 0, 0, SWP_ZORDER);
    HWND dot = Make("Fill", top, 35, 35, 5, 5, 0xFF00FF);  // in front of all, over `inside`
    Settle();
    WinSetWindowULong(inside, 0, 0x00FF00);
    WinInvalidateRect(inside, nullptr, FALSE);
    Settle();
    EXPECT_EQ(WindowPel(inside, 0, 0), 0x0000FFu);
    EXPECT_EQ(WindowPel(inside, 19, 19), 0x0000FFu);
    EXPECT_EQ(WindowPel(box, 0, 0), 0x000000u);  // the frame, never covered
    EXPECT_EQ(WindowPel(box, 60, 40), 0xCCCCCCu);
    EXPECT_EQ(WindowPel(dot, 2, 2), 0xFF00FFu);
    WinDestroyWindow(dot);
    WinDestroyWindow(cover);
    Settle();
    ExpectSeenThrough(0x00FF00);
    WinSetWindowULong(inside, 0, 0xFF0000);
  }
}

TEST_F(Composition, WhatAPaintLeavesUndrawnIsUnpaintedEvenIfOnceFilled) {
  // A filled window that later paints nothing in part of itself shows the parent there.
  HWND was = Make("Fill", top, 150, 10, 40, 40, 0x00FF00);
  Settle();
  EXPECT_EQ(WindowPel(was, 5, 5), 0x00FF00u);
  WinSubclassWindow(was, PaintsNothingProc);
  RECTL part{0, 0, 20, 40};
  WinInvalidateRect(was, &part, FALSE);
  Settle();
  EXPECT_EQ(WindowPel(was, 5, 5), 0xCCCCCCu);
  EXPECT_EQ(WindowPel(was, 25, 5), 0x00FF00u);  // outside the paint's rectangle
}

TEST_F(Composition, ATopLevelWindowShowsWhiteWhereItPaintsNothing) {
  HWND bare = WinCreateWindow(HWND_DESKTOP, "Nothing", "", WS_VISIBLE, 300, 0, 40, 40, NULLHANDLE, HWND_TOP,
                              0, nullptr, nullptr);
  HWND child = Make("Nothing", bare, 10, 10, 10, 10, 0);
  Settle();
  EXPECT_EQ(WindowPel(bare, 5, 5), 0xFFFFFFu);
  EXPECT_EQ(WindowPel(child, 5, 5), 0xFFFFFFu);
}

// Paints by copying a memory bitmap of its size: one colour, but for a band of rows in
// another, as a panel composed off screen is copied to its window.
struct Striped {
  LONG fill = 0x0000FF, band = 0x0000FF, bandBottom = 0, bandTop = 0;
  LONG copyWidth = -1;  // the width of the copy, or the whole update rectangle
};
Striped striped;
MRESULT EXPENTRY StripedProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL all;
  WinQueryWindowRect(hwnd, &all);
  HDC hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL page{0, 0};
  HPS mem = GpiCreatePS(NULLHANDLE, hdc, &page, PU_PELS | GPIA_ASSOC);
  GpiCreateLogColorTable(mem, 0, LCOLF_RGB, 0, 0, nullptr);
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  header.cx = static_cast<ULONG>(all.xRight);
  header.cy = static_cast<ULONG>(all.yTop);
  header.cPlanes = 1;
  header.cBitCount = 24;
  HBITMAP hbm = GpiCreateBitmap(mem, &header, 0, nullptr, nullptr);
  GpiSetBitmap(mem, hbm);
  WinFillRect(mem, &all, striped.fill);
  RECTL band{0, striped.bandBottom, all.xRight, striped.bandTop};
  WinFillRect(mem, &band, striped.band);
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  LONG right = striped.copyWidth < 0 ? update.xRight : update.xLeft + striped.copyWidth;
  POINTL points[3] = {{update.xLeft, update.yBottom}, {right, update.yTop}, {update.xLeft, update.yBottom}};
  GpiBitBlt(hps, mem, 3, points, ROP_SRCCOPY, BBO_IGNORE);
  WinEndPaint(hps);
  GpiSetBitmap(mem, NULLHANDLE);
  GpiDeleteBitmap(hbm);
  GpiDestroyPS(mem);
  DevCloseDC(hdc);
  return 0;
}

// A paint that copies the picture over its whole update rectangle shows it whole, the rows
// it changed and those it did not; one that copies over part of it leaves the rest
// unpainted, showing what lies beneath.
TEST_F(Composition, ACopiedPictureShowsWholeAndWhatItLeavesIsUnpainted) {
  WinRegisterClass(hab, "Striped", StripedProc, 0, 4);
  striped = Striped{};
  HWND w = Make("Striped", top, 130, 20, 60, 50, 0);
  Settle();
  EXPECT_EQ(WindowPel(w, 0, 0), 0x0000FFu);
  EXPECT_EQ(WindowPel(w, 59, 49), 0x0000FFu);
  striped.band = 0xFFFF00, striped.bandBottom = 20, striped.bandTop = 30;
  WinInvalidateRect(w, nullptr, FALSE);
  Settle();
  EXPECT_EQ(WindowPel(w, 0, 19), 0x0000FFu);
  EXPECT_EQ(WindowPel(w, 0, 20), 0xFFFF00u);
  EXPECT_EQ(WindowPel(w, 59, 29), 0xFFFF00u);
  EXPECT_EQ(WindowPel(w, 59, 30), 0x0000FFu);
  striped.copyWidth = 25;
  WinInvalidateRect(w, nullptr, FALSE);
  Settle();
  EXPECT_EQ(WindowPel(w, 24, 25), 0xFFFF00u);
  EXPECT_EQ(WindowPel(w, 24, 5), 0x0000FFu);
  EXPECT_EQ(WindowPel(w, 25, 25), 0xCCCCCCu);
  EXPECT_EQ(WindowPel(w, 59, 5), 0xCCCCCCu);
}

TEST_F(Composition, AWindowShownAgainShowsWhatItPaintsThoughItChangesNoPel) {
  WinRegisterClass(hab, "Striped", StripedProc, 0, 4);
  striped = Striped{};
  HWND was = Make("Striped", top, 150, 10, 40, 40, 0);
  Settle();
  WinShowWindow(was, FALSE);
  EXPECT_EQ(WindowPel(was, 5, 5), 0xCCCCCCu);
  WinShowWindow(was, TRUE);
  Settle();
  EXPECT_EQ(WindowPel(was, 5, 5), 0x0000FFu);
}

// ---- The drawing calls -------------------------------------------------------------------

struct Bounds {
  LONG left = 1 << 20, bottom = 1 << 20, right = -1, top = -1;
};
Bounds PelsOf(HWND w, LONG cx, LONG cy, std::uint32_t rgb) {
  Bounds b;
  for (LONG y = 0; y < cy; ++y)
    for (LONG x = 0; x < cx; ++x)
      if (WindowPel(w, x, y) == rgb) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.bottom = std::min(b.bottom, y);
        b.top = std::max(b.top, y);
      }
  return b;
}

ULONG drawFlags = 0;
LONG drawFore = 0, drawBack = 0;
bool rgbMode = true;
MRESULT EXPENTRY TextProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (rgbMode) GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, rgbMode ? 0xFFFFFF : CLR_WHITE);
  WinDrawText(hps, -1, "Zarvix", &r, drawFore, drawBack, drawFlags);
  WinEndPaint(hps);
  return 0;
}

TEST_F(Paint, DrawTextCentresItsLineBothWays) {
  WinRegisterClass(hab, "Text", TextProc, CS_SYNCPAINT, 0);
  drawFlags = DT_CENTER | DT_VCENTER;
  drawFore = 0x000000;
  rgbMode = true;
  HWND w = WinCreateWindow(HWND_DESKTOP, "Text", "", WS_VISIBLE, 0, 0, 100, 40, NULLHANDLE, HWND_TOP, 0,
                           nullptr, nullptr);
  Bounds b = PelsOf(w, 100, 40, 0x000000);
  ASSERT_GE(b.right, 0) << "no text drawn";
  EXPECT_NEAR((b.left + b.right) / 2.0, 49.5, 2.0);
  EXPECT_NEAR((b.bottom + b.top) / 2.0, 19.5, 4.0);

  drawFlags = DT_LEFT | DT_TOP;
  WinInvalidateRect(w, nullptr, FALSE);
  Bounds left = PelsOf(w, 100, 40, 0x000000);
  EXPECT_LE(left.left, 2);
  EXPECT_GE(left.top, 35);
}

TEST_F(Paint, DrawTextAndFillRectResolveColourIndicesAndSystemColours) {
  WinRegisterClass(hab, "Text", TextProc, CS_SYNCPAINT, 0);
  drawFlags = DT_CENTER | DT_VCENTER | DT_ERASERECT;
  drawFore = CLR_RED;
  drawBack = SYSCLR_DIALOGBACKGROUND;
  rgbMode = false;
  HWND w = WinCreateWindow(HWND_DESKTOP, "Text", "", WS_VISIBLE, 0, 0, 100, 40, NULLHANDLE, HWND_TOP, 0,
                           nullptr, nullptr);
  EXPECT_EQ(WindowPel(w, 1, 1), 0xCCCCCCu);  // DT_ERASERECT with the system colour
  EXPECT_GE(PelsOf(w, 100, 40, 0xFF0000).right, 0);
  rgbMode = true;
}

TEST_F(Paint, SystemColoursAndValues) {
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0), 0xCCCCCC);
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_OUTPUTTEXT, 0), 0x000000);
  EXPECT_EQ(SYSCLR_DIALOGBACKGROUND, -34);
  EXPECT_EQ(SYSCLR_OUTPUTTEXT, -27);
  for (LONG index = SYSCLR_BUTTONLIGHT; index <= SYSCLR_HILITEFOREGROUND; ++index)
    EXPECT_NE(WinQuerySysColor(HWND_DESKTOP, index, 0), CLR_ERROR) << index;
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, -5000, 0), CLR_ERROR);
}

}  // namespace
