// The program's compiled resources: dialogs 100 and 300 control by control as the main
// window and the Options dialog are laid out, and the pictures as the buttons show them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/resources.h"

namespace {

// Rows for group boxes and fixed labels carry this id. It is compared like any other and may
// repeat: four labels of the main window have it.
constexpr ULONG kNone = 0xFFFF;
constexpr const char *kHelv = "8.Helv";
// It must differ from 0, because 0 is black and the lamp labels do ask for it. With 0 the
// parameter has to be present; with this value it has to be absent.
constexpr LONG kNoColour = -1;

// One row holds what one control of a template must look like. Places and sizes are in dialog
// units, with y counted upwards from the bottom edge.
struct ExpectedControl {
  ULONG id;
  PCSZ className;
  ULONG style;
  const char *text;
  LONG x, y, cx, cy;
  const char *font;  // PP_FONTNAMESIZE, or null
  LONG foreground;   // PP_FOREGROUNDCOLOR, or kNoColour
};

constexpr ULONG V = WS_VISIBLE;
constexpr ULONG kLabel = SS_TEXT | WS_GROUP | V;
// The owner paints a user button, so the rows with this style expect neither a text nor a font.
constexpr ULONG kUser = BS_USERBUTTON | WS_TABSTOP | V;

// The order of the rows counts: ExpectControls compares row i with control i, so two controls
// swapped in the script fail even if each is right in itself.
const std::vector<ExpectedControl> kMainWindow = {
    {1031, WC_STATIC, SS_GROUPBOX | WS_GROUP | V, "", 5, 40, 110, 40, nullptr, kNoColour},
    {500, WC_BUTTON, kUser, "", 10, 25, 3, 3, nullptr, kNoColour},
    {kNone, WC_STATIC, kLabel, "A:", 23, 21, 20, 10, kHelv, 0},
    {502, WC_BUTTON, kUser, "", 10, 15, 5, 5, nullptr, kNoColour},
    {kNone, WC_STATIC, kLabel, "B:", 23, 11, 20, 10, kHelv, 0},
    {504, WC_BUTTON, kUser, "", 60, 25, 7, 6, nullptr, kNoColour},
    {kNone, WC_STATIC, kLabel, "A:", 73, 21, 20, 10, kHelv, 0},
    {506, WC_BUTTON, kUser, "", 60, 15, 8, 7, nullptr, kNoColour},
    {kNone, WC_STATIC, kLabel, "B:", 73, 11, 20, 10, kHelv, 0},
    {1020, WC_BUTTON, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP | V, "Read", 20, 2, 30, 10, kHelv, kNoColour},
    {1021, WC_BUTTON, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP | V, "Write", 60, 2, 30, 10, kHelv, kNoColour},
    {508, WC_BUTTON, kUser, "", 90, 25, 24, 10, nullptr, kNoColour},
    {510, WC_BUTTON, kUser, "", 90, 10, 24, 10, nullptr, kNoColour},
    {600, WC_STATIC, kLabel, "Zarvix", 5, 30, 50, 10, kHelv, kNoColour},
};

constexpr ULONG kRadio = BS_AUTORADIOBUTTON | V;
// WS_GROUP starts a new group, and choosing an automatic radio button clears the others of its
// group. Only the first button of a set may have it: on 1102 as well, it would cut "idle" off from
// the other two priorities.
constexpr ULONG kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | V;
constexpr ULONG kGroup = SS_GROUPBOX | WS_GROUP | V;

// The group box after each set of radio buttons has WS_GROUP too and so ends the set before it.
// The icon control's text "#100" names its picture by number, the pointer 100 tested below.
const std::vector<ExpectedControl> kOptions = {
    {kNone, WC_STATIC, kGroup, "write verify", 125, 40, 60, 50, nullptr, kNoColour},
    {1120, WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP | V, "verify", 130, 45, 40, 10, kHelv, kNoColour},
    {kNone, WC_STATIC, kGroup, "priority", 3, 40, 50, 50, nullptr, kNoColour},
    {1101, WC_BUTTON, kFirstRadio, "idle", 5, 65, 40, 10, kHelv, kNoColour},
    {1102, WC_BUTTON, kRadio, "regular", 5, 55, 40, 10, kHelv, kNoColour},
    {1103, WC_BUTTON, kRadio, "time-crit", 5, 45, 40, 10, kHelv, kNoColour},
    {kNone, WC_STATIC, kGroup, "format", 60, 40, 60, 50, nullptr, kNoColour},
    {1104, WC_BUTTON, kFirstRadio, "always", 62, 65, 40, 10, kHelv, kNoColour},
    {1105, WC_BUTTON, kRadio, "when needed", 62, 55, 55, 10, kHelv, kNoColour},
    {1106, WC_BUTTON, kRadio, "never", 62, 45, 40, 10, kHelv, kNoColour},
    {100, WC_STATIC, SS_ICON | WS_GROUP | V, "#100", 10, 100, 20, 16, nullptr, kNoColour},
    {kNone, WC_STATIC, kLabel, "Written by:", 60, 110, 48, 7, kHelv, kNoColour},
    {kNone, WC_STATIC, kLabel | DT_CENTER, "Zarvix", 90, 110, 100, 7, kHelv, kNoColour},
    {kNone, WC_STATIC, kLabel | DT_CENTER, "diskette copier", 90, 100, 100, 7, kHelv, kNoColour},
    {1200, WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP | V, "~Ok", 10, 5, 30, 10, kHelv, kNoColour},
};

// The value of one presentation parameter of a PRESPARAMS record.
bool FindParam(const BYTE *record, ULONG id, std::vector<BYTE> *value) {
  // A control without presentation parameters has no record at all; that counts as not found.
  if (!record) return false;
  ULONG cb;
  // The record starts with the count of the bytes that follow it, not counting itself. It is read
  // by memcpy because a byte table promises no alignment.
  std::memcpy(&cb, record, sizeof cb);
  const BYTE *p = record + sizeof cb, *end = p + cb;
  // Each entry is a 4-byte id, a 4-byte length and the value. The font "8.Helv" with its NUL is 7
  // bytes, so its entry takes 15.
  while (p + 8 <= end) {
    ULONG pid, pcb;
    std::memcpy(&pid, p, 4);
    std::memcpy(&pcb, p + 4, 4);
    // A length that reaches past the record ends the search before any of the value is read.
    if (p + 8 + pcb > end) return false;
    if (pid == id) {
      value->assign(p + 8, p + 8 + pcb);
      return true;
    }
    // Entries follow one another without padding, so after a 15-byte font entry the next one
    // starts at an odd place.
    p += 8 + pcb;
  }
  return false;
}

// A failed ASSERT leaves only this function, not the test that called it. The count is compared
// first, so that the loop indexes neither list past its end.
void ExpectControls(const os2res::DialogTemplate *d, const std::vector<ExpectedControl> &expected) {
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->controlCount, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const os2res::ControlTemplate &c = d->controls[i];
    const ExpectedControl &e = expected[i];
    SCOPED_TRACE("dialog " + std::to_string(d->id) + ", control " + std::to_string(i) + " \"" + e.text +
                 "\"");
    EXPECT_EQ(c.id, e.id);
    EXPECT_STREQ(c.className, e.className);
    EXPECT_EQ(c.style, e.style);
    EXPECT_STREQ(c.text, e.text);
    EXPECT_EQ(c.x, e.x);
    EXPECT_EQ(c.y, e.y);
    EXPECT_EQ(c.cx, e.cx);
    EXPECT_EQ(c.cy, e.cy);
    std::vector<BYTE> value;
    // The stored value includes the closing NUL, hence the length plus one: 7 bytes for "8.Helv".
    // A control without an expected font must not have the parameter at all.
    if (e.font)
      EXPECT_TRUE(FindParam(c.presParams, PP_FONTNAMESIZE, &value) &&
                  std::string(value.begin(), value.end()) == std::string(e.font, std::strlen(e.font) + 1));
    else
      EXPECT_FALSE(FindParam(c.presParams, PP_FONTNAMESIZE, &value));
    if (e.foreground != kNoColour) {
      ASSERT_TRUE(FindParam(c.presParams, PP_FOREGROUNDCOLOR, &value));
      // The start value is no colour of the form 0x00RRGGBB, so it cannot pass for an expected
      // one.
      ULONG rgb = 0xFFFFFFFF;
      ASSERT_EQ(value.size(), sizeof rgb);
      std::memcpy(&rgb, value.data(), sizeof rgb);
      EXPECT_EQ(rgb, static_cast<ULONG>(e.foreground));
    } else {
      EXPECT_FALSE(FindParam(c.presParams, PP_FOREGROUNDCOLOR, &value));
    }
  }
}

