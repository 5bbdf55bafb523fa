// The contribution summary jar: the payroll results of a range of months, payment dates, work
// places, employees and employment categories in work-place and name order, when itemised one
// block per result, then the totals block and the headcounts.
#include <string>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "src/lists/lists.h"
#include "src/lists/payday/payday.h"
#include "src/lists/summary_output.h"
#include "src/lists/totals_block.h"
#include "src/lookup/lookup.h"
#include "src/ui/list_run.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/toolkit_hooks.h"

namespace quorvel {
namespace {

using xb::Value;

// The range condition, the filter of jar while the list runs; it names the selection.
constexpr const char* kRanges =
    "mh1 <=            mhely .and. mhely            <= mh2  .and.   ho1 <=            honap .and. honap            "
    "<= ho2  .and.   kd1 <=            kida  .and. kida               <= kd2  .and.   am1 <=            amin  .and. "
    "amin               <= am2  .and.   dg1 <= torzsszam   .and. torzsszam   <= dg2";

// The category range: the pick list on Down and the check of the code type "2" of help.
constexpr RangeLookups kCategoryRange{{"amhlpa", "amvan1", "amhlpb", "amvan2"}, "am1", "am2"};

std::string memText(const char* name) {
    const xb::Var* v = xb::findVar(name);
    return v && v->value.isChar() ? v->value.str() : std::string{};
}


// The payment dates proposed for a month of the tax year: its 1st and the 10th of the next.
void defaultDates(const std::string& targyev, const std::string& honap) {
    const xb::Date from = xb::ctod(targyev + "/" + honap + "/01");
    xb::setVar("kd1", Value(from));
    const xb::Date next = from + 41;
    xb::setVar("kd2", Value(next.empty() ? xb::Date() : xb::Date::fromYmd(next.year(), next.month(), 10)));
}

// jarx: the block of one payroll result, when itemised.
bool jarx(ListRun& run, OpenTable& j) {
    if (memText("teteles") != "I") return true;
    const auto amount = [&run, &j](const char* label, const char* field) {
        return summary::amountLine(run, 30, label, nullptr, j.num(field, 0));
    };
    const auto based = [&run, &j](const char* label, const char* base, const char* field) {
        const double b = j.num(base, 0);
        return summary::amountLine(run, 30, label, &b, j.num(field, 0));
    };
    bool ok = run.pageBreak(55) && run.line(2, 0, j.text("torzsszam") + " " + j.text("nev")) &&
              amount("SZJA", "szja") && amount("Lineáris adó", "linado") && amount("SZHA levonás", "szha_dolg") &&
              amount("SZHA term.", "szha_munk") && amount("SZHA term.NK", "szha_mknk");
    ok = ok && run.pageBreak(60) && (j.num("nyj", 0) <= 0 || based("Nyugdíjjárulék", "nyjalap", "nyj"));
    ok = ok && run.pageBreak(60) && (j.num("ebj", 0) <= 0 || based("EBJ term", "ebjalap", "ebj"));
    ok = ok && run.pageBreak(60) && (j.num("ebj2", 0) <= 0 || based("EBJ pénz", "ebjalap", "ebj2"));
    ok = ok && run.pageBreak(60) && based("TB járulék", "tb_mv_a", "tb_mv") &&
         based("TB kiegészítés", "tb_a_kieg", "tb_kieg");
    ok = ok && run.pageBreak(60) && based("Szoc.Hoz.Adó", "szochozalp", "szochozado");
    ok = ok && run.pageBreak(60) && based("BKJ. adó   ", "termalap", "termado") && amount("BKJ. adó NK ", "termadonk");
    ok = ok && run.pageBreak(60) && (j.num("euszolgjar", 0) == 0 || amount("EÜ szolg. jár.", "euszolgjar"));
    ok = ok && run.pageBreak(60) && (j.num("szak", 0) == 0 || amount("Érdekképviselet", "szak"));
    ok = ok && run.pageBreak(60) && based("KIVA alap kedv nélk / Kedv ", "kivaal", "kivakal");
    ok = ok && run.pageBreak(60) && amount("Kerekítési különbözet", "kerkul") && amount("Kifizetendő", "kif") &&
         run.line(1, 28, "Kedvezmények");
    return ok && summary::sor_ki(run, "SZHA kedvezmény       ", 0, j.num("szhak27", 0));
}

}  // namespace

void jar() {
    xb::Routine frame("JAR");
    xb::Private own;
    payday::declareSelection(own, {"ho1", "ho2", "kd1", "kd2", "mh1", "mh2", "dg1", "dg2", "am1", "am2", "teteles",
                                   "wtorzs", "wmhely", "wamin", "wok"});
    for (const char* n : {"kesz", "keszul", "nlapszam"}) own.declare(n, Value(0.0));
    own.declare("wsorsz", Value(xb::alltrim(xb::str(xb::getVar("wsorszam")))));
    xb::setVar("nyom_mod", Value("MAX"));
    xb::setVar("pdffile", Value("JarOssz"));
    DefaultDirectory inCompany(shared::path.str());

    payday::PaydayRun r;
    OpenTable help;
    if (!(r.kparam = payday::openIn("kparam"))) return;
    if (!(r.dolgozo = payday::openIn("dolgozo", {"dolgozo", "dolgozon"}))) return;
    if (!(r.mhely = payday::openIn("mhely", {"mhely"}))) return;
    if (!(help = payday::openIn("help", {"help"}))) return;
    if (!(r.jogcim = payday::openIn("jogcim", {"jogcim"}))) return;
    if (!(r.ber = payday::openIn("ber"))) return;
    if (!(r.jar = payday::openIn("jar", {"jar", "jarm"}))) return;
    OpenTable& jt = r.jar;
    xb::Table& jar = *jt;

    // The defaults: employees and work places over the whole of jar, the month of the last
    // result that has one, with its payment dates.
    jt.select();
    jar.setOrder(1);
    payday::bounds(jar, "torzsszam", "dg1", "wtorzs", "dg2");
    const std::string honap = payday::lastPaidMonth(jar);
    xb::setVar("ho1", Value(honap));
    xb::setVar("ho2", Value(honap));
    defaultDates(r.kparam.text("targyev"), honap);
    jar.setOrder(2);
    payday::bounds(jar, "mhely", "mh1", "wmhely", "mh2");
    xb::setVar("wamin", Value("0"));
    xb::setVar("am1", Value("0"));
    xb::setVar("am2", Value("9"));

    // Work place, then name; equal keys in record order.
    jt.indexFor("contribution_summary");
    jar.goTop();

    const bool go = parameterScreen(
        " Járulék összesitő ",
        [](xb::GetList& list) {
            labelledField(list, 6, 11, "Hónaptól            :", "ho1", "@K");
            labelledField(list, 7, 11, "    -ig             :", "ho2", "@K");
            labelledField(list, 8, 11, "Kifiz.dátumtól      :", "kd1", "@K");
            labelledField(list, 9, 11, "          -ig       :", "kd2", "@K");
            labelledRange(
                list, {.row = 10, .from = "Munkahelytől     (v):", .to = "        -ig      (v):", .picture = "@K"},
                lookupCall);
            labelledRange(list,
                          {.row = 12,
                           .from = "Dolgozótól       (v):",
                           .to = "      -ig        (v):",
                           .lookups = kEmployeeRange,
                           .picture = "@K"},
                          lookupCall);
            labelledRange(list,
                          {.row = 14,
                           .from = "Alk. min.-től    (v):",
                           .to = "         -ig     (v):",
                           .lookups = kCategoryRange,
                           .picture = "@K"},
                          lookupCall);
            xb::setVar("teteles", Value("N"));
            labelledField(list, 16, 11, "Tételes             :", "teteles", "!").valid(isOneOf("teteles", "IN"));
        },
        22);
    if (!go) return;
    xb::setVar("wok", Value("I"));

    xb::setVar("ho1", Value(payday::storedMonth(memText("ho1"))));
    xb::setVar("ho2", Value(payday::storedMonth(memText("ho2"))));
    jt.select();
    jar.setFilter(kRanges);
    double kesz = 0;
    for (jar.goTop(); !jar.eof(); jar.skip()) ++kesz;
    xb::setVar("kesz", Value(kesz));
    jar.goTop();

    ListRun run({.pdfName = "JarOssz",
                 .printMode = "MAX",
                 .header = [&r](int) { return summary::pageHeader(r.kparam); },
                 .autoBreak = false});
    if (!run.ok()) return payday::printingStopped(run);
    if (!summary::jarfe2(run)) return;
    summary::ContributionTotals totals;
    double keszul = 0;
    bool ok = true;
    for (; ok && !jar.eof(); jar.skip()) {
        ++keszul;
        xb::setVar("keszul", Value(keszul));
        if (xb::printChannel().prow() > 62) ok = run.pageBreak(62) && summary::jarfe2(run);
        ok = ok && jarx(run, jt);
        if (!ok) break;
        totals.add(jt);
        jt.select();
        callNyOFF();
        scr().say(19, 16, jt.text("nev"));
        if (!run.progress(keszul, kesz)) {
            payday::printingStopped(run);
            return;
        }
        jt.select();
    }
    ok = ok && summary::jarsum(run, totals, summary::walkedAllowance(jt, r.ber)) &&
         summary::jarbev(run, jt, r.dolgozo);
    if (!ok) return;
    jar.clearFilter();
    run.finish();
}

}  // namespace quorvel
