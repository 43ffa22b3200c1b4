// Presentation Manager windows: the message queue, window classes and windows, painting,
// dialogs and controls, message boxes, system values, presentation parameters.
#pragma once

#include "os2/base.h"

// ---- Anchor block and queue ----------------------------------------------------------
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);

struct QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
};
typedef QMSG *PQMSG;

#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
// The stand-in's own: a session ended from outside (SIGTERM, SIGINT, SIGHUP, or the
// display going away) arrives as a WM_CLOSE posted to the window of the program's switch
// entry (as soon as it has one); this gives what closed it afterwards: the signal's
// number, CLOSE_DISPLAY_GONE, or 0 when nothing did. A signal after the first close from
// outside and before the message queue is destroyed ends the process at once (128 + number).
#define CLOSE_DISPLAY_GONE (-1)
LONG WinQueryCloseSignal(HAB hab);

// ---- Messages ------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_SETWINDOWPARAMS 0x000A
#define WM_QUERYWINDOWPARAMS 0x000B
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_PRESPARAMCHANGED 0x0037
#define WM_INITDLG 0x003B
#define WM_TRACKFRAME 0x0045
#define WM_HITTEST 0x000C
#define WM_QUERYDLGCODE 0x003A
#define WM_MATCHMNEMONIC 0x003D
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_CHAR 0x007A
#define WM_USER 0x1000

// WM_CHAR: mp1 = flags (low word), repeat count, scan code; mp2 = character (low word),
// virtual key (high word).
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080  // the key was down already: a repeat of a key held down
#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_LEFT 0x14
#define VK_UP 0x15
#define VK_RIGHT 0x16
#define VK_DOWN 0x17
#define VK_ENTER 0x1E
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x18
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_F10 0x29

// WM_COMMAND sources: the low word of mp2; its high word is TRUE when the pointer caused
// the command.
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

// ---- Windows and classes -------------------------------------------------------------
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

#define CS_MOVENOTIFY 0x00000001
#define CS_SIZEREDRAW 0x00000004
#define CS_HITTEST 0x00000008
#define CS_PUBLIC 0x00000010
#define CS_FRAME 0x00000020
#define CS_CLIPCHILDREN 0x20000000
#define CS_CLIPSIBLINGS 0x10000000
#define CS_PARENTCLIP 0x08000000
#define CS_SAVEBITS 0x04000000
#define CS_SYNCPAINT 0x02000000

#define WS_VISIBLE 0x80000000
#define WS_DISABLED 0x40000000
#define WS_CLIPCHILDREN 0x20000000
#define WS_CLIPSIBLINGS 0x10000000
#define WS_PARENTCLIP 0x08000000
#define WS_SAVEBITS 0x04000000
#define WS_SYNCPAINT 0x02000000
#define WS_GROUP 0x00010000
#define WS_TABSTOP 0x00020000

// WM_CREATE: mp1 is the control data, mp2 this record.
struct CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PSZ pszText;
  PSZ pszClass;
  HWND hwndParent;
};
typedef CREATESTRUCT *PCREATESTRUCT;

// Presentation parameters as WinCreateWindow takes them: cb bytes of PARAM records, each
// an id, a byte count and that many bytes.
struct PARAM {
  ULONG id;
  ULONG cb;
  BYTE ab[1];
};
typedef PARAM *PPARAM;
struct PRESPARAMS {
  ULONG cb;
  PARAM aparam[1];
};
typedef PRESPARAMS *PPRESPARAMS;

// Hit-test results, the low word of mp2 of mouse messages.
#define HT_NORMAL 0
#define HT_TRANSPARENT (-1)
#define HT_DISCARD (-2)
#define HT_ERROR (-3)

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                     PVOID pPresParams);
BOOL WinDestroyWindow(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
HWND WinQueryFocus(HWND hwndDesktop);
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop);

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5

struct SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
};
typedef SWP *PSWP;

#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);

// Window words: index 0 is the first byte of the class's window data.
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
#define QWL_STYLE (-2)
#define QWS_ID (-1)
#define QWL_USER 0

