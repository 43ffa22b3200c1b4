/*
 * Ties a uniquely named folder to the life of an object: the constructor makes it, the destructor
 * removes it. Write and Read resolve paths against it and use binary mode, so bytes pass
 * unchanged.
 */
#include "tests/support/doscalls_temp_folder.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zarvix_test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zarvix-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // Errors go into a code because an exception leaving a destructor would end the program.
  std::error_code error;
  // Undo any permission change a test made, so that everything can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

std::filesystem::path TempFolder::Write(const std::filesystem::path &relative, std::string_view bytes) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::string TempFolder::Read(const std::filesystem::path &relative) const {
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace zarvix_test
