// The month's dates and ages the pay-code formulas and the engine ask for: first and last day,
// the period of employment inside the month, the age limits.
#include "src/engine/engine.h"

#include <algorithm>

#include "src/engine/tax_year.h"

namespace quorvel {

namespace {

// The length of February whatever the calendar says.
constexpr int kFebNap = 28;

}  // namespace

xb::Date ho_kezd(int akt_ho) {
    if (akt_ho < 1 || akt_ho > 12) return xb::Date();
    return xb::Date::fromYmd(kTaxYear, akt_ho, 1);
}

xb::Date ho_vege(int akt_ho) {
    if (akt_ho < 1 || akt_ho > 12) return xb::Date();
    const int day = akt_ho == 2 ? kFebNap : xb::Date::daysInMonth(kTaxYear, akt_ho);
    return xb::Date::fromYmd(kTaxYear, akt_ho, day);
}

double wholeFebruaryAs30(int akt_ho, double days) { return akt_ho == 2 && days == kFebNap ? 30 : days; }

// Empty dates compare below every date, so the latest never picks one over a real date and
// the earliest always does.
xb::Date kezd_dat(xb::Date belep_dat, int akt_ho, xb::Date kezd) {
    return std::max(std::max(belep_dat, kezd), ho_kezd(akt_ho));
}

xb::Date vege_dat(xb::Date kilep_dat, int akt_ho, xb::Date ST_vege_dat, std::string_view targyev) {
    if (kilep_dat.empty()) kilep_dat = xb::Date::fromYmd(static_cast<int>(val(targyev)), 12, 31);
    return std::min(std::min(kilep_dat, ST_vege_dat), ho_vege(akt_ho));
}

bool ev_25_alatt(int akt_ho, xb::Date szul_d) {
    xb::Date first = ho_kezd(akt_ho);
    int d = first.year() - szul_d.year();
    if (d < 25) return true;
    if (d > 25) return false;
    return szul_d.month() >= first.month();
}

bool ev_55_felett(int akt_ho, xb::Date szul_d) {
    xb::Date first = ho_kezd(akt_ho);
    int d = first.year() - szul_d.year();
    if (d > 55) return true;
    if (d < 55) return false;
    return szul_d.month() <= first.month();
}

}  // namespace quorvel
