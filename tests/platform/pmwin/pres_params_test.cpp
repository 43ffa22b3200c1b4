// Presentation parameters: setting, looking up with and without inheritance, index forms
// converted to RGB, and the notification.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/message_log.h"
#include "tests/support/pm_fixture.h"

namespace {

using pmtest::MakeWindow;
using pmtest::Messages;

// Checks how a window's presentation parameters are stored, found, passed down to children and
// applied to drawing. The tests set parameters on a main window and its child label, then ask from
// the label, so that a value can come from the window itself or from its parent. Other tests read
// the parameters from a creation record, from the font of a presentation space, and from the
// change messages in the log.
class PresParams : public pmtest::LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    main = MakeWindow(hab, HWND_DESKTOP, 0, 0, 240, 200);
    label = MakeWindow(hab, main, 10, 75, 100, 25, 600);
  }
  void SetColor(HWND w, ULONG id, LONG value) { ASSERT_TRUE(WinSetPresParam(w, id, sizeof value, &value)); }
  HWND main = NULLHANDLE, label = NULLHANDLE;
};

// The colour query a control makes for its text: the RGB form, then the index form.
struct Lookup {
  const char *what;
  ULONG id;  // set on the window named by onLabel
  LONG value;
  bool onLabel;
  ULONG fs;
  // Zero means that no parameter is found; the id and value are then not compared.
  ULONG expectBytes;
  ULONG expectId;
  LONG expectValue;
};

TEST_F(PresParams, LookUpWithAndWithoutInheritance) {
  // QPF_NOINHERIT keeps the search on the label itself. The two index flags say that the first and
  // second id asked for hold colour indexes, which are to come back as RGB.
  constexpr ULONG kAll = QPF_NOINHERIT | QPF_ID1COLORINDEX | QPF_ID2COLORINDEX | QPF_PURERGBCOLOR;
  // Without QPF_NOINHERIT the search goes on to the parent. Only the second id is marked as an
  // index, since the first is already RGB.
  constexpr ULONG kInherit = QPF_ID2COLORINDEX;
  const Lookup cases[] = {
      {"nothing set", 0, 0, true, kAll, 0, 0, 0},
      {"RGB on the label", PP_FOREGROUNDCOLOR, 0x123456, true, kAll, 4, PP_FOREGROUNDCOLOR, 0x123456},
      {"index on the label", PP_FOREGROUNDCOLORINDEX, CLR_RED, true, kAll, 4, PP_FOREGROUNDCOLORINDEX,
       0xFF0000},
      {"system index", PP_FOREGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND, true, kAll, 4,
       PP_FOREGROUNDCOLORINDEX, 0xCCCCCC},
      {"black as RGB 0 counts", PP_FOREGROUNDCOLOR, 0, true, kAll, 4, PP_FOREGROUNDCOLOR, 0},
      {"only on the parent, not inherited", PP_FOREGROUNDCOLOR, 0x00FF00, false, kAll, 0, 0, 0},
      {"only on the parent, inherited", PP_FOREGROUNDCOLOR, 0x00FF00, false, kInherit, 4, PP_FOREGROUNDCOLOR,
       0x00FF00},
      {"index on the parent, inherited", PP_FOREGROUNDCOLORINDEX, CLR_BLUE, false, kInherit, 4,
       PP_FOREGROUNDCOLORINDEX, 0x0000FF},
  };
  for (const Lookup &c : cases) {
    SCOPED_TRACE(c.what);
    // The windows are shared by the rows, so both colour forms are taken off both windows first.
    // The results are not checked, because mostly there is nothing to remove.
    WinRemovePresParam(label, PP_FOREGROUNDCOLOR);
    WinRemovePresParam(label, PP_FOREGROUNDCOLORINDEX);
    WinRemovePresParam(main, PP_FOREGROUNDCOLOR);
    WinRemovePresParam(main, PP_FOREGROUNDCOLORINDEX);
    if (c.id != 0) SetColor(c.onLabel ? label : main, c.id, c.value);
    // The starting values 99 and -1 differ from every expected result, so a colour of 0 (black)
    // must really have been written.
    ULONG found = 99;
    LONG value = -1;
    ULONG bytes = WinQueryPresParam(label, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, &found, sizeof value,
                                    &value, c.fs);
    EXPECT_EQ(bytes, c.expectBytes);
    if (c.expectBytes == 0) continue;
    // The id reported is the one that was set, even after conversion: CLR_RED comes back as
    // 0xFF0000 but still under PP_FOREGROUNDCOLORINDEX.
    EXPECT_EQ(found, c.expectId);
    EXPECT_EQ(value, c.expectValue);
  }
}

