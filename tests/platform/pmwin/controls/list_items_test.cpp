// The list box's item store: sorted and placed inserts, prefixes found by typing.
#include <gtest/gtest.h>

#include "pmwin/controls/list_items.h"

namespace {

using os2win::ListItems;
using os2win::TypeAhead;

TEST(ListItems, SortedInsertsIgnoreCaseAndKeepEqualItemsInOrder) {
  ListItems items;
  // Items that differ only in case end up side by side with the capital first: "Beta" stands
  // before "beta" although it went in last.
  for (const char *t : {"beta", "Alpha", "gamma", "alpha", "Beta"}) items.InsertSorted(t, true);
  std::vector<std::string> got;
  for (long i = 0; i < items.Count(); ++i) got.push_back(items.Text(i));
  EXPECT_EQ(got, (std::vector<std::string>{"Alpha", "alpha", "Beta", "beta", "gamma"}));
  EXPECT_EQ(items.InsertAt(1, "x"), 1);
  // Both -1 and an index past the end append. The result is the index the item really got.
  long end = items.InsertAt(-1, "end");
  EXPECT_EQ(end, items.Count() - 1);
  long past = items.InsertAt(999, "past");
  EXPECT_EQ(past, items.Count() - 1);
  EXPECT_TRUE(items.Remove(0));
  EXPECT_FALSE(items.Remove(99));
}

TEST(ListItems, APrefixIsFoundAfterTheCurrentItemWrappingRound) {
  ListItems items;
  for (const char *t : {"apple", "Banana", "blueberry", "cherry"}) items.InsertAt(-1, t);
  // The search begins behind the item given, and kNoItem makes it begin at the top. From 2 it
  // passes "cherry", wraps and comes back to "Banana" at 1.
  EXPECT_EQ(items.FindPrefix("b", os2win::kNoItem), 1);
  EXPECT_EQ(items.FindPrefix("b", 1), 2);
  EXPECT_EQ(items.FindPrefix("b", 2), 1);  // round again
  EXPECT_EQ(items.FindPrefix("BL", 0), 2);
  EXPECT_EQ(items.FindPrefix("z", 0), os2win::kNoItem);
}

TEST(ListItems, LettersTypedTogetherMakeOnePrefixAndAPauseStartsAgain) {
  TypeAhead ta;
  bool stepping = false;
  // The times are 200 apart for "fi", which joins the letters, and 3800 apart before "x", which
  // starts afresh. Repeating a letter gives "x" and not "xx". The flag is set when the prefix is a
  // single letter and cleared when it has grown.
  EXPECT_EQ(ta.Type("f", 1000, &stepping), "f");
  EXPECT_TRUE(stepping);
  EXPECT_EQ(ta.Type("i", 1200, &stepping), "fi");
  EXPECT_FALSE(stepping);
  EXPECT_EQ(ta.Type("x", 5000, &stepping), "x");  // after a pause
  EXPECT_EQ(ta.Type("X", 5100, &stepping), "x");  // the same letter steps on
  EXPECT_TRUE(stepping);
}

}  // namespace
