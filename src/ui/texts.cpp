// The system's text helpers.
#include "src/ui/shared_state.h"
#include "src/ui/texts.h"

#include "platform/memvar/memvar.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"

namespace quorvel {
namespace {

// Returns a reference to the variable's own text. The type is tested first, which is what allows
// the unchecked read at the end.
const std::string& sharedText(const char* name, const char* what, const char* routine) {
    const xb::Var* v = xb::findVar(name);
    if (!v || !v->value.isChar())
        throw xb::Error(std::string(what) + " (" + name + ") nincs beállítva", routine);
    return v->value.strUnchecked();
}

}  // namespace

std::string nulfel(double szam, int hossz) {
    // A whole number that fits, as the page and row numbers of the export files are, is
    // written digit by digit; anything else goes through STR.
    if (hossz >= 1 && hossz <= 9 && szam >= 0 && szam < 1e9 && szam == static_cast<double>(static_cast<long>(szam))) {
        long n = static_cast<long>(szam);
        std::string s(static_cast<size_t>(hossz), '0');
        // Fills from the right over a string of zeros: for 45 in 4 places, "0000" becomes "0005",
        // then "0045", and the loop stops as n reaches 0.
        for (size_t i = s.size(); i-- > 0 && n > 0; n /= 10) s[i] = static_cast<char>('0' + n % 10);
        // Digits left over mean the number is wider than hossz: 123 in 2 places leaves n at 1, and
        // STR below then gives the asterisks.
        if (n == 0) return s;
    }
    std::string s = xb::str(szam, hossz, 0);
    for (char& c : s)
        if (c == ' ') c = '0';
    return s;
}

// Without a blank the position is 0 and the length asked for is -1, which gives empty text; a
// leading blank gives length 0 and the same result.
std::string vezetek(std::string_view pnev) {
    return xb::left(pnev, xb::at(" ", pnev) - 1);
}

std::string kereszt(std::string_view pnev) {
    return xb::substr(pnev, xb::at(" ", pnev) + 1, 20);
}

// Thirteen characters are eleven digits and two hyphens: "12345678-9-12" gives "12345678912". A
// text without hyphens would keep all thirteen, so the result is cut to 11.
std::string cadosz(std::string_view cegadoszam) {
    std::string kept;
    for (char c : xb::leftView(cegadoszam, 13))
        if (c != '-') kept += c;
    return xb::left(kept, 11);
}

std::string cadosz() { return cadosz(sharedText("cegadoszam", "A cég adószáma", "cadosz")); }

// Empty or all-blank text passes, since no character is left to test; a sign, a decimal point or
// an inner blank fails at the first one met.
bool numdat(std::string_view mezo) {
    for (char c : xb::rtrimView(mezo)) {
        if (c < '0' || c > '9') {
            Uzenet(" Numerikus adatot kérek ! ", colours::FEHER.orEmpty());
            return false;
        }
    }
    return true;
}

bool szemszam(std::string_view wszemszam) {
    auto digit = [&](int i) {  // the numeric value of the i-th character, 0 when no digit
        return xb::valNumber(xb::substrView(wszemszam, i, 1));
    };
    double sum = 0;
    // The eleventh digit is summed too, but its weight of 11 leaves the remainder unchanged. For
    // "10000000001" the sum is 1 + 11 = 12, the remainder 1, equal to the last digit.
    for (int i = 1; i <= 11; ++i) sum += i * digit(i);
    if (xb::mod(sum, 11) != digit(11)) scr().say(24, 40, "Hibás személyi szám!");
    return true;
}

bool szemszam() { return szemszam(sharedText("wszemszam", "A személyi szám", "szemszam")); }

}  // namespace quorvel
