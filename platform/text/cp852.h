// Code page 852: case, character classes and the conversions to and from Unicode,
// windows-1250 and ISO 8859-2. Every text of the program is code page 852; these tables are
// the only place that knows what its bytes mean.
#pragma once

#include <string>
#include <string_view>

namespace xb::cp852 {

// Case of one byte: every letter of the code page, accented ones included (á <-> Á,
// ő <-> Ő, ű <-> Ű, ...). A letter without a pair in the code page (ß) stays as it is.
char upper(char c);
char lower(char c);
void upperInPlace(std::string& s);
void lowerInPlace(std::string& s);
std::string upper(std::string_view s);
std::string lower(std::string_view s);

bool isDigit(char c);  // "0".."9"
bool isAlpha(char c);  // every letter of the code page
bool isUpper(char c);
bool isLower(char c);

// The glyph of a byte on the screen, one distinct code point for every byte except one:
// the codes below 32 and 127 show the symbols of the PC character set (CHR(24) "↑",
// CHR(26) "→", ...), 0 a blank-looking en space, 0x15 the section sign "§" like 0xF5.
char32_t toUnicode(unsigned char c);
// The byte whose glyph is `u`, or -1. Control code points U+0000..U+001F and U+007F give
// their own byte, and "§" gives 0xF5, so every byte but 0x15 comes back from its glyph.
int fromUnicode(char32_t u);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t u);

// Text conversions. Unlike the screen glyphs, control bytes (tab, line ends, form feed,
// CHR(26)) stay control characters; 0x15 becomes the section sign, as the lists print it.
std::string toUtf8(std::string_view text);
// Malformed UTF-8 and characters the code page lacks become `replacement`.
std::string fromUtf8(std::string_view utf8, char replacement = '?');

// windows-1250 (the XML files) and ISO 8859-2 (the PDF writer). Both lack the box-drawing,
// shade and block characters; they are written as their ASCII look-alikes: horizontal lines
// "-" (double "="), vertical lines "|", corners and junctions "+", shades and blocks "#".
// ISO 8859-2 also lacks "¬" (written "-") and the guillemets "«" "»" (written '"').
std::string toWindows1250(std::string_view text);
std::string toIso88592(std::string_view text);

}  // namespace xb::cp852