// Window text. WinQueryWindowText copies at most cchBufferMax - 1 characters and a NUL,
// and returns the number of characters copied.
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer);
LONG WinQueryWindowTextLength(HWND hwnd);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);

// WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS
struct WNDPARAMS {
  ULONG fsStatus;
  ULONG cchText;
  PSZ pszText;
  ULONG cbPresParams;
  PVOID pPresParams;
  ULONG cbCtlData;
  PVOID pCtlData;
};
typedef WNDPARAMS *PWNDPARAMS;
#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008
#define WPM_CBCTLDATA 0x0010
#define WPM_CBPRESPARAMS 0x0020

// ---- Painting ------------------------------------------------------------------------
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
BOOL WinInvalidateRect(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren);
BOOL WinUpdateWindow(HWND hwnd);
BOOL WinFillRect(HPS hps, const RECTL *prcl, LONG lColor);

#define DT_LEFT 0x00000000
#define DT_QUERYEXTENT 0x00000002
#define DT_UNDERSCORE 0x00000010
#define DT_STRIKEOUT 0x00000020
#define DT_TEXTATTRS 0x00000040
#define DT_EXTERNALLEADING 0x00000080
#define DT_CENTER 0x00000100
#define DT_RIGHT 0x00000200
#define DT_TOP 0x00000000
#define DT_VCENTER 0x00000400
#define DT_BOTTOM 0x00000800
#define DT_HALFTONE 0x00001000
#define DT_MNEMONIC 0x00002000
#define DT_WORDBREAK 0x00004000
#define DT_ERASERECT 0x00008000
LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd);

#define DBM_NORMAL 0x0000
#define DBM_INVERT 0x0001
#define DBM_HALFTONE 0x0002
#define DBM_STRETCH 0x0004
#define DBM_IMAGEATTRS 0x0008
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL *pwrcSrc, const POINTL *pptlDst, LONG clrFore,
                   LONG clrBack, ULONG fl);

// ---- System values and colours -------------------------------------------------------
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXBORDER 4
#define SV_CYBORDER 5
#define SV_CXDLGFRAME 9
#define SV_CYDLGFRAME 10
#define SV_CYTITLEBAR 30
#define SV_CXICON 38
#define SV_CYICON 39
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

// Colour indices (negative) and system colours.
#define CLR_ERROR (-255)
#define CLR_FALSE (-5)
#define CLR_TRUE (-4)
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

// System colours, WinQuerySysColor gives their RGB values. SYSCLR_BUTTONLIGHT is the
// lowest index and SYSCLR_HILITEFOREGROUND the highest.
#define SYSCLR_BUTTONLIGHT (-50)
#define SYSCLR_BUTTONMIDDLE (-49)
#define SYSCLR_BUTTONDARK (-48)
#define SYSCLR_BUTTONDEFAULT (-47)
#define SYSCLR_TITLEBOTTOM (-46)
#define SYSCLR_SHADOW (-45)
#define SYSCLR_ACTIVETITLETEXT (-44)
#define SYSCLR_INACTIVETITLETEXT (-43)
#define SYSCLR_WINDOWSTATICTEXT (-42)
#define SYSCLR_WINDOW (-41)
#define SYSCLR_WINDOWTEXT (-40)
#define SYSCLR_WINDOWFRAME (-39)
#define SYSCLR_ACTIVETITLE (-38)
#define SYSCLR_INACTIVETITLE (-37)
#define SYSCLR_ACTIVEBORDER (-36)
#define SYSCLR_INACTIVEBORDER (-35)
#define SYSCLR_DIALOGBACKGROUND (-34)
#define SYSCLR_BACKGROUND (-33)
#define SYSCLR_HILITEBACKGROUND (-32)
#define SYSCLR_BUTTONTEXT (-31)
#define SYSCLR_MENU (-30)
#define SYSCLR_MENUTEXT (-29)
#define SYSCLR_ENTRYFIELD (-28)
#define SYSCLR_OUTPUTTEXT (-27)
#define SYSCLR_FIELDBACKGROUND (-26)
#define SYSCLR_DISABLEDTEXT (-25)
#define SYSCLR_HILITEFOREGROUND (-24)
LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

