// The absence list tavli: the items of up to three pay codes with their periods and day
// counts, a subtotal per pay code.
#include <string>
#include <vector>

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

namespace quorvel {
namespace {

using payday::pic;
using xb::Value;

const std::string kRule(78, '-');

// The selection as the list holds it, over the form's variables by name.
constexpr const char* kFilter =
    "(jc1=jogcim .or. jc2=jogcim .or. jc3=jogcim) .and.   val(ho1)  <= val(honap)  .and.  val(honap) "
    "<=val(ho2) .and.     dg1  <= torzsszam        .and.  torzsszam  <= dg2     .and.     mh1  <= mhely"
    "            .and.  mhely      <= mh2";

// The page head talife. The first page's set-up given up stops the list; a later one
// leaves its head out.
bool talife(int page, payday::PaydayRun& r) {
    if (!LapFejlec(-2, page) || !Nyomtato("Alap|")) return page > 1;
    auto& ch = xb::printChannel();
    devSay(ch.prow() + 1, 0, kRule);
    devSay(ch.prow() + 1, 0, xb::left(r.kparam.trimmed("ceg1"), 24));
    devSay(ch.prow(), 25, "Távollétek listázása");
    devSay(ch.prow(), 60, "Dátum   : " + xb::dtoc(xb::Date::today()));
    devSay(ch.prow() + 1, 0, kRule);
    devSay(ch.prow() + 1, 1, "Jc.");
    devSay(ch.prow(), 5, "Dolgozó");
    devSay(ch.prow(), 40, "  összeg");
    devSay(ch.prow(), 50, "Tól - ig");
    devSay(ch.prow(), 75, "Nap");
    devSay(ch.prow() + 1, 0, kRule);
    return true;
}

bool subtotal(ListRun& run, double wkif, double wnap) {
    return payday::totalsRow(run, {{0, "összesen : "}}, {{40, wkif, "99999999"}, {71, wnap, "9999999"}}) &&
           run.line(1, 0, " ");
}

}  // namespace

void tavli() {
    xb::Routine frame("TAVLI");
    xb::Private own;
    // The list's filter (kFilter) reads the selection by these names as well.
    declareSelection(own, {"ho1", "ho2", "mh1", "mh2", "dg1", "dg2", "wmhely", "wtorzs", "wnev", "jc1", "jc2",
                           "jc3", "wjogcim"});
    CompanyScope company("tav_list", "MAX");

    payday::PaydayRun r;
    if (!(r.kparam = openStoredPayroll("kparam"))) return;
    if (!(r.mhely = openStoredPayroll("mhely", {"mhely"}))) return;
    if (!(r.dolgozo = openStoredPayroll("dolgozo", {"dolgozo", "dolgozon"}))) return;
    if (!(r.jogcim = openStoredPayroll("jogcim", {"jogcim"}))) return;
    if (!(r.ber = openStoredPayroll("ber", {"ber", "berm"}))) return;
    // Only for its file lock, which the payroll store takes after ber's.
    if (!(r.jar = openStoredPayroll("jar"))) return;
    OpenTable& bt = r.ber;
    xb::Table& ber = *bt;
    takeBounds(ber, "torzsszam", "dg1", "wtorzs", "dg2");
    bt.order("berm");
    takeBounds(ber, "mhely", "mh1", "wmhely", "mh2");
    xb::setVar("ho1", ber.get("honap"));
    xb::setVar("ho2", ber.get("honap"));
    ber.goTop();
    bt.indexFor("absence_list");

    const bool go = parameterScreen(
        " Távollétek listázása ",
        [](xb::GetList& list) {
            labelledField(list, 6, 11, "Hónaptól            :", "ho1", "@K");
            labelledField(list, 7, 11, "    -ig             :", "ho2", "@K");
            labelledRange(
                list, {.row = 8, .from = "Munkahelytől     (v):", .to = "        -ig      (v):", .picture = "@K"},
                lookupCall);
            labelledRange(list,
                          {.row = 10,
                           .from = "Dolgozótól       (v):",
                           .to = "      -ig        (v):",
                           .lookups = kEmployeeRange,
                           .picture = "@K"},
                          lookupCall);
            labelledField(list, 13, 11, "Jogcím      (v) : ", "jc1", "@K").when([] {
                return lookupCall("jchlpa");
            }).valid([] { return lookupCall("jcvan1"); });
            labelledField(list, 14, 11, "Jogcím          : ", "jc2", "@K");
            labelledField(list, 15, 11, "Jogcím          : ", "jc3", "@K");
        },
        22);
    if (!go) return;

    ListRun run({.pdfName = "tav_list",
                 .printMode = "MAX",
                 .header = [&r](int page) { return talife(page, r); },
                 .autoBreak = false});
    if (!run.ok()) return printingStopped(run);
    bt.select();
    ber.setFilter(kFilter);
    ber.goTop();
    std::string wjc = bt.text("jogcim");
    double wkif = 0, wnap = 0;
    bool ok = true;
    // One employee's items of a pay code are read as one store of the payroll left them,
    // then printed.
    std::vector<RecordImage> items;
    while (ok && !ber.eof()) {
        if (!employeeItems(bt, r.jar, items)) {
            storeBusy(run);
            ok = false;
            break;
        }
        for (const RecordImage& item : items) {
            if (const std::string code = item.text("jogcim"); code != wjc) {
                if (!(ok = subtotal(run, wkif, wnap))) break;
                wkif = wnap = 0;
                wjc = code;
            }
            if (!run.pageBreak(58)) {
                printingStopped(run);
                ok = false;
                break;
            }
            const xb::Date tol = item.value("tol").date(), ig = item.value("ig").date();
            std::vector<ListRun::Cell> cells{{1, item.text("jogcim")},
                                             {5, item.text("torzsszam")},
                                             {18, xb::left(item.text("nev"), 20)},
                                             {40, pic(item.num("osszeg"), "99999999")},
                                             {50, xb::dtoc(tol)},
                                             {61, xb::dtoc(ig)}};
            if (!tol.empty() && !ig.empty()) {
                const double days = static_cast<double>(ig - tol) + 1;
                cells.push_back({71, pic(days, "9999999")});
                wnap += days;
            }
            wkif += item.num("osszeg");
            if (!(ok = run.row(cells))) break;
        }
    }
    if (ok) ok = subtotal(run, wkif, wnap);
    ber.clearFilter();
    bt.close();
    r.jogcim.close();
    r.jar.close();
    if (ok) run.finish();
}

}  // namespace quorvel
