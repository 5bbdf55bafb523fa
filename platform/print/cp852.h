// Code page 852 for what the print module hands to the PDF writer and the spooler: the shared
// code page tables, control codes kept as themselves.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/cp852.h"

namespace xb::printcp {

inline char32_t toUnicode(unsigned char c) { return c < 128 ? c : cp852::toUnicode(c); }
inline std::string toUtf8(std::string_view s) { return cp852::toUtf8(s); }

}  // namespace xb::printcp
