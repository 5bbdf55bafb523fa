// The amount in words of the printed forms: betuvel and the digit-word functions it is built
// from, as the template expressions call them by name.
#include <cmath>
#include <string>
#include <string_view>

#include "platform/expr/builtins.h"
#include "platform/expr/functions.h"
#include "platform/text/cp852.h"
#include "platform/text/numbers.h"
#include "src/certificates/certificates.h"

namespace quorvel {
namespace {

// The word of a digit character from one column of the word tables; a blank, "0" and any
// other text give the empty string.
std::string digitWord(std::string_view ee, const char* const (&words)[9]) {
    if (ee.size() != 1 || ee[0] < '1' || ee[0] > '9') return {};
    return words[ee[0] - '1'];
}

const char* const kUnits[9] = {"egy", "kettö", "három", "négy", "öt", "hat", "hét", "nyolc", "kilenc"};
const char* const kTens[9] = {"tiz", "husz", "harminc", "negyven", "ötven", "hatvan", "hetven", "nyolcvan",
                              "kilencven"};
const char* const kTensBefore[9] = {"tizen", "huszon", "harminc", "negyven", "ötven", "hatvan", "hetven",
                                    "nyolcvan", "kilencven"};

bool isNonZeroDigit(char c) { return c >= '1' && c <= '9'; }

// A group of three digit characters (leading blanks allowed) has a value above 0.
bool groupCounts(std::string_view g) {
    for (char c : g)
        if (isNonZeroDigit(c)) return true;
    return false;
}

// The words of a whole number written in digits without sign: groups of three from the
// right, the millions with "millió-" and the thousands with "ezer"; what stands above the
// millions is the milliárd group, itself read as such a number.
std::string wordsOfDigits(std::string_view digits) {
    std::string padded(digits);
    while (padded.size() < 9) padded.insert(padded.begin(), ' ');
    std::string out;
    const std::string_view all(padded);
    const std::string_view above = all.substr(0, all.size() - 9);
    if (groupCounts(above)) out += wordsOfDigits(above) + "milliárd-";
    const std::string_view millions = all.substr(all.size() - 9, 3);
    const std::string_view thousands = all.substr(all.size() - 6, 3);
    const std::string_view units = all.substr(all.size() - 3, 3);
    if (groupCounts(millions)) out += szazas(std::string(millions)) + "millió-";
    if (groupCounts(thousands)) out += szazas(std::string(thousands)) + "ezer";
    if (groupCounts(units)) out += szazas(std::string(units));
    return out;
}

}  // namespace

std::string egyes(std::string_view ee) { return digitWord(ee, kUnits); }
std::string tizes(std::string_view ee) { return digitWord(ee, kTens); }
std::string tizen(std::string_view ee) { return digitWord(ee, kTensBefore); }

std::string szazas(std::string_view szam) {
    const auto at = [&](size_t i) { return i < szam.size() ? szam.substr(i, 1) : std::string_view{}; };
    const std::string_view h = at(0), t = at(1), u = at(2);
    std::string out = egyes(h);
    if (h.size() == 1 && isNonZeroDigit(h[0])) out += "száz";
    out += u.size() == 1 && isNonZeroDigit(u[0]) ? tizen(t) : tizes(t);
    out += egyes(u);
    return out;
}

std::string betuvel(double ft) {
    // Whole forints as STR rounds them; the width leaves room for the milliárd groups, and a
    // negative amount reads as its absolute value after "Mínusz ".
    const bool negative = ft < 0;
    std::string digits = xb::str(std::fabs(ft), 20);
    const size_t first = digits.find_first_not_of(' ');
    digits = first == std::string::npos ? std::string{} : digits.substr(first);
    std::string words;
    if (digits.find('*') == std::string::npos) words = wordsOfDigits(digits);
    if (negative && !words.empty()) words = "Mínusz " + words;
    if (!words.empty()) {
        // "ö" is the one accented letter a word can begin with; the code page's case covers it.
        words[0] = xb::cp852::upper(words[0]);
    }
    return words + " Forint ";
}

void registerCertificateFunctions() {
    xb::FunctionRegistry& r = xb::functions();
    r.add("betuvel", [](xb::Args a) { return xb::Value(betuvel(xb::argNum(a, 0, "BETUVEL"))); }, 1, 1);
    r.add("szazas", [](xb::Args a) { return xb::Value(szazas(xb::argStr(a, 0, "SZAZAS"))); }, 1, 1);
    r.add("egyes", [](xb::Args a) { return xb::Value(egyes(xb::argStr(a, 0, "EGYES"))); }, 1, 1);
    r.add("tizes", [](xb::Args a) { return xb::Value(tizes(xb::argStr(a, 0, "TIZES"))); }, 1, 1);
    r.add("tizen", [](xb::Args a) { return xb::Value(tizen(xb::argStr(a, 0, "TIZEN"))); }, 1, 1);
}

}  // namespace quorvel
