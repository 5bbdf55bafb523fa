// The system's date helpers, built numerically from year, month and day.
#include "src/engine/dates.h"

#include "platform/text/numbers.h"

namespace quorvel {
namespace {

int yearOf(std::string_view tev) { return static_cast<int>(xb::valNumber(tev)); }

// The month as the helpers read it: VAL(who), a fraction rounded as the two-digit text
// the month is written with would round it; 0 when that is no month.
int monthOf(std::string_view who) {
    double m = xb::round(xb::valNumber(who), 0);
    return m >= 1 && m <= 12 ? static_cast<int>(m) : 0;
}

// Month lengths with the tax year's February, built afresh on each call.
void monthLengths(int targyev, int (&len)[12]) {
    static const int common[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int i = 0; i < 12; ++i) len[i] = common[i];
    if (szokoev(targyev)) len[1] = 29;
}

std::string digits(xb::Date d, size_t from, size_t count) { return d.dtos().substr(from, count); }

}  // namespace

xb::Date TH_kezd(std::string_view tev, std::string_view who) {
    int m = monthOf(who);
    return m ? xb::Date::fromYmd(yearOf(tev), m, 1) : xb::Date();
}

xb::Date TH_vege(std::string_view tev, std::string_view who) {
    xb::Date first = TH_kezd(tev, who);
    if (first.empty()) return first;
    xb::Date last;
    for (int add = 27; add <= 31; ++add)
        if ((first + add).month() == first.month()) last = first + add;
    return last;
}

int TH_N_nap(std::string_view tev, std::string_view who) {
    xb::Date first = TH_kezd(tev, who);
    return first.empty() ? 0 : (TH_vege(tev, who) - first) + 1;
}

xb::Date TH_MVkezd(std::string_view tev, std::string_view who, xb::Date belepes) {
    xb::Date first = TH_kezd(tev, who);
    return belepes > first ? belepes : first;
}

xb::Date TH_MVvege(std::string_view tev, std::string_view who, xb::Date kilepes) {
    if (!kilepes.empty() && kilepes.year() == xb::valNumber(tev) &&
        kilepes.month() == xb::valNumber(who))
        return kilepes;
    return TH_vege(tev, who);
}

std::string eeeehhnn(xb::Date d) { return d.dtos(); }
std::string eehhnn(xb::Date d) { return digits(d, 2, 6); }
std::string eeeehh(xb::Date d) { return digits(d, 0, 6); }
std::string hhnn(xb::Date d) { return digits(d, 4, 4); }
std::string nn(xb::Date d) { return digits(d, 6, 2); }

bool szokoev(int ev) {
    xb::Date feb28 = xb::Date::fromYmd(ev, 2, 28);
    return !feb28.empty() && (feb28 + 1).month() == 2;
}

int Ho_napszam(double whonap, int targyev) {
    if (whonap == 2) return szokoev(targyev) ? 29 : 28;
    for (int m : {1, 3, 5, 7, 8, 10, 12})
        if (whonap == m) return 31;
    return 30;
}

int dtonnn(xb::Date dt, int targyev) {
    int len[12];
    monthLengths(targyev, len);
    int napok = 0;
    for (int i = 1; i < dt.month(); ++i) napok += len[i - 1];
    return napok + dt.day();
}

xb::Date nnntod(double nnn, int targyev) {
    if (nnn > 366) return xb::Date::fromYmd(targyev, 12, 31);
    if (nnn < 1) return xb::Date::fromYmd(targyev, 1, 1);
    int len[12];
    monthLengths(targyev, len);
    int idt = 1;
    while (nnn > len[idt - 1] && idt < 12) {
        nnn -= len[idt - 1];
        ++idt;
    }
    // The day is written with two digits, which rounds a fraction.
    return xb::Date::fromYmd(targyev, idt, static_cast<int>(xb::round(nnn, 0)));
}

}  // namespace quorvel
