/*
 * Moves text between the program and other X clients through the clipboard and the primary
 * selection. Open creates the window and atoms that the rest depends on. Offer stores the text and
 * claims ownership; from then on Handle must see the window's events, because other clients get
 * the text through Answer. Read goes the other way: it returns the held text when the keeper is
 * the owner, and otherwise waits in ReadAs for the owner's reply. held_ and owned_ share one
 * index, 0 for the clipboard and 1 for primary.
 */
#include "driver/x11/x11_selection.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>

namespace os2drv::x11 {

namespace {

constexpr int kReadWaitMs = 1000;  // how long another program has to answer

int Index(Selection which) { return which == Selection::Clipboard ? 0 : 1; }

// STRING is Latin-1: characters beyond it become '?'.
std::string Latin1OfUtf8(const std::string &utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[at]);
    // The lead byte gives the sequence length, and 0x7F >> n keeps its payload bits. For C3 A9, n
    // is 2, C3 & 1F is 3, and (3 << 6) | 29 makes E9, which fits Latin-1.
    std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    unsigned cp = n == 1 ? c : c & (0x7F >> n);
    // The second bound stops a sequence cut off at the end of the text from reading past it.
    for (std::size_t i = 1; i < n && at + i < utf8.size(); ++i) cp = (cp << 6) | (utf8[at + i] & 0x3F);
    out.push_back(cp < 0x100 ? static_cast<char>(cp) : '?');
    at += n;
  }
  return out;
}

std::string Utf8OfLatin1(const std::string &latin1) {
  std::string out;
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      // The reverse of the above: E9 becomes C3 A9. Two bytes are enough for any Latin-1
      // character.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace

void SelectionKeeper::Open(Display *display, Window root) {
  display_ = display;
  window_ = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(display, window_, PropertyChangeMask);
  clipboard_ = XInternAtom(display, "CLIPBOARD", False);
  primary_ = XA_PRIMARY;
  utf8_ = XInternAtom(display, "UTF8_STRING", False);
  targets_ = XInternAtom(display, "TARGETS", False);
  property_ = XInternAtom(display, "ZARVIX_SELECTION", False);
  incr_ = XInternAtom(display, "INCR", False);
}

void SelectionKeeper::Close() {
  if (display_ != nullptr && window_ != 0) XDestroyWindow(display_, window_);
  window_ = 0;
  display_ = nullptr;
}

void SelectionKeeper::Offer(Selection which, const std::string &utf8) {
  if (display_ == nullptr) return;
  held_[Index(which)] = utf8;
  XSetSelectionOwner(display_, AtomOf(which), window_, CurrentTime);
  // XSetSelectionOwner reports no result, so the server is asked who owns the selection now;
  // Answer and Read rely on this flag.
  owned_[Index(which)] = XGetSelectionOwner(display_, AtomOf(which)) == window_;
  XFlush(display_);
}

bool SelectionKeeper::Answer(const XSelectionRequestEvent &request) {
  int index = request.selection == clipboard_ ? 0 : request.selection == XA_PRIMARY ? 1 : -1;
  Atom property = request.property != 0 ? request.property : request.target;  // an old client's request
  bool given = false;
  if (index >= 0 && owned_[index]) {
    if (request.target == targets_) {
      Atom offered[] = {targets_, utf8_, XA_STRING};
      XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char *>(offered), 3);
      given = true;
    } else if (request.target == utf8_ || request.target == XA_STRING) {
      std::string bytes = request.target == utf8_ ? held_[index] : Latin1OfUtf8(held_[index]);
      XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
      given = true;
    }
  }
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  // Property 0 tells the requestor that it was refused. A reply goes out in either case, so that
  // the other client is not left waiting.
  reply.xselection.property = given ? property : 0;
  reply.xselection.time = request.time;
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
  XFlush(display_);
  return true;
}

bool SelectionKeeper::Handle(const XEvent &event) {
  if (display_ == nullptr) return false;
  if (event.type == SelectionRequest && event.xselectionrequest.owner == window_)
    return Answer(event.xselectionrequest);
  if (event.type == SelectionClear && event.xselectionclear.window == window_) {
    if (event.xselectionclear.selection == clipboard_) owned_[0] = false;
    if (event.xselectionclear.selection == XA_PRIMARY) owned_[1] = false;
    return true;
  }
  // Other events of the keeper's own window, such as property changes, count as handled too.
  return event.xany.window == window_;
}

// Asks the owner to convert the selection into our property, waits for its notice, and
// reads the property whole (a transfer in increments, for texts of hundreds of kilobytes,
// is refused).
bool SelectionKeeper::ReadAs(Atom selection, Atom target, std::string *bytes) {
  // Clears what an earlier transfer may have left, so that old data cannot pass for the new
  // answer.
  XDeleteProperty(display_, window_, property_);
  XConvertSelection(display_, selection, target, property_, window_, CurrentTime);
  XFlush(display_);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadWaitMs);
  XEvent event;
  // Takes just the SelectionNotify out of the queue; other events stay there in order for the main
  // loop.
  while (!XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
    // Pulls what poll() announced into Xlib's queue without blocking, where the next check can
    // find it.
    XEventsQueued(display_, QueuedAfterReading);
  }
  // The owner cannot supply this target; Read may then try another one.
  if (event.xselection.property == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  // The length counts 4-byte units, and True deletes the property once it has been read to the
  // end.
  if (XGetWindowProperty(display_, window_, property_, 0, 0x7FFFFFF, True, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success)
    return false;
  bool ok = type != incr_ && format == 8 && data != nullptr;
  if (ok) bytes->assign(reinterpret_cast<const char *>(data), count);
  if (data != nullptr) XFree(data);
  return ok;
}

bool SelectionKeeper::Read(Selection which, std::string *utf8) {
  if (display_ == nullptr) return false;
  Atom selection = AtomOf(which);
  Window owner = XGetSelectionOwner(display_, selection);
  if (owner == 0) return false;
  // Asking ourselves over X would run into the timeout: ReadAs does not handle requests while it
  // waits, so ours would stay queued.
  if (owner == window_ && owned_[Index(which)]) {
    *utf8 = held_[Index(which)];
    return true;
  }
  std::string bytes;
  if (ReadAs(selection, utf8_, &bytes)) {
    *utf8 = bytes;
    return true;
  }
  // An owner without UTF8_STRING is asked for STRING. If both requests go unanswered, the wait
  // adds up to about two seconds.
  if (!ReadAs(selection, XA_STRING, &bytes)) return false;
  *utf8 = Utf8OfLatin1(bytes);
  return true;
}

}  // namespace os2drv::x11
