// Making a dialog from a template: the program's from its resources (WinLoadDlg), or one
// the window manager builds in memory (the message box).
#pragma once

#include <functional>

#include "os2.h"
#include "resources/resources.h"

namespace os2win {

// How a template counts its places and sizes.
enum class TemplateUnits { kDialogUnits, kPels };

// The frame, then each control, then WM_INITDLG to proc, as WinLoadDlg does.
HWND CreateDialogFrom(HWND parent, HWND owner, PFNWP proc, const os2res::DialogTemplate &t, HMODULE module,
                      PVOID createParams, TemplateUnits units);

// WinProcessDlg's loop, with shown called once the dialog is up (shown, with its owner
// disabled and its focus placed) and before its messages are handled.
ULONG RunDialog(HWND dialog, const std::function<void()> &shown);

}  // namespace os2win
