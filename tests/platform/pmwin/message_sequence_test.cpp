// The sequence harness itself: which fields of a row count, optional rows, and a failure
// that names the first row that differs.
#include <gtest/gtest.h>

#include "tests/support/message_sequence.h"

namespace {

using namespace pmtest;

// Tests the sequence matcher against one fixed log of three messages, so no window or queue is
// needed and the handles are mere numbers. Expected rows are held against the log in order, and
// each row's flags decide which of its fields count. The other tests read the text of a failed
// match and check how Select narrows a log before matching.
constexpr HWND kA = 0x101, kB = 0x102;

const MessageLog kActual = {
    {kA, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(kB)},
    {kB, WM_SETFOCUS, MPFROMHWND(kA), MPFROMSHORT(TRUE)},
    {kB, WM_SIZE, MPFROM2SHORT(10, 20), MPFROM2SHORT(30, 40)},
};

struct MatchCase {
  const char *name;
  std::vector<Expected> rows;
  bool matches;
};

// A row without flags compares window and message, while flags of 0 leave the message alone.
// Values under no flag are ignored: in "low and high words" both 99s differ from the log, yet the
// row matches on 10 and 40. An optional row that does not fit is passed over without using up a
// message.
TEST(MessageSequence, RowsCountOnlyTheFieldsTheirFlagsName) {
  const MatchCase cases[] = {
      {"messages only", {{0, WM_ACTIVATE, 0}, {0, WM_SETFOCUS, 0}, {0, WM_SIZE, 0}}, true},
      {"windows", {{kA, WM_ACTIVATE}, {kB, WM_SETFOCUS}, {kB, WM_SIZE}}, true},
      {"a wrong window", {{kB, WM_ACTIVATE}, {kB, WM_SETFOCUS}, {kB, WM_SIZE}}, false},
      {"a wrong message", {{kA, WM_ACTIVATE}, {kB, WM_SETFOCUS}, {kB, WM_MOVE}}, false},
      {"all of mp1 and mp2",
       {{kA, WM_ACTIVATE, kWindow | kMp1 | kMp2, MPFROMSHORT(TRUE), MPFROMHWND(kB)},
        {kB, WM_SETFOCUS},
        {kB, WM_SIZE, kWindow | kMp1 | kMp2, MPFROM2SHORT(10, 20), MPFROM2SHORT(30, 40)}},
       true},
      {"a wrong mp2",
       {{kA, WM_ACTIVATE, kMp2, MPVOID, MPFROMHWND(kA)}, {kB, WM_SETFOCUS}, {kB, WM_SIZE}},
       false},
      {"low and high words",
       {{kA, WM_ACTIVATE},
        {kB, WM_SETFOCUS},
        {kB, WM_SIZE, kMp1Low | kMp2High, MPFROM2SHORT(10, 99), MPFROM2SHORT(99, 40)}},
       true},
      {"a wrong low word",
       {{kA, WM_ACTIVATE}, {kB, WM_SETFOCUS}, {kB, WM_SIZE, kMp1Low, MPFROMSHORT(11)}},
       false},
      {"a wrong high word",
       {{kA, WM_ACTIVATE}, {kB, WM_SETFOCUS}, {kB, WM_SIZE, kMp2High, MPFROM2SHORT(0, 41)}},
       false},
      {"optional rows absent or present",
       {{kA, WM_PAINT, kWindow | kOptional},
        {kA, WM_ACTIVATE},
        {kB, WM_SETFOCUS, kWindow | kOptional},
        {kB, WM_SIZE},
        {kB, WM_PAINT, kWindow | kOptional}},
       true},
      {"a row too few", {{kA, WM_ACTIVATE}, {kB, WM_SETFOCUS}}, false},
      {"a row too many", {{kA, WM_ACTIVATE}, {kB, WM_SETFOCUS}, {kB, WM_SIZE}, {kB, WM_PAINT}}, false},
      {"out of order", {{kB, WM_SETFOCUS}, {kA, WM_ACTIVATE}, {kB, WM_SIZE}}, false},
  };
  for (const MatchCase &c : cases)
    EXPECT_EQ(static_cast<bool>(MatchesSequence(kActual, c.rows)), c.matches) << c.name;
  // An empty log still matches when every row is optional.
  EXPECT_TRUE(MatchesSequence({}, {{kA, WM_PAINT, kWindow | kOptional}}));
}

TEST(MessageSequence, AFailureNamesTheRowAndDumpsBothSequences) {
  ::testing::AssertionResult result = MatchesSequence(kActual, {{kA, WM_ACTIVATE}, {kA, WM_SETFOCUS}});
  ASSERT_FALSE(result);
  std::string text = result.message();
  // Rows count from 0: the first fits, and the second names kA where the log has kB.
  EXPECT_NE(text.find("row 1"), std::string::npos) << text;
  EXPECT_NE(text.find("WM_SETFOCUS"), std::string::npos) << text;
  // 20 in the high word and 10 in the low one give 0x14000a. This message lies beyond the failing
  // row.
  EXPECT_NE(text.find("WM_SIZE mp1 0x14000a"), std::string::npos) << text;  // the actual sequence, whole
  EXPECT_EQ(MessageName(WM_USER + 3), "WM_USER+3");
}

TEST(MessageSequence, SelectKeepsOneWindowsMessagesOfARange) {
  // Both ends of the range are included, and NULLHANDLE below selects every window.
  EXPECT_TRUE(MatchesSequence(Select(kActual, kB, WM_SIZE, WM_SETFOCUS), {{kB, WM_SETFOCUS}, {kB, WM_SIZE}}));
  EXPECT_TRUE(MatchesSequence(Select(kActual, NULLHANDLE, WM_ACTIVATE, WM_SETFOCUS),
                              {{kA, WM_ACTIVATE}, {kB, WM_SETFOCUS}}));
}

}  // namespace
