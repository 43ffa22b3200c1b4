// The entry field's procedure: the EM_ messages, the keys and the mouse.
#include "pmwin/controls/entry_field.h"

#include <algorithm>

#include "driver/driver.h"
#include "pmwin/controls/control_classes.h"
#include "pmwin/controls/control_look.h"
#include "pmwin/controls/control_state.h"
#include "pmwin/controls/notify.h"
#include "pmwin/window_tree.h"

namespace os2win {

namespace {

bool ReadOnly(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & ES_READONLY) != 0; }

// Null when there is no main session; callers then leave the clipboard and the primary selection
// alone.
os2drv::Driver *Desktop() {
  Session *s = MainSession();
  return s != nullptr ? s->driver : nullptr;
}

// The window record keeps the text too, so WinQueryWindowText reads it the ordinary way.
void Edited(HWND hwnd, EntryFieldState *s, bool textChanged) {
  // The record is updated before the owner hears of the change, so an EN_CHANGE handler that
  // queries the window text gets the new one.
  if (Window *w = Find(hwnd)) w->text = s->text.Text();
  RepaintNow(hwnd);
  if (!textChanged) return;
  // Set before the notification, so an owner that answers EN_CHANGE with EM_QUERYCHANGED is told
  // TRUE.
  s->changed = true;
  Notify(hwnd, EN_CHANGE, MPFROMHWND(hwnd));
}

// What is selected becomes the desktop's primary selection, as X programs share it.
void OfferPrimary(EntryFieldState *s) {
  // With nothing selected the primary selection stays as it was, so a plain click doesn't wipe
  // what was offered before.
  if (s->text.HasSelection())
    if (os2drv::Driver *d = Desktop()) d->SetSelectionText(os2drv::Selection::Primary, s->text.Selection());
}

bool Copy(EntryFieldState *s) {
  if (!s->text.HasSelection()) return false;
  if (os2drv::Driver *d = Desktop()) d->SetSelectionText(os2drv::Selection::Clipboard, s->text.Selection());
  return true;
}

bool Paste(HWND hwnd, EntryFieldState *s, os2drv::Selection which) {
  std::string text;
  os2drv::Driver *d = Desktop();
  // False means that nothing was tried: the field is read-only, or there is no desktop or no text
  // to fetch. Once there is text the result is true, even if the limit leaves no room for it.
  if (ReadOnly(hwnd) || d == nullptr || !d->QuerySelectionText(which, &text)) return false;
  // One line: a pasted line break ends what the field takes.
  text = text.substr(0, text.find_first_of("\r\n"));
  Edited(hwnd, s, s->text.Insert(text));
  return true;
}

void Cut(HWND hwnd, EntryFieldState *s) {
  // Copy runs first, so cutting in a read-only field still copies the selection and only the
  // deletion is left out.
  if (!Copy(s) || ReadOnly(hwnd)) return;
  Edited(hwnd, s, s->text.DeleteSelection());
}

// Returns false for a key that doesn't move the cursor, so that Key can try its other meanings.
bool Move(HWND hwnd, EntryFieldState *s, USHORT vk, bool shift, bool ctrl) {
  EntryText &t = s->text;
  std::size_t to;
  switch (vk) {
    case VK_LEFT:
      if (ctrl) {
        to = t.NextWordStart(t.Cursor(), false);
        break;
      }
      // Without Shift an arrow first collapses a selection to its edge: with [2, 5) selected, Left
      // goes to 2 and Right to 5, wherever the cursor stood.
      to = !shift && t.HasSelection() ? t.SelFirst() : t.Cursor() > 0 ? t.Cursor() - 1 : 0;
      break;
    case VK_RIGHT:
      if (ctrl) {
        to = t.NextWordStart(t.Cursor(), true);
        break;
      }
      to = !shift && t.HasSelection() ? t.SelEnd() : std::min(t.Cursor() + 1, t.Length());
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = t.Length();
      break;
    default:
      return false;
  }
  // With Shift the anchor stays, so the selection grows or shrinks with the cursor; without it the
  // selection goes.
  t.MoveTo(to, shift);
  Edited(hwnd, s, false);
  if (shift) OfferPrimary(s);
  return true;
}

// PM's editing keys, and the ones users bring from everywhere else (Ctrl+A, C, X, V).
bool ControlKey(HWND hwnd, EntryFieldState *s, USHORT fs, USHORT ch, USHORT vk) {
  bool ctrl = fs & KC_CTRL, shift = fs & KC_SHIFT;
  // Ctrl+Insert copies and Shift+Insert pastes, with Ctrl winning if both are down. Insert alone
  // is not used here.
  if ((fs & KC_VIRTUALKEY) && vk == VK_INSERT) {
    if (ctrl)
      Copy(s);
    else if (shift)
      Paste(hwnd, s, os2drv::Selection::Clipboard);
    return ctrl || shift;
  }
  // Taken here, before Key would treat the same virtual key as a plain forward delete.
  if ((fs & KC_VIRTUALKEY) && vk == VK_DELETE && shift) {
    Cut(hwnd, s);
    return true;
  }
  if (!ctrl) return false;
  // A keyboard may give Ctrl with a letter as its control character (Ctrl+A as 0x01).
  if (ch >= 0x01 && ch <= 0x1A) ch = static_cast<USHORT>(ch + 0x60);
  // Setting bit 0x20 folds the case: 'A' (0x41) becomes 'a' (0x61), the same value that control
  // character 0x01 was given above.
  switch (ch | 0x20) {
    case 'a':
      s->text.SelectAll();
      Edited(hwnd, s, false);
      OfferPrimary(s);
      return true;
    case 'c':
      Copy(s);
      return true;
    case 'x':
      Cut(hwnd, s);
      return true;
    case 'v':
      Paste(hwnd, s, os2drv::Selection::Clipboard);
      return true;
  }
  return false;
}

// Returns whether the field used the key; on false the procedure passes WM_CHAR to the default
// one. Shortcuts are tried first, then cursor keys, deletion and typed characters.
bool Key(HWND hwnd, EntryFieldState *s, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  // Only the press acts, or each key would work twice.
  if (fs & KC_KEYUP) return false;
  if (ControlKey(hwnd, s, fs, ch, vk)) return true;
  if (fs & KC_VIRTUALKEY) {
    if (Move(hwnd, s, vk, (fs & KC_SHIFT) != 0, (fs & KC_CTRL) != 0)) return true;
    if (vk == VK_BACKSPACE || vk == VK_DELETE) {
      // In a read-only field the key is still used up, but the text stays.
      if (!ReadOnly(hwnd))
        Edited(hwnd, s, vk == VK_BACKSPACE ? s->text.DeleteBackward() : s->text.DeleteForward());
      return true;
    }
    if (vk != VK_SPACE) return false;  // Tab, Enter, Escape, Up, Down: the dialog's
  }
  // Characters typed with Ctrl or Alt are commands for someone else, and control characters and
  // DEL are not text.
  if (!(fs & KC_CHAR) || (fs & (KC_CTRL | KC_ALT)) || ch < ' ' || ch == 0x7F) return false;
  if (!ReadOnly(hwnd)) Edited(hwnd, s, s->text.Insert(Utf8OfCodePoint(ch)));
  return true;
}

MRESULT Mouse(HWND hwnd, EntryFieldState *s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The cast through SHORT keeps the sign: while the mouse is captured, a pointer 5 pels left of
  // the window gives 0xFFFB, which must read as -5.
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  bool shift = (SHORT2FROMMP(mp2) & KC_SHIFT) != 0;
  switch (msg) {
    case WM_BUTTON1DOWN:
      // WM_SETFOCUS selects the whole text, so the focus must come before MoveTo, or it would undo
      // the position just clicked.
      WinSetFocus(HWND_DESKTOP, hwnd);
      s->text.MoveTo(PositionAtX(hwnd, *s, x), shift);
      s->tracking = true;
      // With the capture, moves and the release still arrive when the pointer leaves the window.
      WinSetCapture(HWND_DESKTOP, hwnd);
      Edited(hwnd, s, false);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
      WinSetFocus(HWND_DESKTOP, hwnd);
      s->text.SelectWordAt(PositionAtX(hwnd, *s, x));
      Edited(hwnd, s, false);
      OfferPrimary(s);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (!s->tracking) break;
      s->text.MoveTo(PositionAtX(hwnd, *s, x), true);
      Edited(hwnd, s, false);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
      // A double click doesn't start tracking, so its release goes on to the default procedure.
      if (!s->tracking) break;
      s->tracking = false;
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      // Offered once at the end of the drag, not at every move.
      OfferPrimary(s);
      return MRFROMLONG(TRUE);
    case WM_BUTTON3DOWN:
      WinSetFocus(HWND_DESKTOP, hwnd);
      // Dropping the selection first makes Insert add the text at the click instead of replacing
      // what was selected.
      s->text.MoveTo(PositionAtX(hwnd, *s, x), false);
      Paste(hwnd, s, os2drv::Selection::Primary);
      return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT SetParams(HWND hwnd, EntryFieldState *s, MPARAM mp1) {
  const auto *params = static_cast<const WNDPARAMS *>(PVOIDFROMMP(mp1));
  if (params == nullptr || !(params->fsStatus & WPM_TEXT)) return MRFROMLONG(FALSE);
  // A null pointer with WPM_TEXT set empties the field.
  std::string_view text = params->pszText != nullptr ? params->pszText : "";
  // A count of 3 takes "abc" from "abcdef"; a count beyond the end takes the whole string.
  if (params->fsStatus & WPM_CCHTEXT) text = text.substr(0, params->cchText);
  s->text.SetText(text);
  s->scroll = 0;
  // Text set by message counts as a change even when it equals the old text.
  Edited(hwnd, s, true);
  return MRFROMLONG(TRUE);
}

MRESULT FieldMessage(HWND hwnd, EntryFieldState *s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case EM_SETTEXTLIMIT: {
      std::size_t before = s->text.Length();
      s->text.SetLimit(SHORT1FROMMP(mp1));
      // A new limit is reported as a change only if it cut something: going to 4 shortens a text
      // of 10 but leaves one of 2 alone.
      Edited(hwnd, s, s->text.Length() != before);
      return MRFROMLONG(TRUE);
    }
    case EM_QUERYSEL:
      // The start is in the low word and the end in the high word, both in code points: [2, 5)
      // gives 0x00050002.
      return MRFROMLONG(static_cast<ULONG>(s->text.SelFirst()) |
                        (static_cast<ULONG>(s->text.SelEnd()) << 16));
    case EM_SETSEL:
      // Select clamps both ends, so 0 and 0xFFFF select all of a shorter text.
      s->text.Select(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      Edited(hwnd, s, false);
      return MRFROMLONG(TRUE);
    case EM_QUERYCHANGED: {
      // Asking clears the flag, so the next query reports only later changes.
      bool was = s->changed;
      s->changed = false;
      return MRFROMLONG(was);
    }
    case EM_COPY:
      return MRFROMLONG(Copy(s));
    case EM_CUT:
      Cut(hwnd, s);
      return MRFROMLONG(TRUE);
    case EM_PASTE:
      return MRFROMLONG(Paste(hwnd, s, os2drv::Selection::Clipboard));
    case EM_CLEAR:
      if (!ReadOnly(hwnd)) Edited(hwnd, s, s->text.DeleteSelection());
      return MRFROMLONG(TRUE);
    case EM_QUERYREADONLY:
      return MRFROMLONG(ReadOnly(hwnd));
    case EM_SETREADONLY: {
      Window *w = Find(hwnd);
      // ReadOnly reads this style bit at each use, so the change takes effect at once; the repaint
      // is needed because the background colour depends on it.
      if (w != nullptr) w->style = SHORT1FROMMP(mp1) ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      RepaintNow(hwnd);
      return MRFROMLONG(TRUE);
    }
    case EM_QUERYFIRSTCHAR:
      return MRFROMLONG(PositionAtX(hwnd, *s, EntryArea(hwnd).xLeft));
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT Create(HWND hwnd, MPARAM mp2) {
  EntryFieldState *s = ControlOf<EntryFieldState>(hwnd);
  // TRUE from WM_CREATE stops the window from being created.
  if (s == nullptr) return MRFROMLONG(TRUE);
  const auto *create = static_cast<const CREATESTRUCT *>(PVOIDFROMMP(mp2));
  // The initial text is cut to EntryText's starting limit of 32 code points, as EM_SETTEXTLIMIT
  // can't have arrived yet.
  if (create != nullptr && create->pszText != nullptr) s->text.SetText(create->pszText);
  // Stored back because SetText may have dropped or cut characters. Edited isn't used, so creation
  // sends no EN_CHANGE.
  if (Window *w = Find(hwnd)) w->text = s->text.Text();
  return 0;
}

}  // namespace

MRESULT EXPENTRY EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Handled before the state lookup because missing state must make creation fail here, while
  // later messages just go to the default procedure.
  if (msg == WM_CREATE) return Create(hwnd, mp2);
  EntryFieldState *s = ControlOf<EntryFieldState>(hwnd);
  if (s == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      PaintEntryField(hwnd, s);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
    case WM_BUTTON3DOWN:
      return Mouse(hwnd, s, msg, mp1, mp2);
    case WM_CHAR:
      if (Key(hwnd, s, mp1, mp2)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
      // Coming to the field selects all of it, so typing replaces it.
      if (SHORT1FROMMP(mp2)) s->text.SelectAll();
      // Losing the focus keeps the selection in the state, though the paint code shows it only
      // while focused.
      Notify(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS, MPFROMHWND(hwnd));
      RepaintNow(hwnd);
      return 0;
    case WM_ENABLE:
      RepaintNow(hwnd);
      return 0;
    case WM_SETWINDOWPARAMS:
      return SetParams(hwnd, s, mp1);
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_ENTRYFIELD);
  }
  return FieldMessage(hwnd, s, msg, mp1, mp2);
}

}  // namespace os2win
