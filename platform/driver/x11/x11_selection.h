// The desktop's clipboard and primary selection on X: the driver owns a selection with an
// unmapped window of its own and answers other clients' requests for it (TARGETS,
// UTF8_STRING, STRING); it reads another client's with ConvertSelection, waiting a short
// while for the answer.
#pragma once

// The driver's names before Xlib's macros (None, ...), which would replace them.
#include "driver/driver.h"
#include "driver/x11/x11_names.h"

#include <X11/Xlib.h>

#include <string>

namespace os2drv::x11 {

class SelectionKeeper {
 public:
  void Open(Display *display, Window root);
  void Close();

  void Offer(Selection which, const std::string &utf8);
  bool Read(Selection which, std::string *utf8);
  // A SelectionRequest or SelectionClear for the keeper's window: answered here, true.
  bool Handle(const XEvent &event);

 private:
  Atom AtomOf(Selection which) const { return which == Selection::Clipboard ? clipboard_ : primary_; }
  bool Answer(const XSelectionRequestEvent &request);
  bool ReadAs(Atom selection, Atom target, std::string *bytes);

  Display *display_ = nullptr;
  Window window_ = 0;
  Atom clipboard_ = 0, primary_ = 0, utf8_ = 0, targets_ = 0, property_ = 0, incr_ = 0;
  std::string held_[2];
  bool owned_[2] = {false, false};
};

}  // namespace os2drv::x11
