/*
 * Loads logical colour tables and turns negative colour values into RGB. SetLogColorTable switches
 * a table between index and RGB mode or fills in its entries. ResolveSpecialColor answers for the
 * fixed colours itself and passes other negative values to a function shared by the whole process.
 */
#include "pmgpi/colors.h"

#include <atomic>

namespace os2gpi {
namespace {

constexpr std::uint32_t kDefaultTable[16] = {
    0xFFFFFF,  // CLR_BACKGROUND
    0x0000FF,  // CLR_BLUE
    0xFF0000,  // CLR_RED
    0xFF00FF,  // CLR_PINK
    0x00FF00,  // CLR_GREEN
    0x00FFFF,  // CLR_CYAN
    0xFFFF00,  // CLR_YELLOW
    0x000000,  // CLR_NEUTRAL
    0x808080,  // CLR_DARKGRAY
    0x000080,  // CLR_DARKBLUE
    0x800000,  // CLR_DARKRED
    0x800080,  // CLR_DARKPINK
    0x008000,  // CLR_DARKGREEN
    0x008080,  // CLR_DARKCYAN
    0x808000,  // CLR_BROWN
    0xCCCCCC,  // CLR_PALEGRAY
};

// Room for the indices a program may load with LCOLF_CONSECRGB or LCOLF_INDRGB.
constexpr LONG kMaxIndex = 255;

// Null until SetSystemColorSource is called; until then system colours do not resolve.
std::atomic<SystemColorFn> systemColors{nullptr};

}  // namespace

ColorTable::ColorTable() { Reset(); }

void ColorTable::Reset() {
  rgb = false;
  entries.assign(std::begin(kDefaultTable), std::end(kDefaultTable));
}

void SetSystemColorSource(SystemColorFn fn) { systemColors.store(fn); }

bool ResolveSpecialColor(LONG color, ColorRole role, std::uint32_t *rgb) {
  switch (color) {
    case CLR_BLACK:
      *rgb = 0x000000;
      return true;
    case CLR_WHITE:
      *rgb = 0xFFFFFF;
      return true;
    case CLR_DEFAULT:
      *rgb = role == ColorRole::Foreground ? 0x000000 : 0xFFFFFF;
      return true;
    default:
      break;
  }
  // Read once, so that the null test and the call use the same pointer even if another thread
  // stores a new one.
  SystemColorFn fn = systemColors.load();
  // Which negative values are system colours is the window manager's to say.
  return color != CLR_TRUE && color != CLR_FALSE && fn && fn(color, rgb);
}

BOOL SetLogColorTable(ColorTable &table, ULONG options, LONG format, LONG start, LONG count,
                      const LONG *values) {
  if (count < 0 || (count > 0 && !values)) return FALSE;
  switch (format) {
    case LCOLF_DEFAULT:
      table.Reset();
      return TRUE;
    case LCOLF_RGB:
      table.Reset();
      table.rgb = true;
      return TRUE;
    case LCOLF_CONSECRGB:
    case LCOLF_INDRGB: {
      // Changes go into a copy, so that a bad index or value part way through leaves the caller's
      // table untouched.
      ColorTable next = table;
      if ((options & LCOL_RESET) || next.rgb) next.Reset();
      for (LONG i = 0; i < count; ++i) {
        LONG index = format == LCOLF_CONSECRGB ? start + i : values[i];
        // LCOLF_INDRGB takes two elements a turn, index then RGB. With {5, 0xFF0000, 6} the 6 has
        // no partner, gets -1 and fails the whole call.
        LONG value = format == LCOLF_CONSECRGB ? values[i] : (++i < count ? values[i] : -1);
        if (index < 0 || index > kMaxIndex || value < 0 || value > 0xFFFFFF) return FALSE;
        // Indices skipped over become black: loading index 20 into sixteen entries makes 21, with
        // 16 to 19 set to 0.
        if (static_cast<std::size_t>(index) >= next.entries.size())
          next.entries.resize(static_cast<std::size_t>(index) + 1, 0);
        next.entries[static_cast<std::size_t>(index)] = static_cast<std::uint32_t>(value);
      }
      table = std::move(next);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace os2gpi
