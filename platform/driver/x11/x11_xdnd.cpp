/*
 * Follows one drag at a time from entry to drop and turns its messages into steps for the driver.
 * Open comes first, then MakeAware for a window that takes drops. OnClientMessage tracks the
 * source and asks for the file list at the first position; OnSelectionNotify stores the list and
 * reports the step that was held back for it. The driver reads Files and replies through Answer or
 * Finish. source_, target_ and data_ carry the state between these calls, and Reset returns them
 * to no drag.
 */
#include "driver/x11/x11_xdnd.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "driver/drag/uri_list.h"

namespace os2drv::x11 {

namespace {

constexpr long kVersion = 5;
constexpr long kLongestList = 1 << 20;  // bytes; a longer list is refused

}  // namespace

void XdndTarget::Open(Display *display) {
  display_ = display;
  // The assignments below pick the atoms by index, so a new name belongs at the end or shifts them
  // all.
  static const char *names[] = {"XdndAware",    "XdndEnter",      "XdndPosition",  "XdndStatus",
                                "XdndLeave",    "XdndDrop",       "XdndFinished",  "XdndSelection",
                                "XdndTypeList", "XdndActionCopy", "text/uri-list", "ZARVIX_XDND_DATA"};
  Atom atoms[12];
  XInternAtoms(display, const_cast<char **>(names), 12, False, atoms);
  aware_ = atoms[0], enter_ = atoms[1], position_ = atoms[2], status_ = atoms[3], leave_ = atoms[4];
  drop_ = atoms[5], finished_ = atoms[6], selection_ = atoms[7], typeList_ = atoms[8];
  actionCopy_ = atoms[9], uriList_ = atoms[10], property_ = atoms[11];
}

void XdndTarget::MakeAware(Window window) {
  long version = kVersion;
  XChangeProperty(display_, window, aware_, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(&version), 1);
}

bool XdndTarget::IsOurs(Atom type) const {
  return type == enter_ || type == position_ || type == leave_ || type == drop_;
}

void XdndTarget::Reset() {
  source_ = target_ = 0;
  // With data_ Absent, the next drag fetches its own list instead of showing this one's files.
  uriListOffered_ = delivered_ = dropWaiting_ = false;
  data_ = Data::Absent;
  files_.clear();
}

void XdndTarget::Forget(Window window) {
  if (target_ == window) Reset();
}

void XdndTarget::Send(Atom type, long l1, long l2, long l3, long l4) {
  // With no drag under way there is nobody to tell, so a late Answer or Finish sends nothing.
  if (source_ == 0) return;
  XClientMessageEvent message{};
  message.type = ClientMessage;
  message.display = display_;
  message.window = source_;
  message.message_type = type;
  message.format = 32;
  // XDND replies name the target window first, which lets the source match them to its drag.
  message.data.l[0] = static_cast<long>(target_);
  message.data.l[1] = l1;
  message.data.l[2] = l2;
  message.data.l[3] = l3;
  message.data.l[4] = l4;
  XSendEvent(display_, source_, False, NoEventMask, reinterpret_cast<XEvent *>(&message));
  XFlush(display_);
}

bool XdndTarget::OffersUriList(const XClientMessageEvent &enter) {
  // With bit 0 clear, up to three types stand in the message itself, in l[2] to l[4].
  if (!(enter.data.l[1] & 1)) {
    for (int i = 2; i <= 4; ++i)
      if (static_cast<Atom>(enter.data.l[i]) == uriList_) return true;
    return false;
  }
  // More than three types: the source lists them all in a property of its window.
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display_, source_, typeList_, 0, 1024, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 32) {
    // Format 32 data comes back as an array of longs, even where a long has 64 bits.
    const long *types = reinterpret_cast<const long *>(data);
    found = std::any_of(types, types + count, [&](long t) { return static_cast<Atom>(t) == uriList_; });
  }
  if (data) XFree(data);
  return found;
}

