// The tokens of a resource script: words, numbers, quoted texts, ',' and '|'. Comments
// (// to the end of the line, /* ... */) are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script_model.h"

namespace rc {

struct Token {
  enum Kind { Word, Number, Text, Comma, Bar, End } kind = End;
  std::string text;  // a word as written, a text without its quotes
  std::int64_t number = 0;
  int line = 0;
};

// The tokens of text, ending with one End token; false and a diagnostic on a character
// that starts no token, a text without its closing quote or a number out of range.
bool Tokenize(std::string_view text, const std::string &fileName, std::vector<Token> *tokens,
              Diagnostic *error);

// How a token reads in a message: 'WORD', "text", the number, or "the end of the file".
std::string Describe(const Token &token);

}  // namespace rc
