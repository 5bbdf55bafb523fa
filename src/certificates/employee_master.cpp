// The employee master list doltoli (two lines per employee under work-place headings) and
// the employee master sheets doltola (one page per employee).
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "src/certificates/certificates.h"
#include "src/certificates/employee_list_frame.h"
#include "src/lookup/lookup.h"
#include "src/ui/list_run.h"
#include "src/ui/list_totals.h"
#include "src/ui/prelude.h"

namespace quorvel {
namespace {

using namespace employee_lists;

std::string rule(int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += "─";
    return r;
}

std::string field(xb::Table& t, const char* name) { return t.get(name).str(); }
std::string trimmedField(xb::Table& t, const char* name) { return xb::alltrim(t.get(name).str()); }

// The selection both runs share: work places, categories and (the sheets) personnel numbers,
// with the runs' switches, read once when the screen closes.
struct Selection {
    TextRange places, categories, employees;
    bool byEmployee = false;
    std::string mhb, alb, kin;  // "I": by work place, with the base wage, without the leavers
    bool holds(xb::Table& d) const {
        if (d.deleted()) return false;
        if (!inRange(field(d, "mhely"), places.first, places.last) ||
            !inRange(field(d, "amin"), categories.first, categories.last))
            return false;
        return !byEmployee || inRange(field(d, "torzsszam"), employees.first, employees.last);
    }
};

Selection readSelection(bool byEmployee) {
    const SelectionValues chosen = readSelectionValues();
    Selection s;
    s.places = chosen.workPlaces;
    s.categories = chosen.staffCategories;
    s.byEmployee = byEmployee;
    if (byEmployee) s.employees = chosen.employees;
    readOwnSelection(s, {{"mhb", &Selection::mhb}, {"alb", &Selection::alb}, {"kin", &Selection::kin}});
    return s;
}

long countSelected(xb::Table& d, const Selection& s) {
    long n = 0;
    for (d.goTop(); !d.eof(); d.skip())
        if (s.holds(d)) ++n;
    d.goTop();
    return n;
}

// The list head under the page header, on every page of the master list.
bool masterHead(int page, xb::Table& kparam) {
    if (!pageHeader(page, "Alap|Condens|")) return false;
    auto& ch = xb::printChannel();
    devSay(ch.prow() + 1, 0, rule(130));
    devSay(ch.prow() + 1, 0, kparam.get("ceg1").str());
    devSay(ch.prow() + 1, 30, "Dolgozó törzslista");
    devSay(ch.prow() + 1, 1, "Törzsszám ");
    devSay(ch.prow(), 14, "Név ");
    devSay(ch.prow(), 45, "Munkahely");
    devSay(ch.prow(), 55, "Alk.min.");
    devSay(ch.prow(), 65, "Alapbér");
    devSay(ch.prow(), 80, "FEOR");
    devSay(ch.prow(), 90, "Belépés");
    devSay(ch.prow(), 105, "Kilépés");
    devSay(ch.prow() + 1, 0, rule(130));
    return true;
}

bool stillEmployed(xb::Table& d) {
    const xb::Date left = d.get("kilepes").date();
    return left.empty() || left.julian() > xb::Date::today().julian();
}

}  // namespace

void doltoli() {
    xb::Routine frame("DOLTOLI");
    xb::Private own;
    CompanyScope scope("Dolgozo", "MIN");
    OpenTable kparam = openTable("kparam", {.direct = true, .reportBusy = ""});
    if (!kparam) return;
    OpenTable help = openTable("help", {.indexes = {"help"}, .directory = ".", .reportBusy = ""});
    if (!help) return;
    OpenTable dolgozo = openTable("dolgozo", {.indexes = {"dolgozom", "dolgozon"}, .reportBusy = ""});
    if (!dolgozo) return;
    OpenTable mhely = openTable("mhely", {.indexes = {"mhely"}, .reportBusy = ""});
    if (!mhely) return;
    xb::Table& d = *dolgozo;
    const Bounds places = firstAndLast(d, "mhely");
    declareSelection(own, {{"mh1", xb::Value(places.first)},
                           {"mh2", xb::Value(places.last)},
                           {"wmhely", xb::Value(places.first)},
                           {"wamin", xb::Value("1")},
                           {"am1", xb::Value("1")},
                           {"am2", xb::Value("9")},
                           {"mhb", xb::Value("I")},
                           {"alb", xb::Value("I")},
                           {"kin", xb::Value("I")}});
    const bool go = parameterScreen(" Dolgozó törzslista ", [](xb::GetList& list) {
        employee_lists::workPlaceRange(list);
        labelledRange(list, {.row = 9, .from = "Alk. min.-től    (v):", .to = "         -ig     (v):",
                             .lookups = kCategoryRange, .picture = "@K"},
                      lookupCall);
        switchField(list, 11, "Munkahelyi bontásban:", "mhb");
        switchField(list, 12, "Alapbérrel          :", "alb");
        switchField(list, 13, "Kilépettek nélkül   :", "kin");
    });
    if (!go) return;
    const Selection sel = readSelection(false);
    const bool grouped = sel.mhb == "I";
    const bool withWage = sel.alb == "I";
    const bool withoutLeavers = sel.kin == "I";

    ListRun run(listSetup(scope, [&kparam](int page) { return masterHead(page, *kparam); }));
    if (!run.ok()) return printingStopped(run);
    dolgozo.select();
    if (grouped) dolgozo.indexFor("master_list");
    else dolgozo.order("dolgozon");
    const long kesz = countSelected(d, sel);
    long keszul = 0;
    // The previous employee's work place; three blanks compare equal to a code that begins so.
    std::string wmhely = "   ";
    for (d.goTop(); !d.eof(); d.skip()) {
        if (!sel.holds(d)) continue;
        ++keszul;
        if (!run.pageBreak(59)) return printingStopped(run);
        const std::string code = field(d, "mhely");
        if (!textEquals(code, wmhely)) {
            if (!run.line(2, 1, "Munkahely: " + code + " " + workPlaceName(mhely, code))) return printingStopped(run);
            wmhely = code;
        }
        if (withoutLeavers && !stillEmployed(d)) continue;
        std::vector<ListRun::Cell> first{{1, field(d, "torzsszam")},
                                         {14, trimmedField(d, "titulus") + " " + trimmedField(d, "nev")},
                                         {45, code},
                                         {55, field(d, "amin")}};
        if (withWage) first.push_back({65, pic(d.get("alapber").num(), "9999999.99")});
        first.push_back({80, field(d, "feor")});
        first.push_back({90, dateText(d.get("belepes").date())});
        first.push_back({105, dateText(d.get("kilepes").date())});
        const std::string street = trimmedField(d, "utca") + " " + trimmedField(d, "kozterjel") + " " +
                                   trimmedField(d, "hazszam");
        if (!run.row(first) ||
            !run.row({{15, field(d, "adoszam")},
                      {26, field(d, "irsz") + " " + trimmedField(d, "lakhely") + " " + street}}) ||
            !run.progress(static_cast<double>(keszul), static_cast<double>(kesz))) {
            return printingStopped(run);
        }
        dolgozo.select();
    }
    run.finish();
}

namespace {

// One master sheet, rows 3 to 39 under the page header.
bool masterSheet(ListRun& run, xb::Table& d, xb::Table& kparam, const OpenTable& help, const OpenTable& mhely) {
    const std::string rule78 = rule(78);
    const std::string code = field(d, "mhely"), amin = field(d, "amin"), bfor = field(d, "bfor");
    auto label = [&run](const char* text, const std::string& value) { return run.line(1, 5, text + value); };
    auto number = [&d](const char* name) { return pic(d.get(name).num(), "9999999.99"); };
    const std::string street = trimmedField(d, "utca") + " " + trimmedField(d, "kozterjel") + " " +
                               trimmedField(d, "hazszam");
    const std::string workPlace = workPlaceName(mhely, code);
    const std::string category = codeName(help, "2", amin);
    const std::string wageForm = codeName(help, "1", bfor);
    return run.line(1, 0, rule78) && run.line(1, 0, kparam.get("ceg1").str()) &&
           run.line(1, 25, "Igazolás a munkavállalás megkezdéséről") && run.line(1, 0, rule78) &&
           label("Törzsszám       : ", field(d, "torzsszam")) &&
           label("Név             : ", field(d, "titulus") + field(d, "nev")) &&
           label("Születési       : ", field(d, "leany")) && label("Anyja           : ", field(d, "anyjaneve")) &&
           label("Szülhely.       : ", field(d, "szulhely")) &&
           label("Szül.idő        : ", dateText(d.get("szul_dat").date())) &&
           label("Adóazonosító jel: ", field(d, "adoszam")) && label("TAJ szám        : ", field(d, "taj")) &&
           run.line(1, 0, rule78) && label("Munkahely       : ", code) && run.at(30, workPlace) &&
           label("FEOR            : ", field(d, "feor")) && label("Alk.min.        : ", amin) &&
           run.at(30, category) && label("Bérforma        : ", bfor) && run.at(30, wageForm) &&
           label("Köt.óra         : ", number("kotora")) && label("Fogyatékos      : ", field(d, "rokk")) &&
           label("Belépés         : ", dateText(d.get("belepes").date())) &&
           label("Kilépés         : ", dateText(d.get("kilepes").date())) &&
           label("Szabadság       : ", number("szabi")) && label("Bet.szab.       : ", number("bszabi")) &&
           label("Munkakör        : ", field(d, "munkakor")) && run.line(1, 0, rule78) &&
           label("Alapbér         : ", number("alapber")) && label("Nyugdijas       : ", field(d, "nyugdijas")) &&
           run.line(1, 0, rule78) && label("NyJ von         : ", field(d, "nyj")) &&
           label("EBJ von         : ", field(d, "ebj")) && label("MPJ von         : ", field(d, "mvj")) &&
           label("Szakszerv.      : ", field(d, "szak")) && run.line(1, 0, rule78) &&
           label("Lakhely         : ", field(d, "lakhely")) && label("                : ", street) &&
           label("                : ", field(d, "irsz")) && run.line(1, 0, rule78);
}

}  // namespace

void doltola() {
    xb::Routine frame("DOLTOLA");
    xb::Private own;
    CompanyScope scope("D_Torzslap", "MIN");
    OpenTable kparam = openTable("kparam", {.direct = true, .reportBusy = ""});
    if (!kparam) return;
    OpenTable help = openTable("help", {.indexes = {"help"}, .directory = ".", .reportBusy = ""});
    if (!help) return;
    OpenTable dolgozo = openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon", "dolgozom"}, .reportBusy = ""});
    if (!dolgozo) return;
    OpenTable mhely = openTable("mhely", {.indexes = {"mhely"}, .reportBusy = ""});
    if (!mhely) return;
    xb::Table& d = *dolgozo;
    dolgozo.order("dolgozom");
    const Bounds places = firstAndLast(d, "mhely");
    dolgozo.order("dolgozo");
    const Bounds numbers = firstAndLast(d, "torzsszam");
    declareSelection(own, {{"mh1", xb::Value(places.first)},
                           {"mh2", xb::Value(places.last)},
                           {"wmhely", xb::Value(places.last)},
                           {"wamin", xb::Value("1")},
                           {"am1", xb::Value("1")},
                           {"am2", xb::Value("9")},
                           {"dg1", xb::Value(numbers.first)},
                           {"dg2", xb::Value(numbers.last)},
                           {"wtorzs", xb::Value(numbers.first)},
                           {"wnev", xb::Value("")},
                           {"mhb", xb::Value("I")}});
    const bool go = parameterScreen(" Dolgozó törzslap   ", [](xb::GetList& list) {
        employee_lists::workPlaceRange(list);
        labelledRange(list, {.row = 10, .from = "Alk. min.-től    (v):", .to = "         -ig     (v):",
                             .lookups = kCategoryRange, .picture = "@K"},
                      lookupCall);
        labelledRange(list, {.row = 13, .from = "Dolgozó  -tól    (v):", .to = "         -ig     (v):",
                             .lookups = kSheetEmployeeRange, .picture = "@K"},
                      lookupCall);
        switchField(list, 16, "Munkahelyi bontásban:", "mhb");
    });
    if (!go) return;
    const Selection sel = readSelection(true);
    const bool grouped = sel.mhb == "I";

    // Every sheet begins a page of its own: the header and the attributes, then the sheet.
    ListRun run(listSetup(scope, [](int page) { return pageHeader(page, "Alap|"); }));
    if (!run.ok()) return printingStopped(run);
    dolgozo.select();
    dolgozo.order(grouped ? "dolgozom" : "dolgozon");
    const long kesz = countSelected(d, sel);
    long keszul = 0;
    for (d.goTop(); !d.eof(); d.skip()) {
        if (!sel.holds(d)) continue;
        ++keszul;
        if (!run.pageBreak(-1) || !masterSheet(run, d, *kparam, help, mhely) ||
            !run.progress(static_cast<double>(keszul), static_cast<double>(kesz))) {
            return printingStopped(run);
        }
        dolgozo.select();
    }
    run.finish();
}

}  // namespace quorvel