// ---- Presentation parameters ---------------------------------------------------------
#define PP_FOREGROUNDCOLOR 1
#define PP_FOREGROUNDCOLORINDEX 2
#define PP_BACKGROUNDCOLOR 3
#define PP_BACKGROUNDCOLORINDEX 4
#define PP_HILITEFOREGROUNDCOLOR 5
#define PP_HILITEFOREGROUNDCOLORINDEX 6
#define PP_HILITEBACKGROUNDCOLOR 7
#define PP_HILITEBACKGROUNDCOLORINDEX 8
#define PP_BORDERCOLOR 13
#define PP_BORDERCOLORINDEX 14
#define PP_FONTNAMESIZE 15

#define QPF_NOINHERIT 0x0001
#define QPF_ID1COLORINDEX 0x0002
#define QPF_ID2COLORINDEX 0x0004
#define QPF_PURERGBCOLOR 0x0008
#define QPF_VALIDFLAGS 0x000F

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf, ULONG fs);
BOOL WinRemovePresParam(HWND hwnd, ULONG id);

// ---- Dialog units --------------------------------------------------------------------
// fCalcWindowCoords TRUE: dialog units to pels; FALSE: pels to dialog units.
BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords);

// ---- Frame tracking ------------------------------------------------------------------
#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
#define TF_MOVE 0x000F

// ---- Message box and alarm -----------------------------------------------------------
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_YESNO 0x0004
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_INFORMATION MB_ICONASTERISK
#define MB_ERROR MB_ICONHAND
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_YES 6
#define MBID_NO 7
#define MBID_ERROR 0xFFFF

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);

#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);

// ---- Dialogs -------------------------------------------------------------------------
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF  // WinProcessDlg and WinDlgBox: no dialog, or ended by WM_QUIT
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
ULONG WinProcessDlg(HWND hwndDlg);
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- Buttons -------------------------------------------------------------------------
#define BS_PUSHBUTTON 0
#define BS_CHECKBOX 1
#define BS_AUTOCHECKBOX 2
#define BS_RADIOBUTTON 3
#define BS_AUTORADIOBUTTON 4
#define BS_3STATE 5
#define BS_AUTO3STATE 6
#define BS_USERBUTTON 7
#define BS_DEFAULT 0x0400

#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3

#define BDS_HILITED 0x0100
#define BDS_DISABLED 0x0200
#define BDS_DEFAULT 0x0400

// Button control data: 10 bytes, as the platform lays it out.
#pragma pack(push, 2)
struct BTNCDATA {
  USHORT cb;
  USHORT fsCheckState;
  USHORT fsHiliteState;
  LHANDLE hImage;
};
#pragma pack(pop)
typedef BTNCDATA *PBTNCDATA;
static_assert(sizeof(BTNCDATA) == 10, "button control data is 10 bytes");

struct USERBUTTON {
  HWND hwnd;
  HPS hps;
  ULONG fsState;
  ULONG fsStateOld;
};
typedef USERBUTTON *PUSERBUTTON;

// WM_QUERYDLGCODE results: what kind of control the dialog manager is dealing with.
#define DLGC_ENTRYFIELD 0x0001
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_USERBUTTON 0x0080

// ---- Standard window classes ---------------------------------------------------------
// Public classes registered when the message queue is created.
#define WC_FRAME ((PCSZ) "#1")
#define WC_BUTTON ((PCSZ) "#3")
#define WC_STATIC ((PCSZ) "#5")

// Frame styles and the frame controls a frame is created with.
#define FS_BORDER 0x00000100
#define FS_DLGBORDER 0x00000080
#define FCF_TITLEBAR 0x00000001
#define FCF_SYSMENU 0x00000002
#define FCF_DLGBORDER 0x00000200

// Frame control data: the frame controls to create (FCF_*), and where their resources are.
#pragma pack(push, 2)
struct FRAMECDATA {
  USHORT cb;
  ULONG flCreateFlags;
  USHORT hmodResources;
  USHORT idResources;
};
#pragma pack(pop)
typedef FRAMECDATA *PFRAMECDATA;

