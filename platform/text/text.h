// The text functions of the runtime on code page 852 strings, with their xBase semantics:
// positions count from 1, out-of-range positions and lengths clip instead of failing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"  // kMaxTextLength, checkTextLength

namespace xb {

// SUBSTR: from `start` (1 = first; 0 is taken as 1; negative counts from the end, -1 = last)
// `count` characters (negative = none; omitted = to the end).
constexpr int kToEnd = -1 - (1 << 30);
std::string_view substrView(std::string_view s, int start, int count = kToEnd);
std::string substr(std::string_view s, int start, int count = kToEnd);
std::string_view leftView(std::string_view s, int n);
std::string_view rightView(std::string_view s, int n);
std::string left(std::string_view s, int n);
std::string right(std::string_view s, int n);

// AT / RAT: 1-based position of the first / last occurrence of `needle`, 0 when there is
// none or the needle is empty.
int at(std::string_view needle, std::string_view haystack);
int rat(std::string_view needle, std::string_view haystack);

// TRIM = RTRIM (trailing blanks), LTRIM (leading), ALLTRIM (both). Only the blank counts.
std::string_view rtrimView(std::string_view s);
std::string_view ltrimView(std::string_view s);
std::string_view alltrimView(std::string_view s);
std::string trim(std::string_view s);
std::string rtrim(std::string_view s);
std::string ltrim(std::string_view s);
std::string alltrim(std::string_view s);

// The lines of a text file's contents, without their LF or CR LF ends.
std::vector<std::string_view> lines(std::string_view text);

// PADR / PADL / PADC to exactly n characters (n <= 0 gives ""); a longer text keeps its
// first n characters. PADC puts the odd fill character on the right.
std::string padr(std::string_view s, int n, char fill = ' ');
std::string padl(std::string_view s, int n, char fill = ' ');
std::string padc(std::string_view s, int n, char fill = ' ');
std::string space(int n);
std::string replicate(std::string_view s, int n);

// STRTRAN: replaces occurrences of `search` by `repl`, beginning with occurrence `start`
// (1 = first), at most `count` of them (negative = all). An empty search changes nothing.
std::string strtran(std::string_view s, std::string_view search, std::string_view repl = {},
                    int start = 1, int count = -1);

// UPPER / LOWER with the code page's accented letters.
std::string upper(std::string_view s);
std::string lower(std::string_view s);

// CHR: the byte n modulo 256; ASC: the code of the first byte, 0 for "".
std::string chr(int n);
int asc(std::string_view s);

// ISDIGIT / ISALPHA / ISUPPER / ISLOWER test the first character; "" gives false.
bool isDigit(std::string_view s);
bool isAlpha(std::string_view s);
bool isUpper(std::string_view s);
bool isLower(std::string_view s);

inline int len(std::string_view s) { return static_cast<int>(s.size()); }

}  // namespace xb
