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

namespace tax_year_detail {
constexpr int yearOf(std::string_view s) {
    int y = 0;
    for (char c : s) y = y * 10 + (c - '0');
    return y;
}
}  // namespace tax_year_detail
static_assert(tax_year_detail::yearOf(kTaxYearText) == kTaxYear);
static_assert(tax_year_detail::yearOf(kPreviousYearText) == kPreviousYear);

}  // namespace quorvel
