// The cash denomination list cimlet: for one payment date, the notes and coins to draw for
// the stored net amounts, a block per payment place and the grand total.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "src/lists/lists.h"
#include "src/lists/payday/payday.h"
#include "src/lookup/lookup.h"
#include "src/ui/list_run.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/record_screen.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/toolkit_hooks.h"

namespace quorvel {
namespace {

using payday::Total;
using xb::Value;

const std::string kRule(78, '-');
const char* const kHeading = " 20e 10e  5e  2e  1e 500 200 100  50  20  10   5";

// The page header cimfej. Only the first page's set-up given up stops the list; a later
// page goes on without its header lines.
bool cimfej(int page, payday::PaydayRun& r) {
    if (!LapFejlec(-2, page) || !Nyomtato("Alap|")) return page > 1;
    auto& ch = xb::printChannel();
    devSay(ch.prow() + 1, 0, kRule);
    devSay(ch.prow() + 1, 0, xb::left(r.kparam.trimmed("ceg1"), 29));
    devSay(ch.prow(), 30, "Címletjegyzék");
    devSay(ch.prow(), 55, "Dátum     : " + xb::dtoc(xb::Date::today()));
    devSay(ch.prow() + 1, 0, "Kifiz.dat.   : ");
    devSay(ch.prow(), 16, xb::dtoc(r.paidFrom));
    devSay(ch.prow() + 1, 0, "Kifiz.hely   : ");
    const std::string& kh1 = r.paymentPlaces.first;
    devSay(ch.prow(), 16, kh1);
    devSay(ch.prow(), 17 + static_cast<int>(kh1.size()), r.paymentPlaces.last);
    devSay(ch.prow() + 1, 0, kRule);
    return true;
}

// A block's three lines: the label with its total, the denominations, the counts.
bool block(ListRun& run, const std::string& label, double total, const std::array<double, 12>& counts) {
    const int totalCol = 1 + static_cast<int>(label.size());
    if (!payday::totalsRow(run, {{1, label}}, {{totalCol, total, "9999999999"}}, 2)) return false;
    if (!run.line(1, 10, kHeading)) return false;
    std::vector<Total> cells;
    for (size_t i = 0; i < counts.size(); ++i) cells.push_back({10 + 4 * static_cast<int>(i), counts[i], "9999"});
    return payday::totalsRow(run, {}, cells);
}

}  // namespace

void cimlet() {
    xb::Routine frame("CIMLET");
    xb::Private own;
    declareSelection(own, {"kh1", "kh2", "wkifhely", "kd1"});
    CompanyScope company("Cimlet", "MAX");

    payday::PaydayRun r;
    if (!(r.kparam = openStoredPayroll("kparam"))) return;
    if (!(r.kifhely = openStoredPayroll("kifhely", {"kifhely"}))) return;
    if (!(r.jar = openStoredPayroll("jar", {"jarm"}))) return;
    OpenTable& kifhely = r.kifhely;
    OpenTable& jt = r.jar;
    xb::Table& jar = *jt;
    xb::setVar("kd1", Value(payday::lastPaymentDate(jar)));
    jt.order("jarm");
    // The payment places of the table itself, not those of the first and last result.
    takeBounds(*kifhely, "kifhely", "kh1", "wkifhely", "kh2");

    const bool go = parameterScreen(" Címletjegyzék ", [](xb::GetList& list) {
        labelledField(list, 7, 11, "Kifiz. dat.         :", "kd1");
        labelledRange(list,
                      {.row = 8,
                       .from = "Kifizetőhelytől (v) :",
                       .to = "           -ig      :",
                       .lookups = kPaymentPlaceRange},
                      lookupCall);
    });
    if (!go) return;
    payday::readSelection(r);

    ListRun run({.pdfName = "Cimlet",
                 .printMode = "MAX",
                 .header = [&r](int page) { return cimfej(page, r); },
                 .autoBreak = false});
    if (!run.ok()) return printingStopped(run);
    jt.indexFor("cash_list");
    const xb::Date kd1 = r.paidFrom;
    const std::string date = xb::dtoc(kd1);
    const double total = jar.recCount();

    payday::Tally place, grand;
    std::string wkifhely;
    bool open = false;
    double keszul = 0;
    auto closeBlock = [&] {
        if (!run.pageBreak(60)) return false;
        if (!block(run, "Kifizetöhely : " + wkifhely, place.wkif1, place.ft)) return false;
        grand.wkif1 += place.wkif1;
        for (size_t i = 0; i < grand.ft.size(); ++i) grand.ft[i] += place.ft[i];
        place = {};
        return true;
    };
    bool ok = true;
    xb::setVar("lNemIrt", Value(true));
    for (jar.seek(Value(date)); ok && !jar.eof() && jt.date("kida") == kd1; jar.skip()) {
        const std::string kh = jt.text("kifhely");
        if (!r.paymentPlaces.holds(kh)) continue;
        if (open && kh != wkifhely) ok = closeBlock();
        if (!ok) break;
        wkifhely = kh;
        xb::setVar("wkifhely", Value(wkifhely));
        open = true;
        ++keszul;
        // A negative net amount is owed by the employee: it takes no note from the others.
        if (const double kif = jt.num("kif"); kif >= 0) payday::cimletez(place, kif);
        callNyOFF();
        scr().say(19, 16, jt.text("nev"));
        if (!run.progress(keszul, total)) {
            printingStopped(run);
            ok = false;
        }
    }
    if (ok && open) ok = closeBlock();
    if (ok) ok = block(run, "összesen : ", grand.wkif1, grand.ft);
    if (ok) run.finish();
    kifhely.close();
    jt.close();
}

}  // namespace quorvel