// The caller passes a fresh Step: the enter branch returns true just when kind has been set, which
// happens when an unfinished drag has to be closed first.
bool XdndTarget::OnClientMessage(const XClientMessageEvent &xevent, Step *step) {
  if (xevent.format != 32) return false;
  const long *l = xevent.data.l;
  Window source = static_cast<Window>(l[0]);
  if (xevent.message_type == enter_) {
    if (delivered_) {
      // The last drag never said goodbye: the program hears it leave first.
      step->kind = EventKind::DragLeave;
      step->window = target_;
    }
    Reset();
    // The top byte holds the source's version. After this return source_ is still 0, so the rest
    // of that drag is ignored.
    if ((l[1] >> 24) < 3) return step->kind != kNoEvent;  // too old to speak to
    // Set before OffersUriList, which may read the type list from the source's window.
    source_ = source;
    target_ = xevent.window;
    uriListOffered_ = OffersUriList(xevent);
    return step->kind != kNoEvent;
  }
  // Messages from another source, or for a window the drag is not over, must not disturb the
  // current one.
  if (source != source_ || source_ == 0 || xevent.window != target_) return false;
  if (xevent.message_type == position_) {
    // Both coordinates share one value: 0x012C00C8 is x 300, y 200. They are kept because a drop
    // message brings none.
    rootX_ = static_cast<int>((l[2] >> 16) & 0xFFFF);
    rootY_ = static_cast<int>(l[2] & 0xFFFF);
    if (!uriListOffered_) {
      Answer(false);
      return false;
    }
    if (data_ == Data::Absent) {
      // Passes on the time from the position message, so that the request belongs to this drag.
      XConvertSelection(display_, selection_, uriList_, property_, target_, static_cast<Time>(l[3]));
      XFlush(display_);
      data_ = Data::Requested;
    }
    if (data_ != Data::Ready) return false;  // the answer follows the list
    step->kind = EventKind::DragOver;
  } else if (xevent.message_type == leave_) {
    // Saved first, because Reset clears delivered_. The program hears of a leave just when it had
    // seen the drag.
    bool tell = delivered_;
    Reset();
    if (!tell) return false;
    step->kind = EventKind::DragLeave;
    step->window = xevent.window;
    return true;
  } else if (xevent.message_type == drop_) {
    if (data_ == Data::Requested) {
      // The drop is held until OnSelectionNotify, which reports it once the list is in.
      dropWaiting_ = true;
      return false;
    }
    if (!delivered_) {
      // The program never saw this drag, so the source is told at once that nothing was taken.
      Finish(false);
      return false;
    }
    step->kind = EventKind::Drop;
  } else {
    return false;
  }
  step->window = target_;
  step->rootX = rootX_;
  step->rootY = rootY_;
  delivered_ = true;
  return true;
}

bool XdndTarget::ReadList(Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  // The length counts 4-byte units, hence the division: 1048576 bytes are 262144 units. If more
  // remains, after is not 0.
  bool read = XGetWindowProperty(display_, window, property_, 0, kLongestList / 4, True, AnyPropertyType,
                                 &type, &format, &count, &after, &data) == Success;
  // A list sent in pieces (INCR) or longer than we read is refused as a whole.
  if (read && data != nullptr && format == 8 && after == 0 && type != XInternAtom(display_, "INCR", False))
    files_ =
        LocalFilesOfUriList(std::string_view(reinterpret_cast<const char *>(data), count), ThisHostName());
  if (data) XFree(data);
  return read;
}

bool XdndTarget::OnSelectionNotify(const XSelectionEvent &xevent, Step *step) {
  if (xevent.selection != selection_ || xevent.requestor != target_ || data_ != Data::Requested) return false;
  files_.clear();
  // A refused conversion or an unusable list leaves files_ empty, yet the step is still reported,
  // so the driver can answer the source.
  if (xevent.property != 0) ReadList(xevent.requestor);
  data_ = Data::Ready;
  step->window = target_;
  step->rootX = rootX_;
  step->rootY = rootY_;
  if (dropWaiting_) {
    // Dropped before the list came: the program sees where it is, then the drop.
    dropWaiting_ = false;
    step->kind = EventKind::Drop;
    delivered_ = true;
    return true;
  }
  step->kind = EventKind::DragOver;
  delivered_ = true;
  return true;
}

void XdndTarget::Answer(bool accept) {
  // Bit 1: send a position at every move, since the answer depends on the window below.
  Send(status_, (accept ? 1 : 0) | 2, 0, 0, accept ? static_cast<long>(actionCopy_) : 0);
}

void XdndTarget::Finish(bool accepted) {
  // Sent before Reset, which clears the source and target that Send needs.
  Send(finished_, accepted ? 1 : 0, accepted ? static_cast<long>(actionCopy_) : 0, 0, 0);
  Reset();
}

}  // namespace os2drv::x11