// Pels are one index each, row after row from the top: in a picture 48 wide, x 24 and y 17 is
// index 17 * 48 + 24 = 840. Nothing is checked here; the caller passes a picture that was found
// and a place inside it.
std::uint32_t Pel(const os2res::BitmapResource *b, int x, int yFromTop) {
  return b->palette[b->indices[static_cast<std::size_t>(yFromTop) * b->width + x]];
}

}  // namespace

TEST(CompiledResources, MainWindowTemplate) {
  const os2res::DialogTemplate *d = os2res::FindDialog(NULLHANDLE, 100);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->className, WC_FRAME);
  EXPECT_EQ(d->style, FS_DLGBORDER | WS_SAVEBITS | WS_CLIPSIBLINGS);  // hidden until placed
  EXPECT_EQ(d->frameFlags, 0u);                                       // no title bar
  EXPECT_EQ(d->x, 30);
  EXPECT_EQ(d->y, 30);
  EXPECT_EQ(d->cx, 120);
  EXPECT_EQ(d->cy, 80);
  EXPECT_STREQ(d->text, "Copy");
  ExpectControls(d, kMainWindow);
}

TEST(CompiledResources, OptionsDialogTemplate) {
  const os2res::DialogTemplate *d = os2res::FindDialog(NULLHANDLE, 300);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->className, WC_FRAME);
  EXPECT_EQ(d->style, WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER);
  EXPECT_EQ(d->frameFlags, FCF_TITLEBAR);
  // A negative place has to come through the tables with its sign.
  EXPECT_EQ(d->x, -30);
  EXPECT_EQ(d->y, 45);
  EXPECT_EQ(d->cx, 215);
  EXPECT_EQ(d->cy, 120);
  EXPECT_STREQ(d->text, "Options");
  ExpectControls(d, kOptions);
  // The lookup is by exact id: 200 lies between the two dialogs and finds nothing.
  EXPECT_EQ(os2res::FindDialog(NULLHANDLE, 200), nullptr);
}

