// What the file dialog shows of a folder, and how it reads a typed path: the folder's
// subfolders and files (hidden ones left out) sorted as a person reads them, a type
// filter's patterns, and a typed name made into a full path. Knows nothing of windows,
// so it is tested on its own over temporary folders.
#pragma once

#include <dirent.h>

#include <string>
#include <string_view>
#include <vector>

namespace os2win::filedlg {

struct FolderListing {
  std::string path;                  // the folder, as listed (absolute, no symbolic links)
  std::vector<std::string> folders;  // subfolders, links to folders among them
  std::vector<std::string> files;    // everything else that is no folder
  int error = 0;                     // errno when the folder could not be read
};

// Reads a folder. Entries whose names start with "." are hidden and left out; each list is
// sorted ignoring case. error is set, and the lists are empty, when it cannot be read.
FolderListing ListFolder(const std::string &path);

// The calls ListFolder makes of the system, which a test may replace to make a folder
// fail as no permission bits can for root.
struct FolderCalls {
  DIR *(*openDir)(const char *path);
};
FolderCalls *ActiveFolderCalls();

// The patterns of a type filter's text: the words between its parentheses,
// "Diskette images (*.img *.ima)" gives "*.img" and "*.ima". None: every file.
std::vector<std::string> FilterPatterns(std::string_view filter);
// Whether a file name fits one of the patterns (ignoring case); every name fits none.
bool FitsFilter(const std::string &name, const std::vector<std::string> &patterns);

// The user's home folder: $HOME, else the password database's, else "/".
std::string HomeFolder();

// A typed name made into a full path: "~" and "~/..." start at home, a relative name at
// folder; "." and ".." and repeated slashes are taken out as written (no links followed).
std::string ResolvePath(std::string_view typed, const std::string &folder, const std::string &home);

// The folder part of a full path ("/a/b" for "/a/b/c.img", "/" for "/c.img") and the rest.
std::string FolderOf(const std::string &path);
std::string NameOf(const std::string &path);

enum class PathKind { Missing, Folder, File, Unreadable };
// What lies at a path, following links; Unreadable with *error for anything else that
// fails (a loop of links, a part that is no folder).
PathKind KindOf(const std::string &path, int *error);

// The text of an errno for the dialog: "No such folder", "Permission denied", ...
std::string ReasonText(int error);

}  // namespace os2win::filedlg
