// Tax numbers as the screens and forms show them ("12345678-9-12" from the 11 stored
// digits) and the test that a personal tax identifier is filled in.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The picture a tax number is entered and shown with; it is stored as the bare 11 digits.
inline constexpr char kTaxNumberPicture[] = "@R 99999999-9-99";

// `digits` in kTaxNumberPicture: the first 11 characters as they stand, padded with blanks,
// a hyphen after the eighth and the ninth ("" gives "        - -  ").
std::string taxNumberText(std::string_view digits);
// The company's own tax number (cadosz()) so; a cegadoszam that holds no text is an xb::Error.
std::string companyTaxNumberText();

// True when the number the leading digits of `adoazon` form, leading blanks passed over, is
// above 1234567890 (a ten-digit identifier); a blank one, or one that starts with another
// character, reads as 0.
bool filledTaxId(std::string_view adoazon);

}  // namespace quorvel
