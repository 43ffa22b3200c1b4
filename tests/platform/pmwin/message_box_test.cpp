// WinMessageBox and WinAlarm: what the driver records, how the box is answered, and that
// other windows keep handling their messages while a box is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

#include "pmwin/message_box.h"

namespace {

namespace headless = os2drv::headless;
using pmtest::MakeWindow;
using pmtest::Messages;

using MessageBox = pmtest::LogFixture;

// Runs message boxes on a headless driver and checks the result, the record kept of each box and
// the pels on the screen. Left alone, a box answers itself. Tests that need to act while it is up
// turn that off and set a hook, which runs after the box is shown and before WinMessageBox
// returns. The hook then has to answer the box, or set off something that ends it, since the call
// waits until then. Hooks store what they see in locals of the test, which are checked after the
// call.
TEST_F(MessageBox, IsRecordedAndAnsweredWithOkByDefault) {
  ULONG result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Drive A: is not ready.", "Read Error on drive A",
                               0, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(result, static_cast<ULONG>(MBID_OK));
  auto boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Read Error on drive A");
  EXPECT_EQ(boxes[0].text, "Drive A: is not ready.");
  EXPECT_EQ(headless::BellCount(), 0);  // the box itself rings nothing
  headless::SurfaceState gone;
  EXPECT_FALSE(headless::QuerySurface(boxes[0].surface, &gone));  // and is gone afterwards
}

TEST_F(MessageBox, ShowsItsSurfaceWithTheCaptionWhileUp) {
  headless::SetAutoAnswer(false);
  headless::SurfaceState seen;
  bool found = false;
  // The surface is gone once the call returns, so its state has to be copied here, while the box
  // is up. The space key then stands for pressing OK.
  headless::SetBoxHook([&](const headless::Box &box) {
    found = headless::QuerySurface(box.surface, &seen);
    headless::AnswerBox(box, os2drv::Key::Space);
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "Caption", 0, MB_OK | MB_ICONEXCLAMATION),
            static_cast<ULONG>(MBID_OK));
  ASSERT_TRUE(found);
  EXPECT_TRUE(seen.visible);
  EXPECT_EQ(seen.title, "Caption");
  EXPECT_GE(seen.width, 200);
}

TEST_F(MessageBox, ShowsATitleBarTheIconTextAndButtonOnDialogGrey) {
  headless::SetAutoAnswer(false);
  headless::SurfaceState s;
  std::uint32_t title = 0, body = 0;
  int yellow = 0, dark = 0;
  headless::SetBoxHook([&](const headless::Box &box) {
    ASSERT_TRUE(headless::QuerySurface(box.surface, &s));
    headless::Screenshot(ZARVIX_BINARY_DIR "/pmwin_message_box.png");
    // Both sample points lie 3 pels in from the left edge: one near the top, in the title bar, and
    // one at half height, left of where the text margin begins, so that only the background is
    // read.
    title = headless::ScreenPel(s.x + 3, s.y + 3);
    body = headless::ScreenPel(s.x + 3, s.y + s.height / 2);
    // The top 21 rows and the bottom 40 are left out, so that the title bar and the button do not
    // add to the counts.
    for (int y = s.y + 21; y < s.y + s.height - 40; ++y)
      for (int x = s.x + 1; x < s.x + s.width - 1; ++x) {
        std::uint32_t pel = headless::ScreenPel(x, y);
        if (pel == 0xFFFF00) ++yellow;
        // The exclamation mark in the icon is black too, so black counts as text only beyond 56
        // pels from the left edge.
        if (x > s.x + 56 && pel == 0x000000) ++dark;  // text right of the icon
      }
    headless::AnswerBox(box);
  });
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "The drive is not ready.", "Read Error on drive A", 0,
                MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(title, 0x000080u);
  EXPECT_EQ(body, 0xCCCCCCu);
  EXPECT_GT(yellow, 50);
  EXPECT_GT(dark, 20);
}

// The pels of the box's icon place, and how many of them have each colour.
struct IconPels {
  // Row by row from the bottom up, each from left to right, so two readings can be compared
  // directly. Empty if the surface could not be queried.
  std::vector<std::uint32_t> pels;
  int Count(std::uint32_t rgb) const { return static_cast<int>(std::count(pels.begin(), pels.end(), rgb)); }
};

// Shows a box of the given style, reads the icon's place from inside the hook and returns the pels
// once the box has ended. Automatic answers stay off afterwards.
IconPels ShowAndReadIcon(ULONG style) {
  headless::SetAutoAnswer(false);
  IconPels read;
  headless::SetBoxHook([&](const headless::Box &box) {
    headless::SurfaceState s;
    if (headless::QuerySurface(box.surface, &s)) {
      // The icon's place does not depend on the text's width; a 32 x 32 square from the
      // box's layout, or the place an icon would take when there is none.
      os2win::BoxLayout layout =
          os2win::LayOutBox("text", "Caption", MB_ICONEXCLAMATION, [](const std::string &) { return 0; });
      // The layout counts y from the bottom of the box and the screen from the top, hence the
      // flip: in a box 100 pels high, layout row 0 is screen row s.y + 99.
      for (LONG y = layout.icon.yBottom; y < layout.icon.yTop; ++y)
        for (LONG x = layout.icon.xLeft; x < layout.icon.xRight; ++x)
          read.pels.push_back(headless::ScreenPel(s.x + x, s.y + s.height - 1 - y));
    }
    headless::AnswerBox(box);
  });
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "", "Caption", 0, MB_OK | style);
  // The hook refers to the local `read`, so it must not outlive this function.
  headless::SetBoxHook(nullptr);
  return read;
}

