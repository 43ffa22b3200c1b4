// Drops of image files on the main window.
#include "shell/drive_drop.h"

#include <cstring>

#include "shell/drive_choice.h"
#include "shell/main_window.h"

// Takes one dragged file from the main window's controls to a drive. Subclassed child windows hand
// drag messages up to the main window, which checks the item while the pointer moves and again at
// the drop. A good drop leaves its path in droppedPath and posts WM_DRIVE_DROPPED; TakeDroppedFile
// then chooses the drive, so a refusal's box opens after the drag message has returned.
#define MAX_FORWARDED 24

static struct {
  HWND hwnd;
  PFNWP oldProc;
} forwarded[MAX_FORWARDED];
static ULONG forwardedCount = 0;
static CHAR droppedPath[CCHMAXDRIVEPATH];

static PFNWP OldProcOf(HWND hwnd) {
  for (ULONG i = 0; i < forwardedCount; i++)
    if (forwarded[i].hwnd == hwnd) return forwarded[i].oldProc;
  return NULL;
}

// Messages that are not drag messages go to the procedure the control had before, or it would stop
// working as a control.
static MRESULT EXPENTRY ForwardDragProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == DM_DRAGOVER || msg == DM_DRAGLEAVE || msg == DM_DROP)
    return WinSendMsg(WinQueryWindow(hwnd, QW_PARENT), msg, mp1, mp2);
  PFNWP old = OldProcOf(hwnd);
  return old ? old(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

VOID AcceptDropsOnChildren(HWND hwnd) {
  forwardedCount = 0;
  for (HWND child = WinQueryWindow(hwnd, QW_TOP); child != NULLHANDLE && forwardedCount < MAX_FORWARDED;
       child = WinQueryWindow(child, QW_NEXT)) {
    forwarded[forwardedCount].hwnd = child;
    forwarded[forwardedCount].oldProc = WinSubclassWindow(child, ForwardDragProc);
    forwardedCount++;
  }
}

// The one local file a drag carries, into path; FALSE for anything else.
static BOOL DraggedFile(PDRAGINFO info, PCHAR path, ULONG size) {
  if (DrgQueryDragitemCount(info) != 1) return FALSE;
  PDRAGITEM item = DrgQueryDragitemPtr(info, 0);
  if (!item || (item->fsControl & (DC_CONTAINER | DC_REMOTE))) return FALSE;
  ULONG folder = DrgQueryStrName(item->hstrContainerName, size, path);
  // A length that fills the buffer may mean a cut name, so it is refused: with a size of 10,
  // folder and name together may take at most 8 characters.
  if (folder == 0 || folder >= size - 1) return FALSE;
  ULONG name = DrgQueryStrName(item->hstrSourceName, size - folder, path + folder);
  return name > 0 && folder + name < size - 1;
}

MRESULT DriveDragOver(PDRAGINFO info) {
  CHAR path[CCHMAXDRIVEPATH];
  BOOL take = DrgAccessDraginfo(info) && DraggedFile(info, path, sizeof path);
  DrgFreeDraginfo(info);
  return MRFROM2SHORT(take ? DOR_DROP : DOR_NEVERDROP, DO_COPY);
}

MRESULT DriveDrop(HWND hwnd, PDRAGINFO info, LONG x, LONG y) {
  if (DrgAccessDraginfo(info) && DraggedFile(info, droppedPath, sizeof droppedPath))
    WinPostMsg(hwnd, WM_DRIVE_DROPPED, MPFROMLONG(DropDriveAt(hwnd, x, y)), 0);
  DrgFreeDraginfo(info);
  return 0;
}

VOID TakeDroppedFile(CHAR letter) {
  if (droppedPath[0]) ChooseDrive(letter, droppedPath);
  droppedPath[0] = 0;
}

static BOOL OverControl(HWND hwnd, ULONG id, POINTL point) {
  SWP swp;
  if (!WinQueryWindowPos(WinWindowFromID(hwnd, id), &swp)) return FALSE;
  // The right and top edges are left out: a lamp at x 100 with width 20 takes 100 to 119.
  return point.x >= swp.x && point.x < swp.x + swp.cx && point.y >= swp.y && point.y < swp.y + swp.cy;
}

CHAR DropDriveAt(HWND hwnd, LONG x, LONG y) {
  POINTL point = {x, y};
  // The lamps' positions are relative to the main window, so the desktop point is converted first.
  WinMapWindowPoints(HWND_DESKTOP, hwnd, &point, 1);
  if (OverControl(hwnd, ID_SOURCE_B, point) || OverControl(hwnd, ID_TARGET_B, point)) return 'B';
  return 'A';
}
