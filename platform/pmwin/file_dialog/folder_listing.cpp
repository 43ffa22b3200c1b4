/*
 * Reads folders and turns typed names into full paths for the file dialog. A typed name is first
 * made absolute as plain text, then looked up on disk to tell a folder from a file, and a folder
 * is then listed in two sorted lists. Failures travel as errno values, which are put into words
 * only at the end for showing. The one piece of shared state is the replaceable table of system
 * calls, which a listing uses to open its folder.
 */
#include "pmwin/file_dialog/folder_listing.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pmwin/controls/list_items.h"

namespace os2win::filedlg {

namespace {

FolderCalls gCalls{opendir};

// Lets unique_ptr close the folder on every way out of ListFolder, a read error included.
struct DirCloser {
  void operator()(DIR *d) const { closedir(d); }
};

// Whether an entry is a folder: from the directory's own type where it gives one, else
// (a link, or a file system that does not say) from what the name leads to.
bool IsFolderEntry(int dirFd, const dirent *entry) {
  if (entry->d_type == DT_DIR) return true;
  // Other types are settled without a stat call; only links and unknown types need one.
  if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
  struct stat st {};
  // Flag 0 follows links, so a link to a folder counts as a folder. A dangling link fails here and
  // is listed among the files.
  return fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

void SortFolded(std::vector<std::string> *names) {
  std::sort(names->begin(), names->end(),
            [](const std::string &a, const std::string &b) { return CompareFolded(a, b) < 0; });
}

// The canonical form of a folder that opened: realpath, so that a link to a folder, or a
// link that loops back, names the folder itself.
std::string Canonical(const std::string &path) {
  // Given a null buffer, realpath allocates the result with malloc, so it has to be released with
  // free.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : path;
}

}  // namespace

FolderCalls *ActiveFolderCalls() { return &gCalls; }

FolderListing ListFolder(const std::string &path) {
  FolderListing listing;
  listing.path = path;
  errno = 0;
  std::unique_ptr<DIR, DirCloser> dir(gCalls.openDir(path.c_str()));
  if (!dir) {
    // An openDir put in place by a test may fail without setting errno; EIO keeps the error from
    // reading as success.
    listing.error = errno != 0 ? errno : EIO;
    return listing;
  }
  listing.path = Canonical(path);
  int fd = dirfd(dir.get());
  while (true) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared on every turn because the fstatat for an entry may have set it.
    errno = 0;
    const dirent *entry = readdir(dir.get());
    if (entry == nullptr) break;
    if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
    (IsFolderEntry(fd, entry) ? listing.folders : listing.files).emplace_back(entry->d_name);
  }
  if (errno != 0) {
    // Entries read before the failure are dropped, so a partial listing is not shown as a whole
    // one.
    listing = FolderListing{path, {}, {}, errno};
    return listing;
  }
  SortFolded(&listing.folders);
  SortFolded(&listing.files);
  return listing;
}

std::vector<std::string> FilterPatterns(std::string_view filter) {
  std::vector<std::string> patterns;
  // The last pair of parentheses counts: "Images (old) (*.img)" gives "*.img".
  std::size_t open = filter.rfind('('), close = filter.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return patterns;
  std::string_view inside = filter.substr(open + 1, close - open - 1);
  std::size_t at = 0;
  while (at < inside.size()) {
    std::size_t start = inside.find_first_not_of(" ;,", at);
    if (start == std::string_view::npos) break;
    std::size_t end = inside.find_first_of(" ;,", start);
    if (end == std::string_view::npos) end = inside.size();
    std::string pattern(inside.substr(start, end - start));
    // One such word lets every file through, so patterns collected before it are dropped as well.
    if (pattern == "*" || pattern == "*.*") return {};  // every file
    patterns.push_back(pattern);
    at = end;
  }
  return patterns;
}

bool FitsFilter(const std::string &name, const std::vector<std::string> &patterns) {
  if (patterns.empty()) return true;
  for (const std::string &p : patterns)
    if (fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) return true;
  return false;
}

std::string HomeFolder() {
  const char *home = std::getenv("HOME");
  // A relative $HOME is passed over, which keeps the result absolute for ResolvePath to build on.
  if (home != nullptr && home[0] == '/') return home;
  if (const passwd *pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
    return pw->pw_dir;
  return "/";
}

std::string ResolvePath(std::string_view typed, const std::string &folder, const std::string &home) {
  std::string whole;
  if (typed == "~" || typed.substr(0, 2) == "~/") {
    // The "~" is cut off and the rest kept, so "~/x" gives home, "/" and "/x"; the split below
    // drops the doubled slash. "~x" does not come here and is a relative name.
    whole = home + "/" + std::string(typed.substr(1));
  } else if (!typed.empty() && typed[0] == '/') {
    whole = std::string(typed);
  } else {
    whole = folder + "/" + std::string(typed);
  }
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= whole.size()) {
    std::size_t end = whole.find('/', at);
    if (end == std::string::npos) end = whole.size();
    std::string part = whole.substr(at, end - at);
    // Each ".." takes back the part before it and does nothing at the root. In /a/b, "../c.img"
    // becomes /a/b/../c.img, the parts a and c.img remain, and the result is /a/c.img.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string &p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string FolderOf(const std::string &path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string &path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

PathKind KindOf(const std::string &path, int *error) {
  struct stat st {};
  *error = 0;
  // File stands for anything that is not a folder, devices and pipes included.
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
  *error = errno;
  // *error keeps ENOENT even when a dangling link is reported as File, so callers must go by the
  // kind returned and not by the error.
  if (errno == ENOENT) {
    // A dangling link is a name that is taken, not a missing file.
    if (lstat(path.c_str(), &st) == 0) return PathKind::File;
    return PathKind::Missing;
  }
  return PathKind::Unreadable;
}

std::string ReasonText(int error) {
  switch (error) {
    case ENOENT:
      return "It does not exist.";
    case EACCES:
    case EPERM:
      return "Permission denied.";
    case ENOTDIR:
      return "A part of the path is no folder.";
    case ELOOP:
      return "Its symbolic links lead round in a loop.";
    case ENAMETOOLONG:
      return "The path is too long.";
    case EIO:
      return "Input/output error.";
    default:
      return std::strerror(error) + std::string(".");
  }
}

}  // namespace os2win::filedlg
