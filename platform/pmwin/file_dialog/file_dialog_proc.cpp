// The file dialog's procedure: the folder and file lists, the type filter, and what the
// OK button does with the typed name (go to a folder, refuse a file that is missing in the
// open form, ask before replacing one in the save form, else end with the full path).
#include <algorithm>
#include <cstring>

#include "pmwin/file_dialog/file_dialog.h"
#include "pmwin/file_dialog/file_dialog_ids.h"

namespace os2win::filedlg {

namespace {

constexpr const char *kParentItem = "..";
constexpr const char *kHomeItem = "~";
constexpr const char *kAllFiles = "All files";

// Gives null until Init has stored the pointer, which is why FileDialogProc tests it before
// handling a control or OK.
FileDialogRun *RunOf(HWND dialog) {
  return static_cast<FileDialogRun *>(WinQueryWindowPtr(dialog, QWL_USER));
}

HWND Item(HWND dialog, ULONG id) { return WinWindowFromID(dialog, id); }

std::string FieldText(HWND dialog) {
  HWND field = Item(dialog, kFileNameField);
  LONG length = WinQueryWindowTextLength(field);
  // One byte more than the text makes room for the terminating null; the resize then cuts the
  // string to the count really copied.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(WinQueryWindowText(field, length + 1, text.data())));
  return text;
}

std::string ItemText(HWND list, LONG index) {
  LONG length = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(index), MPVOID));
  // A negative length is the list's answer for an item it does not have, and becomes an empty
  // text.
  if (length < 0) return "";
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  LONG got =
      LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, length + 1), MPFROMP(text.data())));
  text.resize(static_cast<std::size_t>(std::max<LONG>(0, got)));
  return text;
}

LONG Selected(HWND list) {
  // The index comes back in the low 16 bits, so "nothing selected" (-1) arrives as 65535. The cast
  // to SHORT restores the sign, and callers can test for less than 0.
  return static_cast<SHORT>(
      SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

void Fill(HWND list, const std::vector<std::string> &items) {
  WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
  for (const std::string &item : items)
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item.c_str()));
}

void ShowReason(HWND dialog, const std::string &text) {
  WinSetWindowText(Item(dialog, kReasonText), text.c_str());
}

ULONG Box(HWND dialog, const std::string &text, ULONG style) {
  FileDialogRun *run = RunOf(dialog);
  const char *caption = run != nullptr && run->fd->pszTitle != nullptr ? run->fd->pszTitle
                        : run && run->save                             ? "Save As"
                                                                       : "Open";
  return WinMessageBox(HWND_DESKTOP, dialog, text.c_str(), caption, 0, style | MB_MOVEABLE);
}

// Only files go through the patterns; ShowFolder lists the subfolders unfiltered, so that the user
// can still move about under a narrow filter.
void FillFiles(HWND dialog, FileDialogRun *run, const FolderListing &listing) {
  std::vector<std::string> files;
  files.reserve(listing.files.size());
  for (const std::string &name : listing.files)
    if (FitsFilter(name, run->patterns)) files.push_back(name);
  Fill(Item(dialog, kFileList), files);
}

void Accept(HWND dialog, FileDialogRun *run, const std::string &path) {
  // Equality is refused too, because the terminating null needs a byte: an array of 260 bytes
  // takes a path of at most 259. The dialog stays open for another try.
  if (path.size() >= sizeof run->fd->szFullFile) {
    Box(dialog, path + "\n\nThe path is too long.", MB_OK | MB_ERROR);
    return;
  }
  // Clearing the whole array first supplies the terminating null that the memcpy leaves out, and
  // removes the rest of a longer earlier name.
  std::memset(run->fd->szFullFile, 0, sizeof run->fd->szFullFile);
  std::memcpy(run->fd->szFullFile, path.data(), path.size());
  run->fd->ulFQFCount = 1;
  WinDismissDlg(dialog, DID_OK);
}

// A name with * or ? filters the list of files by it, in the folder it names.
bool IsPattern(const std::string &name) { return name.find_first_of("*?") != std::string::npos; }

