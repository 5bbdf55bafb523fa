// Years in words: the article, the suffix and the form marks of the tax year.
#include "src/ui/year_words.h"

#include "src/ui/tax_year.h"

namespace quorvel {

std::string_view articleBefore(long number) {
    if (number < 0) number = -number;
    // The word read first: that of the leading digit, or of its place when the digit is a 1
    // read as the place alone (tíz, száz, ezer); only egy, öt and ezer begin with a vowel.
    long place = 1;
    while (number / place >= 10) place *= 10;
    const long lead = number / place;
    if (lead == 5) return "az";
    if (lead != 1) return "a";
    // 1: egy, tíz, száz, ezer, tízezer, százezer, egymillió, ...
    long group = 1;
    while (place >= group * 1000) group *= 1000;
    const long inGroup = place / group;  // 1, 10 or 100 within the group of three digits
    if (inGroup == 10 || inGroup == 100) return "a";
    return "az";
}

std::string yearly(int year, bool capital) {
    std::string article{articleBefore(year)};
    if (capital) article[0] = 'A';
    return article + " " + std::to_string(year) + ". évi";
}

std::string yearIn(int year) {
    // The last word said decides: "három", "hat", "nyolc", "húsz", "harminc", "hatvan",
    // "nyolcvan" and "száz" take "-ban"; the others and "ezer" take "-ben".
    static constexpr bool kBackUnits[10] = {false, false, false, true, false, false, true, false, true, false};
    static constexpr bool kBackTens[10] = {false, false, true, true, false, false, true, false, true, false};
    const int units = year % 10, tens = year / 10 % 10, hundreds = year / 100 % 10;
    const bool back = units ? kBackUnits[units] : tens ? kBackTens[tens] : hundreds != 0;
    return std::to_string(year) + (back ? "-ban" : "-ben");
}

std::string formMark(std::string_view form) {
    return std::string(kTaxYearText.substr(kTaxYearText.size() - 2)) + std::string(form);
}

std::string theTaxYear() { return std::string(articleBefore(kTaxYear)) + " " + std::string(kTaxYearText) + "."; }

}  // namespace quorvel
