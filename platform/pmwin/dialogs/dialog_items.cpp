// Walking a dialog's items for keyboard navigation.
#include <algorithm>

#include "pmwin/dialogs/dialog_items.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Whether the item's own style lets it take the focus: visible and enabled, whatever its
// parents are.
bool StyleTakesFocus(HWND item) {
  Window *w = Find(item);
  // Parents are left out because CreateDialogFrom asks for the first tab item while the frame is
  // still hidden; testing them too would find none.
  return w != nullptr && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

bool HasStyle(HWND item, ULONG style) {
  Window *w = Find(item);
  return w != nullptr && (w->style & style);
}

std::size_t IndexOf(const std::vector<HWND> &items, HWND item) {
  auto it = std::find(items.begin(), items.end(), item);
  return it == items.end() ? kNone : static_cast<std::size_t>(it - items.begin());
}

// The group holding items[at]: [first, last).
struct Group {
  std::size_t first, last;
};
// Walks back to the nearest WS_GROUP item, or to item 0, and forward to the next one. With
// WS_GROUP on items 0 and 3 of five, item 1 gives {0, 3} and item 3 gives {3, 5}. The forward walk
// starts after at, so the group is never empty.
Group GroupAround(const std::vector<HWND> &items, std::size_t at) {
  std::size_t first = at;
  while (first > 0 && !HasStyle(items[first], WS_GROUP)) --first;
  std::size_t last = at + 1;
  while (last < items.size() && !HasStyle(items[last], WS_GROUP)) ++last;
  return {first, last};
}

// Where Tab counts from: an item reached by the arrow keys counts as its group's tab
// stop, so that Shift+Tab leaves the group instead of going back to its first item.
std::size_t TabPosition(const std::vector<HWND> &items, std::size_t at) {
  if (HasStyle(items[at], WS_TABSTOP)) return at;
  Group group = GroupAround(items, at);
  // The test comes before the decrement, so this visits at - 1 down to group.first without
  // wrapping below zero.
  for (std::size_t i = at; i-- > group.first;)
    if (HasStyle(items[i], WS_TABSTOP)) return i;
  return at;
}

}  // namespace

std::vector<HWND> DialogItems(HWND dialog) {
  std::vector<HWND> items;
  if (Window *d = Find(dialog))
    for (const Window *child : d->children) items.push_back(child->hwnd);
  return items;
}

ULONG DialogCode(HWND item) { return LONGFROMMR(WinSendMsg(item, WM_QUERYDLGCODE, MPVOID, MPVOID)); }

// Climbs from window until the parent is the dialog, so a window nested inside a control gives
// that control; the dialog itself gives NULLHANDLE.
HWND ItemHolding(HWND dialog, HWND window) {
  Window *d = Find(dialog);
  for (Window *w = Find(window); w != nullptr && d != nullptr; w = w->parent)
    if (w->parent == d) return w->hwnd;
  return NULLHANDLE;
}

HWND FirstTabItem(HWND dialog) { return NextTabItem(dialog, NULLHANDLE, false); }

HWND NextTabItem(HWND dialog, HWND from, bool backward) {
  std::vector<HWND> items = DialogItems(dialog);
  std::size_t n = items.size();
  std::size_t at = IndexOf(items, from);
  if (at != kNone) at = TabPosition(items, at);
  // Step n comes back to the start, so a lone tab stop is its own successor. With four items and
  // at 1, backward tries 0, 3, 2, 1.
  for (std::size_t step = 1; step <= n; ++step) {
    std::size_t i;
    if (at == kNone)
      i = backward ? n - step : step - 1;
    else
      i = backward ? (at + n - step % n) % n : (at + step) % n;
    if (HasStyle(items[i], WS_TABSTOP) && StyleTakesFocus(items[i])) return items[i];
  }
  return NULLHANDLE;
}

HWND NextGroupItem(HWND dialog, HWND from, bool backward) {
  std::vector<HWND> items = DialogItems(dialog);
  std::size_t at = IndexOf(items, from);
  if (at == kNone) return NULLHANDLE;
  Group group = GroupAround(items, at);
  std::size_t size = group.last - group.first, offset = at - group.first;
  // Stopping short of size leaves out from itself. In the group {2, 5}, backward from item 2 has
  // offset 0, so step 1 gives 2 + (0 + 3 - 1) % 3 = 4.
  for (std::size_t step = 1; step < size; ++step) {
    std::size_t i = group.first + (backward ? (offset + size - step) % size : (offset + step) % size);
    if (StyleTakesFocus(items[i]) && !(DialogCode(items[i]) & DLGC_STATIC)) return items[i];
  }
  return from;
}

HWND CheckedRadioOfGroup(HWND dialog, HWND item) {
  std::vector<HWND> items = DialogItems(dialog);
  std::size_t at = IndexOf(items, item);
  if (at == kNone) return NULLHANDLE;
  Group group = GroupAround(items, at);
  // The dialog code is asked first, so BM_QUERYCHECK goes only to radio buttons.
  for (std::size_t i = group.first; i < group.last; ++i)
    if ((DialogCode(items[i]) & DLGC_RADIOBUTTON) &&
        LONGFROMMR(WinSendMsg(items[i], BM_QUERYCHECK, MPVOID, MPVOID)))
      return items[i];
  return NULLHANDLE;
}

}  // namespace os2win