// Called after a typed folder has been shown: the typed text is used up, and an empty field lets
// the next OK take the file selected in the list.
void AfterMove(HWND dialog) {
  HWND field = Item(dialog, kFileNameField);
  WinSetWindowText(field, "");
  WinSetFocus(HWND_DESKTOP, field);
}

// OK, or Enter in the field: the typed name decides.
void Choose(HWND dialog, FileDialogRun *run) {
  std::string typed = FieldText(dialog);
  // With an empty field the selected file stands in for a typed name; with no selection either,
  // the alarm sounds and the dialog stays.
  if (typed.empty()) {
    LONG file = Selected(Item(dialog, kFileList));
    if (file < 0) {
      WinAlarm(HWND_DESKTOP, WA_WARNING);
      return;
    }
    typed = ItemText(Item(dialog, kFileList), file);
  }
  std::string path = ResolvePath(typed, run->folder, run->home);
  // Tested before KindOf, so a last part with a wildcard is taken as a filter and not looked up as
  // a file. Wildcards in the folder part do not count.
  if (IsPattern(NameOf(path))) {
    run->patterns = {NameOf(path)};
    if (ShowFolder(dialog, run, FolderOf(path)))
      WinSetWindowText(Item(dialog, kFileNameField), NameOf(path).c_str());
    return;
  }
  int error = 0;
  switch (KindOf(path, &error)) {
    case PathKind::Folder:
      if (ShowFolder(dialog, run, path)) AfterMove(dialog);
      return;
    case PathKind::File:
      // The question comes only in the save form, and any answer but Yes goes back to the dialog.
      // The open form accepts an existing file at once.
      if (run->save &&
          Box(dialog, path + "\n\nThis file exists already. Replace it?", MB_YESNO | MB_WARNING) != MBID_YES)
        return;
      Accept(dialog, run, path);
      return;
    case PathKind::Missing: {
      int folderError = 0;
      // Missing covers both an absent file and an absent folder on the way to it. The save form
      // may create the first but not the second, so the folder is looked up by itself.
      PathKind folder = KindOf(FolderOf(path), &folderError);
      if (!run->save)
        Box(dialog, path + "\n\nThis file does not exist.", MB_OK | MB_ERROR);
      else if (folder != PathKind::Folder)
        Box(dialog, FolderOf(path) + "\n\nThis folder does not exist.", MB_OK | MB_ERROR);
      else
        Accept(dialog, run, path);
      return;
    }
    case PathKind::Unreadable:
      Box(dialog, path + "\n\n" + ReasonText(error), MB_OK | MB_ERROR);
      return;
  }
}

void EnterFolderItem(HWND dialog, FileDialogRun *run) {
  HWND list = Item(dialog, kFolderList);
  LONG index = Selected(list);
  if (index < 0) return;
  std::string name = ItemText(list, index);
  // ".." is resolved as text against the folder shown, so from /a/b it leads to /a. run->folder
  // changes only if ShowFolder can read the new place.
  std::string to = name == kHomeItem ? run->home : ResolvePath(name, run->folder, run->home);
  ShowFolder(dialog, run, to);
}

void ChooseFilter(HWND dialog, FileDialogRun *run) {
  LONG index = Selected(Item(dialog, kTypeFilter));
  // Empty patterns let every file through, so an index outside the filter list shows all files.
  // The folder is then read again, since its unfiltered listing is not kept.
  run->patterns.clear();
  if (index >= 0 && static_cast<std::size_t>(index) < run->filters.size())
    run->patterns = FilterPatterns(run->filters[index]);
  ShowFolder(dialog, run, run->folder);
}

void Control(HWND dialog, FileDialogRun *run, USHORT id, USHORT code) {
  // Both codes copy the item's name to the field. Enter must do so before Choose, which reads the
  // name back from the field.
  if (id == kFileList && (code == LN_SELECT || code == LN_ENTER)) {
    LONG index = Selected(Item(dialog, kFileList));
    if (index >= 0)
      WinSetWindowText(Item(dialog, kFileNameField), ItemText(Item(dialog, kFileList), index).c_str());
    if (code == LN_ENTER) Choose(dialog, run);
  } else if (id == kFolderList && code == LN_ENTER) {
    EnterFolderItem(dialog, run);
  } else if (id == kTypeFilter && code == CBN_LBSELECT) {
    ChooseFilter(dialog, run);
  }
}

