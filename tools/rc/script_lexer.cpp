/*
 * Cuts a script's text into a flat list of tokens in one pass. Tokenize drives a Lexer that holds
 * the position and the current line: it skips blanks and comments, looks at one or two characters
 * to choose the kind of token, and moves the position past it. The first fault fills the
 * diagnostic and ends the pass with false. On success the list closes with an End token, which the
 * parser's cursor relies on to stop.
 */
#include "script_lexer.h"

#include <cctype>

namespace rc {
namespace {

// The cast matters for bytes above 0x7F: isalpha and isalnum are undefined for a negative char.
bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct Lexer {
  std::string_view s;
  const std::string &file;
  std::size_t i = 0;
  int line = 1;

  bool Fail(Diagnostic *error, int at, std::string message) {
    *error = Diagnostic{file, at, std::move(message)};
    return false;
  }

  // Skips blanks and comments; false on a comment without its end.
  bool SkipSpace(Diagnostic *error) {
    while (i < s.size()) {
      char c = s[i];
      if (c == '\n') {
        ++line;
        ++i;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
      } else if (s.substr(i, 2) == "//") {
        while (i < s.size() && s[i] != '\n') ++i;
      } else if (s.substr(i, 2) == "/*") {
        // Kept because an unclosed comment is reported where it opens.
        int start = line;
        std::size_t end = s.find("*/", i + 2);
        if (end == std::string_view::npos) return Fail(error, start, "comment without its closing */");
        // Newlines inside the comment count too, or later tokens would carry too small a line.
        for (std::size_t k = i; k < end; ++k) line += s[k] == '\n';
        i = end + 2;
      } else {
        break;
      }
    }
    return true;
  }

  bool ReadText(Token *t, Diagnostic *error) {
    ++i;  // the opening quote
    while (i < s.size() && s[i] != '"') {
      char c = s[i++];
      if (c == '\n') break;
      if (c == '\\' && i < s.size() && s[i] != '\n') {
        char e = s[i++];
        switch (e) {
          case 'n':
            c = '\n';
            break;
          case 't':
            c = '\t';
            break;
          case '"':
          case '\\':
            c = e;
            break;
          default:
            return Fail(error, line, std::string("unknown escape \\") + e + " in a text");
        }
      }
      t->text += c;
    }
    if (i >= s.size() || s[i] != '"') return Fail(error, t->line, "text without its closing quote");
    ++i;
    t->kind = Token::Text;
    return true;
  }

  // Expects a digit, or '-' and a digit, at i, which Tokenize has checked.
  bool ReadNumber(Token *t, Diagnostic *error) {
    std::size_t start = i;
    bool negative = s[i] == '-';
    if (negative) ++i;
    int base = 10;
    if (s.substr(i, 2) == "0x" || s.substr(i, 2) == "0X") {
      base = 16;
      i += 2;
    }
    std::int64_t value = 0;
    std::size_t digits = 0;
    for (; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i, ++digits) {
      int d = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : std::tolower(s[i]) - 'a' + 10;
      // Hex digits are scanned in either base: "12ab" stops here at 'a', and the word character
      // left over makes it malformed below.
      if (d >= base) break;
      value = value * base + d;
      // Tested after each digit, so value is below 2^32 before the next multiplication and cannot
      // overflow 64 bits. The sign comes later, so the limit is on the magnitude.
      if (value > 0xFFFFFFFFLL)
        return Fail(error, line,
                    "number " + std::string(s.substr(start, i + 1 - start)) + "... is too large");
    }
    if (i < s.size() && (s[i] == 'L' || s[i] == 'l')) ++i;  // a long constant, as C writes it
    // Zero digits means a bare "0x".
    if (digits == 0 || (i < s.size() && IsWordChar(s[i])))
      return Fail(error, line, "malformed number '" + std::string(s.substr(start, i + 1 - start)) + "'");
    t->kind = Token::Number;
    t->number = negative ? -value : value;
    t->text = std::string(s.substr(start, i - start));
    return true;
  }
};

}  // namespace

bool Tokenize(std::string_view text, const std::string &fileName, std::vector<Token> *tokens,
              Diagnostic *error) {
  Lexer lx{text, fileName};
  tokens->clear();
  for (;;) {
    if (!lx.SkipSpace(error)) return false;
    Token t;
    // Set after the blanks and before the token is read, so it is the line the token starts on.
    t.line = lx.line;
    // t is still a default Token here, and its kind is End.
    if (lx.i >= text.size()) {
      tokens->push_back(t);
      return true;
    }
    char c = text[lx.i];
    if (c == ',' || c == '|') {
      t.kind = c == ',' ? Token::Comma : Token::Bar;
      t.text = c;
      ++lx.i;
    } else if (c == '"') {
      if (!lx.ReadText(&t, error)) return false;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '-' && lx.i + 1 < text.size() &&
                std::isdigit(static_cast<unsigned char>(text[lx.i + 1])))) {
      if (!lx.ReadNumber(&t, error)) return false;
    } else if (IsWordStart(c)) {
      std::size_t start = lx.i;
      while (lx.i < text.size() && IsWordChar(text[lx.i])) ++lx.i;
      t.kind = Token::Word;
      t.text = std::string(text.substr(start, lx.i - start));
    } else {
      return lx.Fail(error, lx.line, std::string("unexpected character '") + c + "'");
    }
    tokens->push_back(std::move(t));
  }
}

std::string Describe(const Token &token) {
  switch (token.kind) {
    case Token::Word:
      return "'" + token.text + "'";
    case Token::Number:
      return token.text;
    case Token::Text:
      return "\"" + token.text + "\"";
    case Token::Comma:
      return "','";
    case Token::Bar:
      return "'|'";
    case Token::End:
      break;
  }
  return "the end of the file";
}

}  // namespace rc
