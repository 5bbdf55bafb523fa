// The tax year and the year before it (the engine's, src/engine/tax_year.h), and the
// year's preset backup directory.
#pragma once

#include <string_view>

#include "src/engine/tax_year.h"

namespace quorvel {

// The preset backup directory of the year.
inline constexpr std::string_view kBackupDirectory = "c:\\Quorvel\\2022\\Ment\\";

namespace tax_year_detail {
constexpr bool names(std::string_view dir, std::string_view year) {
    return dir.size() > 12 && dir.substr(11, year.size()) == year;
}
}  // namespace tax_year_detail
static_assert(tax_year_detail::names(kBackupDirectory, kTaxYearText));

}  // namespace quorvel