void Init(HWND dialog, FileDialogRun *run) {
  // Stored before the controls are filled, so that RunOf finds the run for any WM_CONTROL they
  // send meanwhile.
  WinSetWindowPtr(dialog, QWL_USER, run);
  HWND field = Item(dialog, kFileNameField);
  // This limits only what is typed; a short relative name can still grow too long once the folder
  // is put before it, so Accept checks the full path again.
  WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), MPVOID);
  HWND filter = Item(dialog, kTypeFilter);
  // The stand-by text has no parentheses, so FilterPatterns finds no patterns in it and every file
  // is listed.
  if (run->filters.empty()) run->filters.emplace_back(kAllFiles);
  LONG first = 0;
  for (std::size_t i = 0; i < run->filters.size(); ++i) {
    WinSendMsg(filter, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(run->filters[i].c_str()));
    // The text must match exactly. Without a match the first filter is chosen; among equal texts
    // the last one wins.
    if (run->fd->pszIType != nullptr && run->filters[i] == run->fd->pszIType) first = static_cast<LONG>(i);
  }
  run->patterns = FilterPatterns(run->filters[static_cast<std::size_t>(first)]);
  WinSendMsg(filter, LM_SELECTITEM, MPFROMSHORT(first), MPFROMSHORT(TRUE));
  // A start folder that cannot be read gives way to home, its reason still shown.
  if (!ShowFolder(dialog, run, run->folder)) {
    char why[CCHMAXPATH + 80] = {};
    // Saved before the next ShowFolder, which clears the reason when it succeeds. If home cannot
    // be read either, its own reason stays on show.
    WinQueryWindowText(Item(dialog, kReasonText), sizeof why, why);
    if (ShowFolder(dialog, run, run->home)) ShowReason(dialog, why);
  }
  WinSetWindowText(field, run->startName.c_str());
}

}  // namespace

bool ShowFolder(HWND dialog, FileDialogRun *run, const std::string &path) {
  // The folder is read before anything in the dialog changes, so a failure returns with
  // run->folder and both lists as they were.
  FolderListing listing = ListFolder(path);
  if (listing.error != 0) {
    ShowReason(dialog, "Cannot open " + path + ": " + ReasonText(listing.error));
    return false;
  }
  // The listing's path may differ from the one asked for: a link to a folder is replaced by the
  // folder itself, and later relative names start from there.
  run->folder = listing.path;
  WinSetWindowText(Item(dialog, kFolderText), run->folder.c_str());
  ShowReason(dialog, "");
  std::vector<std::string> folders;
  folders.reserve(listing.folders.size() + 2);
  // The two moves go ahead of the sorted subfolders. At "/" there is no parent to offer, and in
  // the home folder no "~".
  if (run->folder != "/") folders.emplace_back(kParentItem);
  if (run->folder != run->home) folders.emplace_back(kHomeItem);
  folders.insert(folders.end(), listing.folders.begin(), listing.folders.end());
  Fill(Item(dialog, kFolderList), folders);
  FillFiles(dialog, run, listing);
  return true;
}

MRESULT EXPENTRY FileDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FileDialogRun *run = RunOf(hwnd);
  switch (msg) {
    case WM_INITDLG:
      Init(hwnd, static_cast<FileDialogRun *>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);  // the field first: it is the template's first tab stop
    case WM_CONTROL:
      if (run != nullptr) Control(hwnd, run, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      return 0;
    case WM_COMMAND:
      if (run != nullptr && SHORT1FROMMP(mp1) == DID_OK) {
        // OK does not end the dialog by itself: Choose may move to another folder or show a
        // message, and only Accept dismisses with DID_OK.
        Choose(hwnd, run);
        return 0;
      }
      if (SHORT1FROMMP(mp1) == DID_CANCEL) {
        WinDismissDlg(hwnd, DID_CANCEL);
        return 0;
      }
      // Other commands stop here, because PM's default dialog procedure answers a WM_COMMAND by
      // dismissing the dialog.
      return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2win::filedlg