TEST(CompiledResources, BitmapsAreSixteenColourPicturesOfTheirSizes) {
  // Ids 500 to 507 are the 13 x 13 lamps, 508 to 515 the 48 x 24 plates.
  for (ULONG id = 500; id <= 515; ++id) {
    const os2res::BitmapResource *b = os2res::FindBitmapResource(NULLHANDLE, id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(b->width, id < 508 ? 13 : 48) << id;
    EXPECT_EQ(b->height, id < 508 ? 13 : 24) << id;
    EXPECT_EQ(b->palette[7], 0x808080u);
    EXPECT_EQ(b->palette[8], 0xCCCCCCu);
    // The palette has 16 entries, and Pel looks an index up without testing it.
    for (int i = 0; i < b->width * b->height; ++i) ASSERT_LT(b->indices[i], 16) << id;
  }
  EXPECT_EQ(os2res::FindBitmapResource(NULLHANDLE, 516), nullptr);
}

TEST(CompiledResources, LampsAreDarkRedUnlitAndRedLitInAPaleGreySquare) {
  for (ULONG id = 500; id < 508; ++id) {
    const os2res::BitmapResource *b = os2res::FindBitmapResource(NULLHANDLE, id);
    ASSERT_NE(b, nullptr);
    // The lamps come in pairs, the even id unlit and the odd one lit. Pel 6, 6 is the centre of a
    // 13 x 13 picture.
    EXPECT_EQ(Pel(b, 6, 6), (id & 1) ? 0xFF0000u : 0x800000u) << id;
    EXPECT_EQ(Pel(b, 0, 0), 0xCCCCCCu) << id;
    EXPECT_EQ(Pel(b, 0, 6), 0x808080u) << id << ": the bezel's shadow at the left";
    EXPECT_EQ(Pel(b, 12, 6), 0xFFFFFFu) << id << ": its light at the right";
  }
}

TEST(CompiledResources, PowerPlateLampBarIsBrightThenDarkGreen) {
  const os2res::BitmapResource *lit = os2res::FindBitmapResource(NULLHANDLE, 508);
  const os2res::BitmapResource *dark = os2res::FindBitmapResource(NULLHANDLE, 509);
  ASSERT_TRUE(lit && dark);
  // Row 17 lies in the lower half of the 24 rows, below the word.
  EXPECT_EQ(Pel(lit, 24, 17), 0x00FF00u);
  EXPECT_EQ(Pel(dark, 24, 17), 0x008000u);
  for (const os2res::BitmapResource *b : {lit, dark}) {
    EXPECT_EQ(Pel(b, 0, 0), 0x000000u) << "black outline";
    EXPECT_EQ(Pel(b, 47, 23), 0x000000u);
    int black = 0;  // the word POWER in the upper half
    // The ranges keep clear of the outline, which would be counted as letters. They cover 44 x 10
    // = 440 pels, of which more than 60 must be black.
    for (int y = 2; y < 12; ++y)
      for (int x = 2; x < 46; ++x) black += Pel(b, x, y) == 0;
    EXPECT_GT(black, 60);
  }
}

// The bar's left edge, read from the pels of the middle row: x = 7, 11, ..., 27.
TEST(CompiledResources, AnimationBarStepsFourPelsAFrame) {
  for (ULONG id = 510; id <= 515; ++id) {
    const os2res::BitmapResource *b = os2res::FindBitmapResource(NULLHANDLE, id);
    ASSERT_NE(b, nullptr);
    std::vector<int> black;
    for (int x = 2; x < 46; ++x)
      if (Pel(b, x, 12) == 0) black.push_back(x);
    // Picture 513 is the fourth frame: 7 + 4 * 3 = 19, so exactly the columns 19 to 22 must be
    // black in the middle row.
    int left = 7 + 4 * static_cast<int>(id - 510);
    EXPECT_EQ(black, (std::vector<int>{left, left + 1, left + 2, left + 3})) << id;
    int height = 0;
    // Each row adds 1 when its pel is black and it is one of rows 2 to 21; the rows at the edge
    // are left out so that the outline does not lengthen the bar.
    for (int y = 0; y < 24; ++y) height += Pel(b, left, y) == 0 && y > 1 && y < 22;
    EXPECT_EQ(height, 14) << id;
  }
}

TEST(CompiledResources, IconIsA32By32PictureWithATransparentEdge) {
  const os2res::PointerResource *p = os2res::FindPointer(NULLHANDLE, 100);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 32);
  EXPECT_EQ(p->height, 32);
  // All three tables are tested before the lines below read from them.
  ASSERT_TRUE(p->palette && p->indices && p->transparent);
  EXPECT_EQ(p->transparent[0], 1);             // a corner
  EXPECT_EQ(p->transparent[16 * 32 + 16], 0);  // the middle
  int opaque = 0;
  for (int i = 0; i < 32 * 32; ++i) opaque += p->transparent[i] == 0;
  // More than 512 of the 1024 pels must be opaque, so a mask that is inverted or nearly empty does
  // not pass.
  EXPECT_GT(opaque, 32 * 32 / 2);
}
