// WinLoadDlg: a dialog made from its template. The frame first, then each control, all
// placed in dialog units mapped to pels; the frame is subclassed by the dialog procedure,
// which gets WM_INITDLG before the call returns.
#include "pmwin/dialogs/dialog_create.h"

#include "pmwin/controls/frame.h"
#include "pmwin/dialog_units.h"
#include "pmwin/dialogs/dialog_items.h"
#include "pmwin/dialogs/dialog_state.h"
#include "pmwin/window_tree.h"
#include "resources/resources.h"

using namespace os2win;

namespace {

LONG ToPelsX(LONG v, TemplateUnits units) { return units == TemplateUnits::kPels ? v : DialogXToPels(v); }
LONG ToPelsY(LONG v, TemplateUnits units) { return units == TemplateUnits::kPels ? v : DialogYToPels(v); }

// The frame is the template's size; a title bar is added above it, so that no control of
// the template lies under the bar.
HWND CreateFrame(HWND parent, HWND owner, const os2res::DialogTemplate &t, HMODULE module,
                 TemplateUnits units) {
  LONG cy = ToPelsY(t.cy, units);
  if (t.frameFlags & FCF_TITLEBAR) cy += TitleBarHeight();
  FRAMECDATA data{sizeof(FRAMECDATA), t.frameFlags, static_cast<USHORT>(module), static_cast<USHORT>(t.id)};
  return WinCreateWindow(parent, t.className, t.text, t.style & ~WS_VISIBLE, ToPelsX(t.x, units),
                         ToPelsY(t.y, units), ToPelsX(t.cx, units), cy, owner, HWND_TOP, t.id, &data,
                         const_cast<BYTE *>(t.presParams));
}

// Controls go in behind each other, so that the first of the template is on top and the
// z-order is the template's order.
bool CreateControls(HWND frame, const os2res::DialogTemplate &t, TemplateUnits units) {
  for (std::size_t i = 0; i < t.controlCount; ++i) {
    const os2res::ControlTemplate &c = t.controls[i];
    HWND control = WinCreateWindow(frame, c.className, c.text, c.style, ToPelsX(c.x, units),
                                   ToPelsY(c.y, units), ToPelsX(c.cx, units), ToPelsY(c.cy, units), frame,
                                   HWND_BOTTOM, c.id, nullptr, const_cast<BYTE *>(c.presParams));
    if (control == NULLHANDLE || !WinIsWindow(NULLHANDLE, frame)) return false;
  }
  return true;
}

}  // namespace

namespace os2win {

HWND CreateDialogFrom(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const os2res::DialogTemplate &tpl,
                      HMODULE hmod, PVOID pCreateParams, TemplateUnits units) {
  const os2res::DialogTemplate *t = &tpl;
  HWND frame = CreateFrame(hwndParent, hwndOwner, *t, hmod, units);
  if (frame == NULLHANDLE) return NULLHANDLE;
  // A control that cannot be made leaves no half dialog behind.
  if (!CreateControls(frame, *t, units)) {
    WinDestroyWindow(frame);
    return NULLHANDLE;
  }
  WinSubclassWindow(frame, pfnDlgProc);
  std::shared_ptr<DialogState> dialog = DialogOf(frame);
  HWND proposal = FirstTabItem(frame);
  bool focusTaken =
      LONGFROMMR(WinSendMsg(frame, WM_INITDLG, MPFROMHWND(proposal), MPFROMP(pCreateParams))) != 0;
  if (!WinIsWindow(NULLHANDLE, frame)) return NULLHANDLE;
  // FALSE leaves the focus to the template: its first tab stop, once the dialog shows.
  if (!focusTaken) dialog->initialFocus = proposal != NULLHANDLE ? proposal : frame;
  if ((t->style & WS_VISIBLE) && !dialog->dismissed) WinShowWindow(frame, TRUE);
  ApplyInitialFocus(frame);
  return frame;
}

}  // namespace os2win

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  Session *s = MainSession();
  const os2res::DialogTemplate *t = os2res::FindDialog(hmod, idDlg);
  if (s == nullptr || s->hmq == NULLHANDLE || t == nullptr || pfnDlgProc == nullptr) return NULLHANDLE;
  return CreateDialogFrom(hwndParent, hwndOwner, pfnDlgProc, *t, hmod, pCreateParams,
                          TemplateUnits::kDialogUnits);
}