TEST_F(MessageBox, DrawsTheIconItsStyleAsksForAndEachIsDistinct) {
  struct Case {
    ULONG style;
    std::uint32_t colour;  // the icon's own colour, plentiful in it and absent elsewhere
    std::uint32_t mark;    // the colour of its mark
  } cases[] = {
      {MB_ICONQUESTION, 0x0000FF, 0xFFFFFF},
      {MB_ICONEXCLAMATION, 0xFFFF00, 0x000000},
      {MB_ICONASTERISK, 0xFFFFFF, 0x0000FF},
      {MB_ICONHAND, 0xFF0000, 0xFFFFFF},
  };
  std::vector<IconPels> seen;
  for (const Case &c : cases) {
    IconPels icon = ShowAndReadIcon(c.style);
    ASSERT_EQ(icon.pels.size(), 32u * 32u) << c.style;
    EXPECT_GT(icon.Count(c.colour), 250) << c.style;
    EXPECT_GT(icon.Count(c.mark), 20) << c.style;
    // An icon must not show another icon's main colour, unless that is its own mark or white. For
    // the question mark, yellow and red must be absent; for the asterisk, blue is its mark, so
    // again yellow and red are checked.
    for (const Case &other : cases) {
      if (other.colour != c.colour && other.colour != c.mark && other.colour != 0xFFFFFF) {
        EXPECT_EQ(icon.Count(other.colour), 0) << c.style << " shows the colour of " << other.style;
      }
    }
    // The question mark and the asterisk share blue and white with the roles swapped, so whole
    // pictures are compared, not just colours.
    for (const IconPels &earlier : seen) EXPECT_NE(icon.pels, earlier.pels) << c.style;
    seen.push_back(icon);
  }
  EXPECT_EQ(MB_INFORMATION, MB_ICONASTERISK);
  EXPECT_EQ(MB_ERROR, MB_ICONHAND);
}

TEST_F(MessageBox, ABoxWithoutAnIconStyleHasNoIcon) {
  IconPels place = ShowAndReadIcon(0);
  // With no pels read, the comparison below would be 0 with 0 and pass without testing anything.
  ASSERT_FALSE(place.pels.empty());
  EXPECT_EQ(place.Count(0xCCCCCC), static_cast<int>(place.pels.size()));  // the box's grey only
  os2win::BoxLayout layout =
      os2win::LayOutBox("text", "Caption", MB_OK, [](const std::string &) { return 10; });
  // No icon means a rectangle that is empty in at least one direction.
  EXPECT_TRUE(layout.icon.xRight <= layout.icon.xLeft || layout.icon.yTop <= layout.icon.yBottom);
  EXPECT_EQ(layout.text.xLeft, 13);  // the text starts at the margin
}

TEST_F(MessageBox, OtherWindowsKeepHandlingMessagesWhileTheBoxIsUp) {
  headless::SetAutoAnswer(false);
  HWND main = MakeWindow(hab, HWND_DESKTOP, 10, 10, 50, 50, 0, WS_VISIBLE);
  std::thread poster;
  headless::Box shown;
  // This hook returns without answering. The box stays up until the handler below sees the message
  // posted by the second thread, so WinMessageBox must dispatch messages for other windows or it
  // would never end.
  headless::SetBoxHook([&](const headless::Box &box) {
    shown = box;
    poster = std::thread([main] { WinPostMsg(main, WM_USER + 1, MPFROMLONG(7), MPVOID); });
  });
  bool handledDuringBox = false;
  pmtest::Handler() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT *) {
    if (hwnd == main && msg == WM_USER + 1 && LONGFROMMP(mp1) == 7) {
      handledDuringBox = headless::Boxes().size() == 1;
      headless::AnswerBox(shown);  // the user presses OK once the message has been seen
    }
    return false;
  };
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "Caption", 0, MB_OK | MB_ICONEXCLAMATION),
            static_cast<ULONG>(MBID_OK));
  // A std::thread that is still joinable when destroyed ends the program, so it is joined before
  // the checks.
  poster.join();
  EXPECT_TRUE(handledDuringBox);
}

