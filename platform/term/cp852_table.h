// Code page 852 to Unicode and back, for the terminal's edges (drawing cells, reading typed
// characters, messages on stderr). Kept here until the shared code page tables take over.
#pragma once

#include <string>
#include <string_view>

namespace xb::term_cp852 {

// The Unicode character of a code page 852 byte; 0 to 127 map to themselves.
char32_t toUnicode(unsigned char c);
// The code page 852 byte of a Unicode character, or -1 when the code page has none.
int fromUnicode(char32_t u);
// A code page 852 text as UTF-8 (control codes kept as they are).
std::string toUtf8(std::string_view cp852);
// Appends the UTF-8 form of one character.
void appendUtf8(std::string& out, char32_t u);

}  // namespace xb::term_cp852
