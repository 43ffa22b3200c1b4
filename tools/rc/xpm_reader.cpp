/*
 * Reads an XPM picture into palette indices without parsing the C around it. Literals gathers the
 * quoted strings, and their position gives their meaning: first the values line, then the colour
 * lines, then the rows of pels. The colour lines fill a map from key to palette index, which each
 * pel of a row is then looked up in. A fault is reported at the picture's own line and ends the
 * reading.
 */
#include "xpm_reader.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "palette.h"

namespace rc {
namespace {

// The line is kept so that a fault found after the scan can still be placed.
struct Literal {
  std::string text;
  int line;
};

// The C string literals of the file, in order, outside comments.
bool Literals(std::string_view s, const std::string &file, std::vector<Literal> *out, Diagnostic *error) {
  int line = 1;
  // Whatever stands outside comments and quotes, such as the declaration, braces and commas, is
  // stepped over.
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n') {
      ++line;
    } else if (s.substr(i, 2) == "/*") {
      std::size_t end = s.find("*/", i + 2);
      if (end == std::string_view::npos) {
        *error = {file, line, "comment without its closing */"};
        return false;
      }
      for (std::size_t k = i; k < end; ++k) line += s[k] == '\n';
      // Stops on the comment's final '/', as the loop's own ++i steps past it.
      i = end + 1;
    } else if (s[i] == '"') {
      Literal lit{"", line};
      for (++i; i < s.size() && s[i] != '"' && s[i] != '\n'; ++i) lit.text += s[i];
      if (i >= s.size() || s[i] != '"') {
        *error = {file, line, "text without its closing quote"};
        return false;
      }
      out->push_back(std::move(lit));
    }
  }
  return true;
}

// Case does not matter: "None" and "#ff00AA" are both accepted. For none, rgb is left unset, so
// the caller must look at none first.
bool ParseColour(std::string_view value, bool *none, std::uint32_t *rgb) {
  std::string lower;
  for (char c : value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  *none = lower == "none";
  if (*none) return true;
  if (lower.size() != 7 || lower[0] != '#') return false;
  // With six hex digits assured, stoul can neither throw nor exceed 24 bits.
  for (std::size_t k = 1; k < 7; ++k)
    if (!std::isxdigit(static_cast<unsigned char>(lower[k]))) return false;
  *rgb = static_cast<std::uint32_t>(std::stoul(lower.substr(1), nullptr, 16));
  return true;
}

struct Key {
  int index;  // into the palette
  bool transparent;
};

// One colour line: the key's characters, then pairs of a context and a value; the
// colour context "c" is the one that counts.
bool ParseColourLine(const Literal &lit, int cpp, const std::string &file, bool allowTransparent,
                     std::map<std::string, Key> *keys, Diagnostic *error) {
  auto fail = [&](std::string message) {
    *error = {file, lit.line, std::move(message)};
    return false;
  };
  if (static_cast<int>(lit.text.size()) < cpp) return fail("colour line shorter than its key");
  // Cut by length, not split at blanks, because a space can itself be a key.
  std::string key = lit.text.substr(0, cpp);
  std::istringstream rest(lit.text.substr(cpp));
  std::vector<std::string> words;
  for (std::string w; rest >> w;) words.push_back(w);
  std::string value;
  // With one character per pel, ". c #FF0000" gives the key "." and the pair c, #FF0000. Pairs of
  // other contexts are passed over, and if c comes twice the last one counts.
  for (std::size_t k = 0; k + 1 < words.size(); k += 2)
    if (words[k] == "c") value = words[k + 1];
  if (value.empty()) return fail("colour line for '" + key + "' has no colour (c) value");
  bool none = false;
  std::uint32_t rgb = 0;
  if (!ParseColour(value, &none, &rgb)) return fail("colour '" + value + "' is neither #RRGGBB nor None");
  if (none && !allowTransparent) return fail("a bitmap has no transparent colour; None is for pointers");
  // A transparent pel gets index 0 as a filler; only the flag in Key tells it from a real colour
  // 0.
  int index = none ? 0 : PaletteIndex(rgb);
  if (index < 0) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", rgb & 0xFFFFFFu);  // 24 bits: six digits
    return fail(std::string("colour ") + hex + " is not in the standard 16-colour palette");
  }
  // emplace does not replace an existing key, so a false second reveals the repeat.
  if (!keys->emplace(key, Key{index, none}).second) return fail("colour key '" + key + "' defined twice");
  return true;
}

}  // namespace

