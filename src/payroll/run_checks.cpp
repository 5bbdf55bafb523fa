// The payment date, month and employee checks of the payroll runs.
#include "src/payroll/run_checks.h"

#include <cstdlib>

namespace quorvel {

const char* const kKidaMisfits = "Ellenőrizze a kifizetési dátum és a tárgyidőszak megadását";
const char* const kUnder25Misflagged = " Figyelem! 25év alatti kedv. hibás! Lásd Dolgozó törzs.";

xb::Date wkida_beall(xb::Date wkida, xb::Date today, int payDay) {
    if (!wkida.empty()) return wkida;
    xb::Date d = today;
    for (int i = 0; i < 31; ++i) {
        if (d.day() == payDay) return d;
        d = d + 1;
    }
    return d;
}

std::string who_beall(xb::Date wkida) {
    int m = wkida.day() > 10 ? wkida.month() : wkida.month() - 1;
    if (m <= 0) m = 12;
    return (m < 10 ? " " : "") + std::to_string(m);
}

bool kidaAccepted(xb::Date wkida, int targyev) { return !wkida.empty() && wkida.year() >= targyev; }

int monthNumber(std::string_view who) {
    // VAL: leading blanks skipped, digits up to the first other character.
    size_t i = 0;
    while (i < who.size() && who[i] == ' ') ++i;
    int n = 0, digits = 0;
    for (; i < who.size() && who[i] >= '0' && who[i] <= '9' && digits < 3; ++i, ++digits) n = n * 10 + (who[i] - '0');
    return n;
}

bool whoAccepted(std::string_view who) {
    const int m = monthNumber(who);
    return m >= 1 && m <= 12;
}

std::string normaliseMonth(std::string_view who) {
    if (!whoAccepted(who)) return std::string(who);
    const int m = monthNumber(who);
    return (m < 10 ? " " : "") + std::to_string(m);
}

bool kidaMisfits(xb::Date wkida, std::string_view who) {
    const int diff = wkida.month() - monthNumber(who);
    return diff > 1 || diff < 0 || (diff == 1 && wkida.day() > 10);
}

std::vector<std::string> entryDateWarnings(xb::Date belepes, xb::Date wkida, int targyev, std::string_view who) {
    std::vector<std::string> out;
    if (belepes.empty()) return out;
    if (belepes > wkida) out.emplace_back(" Figyelem! A belépés dátuma hibás!");
    if (belepes.year() == targyev && belepes.month() == monthNumber(who)) out.emplace_back(" Figyelem! Tárgyhavi belépő!");
    return out;
}

bool under25Misflagged(xb::Date szul_dat, std::string_view ak_25, int targyev, std::string_view who) {
    const int y = szul_dat.year() + 25;
    const bool under = (y == targyev && monthNumber(who) <= szul_dat.month()) || y > targyev;
    const char flag = ak_25.empty() ? ' ' : ak_25[0];
    return (under && flag == ' ') || (!under && flag == 'I');
}

}  // namespace quorvel
