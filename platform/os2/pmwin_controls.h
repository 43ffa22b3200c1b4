// Presentation Manager's entry fields, list boxes, scroll bars, combination boxes and the
// standard file dialog. Message numbers and values without a documented number are our own.
#pragma once

#include "os2/base.h"

// ---- Standard window classes ---------------------------------------------------------
#define WC_COMBOBOX ((PCSZ) "#2")
#define WC_ENTRYFIELD ((PCSZ) "#6")
#define WC_LISTBOX ((PCSZ) "#7")
#define WC_SCROLLBAR ((PCSZ) "#8")

// Scrolling, sent to a scroll bar's owner: mp1 = the scroll bar's id, mp2 = the slider's
// position (low word) and the SB_ code (high word).
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032

// ---- Entry fields --------------------------------------------------------------------
#define ES_LEFT 0x00000000
#define ES_CENTER 0x00000001
#define ES_RIGHT 0x00000002
#define ES_AUTOSCROLL 0x00000004
#define ES_MARGIN 0x00000008
#define ES_READONLY 0x00000040

// EM_SETTEXTLIMIT: mp1 = the most characters the field takes (code points).
// EM_QUERYSEL: the selection's first (low word) and end (high word) characters.
// EM_SETSEL: mp1 = first (low word) and end (high word); the cursor goes to the end.
#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014A
#define EM_SETREADONLY 0x014B

// WM_CONTROL notifications of an entry field: mp1 = id (low word), code (high word).
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008

// ---- List boxes ----------------------------------------------------------------------
#define LS_MULTIPLESEL 0x00000001
#define LS_NOADJUSTPOS 0x00000004

// LM_INSERTITEM: mp1 = where (an index, LIT_END, LIT_SORTASCENDING), mp2 = the text;
// answers the index it got, or LIT_ERROR.
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_QUERYTOPINDEX 0x016B
#define LM_DELETEALL 0x016E

#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)

#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

// ---- Scroll bars ---------------------------------------------------------------------
#define SBS_HORZ 0x00000000
#define SBS_VERT 0x00000001

// SBM_SETSCROLLBAR: mp1 = the position, mp2 = the first (low word) and last (high word)
// positions. SBM_SETTHUMBSIZE: mp1 = the visible part (low word) and the whole (high word).
#define SBM_SETSCROLLBAR 0x01A0
#define SBM_SETPOS 0x01A1
#define SBM_QUERYPOS 0x01A2
#define SBM_QUERYRANGE 0x01A3
#define SBM_SETTHUMBSIZE 0x01A6

#define SB_LINEUP 1
#define SB_LINEDOWN 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7
#define SB_LINELEFT SB_LINEUP
#define SB_LINERIGHT SB_LINEDOWN
#define SB_PAGELEFT SB_PAGEUP
#define SB_PAGERIGHT SB_PAGEDOWN

// ---- Combination boxes ---------------------------------------------------------------
// A drop-down list: an entry field that shows the chosen item, a button and a list that
// opens below them. The LM_ messages reach its list.
#define CBS_SIMPLE 0x00000001
#define CBS_DROPDOWN 0x00000002
#define CBS_DROPDOWNLIST 0x00000004

#define CBM_SHOWLIST 0x0170
#define CBM_HILITE 0x0171
#define CBM_ISLISTSHOWING 0x0172

#define CBN_EFCHANGE 1
#define CBN_LBSELECT 3
#define CBN_SHOWLIST 5
#define CBN_ENTER 6

// ---- The standard file dialog --------------------------------------------------------
#define CCHMAXPATH 260

#define FDS_CENTER 0x00000001
#define FDS_OPEN_DIALOG 0x00000100
#define FDS_SAVEAS_DIALOG 0x00000200

// The type filter: a null-terminated list of "Name (*.a *.b)" texts; the patterns are
// the words of the parenthesis, and a filter without one shows every file.
typedef PSZ APSZ[1];
typedef APSZ *PAPSZ;

struct FILEDLG {
  ULONG cbSize;  // sizeof(FILEDLG)
  ULONG fl;      // FDS_*
  ULONG ulUser;
  LONG lReturn;                 // out: DID_OK or DID_CANCEL
  LONG lSRC;                    // out: 0, or what went wrong before the dialog could run
  PSZ pszTitle;                 // the caption, or null for "Open" / "Save As"
  PSZ pszOKButton;              // the OK button's text, or null for "OK"
  PFNWP pfnDlgProc;             // unused: the stand-in's dialog has no hooks
  PSZ pszIType;                 // the filter chosen first, or null for the first of papszITypeList
  PAPSZ papszITypeList;         // the filters, or null for every file
  PSZ pszIDrive;                // unused: there are no drive letters here
  PAPSZ papszIDriveList;        // unused
  HMODULE hMod;                 // unused
  CHAR szFullFile[CCHMAXPATH];  // in: the file (or folder) to start at; out: the chosen file
  PAPSZ papszFQFilename;        // unused: one file at a time
  ULONG ulFQFCount;             // out: 1 after DID_OK
  USHORT usDlgId;
  SHORT x, y;  // where the dialog goes without FDS_CENTER
  SHORT sEAType;
};
typedef FILEDLG *PFILEDLG;

#define FDS_SUCCESSFUL 0
#define FDS_ERR_PATH_TOO_LONG 3
#define FDS_ERR_INVALID_PATHFILE 6
#define FDS_ERR_OUT_OF_MEMORY 7
#define FDS_ERR_BAD_PARAMETER 11

// Runs the dialog modally; the frame it made, or NULLHANDLE when it could not run (lSRC
// says why). The answer is in pfild->lReturn and the chosen file in pfild->szFullFile.
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);