TEST_F(MessageBox, OkIsPressedByAClickOnIt) {
  headless::SetAutoAnswer(false);
  // Nothing here calls AnswerBox: only the injected clicks can end the box.
  headless::SetBoxHook([&](const headless::Box &box) {
    headless::SurfaceState s;
    ASSERT_TRUE(headless::QuerySurface(box.surface, &s));
    // A click beside the button does nothing; the one button sits centred near the bottom.
    headless::InjectButton(1, true, s.x + 3, s.y + s.height - 20);
    headless::InjectButton(1, false, s.x + 3, s.y + s.height - 20);
    headless::InjectButton(1, true, s.x + s.width / 2, s.y + s.height - 20);
    headless::InjectButton(1, false, s.x + s.width / 2, s.y + s.height - 20);
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "Caption", 0, MB_OK),
            static_cast<ULONG>(MBID_OK));
}

TEST_F(MessageBox, QuitEndsTheBoxAndIsPostedAgainForTheLoopAroundIt) {
  headless::SetAutoAnswer(false);
  headless::SetBoxHook([](const headless::Box &) { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "Caption", 0, MB_OK),
            static_cast<ULONG>(MBID_ERROR));
  QMSG q;
  // WinGetMsg returns FALSE for WM_QUIT. The box has already taken the message once, so finding it
  // here shows that it was put back.
  EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
}

TEST_F(MessageBox, AnOwnedBoxDisablesItsOwnerUntilItEnds) {
  headless::SetAutoAnswer(false);
  HWND owner = MakeWindow(hab, HWND_DESKTOP, 10, 10, 50, 50, 0, WS_VISIBLE);
  // Starts as true, so the test also fails if the hook never runs.
  bool enabledDuring = true;
  headless::SetBoxHook([&](const headless::Box &box) {
    enabledDuring = WinIsWindowEnabled(owner);
    headless::AnswerBox(box);
  });
  WinMessageBox(HWND_DESKTOP, owner, "text", "Caption", 0, MB_OK);
  EXPECT_FALSE(enabledDuring);
  EXPECT_TRUE(WinIsWindowEnabled(owner));
}

TEST_F(MessageBox, WrapsLongTextToLinesOfSensibleWidth) {
  // At 8 pels a character this word is 480 wide, more than the limit of 360, so it has to be split
  // within itself; a line holds at most 45 characters.
  std::string text(60, 'x');
  text += " ";
  for (int i = 0; i < 30; ++i) text += "word ";
  LONG widest = 0;
  auto width = [](const std::string &s) { return static_cast<LONG>(s.size()) * 8; };
  for (const std::string &line : os2win::WrapText(text, 360, width)) widest = std::max(widest, width(line));
  EXPECT_LE(widest, 360);
  // "one two" and "three" would fit on one line, so the break can only come from the newline.
  auto lines = os2win::WrapText("one two\nthree", 360, width);
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three"}));
}

TEST_F(MessageBox, AlarmRingsTheBell) {
  EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
  EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_WARNING));
  EXPECT_EQ(headless::BellCount(), 2);
  headless::ResetRecords();
  EXPECT_EQ(headless::BellCount(), 0);
}

}  // namespace

namespace {

TEST_F(MessageBox, ScreenshotsArePngFilesOfTheScreen) {
  std::string path = std::string(ZARVIX_BINARY_DIR) + "/pmwin_screenshot_test.png";
  ASSERT_TRUE(headless::Screenshot(path.c_str()));
  FILE *f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Eight bytes of signature, four of chunk length and four of chunk type come before the width at
  // 16 and the height at 20, which makes 24 bytes in all.
  unsigned char header[24];
  ASSERT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
  std::fclose(f);
  EXPECT_EQ(std::memcmp(header, "\x89PNG\r\n\x1a\n", 8), 0);
  auto be32 = [&](int at) {
    // PNG numbers have their high byte first: 1024 is stored as 00 00 04 00, and 4 << 8 gives it
    // back.
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  EXPECT_EQ(be32(16), 1024);  // IHDR width and height
  EXPECT_EQ(be32(20), 768);
  EXPECT_FALSE(headless::Screenshot("/nonexistent-dir/x.png"));
}

}  // namespace
