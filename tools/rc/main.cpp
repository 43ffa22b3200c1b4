// zarvix_rc SCRIPT OUTPUT [SYMBOL]: compiles a resource script and its pictures into a C++ file of
// tables. On the first fault it prints "file:line: what is wrong", leaves no output
// behind and exits with 1, so the build stops there.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "emit_tables.h"
#include "script_parser.h"

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s SCRIPT OUTPUT.cpp [SYMBOL]\n", argv[0]);
    return 2;
  }
  std::filesystem::path script = argv[1], output = argv[2];
  std::error_code ignored;
  std::filesystem::remove(output, ignored);
  rc::Script parsed;
  rc::Diagnostic error;
  if (!rc::ReadScript(script, &parsed, &error)) {
    std::fprintf(stderr, "%s\n", error.Text().c_str());
    return 1;
  }
  std::string text = argc == 4 ? rc::EmitTables(parsed, script.filename().string(), argv[3])
                               : rc::EmitTables(parsed, script.filename().string());
  std::filesystem::path temporary = output;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot write\n", temporary.string().c_str());
      return 1;
    }
  }
  std::filesystem::rename(temporary, output, ignored);
  if (ignored) {
    std::fprintf(stderr, "%s: cannot rename into place: %s\n", output.string().c_str(),
                 ignored.message().c_str());
    return 1;
  }
  return 0;
}
