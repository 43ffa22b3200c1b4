#include "pmshapi/profile_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace os2::pmshapi {

namespace {

// A profile larger than this is not ours; it is left alone rather than read.
constexpr off_t kMaxProfileSize = 16 << 20;

std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char *name) {
  const char *value = std::getenv(name);
  if (value == nullptr || *value != '/') return std::nullopt;  // relative values are ignored
  return std::filesystem::path(value);
}

std::optional<std::filesystem::path> HomeFolder() {
  if (auto home = AbsoluteFromEnvironment("HOME")) return home;
  passwd entry{};
  passwd *found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr)
    return std::nullopt;
  if (found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::nullopt;
  return std::filesystem::path(found->pw_dir);
}

// A file descriptor closed when it goes out of scope.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  int Release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

bool CreateFolder(const std::filesystem::path &folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  return std::filesystem::is_directory(folder, error);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ProfileCalls().write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

constexpr std::string_view kTemporaryPrefix = ".profile.ini.";

// The names mkstemp gives our temporary files: the prefix and six letters or digits.
bool TemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + 6 || !name.starts_with(kTemporaryPrefix)) return false;
  for (char c : name.substr(kTemporaryPrefix.size()))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Removes the temporary files of writers that were killed before their rename. Called
// with the folder locked: every live writer holds the lock while its file exists, so any
// file of ours found then is stale. Only regular files of our names go.
void RemoveStaleTemporaries(int folderFd) {
  const int listFd = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
  if (listFd < 0) return;
  DIR *list = fdopendir(listFd);
  if (list == nullptr) {
    close(listFd);
    return;
  }
  while (const dirent *entry = readdir(list)) {
    struct stat status {};
    if (!TemporaryName(entry->d_name)) continue;
    if (fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
      continue;
    unlinkat(folderFd, entry->d_name, 0);
  }
  closedir(list);
}

// Writes the contents to a new file in the folder and renames it over the profile.
bool ReplaceFile(int folderFd, const std::filesystem::path &folder, std::string_view contents) {
  std::string temporary = (folder / kTemporaryPrefix).string() + "XXXXXX";
  Descriptor file(mkstemp(temporary.data()));
  if (file.fd < 0) return false;
  const bool written = WriteAll(file.fd, contents) && ProfileCalls().fsync(file.fd) == 0 &&
                       close(file.Release()) == 0 &&
                       ProfileCalls().rename(temporary.c_str(), (folder / kProfileFileName).c_str()) == 0;
  if (!written) {
    unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk only with the folder.
  return ProfileCalls().fsync(folderFd) == 0;
}

}  // namespace

ProfileSystemCalls &ProfileCalls() {
  static ProfileSystemCalls calls{::write, ::fsync, ::rename};
  return calls;
}

std::optional<std::filesystem::path> ProfileFolder() {
  auto base = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (!base) {
    auto home = HomeFolder();
    if (!home) return std::nullopt;
    base = *home / ".config";
  }
  return *base / "zarvix";
}

// Only a regular file is a profile. Anything else at its path (a FIFO, a device, a folder)
// is looked at but never opened in a way that could wait for it.
ProfileFile ReadProfileFile(const std::filesystem::path &file) {
  struct stat before {};
  if (stat(file.c_str(), &before) != 0)
    return {errno == ENOENT ? ProfileRead::kMissing : ProfileRead::kError, {}};
  if (!S_ISREG(before.st_mode)) return {ProfileRead::kError, {}};
  // The path may have become a FIFO since: O_NONBLOCK keeps the open from waiting for a
  // writer, and the check after it refuses what was opened.
  Descriptor fd(open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.fd < 0) return {errno == ENOENT ? ProfileRead::kMissing : ProfileRead::kError, {}};
  struct stat status {};
  if (fstat(fd.fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaxProfileSize)
    return {ProfileRead::kError, {}};
  std::string contents;
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(fd.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {ProfileRead::kError, {}};
    if (got == 0) break;
    contents.append(buffer, static_cast<std::size_t>(got));
    if (contents.size() > static_cast<std::size_t>(kMaxProfileSize)) return {ProfileRead::kError, {}};
  }
  return {ProfileRead::kContents, std::move(contents)};
}

bool UpdateProfileFile(const std::function<bool(std::string &contents)> &edit) {
  const auto folder = ProfileFolder();
  if (!folder || !CreateFolder(*folder)) return false;
  Descriptor folderFd(open(folder->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The lock keeps two writers, in this process or another, from losing each other's entries.
  if (folderFd.fd < 0 || flock(folderFd.fd, LOCK_EX) != 0) return false;
  RemoveStaleTemporaries(folderFd.fd);
  ProfileFile current = ReadProfileFile(*folder / kProfileFileName);
  // A profile that exists but cannot be read is not replaced: its entries would be lost.
  if (current.state == ProfileRead::kError) return false;
  std::string contents = std::move(current.contents);
  if (!edit(contents)) return true;
  return ReplaceFile(folderFd.fd, *folder, contents);
}

}  // namespace os2::pmshapi
