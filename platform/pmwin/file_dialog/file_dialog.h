// The standard file dialog: what it keeps while it runs, and its dialog procedure. The
// dialog is a template of standard controls (platform/resources/stand_in.rc); its folder
// reading and path logic live in folder_listing.h.
#pragma once

#include <string>
#include <vector>

#include "os2.h"
#include "pmwin/file_dialog/folder_listing.h"

namespace os2win::filedlg {

struct FileDialogRun {
  PFILEDLG fd = nullptr;
  bool save = false;
  std::string home;
  std::string folder;                 // the folder shown, the last one that could be read
  std::string startName;              // the file name the field starts with
  std::vector<std::string> filters;   // the type filter list's texts
  std::vector<std::string> patterns;  // the chosen filter's patterns (none: every file)
};

// The dialog procedure; WM_INITDLG's mp2 is the FileDialogRun.
MRESULT EXPENTRY FileDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Shows a folder in the dialog; false (and its reason shown, the last folder kept) when it
// cannot be read.
bool ShowFolder(HWND dialog, FileDialogRun *run, const std::string &path);

}  // namespace os2win::filedlg
