// The simplified-employment certificates Efo_IG: for a range of employees, a range of payment
// dates and one pay code ("28A" unless typed otherwise), each payment a line (efo_li) under
// the head, then the total, the months and days of entitlement, the qualification sentence
// and the explanation for the year's return (efo_veg), to the printer or to the viewer.
#include <array>
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/ui/list_run.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/texts.h"
#include "src/yearend/employee_certificates.h"
#include "src/yearend/yearend.h"

namespace quorvel {

namespace {

using xb::Value;

constexpr const char* kRoutine = "EFO_IG";
const std::string kRule(80, '-');
// A head is repeated before a line that would start below this print row.
constexpr int kLastLineRow = 44;

const std::array<const char*, 12> kMonths = {"január",    "február", "március",  "április",
                                             "május",     "június",  "július",   "augusztus",
                                             "szeptember", "október", "november", "december"};

const char* const kExplanation[] = {
    "Önnek csak abban az esetben kell bevallania a 2022. évi szja",
    "bevallásában az  egyszerűsített  foglalkoztatásból  származó",
    "jövedelmét, ha az egyszerűsített foglalkoztatásból  származó",
    "bevétele meghaladja a mentesített keretösszeget, és akkor is",
    "csak a mentesített keretösszeg  feletti  jövedelmrészt  kell",
    "szerepeltetni a 22SZJA bevallás 1. sorában. ",
    "Mentesített keretösszeg  számítása:  foglalkoztatás  naptári",
    "napjainak száma szorozva  az  1 napi  minimálbér  130 %-ával",
    "(11960 Ft/nap), vagy  szakképzettséget  igénylő  tevékenység",
    "esetén 1 napi garantált bérminimum 130 %-ával(15548 Ft/nap).",
    "Amennyiben  jövedelme  e  szorzat  (mentesített keretösszeg)",
    "alatt van, akkor nem kell a 2022. évi szja  bevallásban egy-",
    "szerűsített foglalkoztatásból származó jövedelmét feltüntet-",
    "ni, de ha a jövedelme felette van a mentesített keretösszeg-",
    "nek, akkor a mentesített keretösszeg feletti  jövedelmet fel",
    "kell tüntetni a 2022. évi szja bevallásban.",
};

// Whether a text begins with another.
bool beginsWith(std::string_view a, std::string_view b) { return a.substr(0, b.size()) == b; }

struct EfoRun {
    OpenTable kparam, dolgozo, jogcim, ber;
};

std::string dateText(const xb::Date& d) { return xb::dtoc(d); }

// The sheet's output positions: an absolute print row (a row above the current one starts a
// new page), rows below the last line, and further text on the same row.
struct Sheet {
    ListRun& run;
    bool at(int row, int col, std::string_view text) { return run.line(row - xb::printChannel().prow(), col, text); }
    bool down(int rows, int col, std::string_view text) { return run.line(rows, col, text); }
    bool same(int col, std::string_view text) { return run.at(col, text); }
};

void head(EfoRun& r, Sheet& p, bool first) {
    OpenTable& d = r.dolgozo;
    p.at(1, 36, "Igazolás");
    if (!first) p.same(60, "Lap: 2.");
    p.at(2, 10, "       az egyszerűsített foglalkozás alapján történő ");
    p.at(3, 10, "        foglalkoztatás során kifizetett összegekről");
    p.at(4, 10, "              a 2022. évi SZJA bevalláshoz");
    certificates::issuerAndEmployee(p.run, r.kparam, d, 8);
    p.down(2, 0, kRule);
    p.down(1, 10, "Kifizetés   Érintett       M u n k a v é g z é s     Kifizetett");
    p.down(1, 10, "dátuma       hónap           tól             ig        összeg  ");
    p.down(1, 0, kRule);
}

// efo_li: the head when due, then the line of the current ber item.
bool efo_li(EfoRun& r, ListRun& run) {
    Sheet p{run};
    r.ber.select();
    const bool first = xb::getVar("elso").str() == "I";
    if (first || xb::printChannel().prow() > kLastLineRow) head(r, p, first);
    OpenTable& b = r.ber;
    p.down(1, 10, dateText(b.date("kida")));
    const double month = xb::valNumber(b.text("honap"));
    if (month >= 1 && month <= 12 && month == static_cast<int>(month))
        p.same(22, kMonths[static_cast<size_t>(month) - 1]);
    p.same(35, dateText(b.date("tol")));
    p.same(50, dateText(b.date("ig")));
    return p.same(65, xb::transform(Value(b.num("osszeg")), "999999"));
}

// efo_veg: the closing block when a month of entitlement was counted; the counts back to 0.
bool efo_veg(EfoRun& r, ListRun& run) {
    Sheet p{run};
    const double jogho = xb::getVar("jogho").num();
    bool ok = run.ok();
    if (jogho > 0) {
        p.down(1, 10, "Összesen                  :");
        p.same(64, xb::transform(xb::getVar("wosszeg"), "9999999"));
        p.down(2, 10, "Jogosultsági hónapok száma:" + xb::transform(Value(jogho), "99"));
        p.down(1, 10, "Jogosultsági napok   száma:" + xb::transform(xb::getVar("jognap"), "999"));
        if (beginsWith(r.dolgozo.text("FEOR"), "9")) {
            p.down(2, 10, "A magánszemély tevékenysége középfokú  szakképzettséget  nem");
            p.down(1, 10, "igényel, bérét a minimálbér figyelembevételével állapítottuk");
            p.down(1, 10, "meg.");
        } else {
            p.down(2, 10, "A magánszemély tevékenysége min. középfokú  szakképzettséget");
            p.down(1, 10, "igényel, bérét a  garantárt  bérminimun  figyelembevételével");
            p.down(1, 10, "állapítottuk meg.");
        }
        p.down(2, 10, "Tájékoztatás az 22SZJA szja bevallás kitöltéséhez:");
        for (const char* line : kExplanation) p.down(1, 10, line);
        p.down(3, 10, "Az igazolást a 2022. évi adóbevalláshoz állítottuk ki.");
        p.down(3, 10, "................202... .......... hó ... nap.    ...................");
        ok = p.down(1, 10, "                                                  cégszerű aláírása");
        xb::setVar("elso", Value("I"));
    }
    xb::setVar("jogho", Value(0.0));
    xb::setVar("jognap", Value(0.0));
    return ok;
}

// One employee's items of the pay code and the payment-date range, in the order of the ber
// index, reached by a seek and a walk; .F. when the list failed.
bool certify(EfoRun& r, ListRun& run, const std::string& torzsszam, const std::string& wjogcim, xb::Date kd1,
             xb::Date kd2) {
    OpenTable& b = r.ber;
    b.select();
    xb::setVar("elso", Value("I"));
    xb::setVar("jogho", Value(0.0));
    xb::setVar("jognap", Value(0.0));
    xb::setVar("wosszeg", Value(0.0));
    double previousMonth = 0;
    bool any = false;
    const std::string key = torzsszam + wjogcim;
    for (bool found = b->seek(Value(key)); found && !b->eof(); b->skip(1)) {
        if (b.text("torzsszam") != torzsszam || b.text("jogcim") != wjogcim) break;
        const xb::Date kida = b.date("kida");
        if (kida < kd1 || kida > kd2) continue;
        if (!efo_li(r, run)) return false;
        any = true;
        xb::setVar("wosszeg", Value(xb::getVar("wosszeg").num() + b.num("osszeg")));
        const xb::Date tol = b.date("tol"), ig = b.date("ig");
        // An item without both ends of its work period adds no days.
        if (!tol.empty() && !ig.empty()) xb::setVar("jognap", Value(xb::getVar("jognap").num() + (ig - tol) + 1));
        const double month = xb::valNumber(b.text("honap"));
        if (month != previousMonth) {
            xb::setVar("jogho", Value(xb::getVar("jogho").num() + 1));
            previousMonth = month;
        }
        xb::setVar("elso", Value("N"));
        b.select();
    }
    if (!any) return true;
    r.dolgozo.select();
    return efo_veg(r, run);
}

// The entry form: the employee range, then the payment-date range and the pay code.
void paymentDatesAndPayCode(xb::GetList& list) {
    labelledField(list, 9, 16, "Kifiz dat tól-ig  (v) : ", "kd1", "@K");
    list.add(9, 54, "kd2", "@K");
    labelledField(list, 10, 16, "Jogcím            (v) : ", "wjogcim", "!!!")
        .when([] { return lookupCall("jchlpa"); })
        .valid([] { return lookupCall("jcvan"); });
}

}  // namespace

void Efo_IG() {
    xb::Routine frame(kRoutine);
    xb::tableSettings().deletedHidden = true;
    EfoRun r;
    // The run's variables, which the lookups and the sheet read and set by name.
    xb::Private vars;
    if (!certificates::openTables(vars, r.kparam, r.dolgozo, r.ber, &r.jogcim)) return;
    r.ber->goTop();
    vars.declare("kd1", Value(xb::Date::fromYmd(2022, 1, 1)));
    vars.declare("kd2", Value(xb::Date::fromYmd(2022, 12, 31)));
    vars.declare("wjogcim", Value("28A"));
    vars.declare("wnev", Value(""));
    vars.declare("wok", Value("N"));
    vars.declare("elso", Value("I"));
    vars.declare("wosszeg", Value(0.0));
    vars.declare("jogho", Value(0.0));
    vars.declare("jognap", Value(0.0));
    vars.declare("wsorsz", Value(""));
    vars.declare("spulfi", Value(""));

    if (!certificates::rangeScreen(paymentDatesAndPayCode)) return;
    certificates::certifyEachEmployee(
        r.dolgozo, {.pdfName = "EfoIG", .printMode = "MAX", .startStyle = "Alap|", .autoBreak = false},
        [&r](ListRun& run, const std::string& torzsszam, const SelectionValues& chosen) {
            const std::string wjogcim = xb::padr(chosen.payCode, 3).substr(0, 3);
            return certify(r, run, torzsszam, wjogcim, chosen.paymentDates.first, chosen.paymentDates.last);
        });
}

}  // namespace quorvel
