// The leave list and the leave card szabli: each employee's leave and sick-leave
// entitlement with the days his stored pay items record as taken, one line per employee,
// or one card per employee with every leave period taken.
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/certificates/certificates.h"
#include "src/certificates/employee_list_frame.h"
#include "src/lookup/lookup.h"
#include "src/ui/list_run.h"
#include "src/ui/list_totals.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"

namespace quorvel {
namespace {

using namespace employee_lists;

// Built by appending, because the rule sign is a multi-byte string and std::string's fill
// constructor repeats only a single char.
std::string rule78() {
    std::string r;
    for (int i = 0; i < 78; ++i) r += "─";
    return r;
}

std::string field(xb::Table& t, const char* name) { return t.get(name).str(); }

// The leave kind of a pay code: "1" leave, "2" sick leave; a code jogcim lacks reads blank.
std::string leaveKind(xb::Table& jogcim, const std::string& code) {
    // The seek's answer is not tested: after a miss the blank kind equals neither "1" nor "2", so
    // the item counts neither as leave nor as sick leave. The seek moves jogcim's record pointer.
    jogcim.seek(xb::Value(code));
    return jogcim.get("szabi").str();
}

// The page head of the leave list; the work place's line only when broken down by it.
bool listHead(int page, xb::Table& kparam, bool grouped, const std::string& workPlaceLine) {
    // The run's page callback calls this, so it writes straight to the print channel and not
    // through run.line. prow() + 1 opens a new row while plain prow() stays on the current one,
    // which is how the seven column heads share a row.
    if (!pageHeader(page, "Alap|")) return false;
    auto& ch = xb::printChannel();
    devSay(ch.prow() + 1, 0, rule78());
    devSay(ch.prow() + 1, 0, kparam.get("ceg1").str());
    devSay(ch.prow() + 1, 30, "Szabadság törzslista");
    devSay(ch.prow() + 1, 1, "Törzsszám ");
    devSay(ch.prow(), 14, "Név ");
    devSay(ch.prow(), 45, "Munkahely");
    devSay(ch.prow(), 55, "Szab.");
    devSay(ch.prow(), 60, "Bsz.");
    devSay(ch.prow(), 65, "K.sz.");
    devSay(ch.prow(), 70, "K.bsz");
    if (grouped) devSay(ch.prow() + 1, 1, workPlaceLine);
    devSay(ch.prow() + 1, 0, rule78());
    return true;
}

// One leave card under the page header: the fixed part on rows 3 to 27, then the leave items.
bool leaveCard(ListRun& run, xb::Table& d, xb::Table& kparam, xb::Table& jogcim, const OpenTable& mhely,
               const std::vector<RecordImage>& items) {
    // The first argument of run.line is the number of rows to move down. The calls add up to 9 + 6
    // + 6 + 3 + 1 = 25 rows, hence rows 3 to 27; a line added here shifts the leave items below
    // it. The && chain stops at the first failed output and sends nothing further.
    const std::string code = field(d, "mhely");
    const std::string line = rule78();
    bool ok = run.line(1, 0, line) && run.line(1, 0, kparam.get("ceg1").str()) &&
              run.line(1, 30, "Szabadságnyilvántartás") &&
              run.line(1, 6, "Törzsszám:              " + field(d, "torzsszam")) &&
              run.line(1, 6, "Név:                    " + field(d, "nev")) &&
              run.line(1, 6, "Adóazonosító jel     :  " + field(d, "adoszam")) &&
              run.line(1, 6, "Munkaviszony kezdete :  " + dateText(d.get("belepes").date())) &&
              run.line(1, 6, "Munkahely:              " + code + " " + workPlaceName(mhely, code)) &&
              run.line(1, 6, "Gyermekek");
    for (int i = 0; ok && i < 3; ++i) ok = run.line(2, 6, "          .......................");
    ok = ok && run.line(1, 0, line) && run.line(1, 6, "Előző évi szabadság : " + pic(d.get("eloszabi").num(), "999")) &&
         run.line(1, 6, "Éves szabadság      : " + pic(d.get("eviszabi").num(), "999")) &&
         run.line(1, 6, "Pót szabadság       : " + pic(d.get("potszabi").num(), "999")) &&
         run.line(1, 6, "Összes szabadság    : " + pic(d.get("szabi").num(), "999")) && run.line(1, 0, line) &&
         run.line(3, 30, "Szabadságfelhasználás") && run.row({{6, "   Tól"}, {20, "   Ig"}, {36, "Nap"}});
    // One row per leave item, not summed. Sick leave and items of other kinds are passed over, so
    // they appear nowhere on the card.
    for (const RecordImage& item : items) {
        if (!ok) break;
        if (leaveKind(jogcim, item.text("jogcim")) != "1") continue;
        ok = run.row({{6, dateText(item.date("tol"))},
                      {20, dateText(item.date("ig"))},
                      {36, xb::str(item.num("nap"), 5, 2)}});
    }
    return ok;
}

}  // namespace

void szabli() {
    xb::Routine frame("SZABLI");
    xb::Private own;
    CompanyScope scope("Szabli", "MAX");
    OpenTable kparam = openTable("kparam", {.direct = true, .reportBusy = ""});
    if (!kparam) return;
    OpenTable help = openTable("help", {.indexes = {"help"}, .directory = ".", .reportBusy = ""});
    if (!help) return;
    OpenTable jogcim = openStoredPayroll("jogcim", {"jogcim"});
    if (!jogcim) return;
    OpenTable ber = openStoredPayroll("ber", {"ber"});
    if (!ber) return;
    OpenTable dolgozo = openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon", "dolgozom"}, .reportBusy = ""});
    if (!dolgozo) return;
    OpenTable mhely = openTable("mhely", {.indexes = {"mhely"}, .reportBusy = ""});
    if (!mhely) return;
    // Only for its file lock, which the payroll store takes after ber's.
    OpenTable jar = openStoredPayroll("jar");
    if (!jar) return;
    xb::Table& d = *dolgozo;
    const Bounds numbers = firstAndLast(d, "torzsszam");
    const Bounds places = firstAndLast(*mhely, "mhely");
    // The screen's fields are bound to these names, so they need their starting values before
    // parameterScreen runs: the whole range of work places and personnel numbers, broken down by
    // work place, leavers left out, and the list rather than the card.
    declareSelection(own, {{"mh1", xb::Value(places.first)},
                           {"mh2", xb::Value(places.last)},
                           {"wmhely", xb::Value(places.first)},
                           {"dg1", xb::Value(numbers.first)},
                           {"dg2", xb::Value(numbers.last)},
                           {"wtorzs", xb::Value(numbers.first)},
                           {"wnev", xb::Value("")},
                           {"mhb", xb::Value("I")},
                           {"kin", xb::Value("I")},
                           {"LiKa", xb::Value("L")}});
    const bool go = parameterScreen(" Szabadság lista    ", [](xb::GetList& list) {
        employee_lists::workPlaceRange(list);
        employee_lists::employeeRange(list);
        switchField(list, 11, "Munkahelyi bontásban:", "mhb");
        switchField(list, 12, "Kilépettek nélkül   :", "kin");
        switchField(list, 13, "Szabadság lista(L) vagy Szabadság karton(K):", "LiKa", "LK");
    });
    if (!go) return;
    // The selection read once, by field from here on.
    const SelectionValues chosen = readSelectionValues();
    // The three switches are copied from their variables by member pointer. A further switch needs
    // a member here, a pair in the call below, a starting value in declareSelection and a field on
    // the screen.
    struct Switches {
        std::string mhb, kin, LiKa;
    } switches;
    readOwnSelection(switches, {{"mhb", &Switches::mhb}, {"kin", &Switches::kin}, {"LiKa", &Switches::LiKa}});
    const TextRange &workPlaces = chosen.workPlaces, &employees = chosen.employees;
    const bool grouped = switches.mhb == "I";
    const bool withoutLeavers = switches.kin == "I";
    const bool card = switches.LiKa == "K";
    // Serves both the counting and the printing pass, so the two agree on who is selected. A
    // filled kilepes makes a leaver whatever its date, even one still to come.
    auto passes = [&](xb::Table& t) {
        return !t.deleted() && inRange(field(t, "mhely"), workPlaces.first, workPlaces.last) &&
               inRange(field(t, "torzsszam"), employees.first, employees.last) &&
               (!withoutLeavers || t.get("kilepes").date().empty());
    };

    // The page callback captures this by reference and prints whatever it holds when a page
    // begins, so the loop fills it before it calls pageBreak.
    std::string workPlaceLine;
    ListRun run(listSetup(scope, [&](int page) {
        return card ? pageHeader(page, "Alap|") : listHead(page, *kparam, grouped, workPlaceLine);
    }));
    if (!run.ok()) return printingStopped(run);
    dolgozo.select();
    // A grouped list needs dolgozom, which keeps the employees of one work place together: the
    // loop notices a new place only by comparing with the employee printed before.
    dolgozo.order(grouped ? "dolgozom" : "dolgozon");
    // Counted in a pass of its own, because run.progress needs the total before the first employee
    // is printed.
    long kesz = 0;
    for (d.goTop(); !d.eof(); d.skip())
        if (passes(d)) ++kesz;
    long keszul = 0;
    // A local apart from the selection variable of the same name. It starts blank, so in a grouped
    // list the first employee with a work place begins a new page.
    std::string wmhely = "    ";
    std::vector<RecordImage> items;
    for (d.goTop(); !d.eof(); d.skip()) {
        if (!passes(d)) continue;
        // With neither leave nor sick-leave entitlement there is no line and no card, even if
        // leave items are stored. wmhely is left as it was, so a skipped employee causes no page
        // break.
        if (d.get("szabi").num() + d.get("bszabi").num() == 0) continue;
        ++keszul;
        const std::string code = field(d, "mhely");
        // Refills items for this employee. A busy store ends the whole run here, not just this
        // employee's part.
        if (!employeeItems(ber, jar, field(d, "torzsszam"), items)) return storeBusy(run);
        workPlaceLine = "Munkahely: " + code + " " + workPlaceName(mhely, code);
        bool ok = true;
        if (card) {
            ok = run.pageBreak(-1) && leaveCard(run, d, *kparam, *jogcim, mhely, items);
        } else {
            // Items of 5 and 2 days of kind "1" and one of 3 days of kind "2" give taken 7 and
            // sick 3; days of other kinds go into neither.
            double taken = 0, sick = 0;
            for (const RecordImage& item : items) {
                const std::string kind = leaveKind(*jogcim, item.text("jogcim"));
                if (kind == "1") taken += item.num("nap");
                else if (kind == "2") sick += item.num("nap");
            }
            const bool placeChanged = grouped && !textEquals(code, wmhely);
            // A limit of -1 is exceeded on any row and so forces a new page, as it does for the
            // cards; otherwise the page breaks by row 59.
            ok = run.pageBreak(placeChanged ? -1 : 59) &&
                 run.row({{1, field(d, "torzsszam")},
                          {14, field(d, "nev")},
                          {45, code},
                          {55, pic(d.get("szabi").num(), "999")},
                          {60, pic(d.get("bszabi").num(), "999")},
                          {65, pic(taken, "999")},
                          {70, pic(sick, "999")}});
        }
        wmhely = code;
        if (!ok || !run.progress(static_cast<double>(keszul), static_cast<double>(kesz)))
            return printingStopped(run);
        dolgozo.select();
    }
    // Reached only when the loop has run to its end; a failed output, a stopped progress or a busy
    // store returns earlier.
    run.finish();
}

}  // namespace quorvel
