// A standard control's own state in its window record, reached by its type: the class
// table (control_classes.h) names the state type of each class, the window manager makes
// it with the window, and ControlOf gives it back, or nullptr for a window of any other
// class.
#pragma once

#include <memory>

#include "pmwin/window_record.h"
#include "pmwin/window_tree.h"

namespace os2win {

// The one ControlKind of a state type.
template <class State>
const ControlKind *KindOf() {
  static const ControlKind kind{[]() -> std::unique_ptr<ControlState> { return std::make_unique<State>(); }};
  return &kind;
}

template <class State>
State *ControlOf(HWND hwnd) {
  Window *w = Find(hwnd);
  if (w == nullptr || w->controlKind != KindOf<State>() || !w->control) return nullptr;
  return static_cast<State *>(w->control.get());
}

}  // namespace os2win
