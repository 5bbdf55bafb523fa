// The annual summary evbosz: every pay code's items of the whole year, month by month and in
// total, one two-row block per pay code, in condensed print.
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "src/lists/lists.h"
#include "src/lists/payday/payday.h"
#include "src/ui/list_run.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

using xb::Value;

// jcsum: January to December, then the year.
using MonthSums = std::array<double, 13>;

constexpr const char* kMonthTitles[12] = {"    Január", "   Február", "   Március", "   Április",
                                          "     Május", "    Június", "    Július", " Augusztus",
                                          "Szeptember", "   Október", "  November", "  December"};

// The list follows the wage summary, whose end leaves two-digit years; its date texts and
// its index key carry the century whatever came before.
class FourDigitYears {
public:
    FourDigitYears() : was_(xb::century()) { xb::setCentury(true); }
    ~FourDigitYears() { xb::setCentury(was_); }
    FourDigitYears(const FourDigitYears&) = delete;
    FourDigitYears& operator=(const FourDigitYears&) = delete;

private:
    bool was_;
};

// evboszfe; .F. when the printer was given up.
bool evboszfe(OpenTable& kparam, double nlapszam) {
    if (!LapFejlec(-2, nlapszam) || !Nyomtato("Alap|Condens|")) return false;
    auto& ch = xb::printChannel();
    const std::string rule(130, '-');
    devSay(ch.prow() + 1, 0, rule);
    devSay(ch.prow() + 1, 0, xb::rtrim(kparam.text("ceg1")));
    devSay(ch.prow(), 55, "Éves összesítő");
    devSay(ch.prow(), 110, "Dátum: " + xb::dtoc(xb::Date::today()));
    devSay(ch.prow() + 1, 0, rule);
    devSay(ch.prow() + 1, 0, kMonthTitles[0]);
    for (int m = 1; m < 12; ++m) devSay(ch.prow(), 10 * m, kMonthTitles[m]);
    devSay(ch.prow(), 120, "  Összesen");
    return true;
}

// Every pay code's sums, read one employee at a time under the store's locks, which are
// released before anything prints. A month of 1 to 12 goes to its column, any other only to
// the year. .F. when the locks were not had.
bool collect(OpenTable& b, const OpenTable& j, std::map<std::string, MonthSums>& sums) {
    xb::Table& ber = *b;
    b.order("ber");
    for (ber.goTop(); !ber.eof();) {
        StoreLocks locks(b, j);
        if (!locks.ok()) return false;
        ber.goTo(ber.recno());
        if (ber.deleted()) {
            ber.skip();
            continue;
        }
        const std::string torzs = b.text("torzsszam");
        for (; !ber.eof() && b.text("torzsszam") == torzs; ber.skip()) {
            MonthSums& s = sums.try_emplace(b.text("jogcim"), MonthSums{}).first->second;
            const double osszeg = b.num("osszeg");
            const double month = std::trunc(xb::valNumber(b.text("honap")));
            if (month >= 1 && month <= 12) s[static_cast<size_t>(month) - 1] += osszeg;
            s[12] += osszeg;
        }
    }
    return true;
}

bool block(ListRun& run, const std::string& code, const std::string& nev, const MonthSums& s) {
    if (!run.row({{0, code}, {5, nev}}, 2)) return false;
    std::vector<payday::Total> cells;
    for (int m = 0; m < 12; ++m) cells.push_back({10 * m, s[static_cast<size_t>(m)], "9999999999"});
    cells.push_back({120, s[12], "99999999999"});
    return payday::totalsRow(run, {}, cells);
}

}  // namespace

void evbosz() {
    xb::Routine frame("EVBOSZ");
    xb::Private own;
    own.declare("nlapszam", Value(1.0));
    const FourDigitYears years;
    CompanyScope company("Evossz", "MIN");

    OpenTable kparam, jogcim, ber, jar;
    if (!(kparam = openStoredPayroll("kparam"))) return;
    if (!(jogcim = openStoredPayroll("jogcim", {"jogcim"}))) return;
    if (!(ber = openStoredPayroll("ber", {"ber"}))) return;
    // Only for the store's locks, taken as the store takes them.
    if (!(jar = openStoredPayroll("jar", {"jar"}))) return;
    ber.indexFor("annual_summary", {"ber"});

    // Collected before the output opens, so that a store in progress leaves the work file alone.
    std::map<std::string, MonthSums> sums;
    if (!collect(ber, jar, sums)) return storeBusy();
    ListRun run({.pdfName = "Evossz", .printMode = "MIN", .startStyle = "", .autoBreak = false});
    if (!run.ok()) return printingStopped(run);

    double nlapszam = 1;
    if (!evboszfe(kparam, nlapszam)) return printingStopped(run);
    auto& ch = xb::printChannel();
    xb::Table& codes = *jogcim;
    jogcim.order("jogcim");
    for (codes.goTop(); !codes.eof(); codes.skip()) {
        const auto at = sums.find(jogcim.text("jogcim"));
        if (at == sums.end()) continue;
        double van = 0;
        for (double v : at->second) van += std::fabs(v);
        if (ch.prow() > 58) {
            nlapszam += 1;
            xb::setVar("nlapszam", Value(nlapszam));
            evboszfe(kparam, nlapszam);
        }
        if (van > 0 && !block(run, jogcim.text("jogcim"), jogcim.text("nev"), at->second)) return;
    }
    run.finish();
}

}  // namespace quorvel
