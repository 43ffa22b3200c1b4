/*
 * Answers a family name, weight and slant with a scalable font file, chosen by fontconfig's
 * matching. FindFontFile holds one mutex through the whole query, because the configuration it
 * gets from Config is shared and a reload destroys it. The path is copied into the returned
 * FontFile, so the result does not depend on fontconfig's memory.
 */
#include "pmgpi/font_files.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace os2gpi {
namespace {

std::mutex configMutex;
FcConfig *config = nullptr;  // kept for the life of the process
bool loaded = false;

// Takes no lock itself: the caller must hold configMutex for as long as it uses the returned
// pointer.
FcConfig *Config(bool reload) {
  if (!loaded || reload) {
    // An unusable configuration (an unreadable FONTCONFIG_FILE, no font directories)
    // leaves no fonts rather than failing.
#if defined(__SANITIZE_ADDRESS__)
    // fontconfig's configuration parser leaks a few bytes per load; that is its own.
    __lsan_disable();
#endif
    FcConfig *next = FcInitLoadConfigAndFonts();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    if (config) FcConfigDestroy(config);
    config = next;
    // Set even when the load gave null, so a failed load is not tried again until a caller asks
    // for a reload.
    loaded = true;
  }
  return config;
}

}  // namespace

std::optional<FontFile> FindFontFile(const std::string &family, bool bold, bool italic, bool reload) {
  std::lock_guard lock(configMutex);
  FcConfig *fc = Config(reload);
  if (!fc) return std::nullopt;
  FcPattern *pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must come before FcFontMatch, which expects a pattern already completed by
  // the configuration's rules and the defaults.
  FcConfigSubstitute(fc, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern *match = FcFontMatch(fc, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  std::optional<FontFile> file;
  FcChar8 *path = nullptr;
  int index = 0;
  FcBool scalable = FcFalse;
  // Asking for a scalable font is a preference to the matcher, not a filter, so the match is
  // checked again here.
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path && *path &&
      FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    file = FontFile{reinterpret_cast<const char *>(path), index};
  }
  // Frees the string path points to, hence the copy into file before it.
  FcPatternDestroy(match);
  return file;
}

}  // namespace os2gpi
