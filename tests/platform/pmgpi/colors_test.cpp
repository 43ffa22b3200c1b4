// Colour tables: index mode with the default colours, RGB mode, loaded entries.
#include <gtest/gtest.h>

#include "surface.h"

using namespace pmgpi_test;

namespace {

// A line from a point to itself sets just that pel, so this yields the colour value now in force.
// hps must belong to s, and each call overwrites what the last one left at (0, 0).
std::uint32_t Drawn(HPS hps, const Surface &s) {
  POINTL p{0, 0};
  GpiMove(hps, &p);
  GpiLine(hps, &p);
  return s.At(0, 0);
}

}  // namespace

TEST(Colors, IndexModeByDefault) {
  Surface s(1, 1);
  // CLR_DEFAULT has to stay last: the loop leaves it selected, and the check after the refused
  // value expects to find it still there.
  const struct {
    LONG color;
    std::uint32_t rgb;
  } cases[] = {{CLR_BLUE, 0x0000FF},       {CLR_RED, 0xFF0000},      {CLR_CYAN, 0x00FFFF},
               {CLR_YELLOW, 0xFFFF00},     {CLR_DARKCYAN, 0x008080}, {CLR_PALEGRAY, 0xCCCCCC},
               {CLR_BACKGROUND, 0xFFFFFF}, {CLR_NEUTRAL, 0x000000},  {CLR_WHITE, 0xFFFFFF},
               {CLR_BLACK, 0x000000},      {CLR_DEFAULT, 0x000000}};
  for (const auto &c : cases) {
    ASSERT_TRUE(GpiSetColor(s.hps, c.color)) << c.color;
    EXPECT_EQ(GpiQueryColor(s.hps), c.color);
    EXPECT_EQ(Drawn(s.hps, s), c.rgb) << c.color;
  }
  // An RGB value is no index of the default table: refused, the colour kept.
  EXPECT_FALSE(GpiSetColor(s.hps, 0x00FFFF));
  EXPECT_EQ(GpiQueryColor(s.hps), CLR_DEFAULT);
}

TEST(Colors, RgbModeTakesColoursAsTheirValues) {
  Surface s(1, 1);
  ASSERT_TRUE(GpiCreateLogColorTable(s.hps, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, nullptr));
  ASSERT_TRUE(GpiSetColor(s.hps, 0x008080));
  EXPECT_EQ(Drawn(s.hps, s), 0x008080u);
  ASSERT_TRUE(GpiSetColor(s.hps, 5));  // not CLR_CYAN any more
  EXPECT_EQ(Drawn(s.hps, s), 5u);
  // CLR_WHITE keeps its meaning in RGB mode, where the plain index 5 has lost its own. The value
  // refused next has a bit above the 24 of a colour.
  ASSERT_TRUE(GpiSetColor(s.hps, CLR_WHITE));
  EXPECT_EQ(Drawn(s.hps, s), 0xFFFFFFu);
  EXPECT_FALSE(GpiSetColor(s.hps, 0x01000000));
  // Back to the default table.
  ASSERT_TRUE(GpiCreateLogColorTable(s.hps, LCOL_RESET, LCOLF_DEFAULT, 0, 0, nullptr));
  ASSERT_TRUE(GpiSetColor(s.hps, 5));
  EXPECT_EQ(Drawn(s.hps, s), 0x00FFFFu);
}

TEST(Colors, LoadedEntriesExtendOrReplaceTheTable) {
  Surface s(1, 1);
  // Two entries from index 16 on: 16 becomes 0x112233 and 17 becomes 0x445566. CLR_RED lies
  // outside that range and stays red.
  LONG consecutive[] = {0x112233, 0x445566};
  ASSERT_TRUE(GpiCreateLogColorTable(s.hps, 0, LCOLF_CONSECRGB, 16, 2, consecutive));
  ASSERT_TRUE(GpiSetColor(s.hps, 17));
  EXPECT_EQ(Drawn(s.hps, s), 0x445566u);
  ASSERT_TRUE(GpiSetColor(s.hps, CLR_RED));
  EXPECT_EQ(Drawn(s.hps, s), 0xFF0000u);
  // Here the count is of array elements, not of pairs: an index, then its colour. The single
  // element further down is half a pair and is refused.
  LONG pairs[] = {CLR_RED, 0x010203};
  ASSERT_TRUE(GpiCreateLogColorTable(s.hps, 0, LCOLF_INDRGB, 0, 2, pairs));
  ASSERT_TRUE(GpiSetColor(s.hps, CLR_RED));
  EXPECT_EQ(Drawn(s.hps, s), 0x010203u);
  LONG odd[] = {3};
  EXPECT_FALSE(GpiCreateLogColorTable(s.hps, 0, LCOLF_INDRGB, 0, 1, odd));
  EXPECT_FALSE(GpiCreateLogColorTable(s.hps, 0, 99, 0, 0, nullptr));
  EXPECT_FALSE(GpiCreateLogColorTable(NULLHANDLE, 0, LCOLF_RGB, 0, 0, nullptr));
}

TEST(Colors, BackColourIsKept) {
  Surface s(1, 1);
  EXPECT_EQ(GpiQueryBackColor(s.hps), CLR_DEFAULT);
  EXPECT_TRUE(GpiSetBackColor(s.hps, CLR_PALEGRAY));
  EXPECT_EQ(GpiQueryBackColor(s.hps), CLR_PALEGRAY);
  // A new surface is in index mode, and its table has no entry 300.
  EXPECT_FALSE(GpiSetBackColor(s.hps, 300));
}
