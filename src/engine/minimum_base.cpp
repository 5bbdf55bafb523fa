// The monthly floor of the social-security base, and the raising of the social contribution
// tax base to it.
#include "src/engine/engine.h"

#include <algorithm>

#include "src/engine/tax_year.h"

namespace quorvel {

namespace {

bool inactiveCode(std::string_view jarulko) {
    static const char* const codes[] = {"11", "12", "21", "22", "23", "41", "42", "69", "71", "73"};
    std::string_view two = jarulko.substr(0, 2);
    for (const char* c : codes)
        if (two == c) return true;
    return false;
}

}  // namespace

double TB_MIN_ALAP(EngineRun& run) {
    const EmployeeData& d = run.d;
    if (!codeIs(d.amin_ny, "20")) return 0;
    if (codeIs(d.nyugdijas, "I")) return 0;
    if (!codeIs(d.TB_mv, "I")) return 0;

    int m = run.month();
    double kinap = 0;
    double wmakorr = 0;
    for (const PayItem& it : run.in.items()) {
        if (!run.inPayment(it)) continue;
        // An item without its period counts no inactive days.
        if (inactiveCode(run.code(it).jarulko)) kinap += periodDays(it.tol, it.ig);
        if (it.jogcim == "50J") wmakorr += it.osszeg;
    }
    xb::Date last = ho_vege(m);
    int monthDays = last.empty() ? 0 : last.day();
    // The year of the entry and leaving tests is the system's, not the company's.
    if (!d.belepes.empty() && d.belepes.year() == kTaxYear && d.belepes.month() == m)
        kinap += d.belepes.day() - 1;
    if (!d.kilepes.empty() && d.kilepes.year() == kTaxYear && d.kilepes.month() == m)
        kinap += monthDays - d.kilepes.day();
    double aktiv = kinap > 0 ? monthDays - kinap : 30;
    aktiv = std::min(30.0, aktiv);
    double floor = run.k.minber * 0.3;
    floor = floor / 30 * aktiv;
    return floor + wmakorr;
}

// The floor is the month's: the month's other payments have already been raised towards
// it, so a bonus paid apart is not raised to the whole floor again.
void raiseToMinimumBase(EngineRun& run) {
    if (codeIs(run.k.KIVA, "I")) return;
    double floor = run.c.Min_tb_mv_a - scanMonthSzocHozAlap(run.in.results(), scanKey(run));
    if (run.r.wSzocHozAlap < floor) run.r.wSzocHozAlap = floor;
}

}  // namespace quorvel