TEST_F(PresParams, TheFirstIdWinsOnTheSameWindowAndTheNearerWindowWinsOverItsParent) {
  SetColor(label, PP_FOREGROUNDCOLORINDEX, CLR_RED);
  // Set after the index form, yet the RGB form wins below because it is the first id in the query,
  // not because of when it was set.
  SetColor(label, PP_FOREGROUNDCOLOR, 0x010203);
  ULONG found;
  LONG value;
  WinQueryPresParam(label, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, &found, 4, &value, QPF_ID2COLORINDEX);
  EXPECT_EQ(found, static_cast<ULONG>(PP_FOREGROUNDCOLOR));
  WinRemovePresParam(label, PP_FOREGROUNDCOLOR);
  // Now the first id exists only on the parent and the second only on the label. The label's index
  // is found, so both ids are tried on one window before the search moves up.
  SetColor(main, PP_FOREGROUNDCOLOR, 0x010203);
  WinQueryPresParam(label, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, &found, 4, &value, QPF_ID2COLORINDEX);
  EXPECT_EQ(found, static_cast<ULONG>(PP_FOREGROUNDCOLORINDEX));
  EXPECT_EQ(value, 0xFF0000);
}

TEST_F(PresParams, FontNamesAreCopiedWithinTheBufferAndCreationParametersAreRead) {
  const char font[] = "8.Helv";
  // The size counts the closing NUL, so 7 bytes are stored for "8.Helv".
  ASSERT_TRUE(WinSetPresParam(label, PP_FONTNAMESIZE, sizeof font, const_cast<char *>(font)));
  char buffer[32] = {};
  ULONG found;
  EXPECT_EQ(WinQueryPresParam(label, PP_FONTNAMESIZE, 0, &found, sizeof buffer, buffer, QPF_NOINHERIT),
            sizeof font);
  EXPECT_STREQ(buffer, "8.Helv");
  // Too small for the name: three bytes are copied with no NUL after them, which is why the check
  // uses memcmp and not a string comparison.
  char small[3] = {};
  EXPECT_EQ(WinQueryPresParam(label, PP_FONTNAMESIZE, 0, &found, sizeof small, small, 0), 3u);
  EXPECT_EQ(std::memcmp(small, "8.H", 3), 0);

  // The same as a PRESPARAMS record given at creation: a colour and the font.
  alignas(4) BYTE record[64] = {};
  // Starts past the first ULONG, which receives the total length once the entries are in place.
  ULONG offset = sizeof(ULONG);
  // Appends one entry: id, byte count, then the data with no padding. memcpy is used because an
  // entry of odd length can leave the next offset unaligned.
  auto put = [&](ULONG id, const void *data, ULONG cb) {
    std::memcpy(record + offset, &id, 4);
    std::memcpy(record + offset + 4, &cb, 4);
    std::memcpy(record + offset + 8, data, cb);
    offset += 8 + cb;
  };
  LONG black = 0;
  put(PP_FOREGROUNDCOLOR, &black, 4);
  put(PP_FONTNAMESIZE, font, sizeof font);
  // The length leaves out its own four bytes: 8 + 4 for the colour and 8 + 7 for the font give 27.
  ULONG cb = offset - sizeof(ULONG);
  std::memcpy(record, &cb, 4);
  HWND made = WinCreateWindow(main, pmtest::kLogClass, "A:", WS_VISIBLE, 0, 0, 40, 25, main, HWND_TOP, 0,
                              nullptr, record);
  LONG value = -1;
  EXPECT_EQ(WinQueryPresParam(made, PP_FOREGROUNDCOLOR, 0, &found, 4, &value, QPF_NOINHERIT), 4u);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(WinQueryPresParam(made, PP_FONTNAMESIZE, 0, &found, sizeof buffer, buffer, QPF_NOINHERIT),
            sizeof font);
}

