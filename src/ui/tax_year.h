// The tax year this installation serves and the year before it, whose installation the year
// opening carries the companies from. Every year the program names comes from here.
#pragma once

#include <string_view>

namespace quorvel {

inline constexpr int kTaxYear = 2022;
inline constexpr int kPreviousYear = kTaxYear - 1;
// The same as four-character texts (`targyev`, `elozoev`): the year directory's name.
inline constexpr std::string_view kTaxYearText = "2022";
inline constexpr std::string_view kPreviousYearText = "2021";
// The preset backup directory of the year.
inline constexpr std::string_view kBackupDirectory = "c:\\Quorvel\\2022\\Ment\\";

namespace tax_year_detail {
constexpr int yearOf(std::string_view s) {
    int y = 0;
    for (char c : s) y = y * 10 + (c - '0');
    return y;
}
constexpr bool names(std::string_view dir, std::string_view year) {
    return dir.size() > 12 && dir.substr(11, year.size()) == year;
}
}  // namespace tax_year_detail
static_assert(tax_year_detail::yearOf(kTaxYearText) == kTaxYear);
static_assert(tax_year_detail::yearOf(kPreviousYearText) == kPreviousYear);
static_assert(tax_year_detail::names(kBackupDirectory, kTaxYearText));

}  // namespace quorvel
