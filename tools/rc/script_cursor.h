// A script's tokens as the parser walks them: where it is, the fields every statement
// reads (numbers, ids, texts, the commas between them), and the diagnostic of what is
// wrong, at the line a reader would look at. Shared by the grammars of the statements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script_lexer.h"
#include "script_model.h"

namespace rc {

// The id of a control or menu item that has none (-1 in the script).
constexpr std::uint32_t kNoId = 0xFFFF;

struct Cursor {
  const std::vector<Token> &tokens;
  const std::string &file;
  Diagnostic *error;
  std::size_t at = 0;

  const Token &Peek() const { return tokens[at]; }
  const Token &Next() { return tokens[at < tokens.size() - 1 ? at++ : at]; }
  bool PeekWord(const char *word) const { return Peek().kind == Token::Word && Peek().text == word; }

  // What is wrong is reported at the line of the token that is wrong, or, where that
  // token is already on a later line, at the end of the line that stopped short.
  bool FailAtPeek(const std::string &message);
  // A statement, or a word that starts a line, that is wrong: reported at its own line.
  bool FailFound(const std::string &message);
  // A fault in the token just read: where an operator ends the line before it (a '|' or a
  // ',' whose next item is missing), the fault is that operator's, and on its line.
  bool FailAfterOperator(const std::string &message);
  bool Fail(int line, std::string message);

  bool Expect(Token::Kind kind, const std::string &what);
  bool ExpectWord(const char *word);
  bool Comma(const std::string &before) { return Expect(Token::Comma, "',' before " + before); }

  bool Number(const std::string &what, std::int64_t low, std::int64_t high, std::int64_t *value);
  bool Coordinate(const std::string &what, std::int32_t *value, bool size);
  // A resource or window id: 0 to 65535; where noneAllowed, -1 stands for none (kNoId).
  bool Id(const std::string &what, bool noneAllowed, std::uint32_t *id);
  bool Text(const std::string &what, std::string *text);
};

}  // namespace rc
