// Code page 852 to Unicode and UTF-8, for what the print module hands to the PDF writer and the
// spooler. Kept here until the text module's own conversion is in place.
#pragma once

#include <string>
#include <string_view>

namespace xb::printcp {

char32_t toUnicode(unsigned char c);
std::string toUtf8(std::string_view cp852);

}  // namespace xb::printcp