// ---- Static controls -----------------------------------------------------------------
#define SS_TEXT 0x0001
#define SS_GROUPBOX 0x0002
#define SS_ICON 0x0003
#define SS_BITMAP 0x0004
#define SS_SYSICON 0x000B  // the system pointer (SPTR_*) that the text names as "#n"

#define SPTR_ICONINFORMATION 10
#define SPTR_ICONQUESTION 11
#define SPTR_ICONERROR 12
#define SPTR_ICONWARNING 13

// ---- Menus ---------------------------------------------------------------------------
#define WC_MENU ((PCSZ) "#4")

#define WM_INITMENU 0x0033     // to the owner before a menu shows: mp1 its id, mp2 the menu
#define WM_MENUSELECT 0x0034   // mp1 (item id, chosen), mp2 the menu; return TRUE to post the command
#define WM_MENUEND 0x0035      // to the owner when a menu closes: mp1 its id, mp2 the menu
#define WM_CONTEXTMENU 0x0419  // mp1 the point (window coordinates), mp2 TRUE when the pointer asked

// Menu styles.
#define MS_ACTIONBAR 0x00000001
#define MS_VERTICALFLIP 0x00000004

// Item styles and attributes.
#define MIS_TEXT 0x0001
#define MIS_SEPARATOR 0x0004
#define MIS_SUBMENU 0x0010
#define MIS_STATIC 0x0100
#define MIA_NODISMISS 0x0020
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

// Positions and results.
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_MEMERROR (-1)
#define MIT_ERROR (-1)

struct MENUITEM {
  SHORT iPosition;     // MM_INSERTITEM: where, or MIT_END
  USHORT afStyle;      // MIS_*
  USHORT afAttribute;  // MIA_*
  USHORT id;
  HWND hwndSubMenu;  // MIS_SUBMENU: the submenu, a WC_MENU window
  ULONG hItem;       // the item's handle (MIS_TEXT: unused)
};
typedef MENUITEM *PMENUITEM;

#define MM_INSERTITEM 0x0180          // mp1 PMENUITEM, mp2 the text; the new item's position, or MIT_ERROR
#define MM_DELETEITEM 0x0181          // mp1 (id, include submenus); the number of items left
#define MM_QUERYITEM 0x0182           // mp1 (id, include submenus), mp2 PMENUITEM; TRUE when found
#define MM_QUERYITEMCOUNT 0x0184      // the number of items
#define MM_SELECTITEM 0x0189          // mp1 (id, include submenus), mp2 (0, dismiss)
#define MM_QUERYSELITEMID 0x018A      // the selected item's id, or MIT_NONE
#define MM_QUERYITEMTEXT 0x018B       // mp1 (id, buffer size), mp2 the buffer; the text's length
#define MM_SETITEMTEXT 0x018E         // mp1 the id, mp2 the text; TRUE when found
#define MM_QUERYITEMATTR 0x0191       // mp1 (id, include submenus), mp2 the mask; the attributes masked
#define MM_SETITEMATTR 0x0192         // mp1 (id, include submenus), mp2 (mask, values); TRUE when found
#define MM_ITEMIDFROMPOSITION 0x0190  // mp1 the position; the id, or MIT_ERROR

// WinPopupMenu: where it opens and what it answers.
#define PU_POSITIONONITEM 0x0001  // the item idItem opens under the point
#define PU_HCONSTRAIN 0x0002      // kept whole on the screen across
#define PU_VCONSTRAIN 0x0004      // and up and down
#define PU_NONE 0x0000
#define PU_MOUSEBUTTON1DOWN 0x0008  // opened while that button is held: its release chooses
#define PU_MOUSEBUTTON2DOWN 0x0010
#define PU_MOUSEBUTTON3DOWN 0x0018
#define PU_SELECTITEM 0x0020    // idItem is selected when it opens
#define PU_MOUSEBUTTON1 0x0040  // the buttons that choose an item
#define PU_MOUSEBUTTON2 0x0080
#define PU_MOUSEBUTTON3 0x0100
#define PU_KEYBOARD 0x0200  // the keyboard works it

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem, ULONG fs);
