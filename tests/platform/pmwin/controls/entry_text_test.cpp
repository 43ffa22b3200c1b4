// The entry field's text model: edits by code point, the limit, words, malformed input.
#include <gtest/gtest.h>

#include "pmwin/controls/entry_text.h"

namespace {

using os2win::EntryText;

// The limit goes in before the text, so SetText itself does the cutting. The default of 64 is
// longer than any text used here, so only a test that passes its own limit sees a cut.
EntryText With(const char *text, std::size_t limit = 64) {
  EntryText t;
  t.SetLimit(limit);
  t.SetText(text);
  return t;
}

// Positions and lengths count code points, not bytes: "Köln€" takes 8 bytes in UTF-8 but has
// length 5.
TEST(EntryText, EditsByCodePointNeverSplittingACharacter) {
  EntryText t = With("Köln€");
  EXPECT_EQ(t.Length(), 5u);
  t.MoveTo(2, false);  // after "Kö"
  EXPECT_TRUE(t.DeleteBackward());
  EXPECT_EQ(t.Text(), "Kln€");
  t.MoveTo(4, false);
  EXPECT_TRUE(t.DeleteBackward());
  EXPECT_EQ(t.Text(), "Kln");
  EXPECT_FALSE(t.DeleteForward());  // at the end
  t.MoveTo(0, false);
  EXPECT_TRUE(t.Insert("ß"));
  EXPECT_EQ(t.Text(), "ßKln");
  EXPECT_EQ(t.Cursor(), 1u);
}

TEST(EntryText, TypingReplacesTheSelectionAndShiftExtendsIt) {
  EntryText t = With("a.img");
  t.SelectAll();
  EXPECT_EQ(t.Selection(), "a.img");
  t.Insert("/tmp/b");
  EXPECT_EQ(t.Text(), "/tmp/b");
  t.MoveTo(1, false);
  t.MoveTo(4, true);
  EXPECT_EQ(t.SelFirst(), 1u);
  EXPECT_EQ(t.SelEnd(), 4u);
  EXPECT_EQ(t.Selection(), "tmp");
  // With a selection, the delete removes just the selected range 1 to 4, end excluded, and
  // "/tmp/b" becomes "//b".
  EXPECT_TRUE(t.DeleteForward());
  EXPECT_EQ(t.Text(), "//b");
}

TEST(EntryText, TheLimitCutsTextAndDropsWhatTypingWouldAddPastIt) {
  EntryText t = With("abcdef", 4);
  EXPECT_EQ(t.Text(), "abcd");
  t.MoveTo(4, false);
  EXPECT_FALSE(t.Insert("x"));
  t.MoveTo(2, false);
  t.DeleteBackward();
  // The text is "acd" with the cursor at 1, so the limit of 4 leaves one place. The é takes it
  // although it needs two bytes.
  EXPECT_TRUE(t.Insert("éüö"));  // only one fits, whole
  EXPECT_EQ(t.Text(), "aécd");
  t.SetLimit(2);
  EXPECT_EQ(t.Text(), "aé");
  EXPECT_LE(t.Cursor(), 2u);
}

TEST(EntryText, ADoubleClickSelectsTheWordUnderIt) {
  struct Case {
    const char *text;
    std::size_t at;
    const char *word;
  } cases[] = {
      {"dos622 disk-1.img", 2, "dos622"},
      {"dos622 disk-1.img", 8, "disk"},
      {"dos622 disk-1.img", 11, "-"},
      {"Grüße aus Köln", 3, "Grüße"},
      {"a  b", 1, "  "},
      {"end", 99, "end"},
  };
  // Letters and digits form a run, as do blanks, while the hyphen stands alone. A position past
  // the end, such as 99, takes the last word.
  for (const Case &c : cases) {
    EntryText t = With(c.text);
    t.SelectWordAt(c.at);
    EXPECT_EQ(t.Selection(), c.word) << c.text << " at " << c.at;
  }
}

TEST(EntryText, CtrlArrowsGoFromWordToWord) {
  EntryText t = With("/tmp/dos622 disk.img");
  struct Case {
    std::size_t from;
    bool forward;
    std::size_t to;
  } cases[] = {{0, true, 1},   {1, true, 4},   {5, true, 12},   {11, true, 12},
               {12, true, 16}, {20, true, 20}, {20, false, 17}, {17, false, 16},
               {12, false, 5}, {1, false, 0},  {0, false, 0}};
  // Punctuation is a stop of its own, blanks are skipped: from 5 the next start is 12, beyond the
  // blank at 11. Both ends stay where they are.
  for (const Case &c : cases)
    EXPECT_EQ(t.NextWordStart(c.from, c.forward), c.to) << c.from << (c.forward ? " on" : " back");
}

TEST(EntryText, MalformedBytesAndControlCharactersAreDropped) {
  // 0xFF never occurs in UTF-8. 0xC3 wants a continuation byte, but "(" is none, so only the lead
  // byte goes and "(" stays. The last two bytes begin a three-byte character that never ends.
  EntryText t = With("a\xFF\xC3(b\tc\xE2\x82");
  EXPECT_EQ(t.Text(), "a(bc");
  EXPECT_EQ(os2win::CleanFieldText("\xED\xA0\x80x"), "x");  // an encoded surrogate
}

}  // namespace
