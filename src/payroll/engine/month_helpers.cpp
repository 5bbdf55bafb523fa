#include "src/payroll/engine/engine.h"

#include <algorithm>

namespace quorvel {

namespace {

// The length of February whatever the calendar says; the system serves 2022.
constexpr int kFebNap = 28;
constexpr int kYear = 2022;

}  // namespace

xb::Date ho_kezd(int akt_ho) {
    if (akt_ho < 1 || akt_ho > 12) return xb::Date();
    return xb::Date::fromYmd(kYear, akt_ho, 1);
}

xb::Date ho_vege(int akt_ho) {
    if (akt_ho < 1 || akt_ho > 12) return xb::Date();
    int day = 30;
    switch (akt_ho) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: day = 31; break;
    case 2: day = kFebNap; break;
    default: break;
    }
    return xb::Date::fromYmd(kYear, akt_ho, day);
}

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
