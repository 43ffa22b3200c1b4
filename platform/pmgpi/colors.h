// A presentation space's logical colour table: index mode (the default table of sixteen
// colours, which the caller may extend or replace) or RGB mode, where a colour is its own
// 0x00RRGGBB value.
#pragma once

#include <cstdint>
#include <vector>

#include "os2.h"
#include "pmgpi/window_ps.h"

namespace os2gpi {

struct ColorTable {
  bool rgb = false;
  std::vector<std::uint32_t> entries;  // index mode: RGB of each index
  ColorTable();
  void Reset();
};

// Foreground and background differ only in what CLR_DEFAULT means.
enum class ColorRole { Foreground, Background };

// The RGB value of a negative colour: CLR_BLACK, CLR_WHITE, CLR_DEFAULT and the system
// colours; false for any other.
bool ResolveSpecialColor(LONG color, ColorRole role, std::uint32_t *rgb);

// The RGB value of a colour as the table reads it; false when the table has no such
// colour. Inline: every line and area resolves the current colour.
inline bool ResolveColor(const ColorTable &table, LONG color, ColorRole role, std::uint32_t *rgb) {
  if (color < 0) return ResolveSpecialColor(color, role, rgb);
  if (table.rgb) {
    if (static_cast<ULONG>(color) > 0xFFFFFF) return false;
    *rgb = static_cast<std::uint32_t>(color);
    return true;
  }
  if (static_cast<std::size_t>(color) >= table.entries.size()) return false;
  *rgb = table.entries[static_cast<std::size_t>(color)];
  return true;
}

BOOL SetLogColorTable(ColorTable &table, ULONG options, LONG format, LONG start, LONG count,
                      const LONG *values);

}  // namespace os2gpi
