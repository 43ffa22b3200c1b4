// Where the user profile lives and how it is read and replaced. A write goes to a
// temporary file in the same folder that is synced and renamed over the old one, and the
// folder is synced, so that a crash leaves either the old profile or the new one.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace os2::pmshapi {

// ${XDG_CONFIG_HOME:-~/.config}/zarvix; none when no home folder can be found.
std::optional<std::filesystem::path> ProfileFolder();
inline constexpr char kProfileFileName[] = "profile.ini";

enum class ProfileRead { kContents, kMissing, kError };
struct ProfileFile {
  ProfileRead state;
  std::string contents;
};
ProfileFile ReadProfileFile(const std::filesystem::path &file);

// Creates the folder as needed, then, under a lock on the folder, reads the current
// profile, lets edit change it, and replaces the file. False when anything fails; the
// old file is then as it was. edit returns false when it changed nothing: the
// file is then not rewritten.
bool UpdateProfileFile(const std::function<bool(std::string &contents)> &edit);

// The system calls of a write, replaceable by tests to make them fail.
struct ProfileSystemCalls {
  ssize_t (*write)(int, const void *, size_t);
  int (*fsync)(int);
  int (*rename)(const char *, const char *);
};
ProfileSystemCalls &ProfileCalls();

}  // namespace os2::pmshapi
