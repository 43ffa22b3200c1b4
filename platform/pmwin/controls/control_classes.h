// The standard control classes: one row each in the table of control_classes.cpp, all
// registered as public classes when the main thread's message queue is created. A new
// class is a row there, its procedure declared here, and its own file(s).
#pragma once

#include "os2.h"
#include "pmwin/window_record.h"

namespace os2win {

struct ControlClass {
  PCSZ name;  // WC_BUTTON, ...
  PFNWP proc;
  ULONG style;              // CS_*
  ULONG cbWindowData;       // the program's window words
  const ControlKind *kind;  // the state made with each window (KindOf<State>()), or nullptr
};

// Registers every row; false when one could not be registered.
bool RegisterStandardClasses(HAB hab);

// The class procedures.
MRESULT EXPENTRY FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);       // WC_FRAME
MRESULT EXPENTRY StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);      // WC_STATIC
MRESULT EXPENTRY ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);      // WC_BUTTON
MRESULT EXPENTRY MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);        // WC_MENU
MRESULT EXPENTRY EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // WC_ENTRYFIELD
MRESULT EXPENTRY ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);     // WC_LISTBOX
MRESULT EXPENTRY ScrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);   // WC_SCROLLBAR
MRESULT EXPENTRY ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);    // WC_COMBOBOX

}  // namespace os2win