// A control with the font "8.Helv" that paints itself with WinBeginPaint and WinDrawText
// (the shadowed title label) draws in that font: the PS it is given has it selected.
TEST_F(PresParams, APaintPresentationSpaceHasTheWindowsFont) {
  HPS probe = WinGetPS(main);
  LONG none = 0;
  // With room for no metrics, GpiQueryFonts returns how many matching fonts there are, so a
  // positive result means that Helv is installed.
  bool installed = GpiQueryFonts(probe, QF_PUBLIC, "Helv", &none, 0, nullptr) > 0;
  WinReleasePS(probe);
  if (!installed) GTEST_SKIP() << "no Helv font installed";
  const char font[] = "8.Helv";
  ASSERT_TRUE(WinSetPresParam(label, PP_FONTNAMESIZE, sizeof font, const_cast<char *>(font)));
  HWND inner = MakeWindow(hab, label, 0, 0, 10, 10, 601);
  struct Seen {
    std::string face;
    SHORT points = 0;
  };
  auto fontOf = [](HPS hps) {
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    return Seen{fm.szFacename, fm.sNominalPointSize};
  };
  Seen painted;
  pmtest::Handler() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT *) {
    // Only the label's paint is taken over; returning false leaves other messages to their usual
    // handling.
    if (msg != WM_PAINT || hwnd != label) return false;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    painted = fontOf(hps);
    WinEndPaint(hps);
    return true;
  };
  WinShowWindow(main, TRUE);
  pmtest::PumpMessages(hab);
  EXPECT_EQ(painted.face, "Helv");
  // The nominal point size is in tenths of a point, so 8 points read as 80.
  EXPECT_EQ(painted.points, 80);

  // WinGetPS hands out a presentation space by another route than WinBeginPaint, so the font is
  // checked there too.
  for (HWND w : {label, inner}) {  // inner inherits the label's font
    HPS hps = WinGetPS(w);
    Seen seen = fontOf(hps);
    EXPECT_EQ(seen.face, "Helv") << w;
    EXPECT_EQ(seen.points, 80) << w;
    WinReleasePS(hps);
  }
  // The font is passed down to children, not up: the label's parent keeps another face.
  HPS plain = WinGetPS(main);
  EXPECT_NE(fontOf(plain).face, "Helv");
  WinReleasePS(plain);
}

TEST_F(PresParams, ChangesAreAnnouncedToTheWindowAndToChildrenThatInheritThem) {
  HWND own = MakeWindow(hab, main, 0, 0, 10, 10, 601);
  // With a background of its own, this child does not inherit the parent's, so the later change
  // does not concern it. The log is cleared afterwards to drop this call's own notification.
  SetColor(own, PP_BACKGROUNDCOLOR, 0x111111);
  pmtest::Log().clear();
  SetColor(main, PP_BACKGROUNDCOLOR, 0x222222);
  EXPECT_EQ(Messages(main, WM_PRESPARAMCHANGED, WM_PRESPARAMCHANGED).size(), 1u);
  EXPECT_EQ(Messages(label, WM_PRESPARAMCHANGED, WM_PRESPARAMCHANGED).size(), 1u);
  EXPECT_TRUE(Messages(own, WM_PRESPARAMCHANGED, WM_PRESPARAMCHANGED).empty());
  EXPECT_FALSE(WinQueryPresParam(label, PP_BACKGROUNDCOLOR, 0, nullptr, 4, nullptr, 0x100));  // bad flags
}

}  // namespace