// Only the size, indices and mask of picture are written, and only once the line counts are right.
// A bad row found later leaves them partly filled.
bool ParseXpm(std::string_view text, const std::string &fileName, bool allowTransparent, Picture *picture,
              Diagnostic *error) {
  if (text.substr(0, 9) != "/* XPM */") {
    *error = {fileName, 1, "not an XPM picture: the first line is not /* XPM */"};
    return false;
  }
  std::vector<Literal> lits;
  if (!Literals(text, fileName, &lits, error)) return false;
  if (lits.empty()) {
    *error = {fileName, 1, "no values line (width height colours characters-per-pel)"};
    return false;
  }
  int width = 0, height = 0, colours = 0, cpp = 0;
  char extra = 0;
  // The two skipped numbers are an optional hotspot and are not counted: "16 16 4 1" and "16 16 4
  // 1 8 8" both give 4. Anything behind the hotspot fills extra and gives 5.
  int fields =
      std::sscanf(lits[0].text.c_str(), "%d %d %d %d %*d %*d %c", &width, &height, &colours, &cpp, &extra);
  // These limits also keep the arithmetic below small: at most 1024 * 1024 pels and 2048
  // characters in a row.
  if (fields != 4 || width < 1 || height < 1 || width > 1024 || height > 1024 || colours < 1 ||
      colours > 64 || cpp < 1 || cpp > 2) {
    *error = {fileName, lits[0].line,
              "bad values line \"" + lits[0].text +
                  "\" (width and height 1 to 1024, 1 to 64 colours, 1 or 2 characters per pel)"};
    return false;
  }
  // Must come before the colour loop, which indexes lits up to the number of colours.
  if (static_cast<int>(lits.size()) < 1 + colours) {
    *error = {fileName, lits.back().line,
              "fewer colour lines than the " + std::to_string(colours) + " the values line gives"};
    return false;
  }
  std::map<std::string, Key> keys;
  for (int k = 0; k < colours; ++k)
    if (!ParseColourLine(lits[1 + k], cpp, fileName, allowTransparent, &keys, error)) return false;

  // All remaining strings count as rows: a picture 16 high with 4 colours needs 1 + 4 + 16 = 21
  // strings.
  int rows = static_cast<int>(lits.size()) - 1 - colours;
  if (rows != height) {
    *error = {fileName, lits.back().line,
              std::to_string(rows) + " rows of pels where the values line gives " + std::to_string(height)};
    return false;
  }
  picture->width = width;
  picture->height = height;
  picture->indices.assign(static_cast<std::size_t>(width) * height, 0);
  picture->transparent.assign(allowTransparent ? picture->indices.size() : 0, 0);
  for (int y = 0; y < height; ++y) {
    const Literal &row = lits[1 + colours + y];
    // The length is in characters: 16 pels at 2 characters each need 32. It also keeps the substr
    // calls below in range.
    if (static_cast<int>(row.text.size()) != width * cpp) {
      *error = {fileName, row.line,
                "row of " + std::to_string(row.text.size() / cpp) + " pels where the width is " +
                    std::to_string(width)};
      return false;
    }
    for (int x = 0; x < width; ++x) {
      // At 2 characters per pel, pel 3 is found at offset 6.
      auto it = keys.find(row.text.substr(static_cast<std::size_t>(x) * cpp, cpp));
      if (it == keys.end()) {
        *error = {
            fileName, row.line,
            "pel " + std::to_string(x) + " ('" + row.text.substr(x * cpp, cpp) + "') has no colour line"};
        return false;
      }
      // Rows follow one another without padding: at width 16, row 2, pel 5 is entry 37.
      std::size_t i = static_cast<std::size_t>(y) * width + x;
      picture->indices[i] = static_cast<std::uint8_t>(it->second.index);
      if (allowTransparent) picture->transparent[i] = it->second.transparent;
    }
  }
  return true;
}

}  // namespace rc
