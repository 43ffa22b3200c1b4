// Presentation Manager shell: the user profile and the switch list.
#pragma once

#include "os2/base.h"

#define HINI_PROFILE ((HINI)0)
#define HINI_USERPROFILE ((HINI)-1)
#define HINI_SYSTEMPROFILE ((HINI)-2)

// pulBufferLength goes in as the size of pBuffer and comes back as the bytes copied.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength);
// A NULL pData deletes the key, and a NULL pszKey deletes the application's whole section.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG cchDataLen);
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);

#define MAXNAMEL 60
#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_VISIBLE 0x04
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE 0x02
#define PROG_DEFAULT 0
#define PROG_PM 3

struct SWCNTRL {
  HWND hwnd;
  HWND hwndIcon;
  HPROGRAM hprog;
  PID idProcess;
  ULONG idSession;
  ULONG uchVisibility;
  // Not a BOOL: SWL_NOTJUMPABLE is nonzero too, so compare with the constants.
  ULONG fbJump;
  CHAR szSwtitle[MAXNAMEL + 4];
  ULONG bProgType;
};
typedef SWCNTRL *PSWCNTRL;

HSWITCH WinCreateSwitchEntry(HAB hab, PSWCNTRL pSwctl);
