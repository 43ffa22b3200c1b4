// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zarvix_test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  const std::filesystem::path &path() const { return path_; }
  // Writes a file of the given bytes at a path relative to the folder; returns its path.
  std::filesystem::path Write(const std::filesystem::path &relative, std::string_view bytes) const;
  std::string Read(const std::filesystem::path &relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace zarvix_test
