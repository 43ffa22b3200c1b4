/*
 * Takes tokens one after another and turns the first one that does not fit into a diagnostic. The
 * reading methods move on only past a token of the right kind and give false otherwise. The Fail
 * methods differ in the line they blame.
 */
#include "script_cursor.h"

namespace rc {

// When something is missing at the end of a line, the next token may be further down, so the line
// of the last token taken is blamed.
bool Cursor::FailAtPeek(const std::string &message) {
  int line = Peek().line;
  if (at > 0 && tokens[at - 1].line < line) line = tokens[at - 1].line;
  return Fail(line, message);
}

bool Cursor::FailFound(const std::string &message) { return Fail(Peek().line, message); }

bool Cursor::FailAfterOperator(const std::string &message) {
  const Token &t = tokens[at - 1];
  if (at >= 2) {
    const Token &before = tokens[at - 2];
    if ((before.kind == Token::Bar || before.kind == Token::Comma) && before.line < t.line)
      return Fail(before.line, Describe(before) + " at the end of the line has no item after it (line " +
                                   std::to_string(t.line) + ": " + message + ")");
  }
  return Fail(t.line, message);
}

// The result is false in every case, so callers can return it directly.
bool Cursor::Fail(int line, std::string message) {
  *error = Diagnostic{file, line, std::move(message)};
  return false;
}

bool Cursor::Expect(Token::Kind kind, const std::string &what) {
  if (Peek().kind != kind) return FailAtPeek("expected " + what + ", found " + Describe(Peek()));
  Next();
  return true;
}

bool Cursor::ExpectWord(const char *word) {
  if (!PeekWord(word)) return FailFound(std::string("expected ") + word + ", found " + Describe(Peek()));
  Next();
  return true;
}

// Both limits are allowed values.
bool Cursor::Number(const std::string &what, std::int64_t low, std::int64_t high, std::int64_t *value) {
  if (Peek().kind != Token::Number)
    return FailAtPeek("expected " + what + " (a number), found " + Describe(Peek()));
  const Token &t = Next();
  if (t.number < low || t.number > high)
    return FailAfterOperator(what + " " + t.text + " is out of range (" + std::to_string(low) + " to " +
                             std::to_string(high) + ")");
  *value = t.number;
  return true;
}

// A size starts at 0, a place may be negative; both fit 16 bits.
bool Cursor::Coordinate(const std::string &what, std::int32_t *value, bool size) {
  std::int64_t v;
  if (!Number(what, size ? 0 : -32768, 32767, &v)) return false;
  *value = static_cast<std::int32_t>(v);
  return true;
}

// Where an item may go without an id, -1 stands for kNoId; elsewhere it is out of range.
bool Cursor::Id(const std::string &what, bool noneAllowed, std::uint32_t *id) {
  if (noneAllowed && Peek().kind == Token::Number && Peek().number == -1) {
    Next();
    *id = kNoId;
    return true;
  }
  std::int64_t v;
  if (!Number(what, 0, 65535, &v)) return false;
  *id = static_cast<std::uint32_t>(v);
  return true;
}

bool Cursor::Text(const std::string &what, std::string *text) {
  if (Peek().kind != Token::Text)
    return FailAtPeek("expected " + what + " (a quoted text), found " + Describe(Peek()));
  *text = Next().text;
  return true;
}

}  // namespace rc
