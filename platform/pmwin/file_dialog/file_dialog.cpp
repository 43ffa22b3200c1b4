// WinFileDlg: the standard open and save-as dialog, run modally over the owner.
#include "pmwin/file_dialog/file_dialog.h"

#include <unistd.h>

#include <climits>
#include <cstring>

#include "pmwin/file_dialog/file_dialog_ids.h"
#include "resources/resources.h"

using namespace os2win::filedlg;

namespace {

// getcwd fails when the current folder has been removed or its path does not fit in PATH_MAX
// bytes; home then serves as the base for a relative name.
std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : HomeFolder();
}

// Where the dialog starts: the folder of the file given (or that folder itself), else home.
void ChooseStart(FileDialogRun *run) {
  run->home = HomeFolder();
  run->folder = run->home;
  // strnlen stops at the end of the array, so a szFullFile without a terminating null is not read
  // past its bounds.
  std::string given(run->fd->szFullFile, strnlen(run->fd->szFullFile, sizeof run->fd->szFullFile));
  if (given.empty()) return;
  std::string path = ResolvePath(given, CurrentFolder(), run->home);
  int error = 0;
  if (KindOf(path, &error) == PathKind::Folder) {
    run->folder = path;
    return;
  }
  // Anything that is not a folder, a missing file included, is split in two: "/a/b/c.img" starts
  // the dialog in /a/b with c.img in the name field.
  run->folder = FolderOf(path);
  run->startName = NameOf(path);
}

void TakeFilters(FileDialogRun *run) {
  if (run->fd->papszITypeList != nullptr)
    for (PSZ *type = *run->fd->papszITypeList; *type != nullptr; ++type) run->filters.emplace_back(*type);
}

// Centred on the owner where there is one, else on the screen; or where the record says.
void Place(HWND dialog, HWND owner, const FILEDLG *fd) {
  SWP self{}, over{};
  WinQueryWindowPos(dialog, &self);
  if (!(fd->fl & FDS_CENTER)) {
    WinSetWindowPos(dialog, NULLHANDLE, fd->x, fd->y, 0, 0, SWP_MOVE);
    return;
  }
  HWND around = owner != NULLHANDLE && WinIsWindow(NULLHANDLE, owner) ? owner : HWND_DESKTOP;
  if (around == HWND_DESKTOP) {
    over.cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    over.cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  } else {
    WinQueryWindowPos(around, &over);
  }
  // The spare width is halved: an owner at x 100 and 400 wide, with a dialog 300 wide, gives 100 +
  // (400 - 300) / 2 = 150.
  LONG x = over.x + (over.cx - self.cx) / 2, y = over.y + (over.cy - self.cy) / 2;
  LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
       cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // The lower bound is applied last, so a dialog larger than the screen lands at 0: with 640 and
  // 700 the inner minimum is at most -60, and max lifts it to 0.
  x = std::max<LONG>(0, std::min<LONG>(x, cxScreen - self.cx));
  y = std::max<LONG>(0, std::min<LONG>(y, cyScreen - self.cy));
  WinSetWindowPos(dialog, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
}

}  // namespace

HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
  if (pfild == nullptr) return NULLHANDLE;
  pfild->lReturn = 0;
  pfild->ulFQFCount = 0;
  // Both form flags together are refused. Neither of them is accepted and acts as the open form,
  // since only FDS_SAVEAS_DIALOG sets run.save.
  if (pfild->cbSize < sizeof(FILEDLG) || ((pfild->fl & FDS_OPEN_DIALOG) && (pfild->fl & FDS_SAVEAS_DIALOG))) {
    pfild->lSRC = FDS_ERR_BAD_PARAMETER;
    return NULLHANDLE;
  }
  // The dialog keeps a bare pointer to this local, so the window must be destroyed before the
  // function returns.
  FileDialogRun run;
  run.fd = pfild;
  run.save = (pfild->fl & FDS_SAVEAS_DIALOG) != 0;
  ChooseStart(&run);
  TakeFilters(&run);
  HWND owner = hwndOwner == HWND_DESKTOP ? NULLHANDLE : hwndOwner;
  // WM_INITDLG arrives while the dialog is being loaded, so the start folder and the filters have
  // to be in run by now.
  HWND dialog = WinLoadDlg(hwndParent, owner, FileDialogProc, os2res::kStandInModule, kFileDialogId, &run);
  if (dialog == NULLHANDLE) {
    pfild->lSRC = FDS_ERR_OUT_OF_MEMORY;
    return NULLHANDLE;
  }
  const char *title = pfild->pszTitle != nullptr ? pfild->pszTitle : run.save ? "Save As" : "Open";
  WinSetWindowText(dialog, title);
  if (pfild->pszOKButton != nullptr) WinSetWindowText(WinWindowFromID(dialog, DID_OK), pfild->pszOKButton);
  Place(dialog, owner, pfild);
  pfild->lSRC = FDS_SUCCESSFUL;
  ULONG result = WinProcessDlg(dialog);
  pfild->lReturn = result == DID_OK ? DID_OK : DID_CANCEL;
  if (pfild->lReturn != DID_OK) pfild->ulFQFCount = 0;
  WinDestroyWindow(dialog);
  // The window is already destroyed here; the handle only tells the caller that the dialog ran,
  // and lReturn tells how it ended.
  return dialog;
}
