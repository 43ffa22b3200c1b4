// Finding font files: which installed file answers a family name, through fontconfig.
#pragma once

#include <optional>
#include <string>

namespace os2gpi {

struct FontFile {
  std::string path;
  int index = 0;  // face within the file
};

// The scalable font file fontconfig chooses for family ("sans-serif", "monospace", ...) in
// the given weight and slant; nothing when fontconfig has no fonts or cannot start.
// Reads the configuration afresh when reload is true (FONTCONFIG_FILE and all).
std::optional<FontFile> FindFontFile(const std::string &family, bool bold, bool italic, bool reload = false);

}  // namespace os2gpi
