// The XDND protocol (version 5), the drop target side: a file manager drags files over a
// surface's window and drops them there. Only text/uri-list is asked for, and only its
// local files are offered (driver/drag/uri_list.h). The list is fetched at the first
// position, so that the window can answer whether it would take these files.
#pragma once

#include "driver/x11/x11_names.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "driver/driver.h"

namespace os2drv::x11 {

class XdndTarget {
 public:
  void Open(Display *display);
  // Tells sources that the window takes drops.
  void MakeAware(Window window);

  // The place of a drag event, in screen pels, for the driver to scale; false for an
  // event that is not the drag's (or that only starts one).
  struct Step {
    EventKind kind = kNoEvent;
    Window window = 0;  // ours, the drag is over it
    int rootX = 0, rootY = 0;
  };
  bool OnClientMessage(const XClientMessageEvent &xevent, Step *step);
  bool OnSelectionNotify(const XSelectionEvent &xevent, Step *step);
  bool IsOurs(Atom messageType) const;

  const std::vector<std::string> &Files() const { return files_; }
  void Answer(bool accept);
  void Finish(bool accepted);
  // The window is going: a drag over it ends without a word to its source.
  void Forget(Window window);

 private:
  enum class Data { Absent, Requested, Ready };
  void Reset();
  void Send(Atom type, long l1, long l2, long l3, long l4);
  bool OffersUriList(const XClientMessageEvent &enter);
  bool ReadList(Window window);

  Display *display_ = nullptr;
  Atom aware_ = 0, enter_ = 0, position_ = 0, status_ = 0, leave_ = 0, drop_ = 0, finished_ = 0;
  Atom selection_ = 0, typeList_ = 0, actionCopy_ = 0, uriList_ = 0, property_ = 0;
  Window source_ = 0, target_ = 0;
  bool uriListOffered_ = false;
  bool delivered_ = false;  // a DragOver reached the program; a leave or drop must follow
  bool dropWaiting_ = false;
  Data data_ = Data::Absent;
  int rootX_ = 0, rootY_ = 0;
  std::vector<std::string> files_;
};

}  // namespace os2drv::x11
