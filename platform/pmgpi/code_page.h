// The code page that text is drawn in (850), and UTF-8 put into it: one byte for each
// code point, '?' for a character the page lacks, so that text of the host's names can
// be shown and measured character by character.
#pragma once

#include <string>
#include <string_view>

namespace os2gpi {

char32_t UnicodeOfCode(unsigned char code);
unsigned char CodeOfUnicode(char32_t ch);
std::string CodePageOfUtf8(std::string_view utf8);

}  // namespace os2gpi
