// Code page 852 at the terminal's edge (drawing cells, reading typed characters, messages on
// stderr): the shared code page tables, with control codes kept as themselves.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/cp852.h"

namespace xb::term_cp852 {

// The Unicode character of a code page 852 byte; 0 to 127 map to themselves.
inline char32_t toUnicode(unsigned char c) { return c < 128 ? c : cp852::toUnicode(c); }
// The code page 852 byte of a Unicode character, or -1 when the code page has none; the PC
// glyphs of the control codes never turn a typed character into a control key.
inline int fromUnicode(char32_t u) {
    if (u < 128) return static_cast<int>(u);
    int c = cp852::fromUnicode(u);
    return c >= 128 ? c : -1;
}
inline void appendUtf8(std::string& out, char32_t u) { cp852::appendUtf8(out, u); }
// A code page 852 text as UTF-8 (control codes kept as they are).
inline std::string toUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) appendUtf8(out, toUnicode(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace xb::term_cp852
