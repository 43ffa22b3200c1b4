// What a resource script holds once it has been read: dialog templates with their
// controls, menus with their items, and the pictures, each with the script line it came
// from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// A failure: the file and line it was found at, and what is wrong. Its text is one line:
// a control character of a script or a path (a newline, a NUL) shows escaped, so that a
// message neither breaks in two nor ends early.
struct Diagnostic {
  std::string file;
  int line = 0;
  std::string message;
  std::string Text() const {
    std::string raw = file + ":" + std::to_string(line) + ": " + message, text;
    for (char c : raw) {
      static constexpr char kHex[] = "0123456789abcdef";
      unsigned char u = static_cast<unsigned char>(c);
      if (c == '\n')
        text += "\\n";
      else if (c == '\t')
        text += "\\t";
      else if (u < 0x20 || u == 0x7F)
        text += std::string("\\x") + kHex[u >> 4] + kHex[u & 15];
      else
        text += c;
    }
    return text;
  }
};

// A style or flag expression: the names as written (for the generated code) and the
// value they make (for the checks).
struct Flags {
  std::vector<std::string> names;
  std::uint32_t value = 0;
};

struct PresParam {
  std::string name;  // PP_FONTNAMESIZE, ...
  std::uint32_t id = 0;
  std::vector<std::uint8_t> bytes;  // the value as the window receives it
};

struct Control {
  int line = 0;
  std::string text;
  std::uint32_t id = 0;
  std::int32_t x = 0, y = 0, cx = 0, cy = 0;
  std::string className;      // WC_STATIC ... as written, or a registered class's name
  bool classIsMacro = false;  // true: className is the name of a WC_ macro
  Flags style;
  std::vector<PresParam> presParams;
};

struct Dialog {
  int line = 0;
  std::uint32_t id = 0;
  std::string text;
  std::int32_t x = 0, y = 0, cx = 0, cy = 0;
  Flags style;
  Flags frameFlags;
  std::vector<PresParam> presParams;
  std::vector<Control> controls;
};

// A 16-colour picture: palette indices, rows from the top; for a pointer also a mask.
struct Picture {
  int line = 0;
  std::uint32_t id = 0;
  std::string path;  // as the script names it
  int width = 0, height = 0;
  std::vector<std::uint8_t> indices;
  std::vector<std::uint8_t> transparent;  // 1 = transparent; empty for a bitmap
};

// A menu item; a SUBMENU holds items of its own.
struct MenuItem {
  int line = 0;
  std::string text;
  std::uint32_t id = 0;
  Flags style;      // MIS_*
  Flags attribute;  // MIA_*
  std::vector<MenuItem> items;
};

struct Menu {
  int line = 0;
  std::uint32_t id = 0;
  std::vector<MenuItem> items;
};

struct Script {
  std::vector<Dialog> dialogs;
  std::vector<Menu> menus;
  std::vector<Picture> bitmaps;
  std::vector<Picture> pointers;
};

}  // namespace rc
