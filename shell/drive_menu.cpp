// The pop-up menu's drive submenus.
#include "shell/drive_menu.h"

#include <cstdio>
#include <cstring>

#include "shell/drive_choice.h"
#include "shell/drive_dialogs.h"

// Opens the pop-up menu and carries out the choices in its drive submenus. Each time a drive's
// submenu opens, InitDriveMenu replaces the floppy drives listed there and notes their paths in
// listedDrives. DriveMenuCommand later splits an item's id, which is the submenu's id plus an
// offset, into the drive letter and the choice, and uses the noted paths.
static HWND hwndMainMenu = NULLHANDLE;
// The drives each submenu listed when it last opened, so that a choice takes the drive
// the user saw even if another was plugged in meanwhile.
static CHAR listedDrives[2][MAX_FOUND_DRIVES][CCHMAXDRIVEPATH];
static ULONG listedCount[2];

static CHAR LetterOfMenu(USHORT id) { return id == IDM_DRIVE_A ? 'A' : id == IDM_DRIVE_B ? 'B' : 0; }
static USHORT MenuOfLetter(CHAR letter) { return letter == 'A' ? IDM_DRIVE_A : IDM_DRIVE_B; }

VOID OpenMainMenu(HWND hwnd, LONG x, LONG y) {
  // Loaded at the first opening and kept for the later ones.
  if (hwndMainMenu == NULLHANDLE) hwndMainMenu = WinLoadMenu(hwnd, NULLHANDLE, ID_MAIN_MENU);
  if (hwndMainMenu == NULLHANDLE) return;
  WinPopupMenu(hwnd, hwnd, hwndMainMenu, x, y, 0,
               PU_HCONSTRAIN | PU_VCONSTRAIN | PU_KEYBOARD | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2);
}

static VOID SetChecked(HWND menu, USHORT id, BOOL checked) {
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, FALSE),
             MPFROM2SHORT(MIA_CHECKED, checked ? MIA_CHECKED : 0));
}

VOID InitDriveMenu(USHORT menuId, HWND menu) {
  CHAR letter = LetterOfMenu(menuId);
  if (!letter) return;
  // The drives of the last opening are removed before the items are counted below, or the new ones
  // would go to the wrong place. For A: their ids are 720 to 728.
  for (USHORT i = 0; i < MAX_FOUND_DRIVES; i++)
    WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(menuId + IDM_FOUND_DRIVE + i, FALSE), MPVOID);

  DRIVEINFO found[MAX_FOUND_DRIVES];
  ULONG count = 0;
  if (DosEnumFloppyDrives(found, MAX_FOUND_DRIVES, &count) != NO_ERROR) count = 0;
  if (count > MAX_FOUND_DRIVES) count = MAX_FOUND_DRIVES;
  DRIVEINFO current;
  CHAR drive[3] = {letter, ':', 0};
  BOOL known = DosQueryDrivePath(drive, &current) == NO_ERROR;
  // The drives found go just above "Empty", the last item.
  SHORT emptyAt = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)) - 1;
  listedCount[letter - 'A'] = count;
  BOOL listed = FALSE;
  for (ULONG i = 0; i < count; i++) {
    std::strcpy(listedDrives[letter - 'A'][i], found[i].szPath);
    BOOL isCurrent = known && std::strcmp(current.szPath, found[i].szPath) == 0;
    listed = listed || isCurrent;
    CHAR text[CCHMAXDRIVEPATH + 80];
    std::snprintf(text, sizeof text, "%s (%s)", found[i].szPath, found[i].szDescription);
    MENUITEM item;
    std::memset(&item, 0, sizeof item);
    // With "Empty" at position 3, the first drive goes to 3 and the second to 4, each moving
    // "Empty" down by one.
    item.iPosition = (SHORT)(emptyAt + i);
    item.afStyle = MIS_TEXT;
    item.afAttribute = isCurrent ? MIA_CHECKED : 0;
    item.id = (USHORT)(menuId + IDM_FOUND_DRIVE + i);
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text));
  }
  // A listed drive carries its own check mark, so the image file item is checked only for an image
  // that is not in the list.
  SetChecked(menu, menuId + IDM_IMAGE_FILE, known && !listed && current.ulKind == DRIVEKIND_IMAGE);
  SetChecked(menu, menuId + IDM_NEW_IMAGE_FILE, FALSE);
  SetChecked(menu, menuId + IDM_EMPTY, known && current.ulKind == DRIVEKIND_EMPTY);
}

BOOL DriveMenuCommand(HWND hwnd, USHORT command) {
  if (command <= IDM_DRIVE_A) return FALSE;
  // Command 740 gives B: and offset 10, the first found drive. 730 itself falls to A: with offset
  // 20, past the last valid offset of 18, and is turned down.
  CHAR letter = command > IDM_DRIVE_B ? 'B' : 'A';
  USHORT item = command - MenuOfLetter(letter);
  if (item == 0 || item >= IDM_FOUND_DRIVE + MAX_FOUND_DRIVES) return FALSE;
  if (item == IDM_IMAGE_FILE) {
    AskImageFile(hwnd, letter);
  } else if (item == IDM_NEW_IMAGE_FILE) {
    AskNewImageFile(hwnd, letter);
  } else if (item == IDM_EMPTY) {
    ChooseDrive(letter, "");
  } else if (item >= IDM_FOUND_DRIVE) {
    ULONG listed = item - IDM_FOUND_DRIVE;
    // An index beyond the noted count changes nothing, but the command still counts as handled.
    if (listed < listedCount[letter - 'A']) ChooseDrive(letter, listedDrives[letter - 'A'][listed]);
  } else {
    return FALSE;
  }
  return TRUE;
}
