// The items of a list box and how a typed prefix finds one. Pure: the list box's
// procedure keeps one of these and shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace os2win {

constexpr long kNoItem = -1;

class ListItems {
 public:
  long Count() const { return static_cast<long>(items_.size()); }
  const std::string &Text(long index) const { return items_[static_cast<std::size_t>(index)]; }
  bool Valid(long index) const { return index >= 0 && index < Count(); }

  // At index (clamped; kNoItem or past the end: at the end), or in order by the text's
  // letters ignoring case (ascending true: A to Z). Returns where it went.
  long InsertAt(long index, std::string_view text);
  long InsertSorted(std::string_view text, bool ascending);
  bool Remove(long index);
  bool SetText(long index, std::string_view text);
  void Clear() { items_.clear(); }

  // The first item after `after` (wrapping round, kNoItem: from the top) whose text starts
  // with prefix, ignoring case; kNoItem when there is none.
  long FindPrefix(std::string_view prefix, long after) const;

 private:
  std::vector<std::string> items_;
};

// Letters typed one after another into a list, each soon after the last, make one prefix
// that finds the item; a pause starts a new one. Typing the same letter again steps
// through the items that start with it.
class TypeAhead {
 public:
  // The prefix to look for after a character typed at time (milliseconds); *stepping is
  // set when the same letter repeats alone (look after the current item, not at it).
  std::string_view Type(std::string_view utf8Char, std::uint32_t timeMs, bool *stepping);
  void Reset() { typed_.clear(); }

 private:
  std::string typed_;
  std::uint32_t last_ = 0;
};

// Whether a starts with prefix, ignoring the case of ASCII letters.
bool StartsWithFolded(std::string_view a, std::string_view prefix);
// Ordering that ignores the case of ASCII letters, the bytes breaking ties.
int CompareFolded(std::string_view a, std::string_view b);

}  // namespace os2win
