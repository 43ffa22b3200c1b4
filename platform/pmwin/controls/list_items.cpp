/*
 * Stores a list's texts in order and finds them by typed prefix, with comparisons that fold ASCII
 * case only. A typed character first goes through TypeAhead, which returns the prefix collected so
 * far and whether to step past the current item; the caller then hands that prefix to FindPrefix
 * with a starting index. Selection is not kept here, so a caller that holds an index must adjust
 * it after inserting or removing.
 */
#include "pmwin/controls/list_items.h"

#include <algorithm>

namespace os2win {

namespace {

constexpr std::uint32_t kTypeAheadPauseMs = 1000;

unsigned char Fold(char c) {
  // Unsigned, so bytes of 128 and above sort after all of ASCII.
  auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

}  // namespace

bool StartsWithFolded(std::string_view a, std::string_view prefix) {
  if (a.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Fold(a[i]) != Fold(prefix[i])) return false;
  return true;
}

int CompareFolded(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (Fold(a[i]) != Fold(b[i])) return Fold(a[i]) < Fold(b[i]) ? -1 : 1;
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

long ListItems::InsertAt(long index, std::string_view text) {
  if (index < 0 || index > Count()) index = Count();
  items_.insert(items_.begin() + index, std::string(text));
  return index;
}

long ListItems::InsertSorted(std::string_view text, bool ascending) {
  // The search assumes items already in this same order. Inserting "Bee" into "Ant", "bee" gives
  // 1, because equal letters fall back to byte order and B comes before b.
  auto before = [ascending](const std::string &item, std::string_view t) {
    int c = CompareFolded(item, t);
    return ascending ? c <= 0 : c >= 0;
  };
  // After every equal item, so that items of the same text keep their order.
  auto at = std::partition_point(items_.begin(), items_.end(),
                                 [&](const std::string &item) { return before(item, text); });
  return InsertAt(static_cast<long>(at - items_.begin()), text);
}

bool ListItems::Remove(long index) {
  if (!Valid(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

bool ListItems::SetText(long index, std::string_view text) {
  if (!Valid(index)) return false;
  items_[static_cast<std::size_t>(index)] = std::string(text);
  return true;
}

long ListItems::FindPrefix(std::string_view prefix, long after) const {
  long n = Count();
  if (n == 0) return kNoItem;
  long start = Valid(after) ? after + 1 : 0;
  // All n items are tried, the one at after last. With 5 items and after 3 the order is 4, 0, 1,
  // 2, 3, so a sole match finds itself again.
  for (long k = 0; k < n; ++k) {
    long i = (start + k) % n;
    if (StartsWithFolded(items_[static_cast<std::size_t>(i)], prefix)) return i;
  }
  return kNoItem;
}

std::string_view TypeAhead::Type(std::string_view utf8Char, std::uint32_t timeMs, bool *stepping) {
  // The unsigned difference stays right when the millisecond clock wraps round to 0.
  if (typed_.empty() || timeMs - last_ > kTypeAheadPauseMs) typed_.clear();
  last_ = timeMs;
  // The same letter again: step to the next item that starts with it.
  bool same = typed_ == utf8Char || (typed_.size() == utf8Char.size() && StartsWithFolded(typed_, utf8Char));
  *stepping = typed_.empty() || same;
  // Typing b, b, e within the pause gives "b", "b", "be": a repeat is not appended, and only the
  // last of the three does not step.
  if (!same) typed_ += utf8Char;
  return typed_;
}

}  // namespace os2win
