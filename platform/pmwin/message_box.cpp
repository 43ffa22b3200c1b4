// WinMessageBox: a box of the window manager's own, with a loop of its own, so that every
// other window keeps handling its messages while it is up; and WinAlarm.
#include <algorithm>

#include "pmwin/box_paint.h"
#include "pmwin/dialog_units.h"
#include "pmwin/message_box.h"
#include "pmwin/message_loop.h"
#include "pmwin/paint.h"
#include "pmwin/window_tree.h"

using namespace os2win;

namespace {

constexpr const char *kBoxClass = "PM_MessageBox";

struct BoxState {
  std::string caption;
  std::string text;
  BoxLayout layout;
  int pressed = -1;  // the button held down by the mouse
  bool done = false;
  ULONG result = MBID_ERROR;
};

BoxState *StateOf(HWND hwnd) { return static_cast<BoxState *>(WinQueryWindowPtr(hwnd, 0)); }

int ButtonAt(const BoxState &box, MPARAM mp1) {
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  for (std::size_t i = 0; i < box.layout.buttons.size(); ++i) {
    const RECTL &r = box.layout.buttons[i].place;
    if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) return static_cast<int>(i);
  }
  return -1;
}

void Press(BoxState &box, std::size_t button) {
  box.result = box.layout.buttons[button].id;
  box.done = true;
}

// The button Escape presses: Cancel or No where the box has one.
int EscapeButton(const BoxState &box) {
  for (std::size_t i = 0; i < box.layout.buttons.size(); ++i) {
    ULONG id = box.layout.buttons[i].id;
    if (id == MBID_CANCEL || id == MBID_NO) return static_cast<int>(i);
  }
  return -1;
}

MRESULT EXPENTRY BoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BoxState *box = msg == WM_CREATE ? static_cast<BoxState *>(PVOIDFROMMP(mp1)) : StateOf(hwnd);
  if (box == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_CREATE:
      WinSetWindowPtr(hwnd, 0, box);
      return 0;
    case WM_PAINT:
      PaintBox(Find(hwnd), box->layout, box->caption, box->pressed);
      return 0;
    case WM_CHAR: {
      USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
      if (fs & KC_KEYUP) return MRFROMLONG(TRUE);
      if (vk == VK_NEWLINE || vk == VK_ENTER || vk == VK_SPACE) {
        Press(*box, 0);  // the first button is the default and has the focus
      } else if (vk == VK_ESC && EscapeButton(*box) >= 0) {
        Press(*box, static_cast<std::size_t>(EscapeButton(*box)));
      }
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DOWN:
      box->pressed = ButtonAt(*box, mp1);
      if (box->pressed >= 0) WinInvalidateRect(hwnd, &box->layout.buttons[box->pressed].place, FALSE);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: {
      int held = box->pressed;
      box->pressed = -1;
      if (held < 0) return MRFROMLONG(TRUE);
      WinInvalidateRect(hwnd, &box->layout.buttons[held].place, FALSE);
      if (ButtonAt(*box, mp1) == held) Press(*box, static_cast<std::size_t>(held));
      return MRFROMLONG(TRUE);
    }
    case WM_CLOSE: {
      // Closed by the window manager: as Escape where the box has a way out, else as OK.
      int button = EscapeButton(*box);
      Press(*box, button >= 0 ? static_cast<std::size_t>(button) : 0);
      return 0;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle) {
  Session *s = MainSession();
  if (s == nullptr || s->hmq == NULLHANDLE) return MBID_ERROR;
  WinRegisterClass(s->hab, kBoxClass, BoxProc, CS_SYNCPAINT | CS_SAVEBITS, sizeof(void *));

  BoxState box;
  box.caption = pszCaption ? pszCaption : "";
  box.text = pszText ? pszText : "";
  box.layout = LayOutBox(box.text.c_str(), box.caption.c_str(), flStyle, BoxTextWidth);
  LONG x = (s->desktop.cx - box.layout.width) / 2, y = (s->desktop.cy - box.layout.height) / 2;
  HWND previousActive = s->active;
  HWND owner = hwndOwner == HWND_DESKTOP ? NULLHANDLE : hwndOwner;
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, kBoxClass, box.caption.c_str(), 0, x, y, box.layout.width,
                              box.layout.height, owner, HWND_TOP, idWindow, &box, nullptr);
  if (hwnd == NULLHANDLE) return MBID_ERROR;

  // Modal for its owner only: a box owned by the desktop leaves every window usable.
  bool disabledOwner = owner != NULLHANDLE && WinIsWindowEnabled(owner);
  if (disabledOwner) WinEnableWindow(owner, FALSE);
  WinShowWindow(hwnd, TRUE);
  WinSetFocus(HWND_DESKTOP, hwnd);
  if (Window *w = Find(hwnd)) s->driver->MessageBoxShown(w->surface, box.caption.c_str(), box.text.c_str());

  RunModalLoop([&] { return box.done || Find(hwnd) == nullptr; }, true);

  if (disabledOwner && Find(owner) != nullptr) WinEnableWindow(owner, TRUE);
  WinDestroyWindow(hwnd);
  if (Window *back = Find(previousActive)) Activate(back);
  // A box ended by WM_QUIT, or destroyed from outside, had no button pressed.
  return box.done ? box.result : MBID_ERROR;
}

BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType) {
  Session *s = MainSession();
  if (s == nullptr || rgfType > WA_ERROR) return FALSE;
  if (rgfType == WA_NOTE) s->driver->Note();
  else s->driver->Bell();
  return TRUE;
}
