// The field checks of the sick-pay calculator that derive the periods, the benefit days,
// the percentage and the amount of a case.
#include <algorithm>

#include "src/payroll/sickpay/sickpay_run.h"
#include "platform/text/numbers.h"
#include "src/ui/tax_year.h"

namespace quorvel::sickpay {

void ir_id_veg(SickPayRun& r) {
    if (r.welkezd.year() < kTaxYear) return;
    int month = r.welkezd.month() - 3;
    int year = kTaxYear;
    if (month < 1) {
        month += 12;
        year = kPreviousYear;
    }
    const int last = month == 2 ? 28 : xb::Date::daysInMonth(year, month);
    r.widovege = xb::Date::fromYmd(year, month, last);
    r.wszamvege = r.widovege;
}

void napszam(SickPayRun& r) { r.wnapok = (r.wigvege - r.wigkezd) + 1; }

void eljog(SickPayRun& r) {
    if (r.weljog != 2) return;
    r.widokezd = xb::Date();
    r.widovege = xb::Date();
    r.wrejov = 0;
    r.wnrjov = 0;
    r.wtpszaz = 100;
}

void korhaz(SickPayRun& r) {
    if (r.wkorhaz == "I" && r.weljog != 2) r.wtpszaz = 50;
}

double dailyCap(double minber) { return 2 * minber / 30; }

void tp_ossz(SickPayRun& r) {
    const double daily = std::min(dailyCap(r.minber), r.wtpalap * r.wtpszaz / 100);
    r.wtpossz = xb::round(daily * r.wnapok, 0);
}

}  // namespace quorvel::sickpay
