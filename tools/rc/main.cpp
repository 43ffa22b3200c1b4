// zarvix_rc SCRIPT OUTPUT.cpp: compiles a resource script and its pictures into a C++
// file of tables.
// zarvix_rc --icon ID SCRIPT OUTPUT.png: writes pointer ID of the script as a PNG.
// On the first fault it prints "file:line: what is wrong", leaves no output behind and
// exits with 1, so the build stops there.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "emit_tables.h"
#include "icon_png.h"
#include "script_parser.h"

namespace {

bool WriteTables(const rc::Script &script, const std::filesystem::path &source, const std::filesystem::path &output,
                 std::string *error) {
  std::filesystem::path temporary = output;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << rc::EmitTables(script, source.filename().string());
    if (!out.flush()) {
      *error = temporary.string() + ": cannot write";
      return false;
    }
  }
  std::error_code failed;
  std::filesystem::rename(temporary, output, failed);
  if (failed) *error = output.string() + ": cannot rename into place: " + failed.message();
  return !failed;
}

bool WriteIcon(const rc::Script &script, const std::string &id, const std::filesystem::path &output,
               std::string *error) {
  for (const rc::Picture &p : script.pointers)
    if (std::to_string(p.id) == id) return rc::WritePointerPng(p, output, error);
  *error = "the script has no POINTER " + id;
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  bool icon = argc == 5 && std::string(argv[1]) == "--icon";
  if (argc != 3 && !icon) {
    std::fprintf(stderr, "usage: %s SCRIPT OUTPUT.cpp\n       %s --icon ID SCRIPT OUTPUT.png\n", argv[0], argv[0]);
    return 2;
  }
  std::filesystem::path script = argv[icon ? 3 : 1], output = argv[icon ? 4 : 2];
  std::error_code ignored;
  std::filesystem::remove(output, ignored);
  rc::Script parsed;
  rc::Diagnostic diagnostic;
  if (!rc::ReadScript(script, &parsed, &diagnostic)) {
    std::fprintf(stderr, "%s\n", diagnostic.Text().c_str());
    return 1;
  }
  std::string error;
  bool written = icon ? WriteIcon(parsed, argv[2], output, &error) : WriteTables(parsed, script, output, &error);
  if (!written) {
    std::filesystem::remove(output, ignored);
    std::fprintf(stderr, "%s: %s\n", script.string().c_str(), error.c_str());
    return 1;
  }
  return 0;
}
