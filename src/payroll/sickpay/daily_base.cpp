// The daily base methods of the sick-pay calculator: the calculation period by 180 or 120
// income days or by the actual income, the default method and the daily base by method.
#include <algorithm>

#include "src/payroll/sickpay/sickpay_run.h"
#include "platform/text/numbers.h"

namespace quorvel::sickpay {

void SickPayRun::clearArrays() {
    sz_ido_K.fill(xb::Date());
    sz_ido_V.fill(xb::Date());
    for (auto* a : {&KIes_nap, &Jov_nap, &Jov_nap2, &EBJ_alap, &sz_alap, &sz_alap2}) a->fill(0);
}

void SickPayRun::resetCalculation() {
    megszakit = false;
    db = 0;
    szvho = wszamvege.month();
    ho_180 = ho_120 = ho_30 = ho_db = 0;
    jov_nap_180 = jov_nap_120 = jov_nap_30 = tort_nap = tort_alap = 0;
}

void alap_nulla(SickPayRun& r) {
    r.ho_180 = r.ho_120 = r.ho_30 = 0;
    r.jov_nap_180 = r.jov_nap_120 = r.jov_nap_30 = 0;
    r.tort_alap = r.tort_nap = 0;
}

namespace {

// The months back to `need` income days; the months needed (0: not reached).
int daysMethod(SickPayRun& r, double need, double& summed) {
    for (int i = 1; i <= kMonths; ++i) {
        r.tort_nap = need - summed;
        summed += r.Jov_nap[i - 1];
        if (summed >= need) {
            r.tort_alap = r.EBJ_alap[i - 1] / r.Jov_nap[i - 1] * r.tort_nap;
            return i;
        }
    }
    return 0;
}

}  // namespace

void alap_180_nap(SickPayRun& r) { r.ho_180 = daysMethod(r, 180, r.jov_nap_180); }

void alap_120_nap(SickPayRun& r) {
    if (r.ho_180 == 0) r.ho_120 = daysMethod(r, 120, r.jov_nap_120);
}

void alap_teny_jov(SickPayRun& r) {
    if (r.ho_180 + r.ho_120 != 0) return;
    r.tort_nap = 0;
    for (int i = 1; i <= kMonths; ++i) {
        if (r.Jov_nap[i - 1] == 0) break;
        r.jov_nap_30 += r.Jov_nap[i - 1];
        r.ho_30 = i;
    }
}

void alap_szam(SickPayRun& r) {
    r.ho_db = std::max(1, r.ho_180 + r.ho_120 + r.ho_30);
    const int k = r.ho_db - 1;
    if (r.ho_180 + r.ho_120 > 0) {
        r.sz_alap2[k] = xb::round(r.tort_alap, 0);
        r.Jov_nap2[k] = r.tort_nap;
        // The part's first day: its last day less one day fewer than it counts, both
        // ends included.
        r.sz_ido_K[k] = r.sz_ido_V[k] - static_cast<int32_t>(r.tort_nap - 1);
    }
    r.wszamkezd = r.sz_ido_K[k];
    r.wossz = 0;
    r.wnap = 0;
    for (int i = 0; i < r.ho_db; ++i) {
        r.wossz += r.sz_alap2[i];
        r.wnap += r.Jov_nap2[i];
    }
}

int defaultMethod(double wnap, double insuredDays) {
    if (wnap >= 180) return 1;
    if (wnap >= 120 && insuredDays >= 180) return 2;
    if (wnap < 30 && insuredDays >= 180) return 4;
    if (wnap < 120 && insuredDays >= 180) return 3;
    return 5;
}

int defaultMethod(const SickPayRun& r) { return defaultMethod(r.wnap, (r.wigkezd - r.wbizkezd) + 1); }

double contractWage(const Employee& e) {
    const bool partTime = e.amin == "2" || (e.amin == "5" && e.kotora < 8);
    if (partTime && e.bfor != "1") return e.alapber * e.kotora * 21.75;
    return e.alapber;
}

void dailyBase(SickPayRun& r, const Employee& e) {
    switch (r.el_szam) {
    case 5:
        r.walap = r.minber / 30;
        break;
    case 4:
        r.wossz = contractWage(e);
        r.walap = r.wossz / 30;
        break;
    default:
        // A period without days has no daily income.
        r.walap = r.wnap == 0 ? 0 : r.wossz / r.wnap;
        break;
    }
}

}  // namespace quorvel::sickpay
