// The tests a pay code's flags stand for, and the key items carry a code under.
#include "src/engine/pay_code.h"

namespace quorvel {
namespace {

int twoDigits(const std::string& s, size_t at) {
    int n = 0;
    bool any = false;
    for (size_t i = at; i < at + 2 && i < s.size(); ++i) {
        const char c = s[i];
        if (c == ' ' && !any) continue;
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        any = true;
    }
    return n;
}

}  // namespace

char PayCode::lastPassResult() const {
    if (kifiz == 'H') return ' ';
    switch (tipus) {
        case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'J': case 'K':
            return tipus;
        default:
            return ' ';
    }
}

double PayCode::flatTaxOf(double taxBase, double itemPercent) const {
    if (szja100 <= 0) return 0;
    double tax = taxBase * szja100 / 100;
    if (szazalek != 0) tax = tax * itemPercent / 100;
    return tax;
}

bool PayCode::computed() const {
    switch (szamitas) {
        case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '9':
        case 'A': case 'B': case 'C': case 'D':
            return true;
        default:
            return false;
    }
}

std::array<int, 3> PayCode::statisticsRows() const {
    return {twoDigits(statiszt, 0), twoDigits(statiszt, 3), twoDigits(statiszt, 6)};
}

int PayCode::absenceCode() const { return twoDigits(jarulko, 0); }

std::string payCodeKey(std::string_view code) {
    std::string key(code);
    if (key.size() < 3) key.resize(3, ' ');
    return key;
}

}  // namespace quorvel
