// The performance list teljlis and the performance blocks tel_ir2 (one employee of the list)
// and tel_ir (the employee and month of a payroll result, for a pay slip).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/masterdata.h"
#include "src/ui/list_run.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/record_screen.h"
#include "src/ui/selection_values.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/toolkit_hooks.h"

namespace quorvel {
namespace {

using xb::Value;

const std::string kRule(78, '\xC4');  // "─" in the code page

// The filters of the two blocks and the employees the list counts, as the system holds them.
constexpr const char* kListFilter =
    "torzsszam=dolgozo->torzsszam .and. year(datum)=val(kparam->targyev) .and. month(datum)=val(who)";
constexpr const char* kSlipFilter =
    "torzsszam=jar->torzsszam     .and. year(datum)=val(kparam->targyev)  .and. month(datum)=val(jar->honap)";
constexpr const char* kInRanges =
    "mh1 <= mhely      .and. mhely              <= mh2  .and.   dg1 <= torzsszam  .and. torzsszam   <= dg2";

// The block's tables stay open for the caller: a later block opens each again in the work
// area where the earlier one left it.
OpenOptions whereLeft(const char* alias) {
    OpenOptions o;
    o.area = areas().areaOf(alias);
    return o;
}

// A field of the caller's table open under `alias`; "" while none is open.
std::string callerText(const char* alias, const char* field) {
    const int area = areas().areaOf(alias);
    return area ? RecordView(*areas().table(area)).text(field) : std::string{};
}

// A total in its picture ending where the picture ends; one that does not fit is printed
// whole, moved left over the blank columns before it.
ListRun::Cell total(int col, double value, std::string_view picture, int decimals) {
    std::string text = xb::transform(Value(value), picture);
    if (text.find('*') != std::string::npos) {
        const std::string whole = xb::alltrim(xb::str(value, 20, decimals));
        const int end = col + static_cast<int>(picture.size());
        col = std::max(0, end - static_cast<int>(whole.size()));
        text = whole;
    }
    return {col, text};
}

// A table of the block that cannot be had: said on the screen, the printer taken back.
bool reportBusy(ListRun& run) {
    callNyOFF();
    FileFoglalt();
    return Nyomtato("") || !run.ok();
}

struct Block {
    const char* filter;
    std::string heading;
    std::string payDate;  // the pay slip's payment date; empty for the list
    bool detailLine = false;
};

// The block of one employee: the heading, a line per record of the month in index order and
// the employee's totals. .F. only when the list has failed.
bool printBlock(ListRun& run, const Block& b) {
    if (!xb::os::fileExists(xb::alltrim(shared::path.str()) + "\\TELJES", ".dbf")) return run.ok();
    OpenTable darab = openTable("darab", whereLeft("darab"));
    if (!darab) return reportBusy(run);
    RecordView op(*darab);
    darab.release();
    OpenTable teljes = openTable("teljes", whereLeft("teljes"));
    if (!teljes) return reportBusy(run);
    RecordView t(*teljes);
    teljes.release();
    const std::string employee = callerText("dolgozo", "torzsszam");
    const std::string name = callerText("dolgozo", "nev");
    t->setFilter(b.filter);
    t->goTop();
    if (t->eof()) return run.ok();

    const std::string company = xb::left(xb::trim(callerText("kparam", "ceg1")), 29);
    run.line(1, 0, kRule);
    run.row({{0, company}, {30, b.heading}, {55, "  Dátum     :" + xb::dtoc(xb::Date::today())}});
    if (b.detailLine) {
        run.row({{0, employee}, {16, xb::left(xb::trim(name), 38)}, {55, "  Kifiz.dát.:" + b.payDate}});
        run.line(1, 16, "A teljesitmény adatok részletezése");
    } else {
        run.row({{0, employee}, {16, xb::trim(name)}});
    }
    run.line(1, 0, kRule);
    run.row({{2, "Dátum"}, {14, " Kód"}, {22, "Művelet"}, {45, "óra"}, {52, "Darab"}, {60, "Egy.ár"},
             {70, "összeg"}});
    run.line(1, 0, kRule);

    double sum_ora = 0, sum_osszeg = 0;
    for (; !t->eof(); t->skip()) {
        const double ora = t.num("ora"), osszeg = t.num("osszeg");
        const bool known = op->seek(t.value("kod"), false);
        const double rate = known ? op.num("osszeg") : 0;
        // A rate of 0 shows what the record earned an hour.
        const double d_osszeg = rate == 0 && ora != 0 ? xb::round(osszeg / ora, 2) : rate;
        if (!run.row({{2, xb::dtoc(t.date("datum"))},
                      {14, t.text("kod")},
                      {22, known ? xb::trim(op.text("nev")) : std::string{}},
                      {45, xb::transform(Value(ora), "9999.9")},
                      {52, xb::transform(t.value("darab"), "9999.9")},
                      {60, xb::transform(Value(d_osszeg), "9999.99")},
                      {70, xb::transform(Value(osszeg), "999999")}}))
            return false;
        sum_osszeg += osszeg;
        sum_ora += ora;
    }
    run.line(1, 0, "");
    return run.row({{2, "összesen:"}, total(45, sum_ora, "9999.9", 1), total(70, sum_osszeg, "999999", 0)});
}

// The first and the last code of a table in its controlling order.
void bounds(xb::Table& t, const char* field, const char* first, const char* last) {
    t.goTop();
    xb::setVar(first, t.get(field));
    t.goBottom();
    xb::setVar(last, t.get(field));
}

}  // namespace

bool tel_ir2(ListRun& run) { return printBlock(run, {kListFilter, "Teljesitmény lista", "", false}); }

bool tel_ir(ListRun& run) {
    const int area = areas().areaOf("jar");
    if (!area) return run.ok();
    return printBlock(run, {kSlipFilter, "BÉRLAP    ", xb::dtoc(RecordView(*areas().table(area)).date("kida")), true});
}

void teljlis() {
    xb::Routine frame("TELJLIS");
    xb::Private own;
    for (const char* name : {"mh1", "mh2", "dg1", "dg2"}) own.declare(name, Value(std::string{}));
    own.declare("kesz", Value(0));
    own.declare("keszul", Value(0));
    xb::os::setDefaultDirectory(shared::path.str());
    // The list ends in the parameters' work area, as it began in it.
    struct Back {
        int area = 0;
        ~Back() {
            xb::os::setDefaultDirectory("");
            if (xb::WorkAreas* wa = xb::WorkAreas::active(); wa && area) wa->select(area);
        }
    } back;

    // The blocks read the target year and the company name from it.
    OpenTable kparam = openTable("kparam", {.reportBusy = ""});
    if (!kparam) return;
    back.area = kparam.area();
    OpenTable mhely = openTable("mhely", {.reportBusy = ""});
    if (!mhely) return;
    bounds(*mhely, "mhely", "mh1", "mh2");
    OpenTable dolgozo = openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon", "dolgozom"}, .reportBusy = ""});
    if (!dolgozo) return;
    bounds(*dolgozo, "torzsszam", "dg1", "dg2");

    const bool go = parameterScreen(" Teljesitmény adatok nyomtatása ", [](xb::GetList& list) {
        labelledField(list, 7, 11, "Munkahelytől     (v):", "mh1", "@K").when([] { return mhhlpa(); }).valid([] {
            return mhvan1();
        });
        labelledField(list, 8, 11, "        -ig      (v):", "mh2", "@K").when([] { return mhhlpb(); }).valid([] {
            return mhvan2();
        });
        labelledField(list, 9, 11, "Dolgozótól       (v):", "dg1", "@K").when([] {
            return lookupCall("dghlpa");
        }).valid([] { return lookupCall("dgvan1"); });
        labelledField(list, 10, 11, "      -ig        (v):", "dg2", "@K").when([] {
            return lookupCall("dghlpb");
        }).valid([] { return lookupCall("dgvan2"); });
        labelledField(list, 12, 11, "Hónap              :", "who", "99")
            .when([] { return helpki(); })
            .valid("val(who)>0 .and. val(who)<=12");
    });
    // The month stays the payroll's current month, in the payroll's form.
    if (const Value who = shared::who.value(); who.isChar()) {
        const double month = xb::val(who.str()).num();
        if (month >= 1 && month <= 12) xb::setVar("who", Value(xb::str(month, 2, 0)));
    }
    if (!go) return;

    ListRun run({.pdfName = "Teljesitmeny", .startStyle = "Alap|Condens|"});
    if (!run.ok()) return;
    xb::Table& d = *dolgozo;
    const double kesz = static_cast<double>(d.count(kInRanges));
    xb::setVar("kesz", Value(kesz));
    const auto inRanges = d.compileCondition(kInRanges);
    dolgozo.order("dolgozom");
    d.goTop();
    const std::string mh2 = readSelectionValues().workPlaces.last;
    double keszul = 0;
    bool ok = true;
    while (ok && !d.eof() && !(dolgozo.text("mhely") > mh2)) {
        if (inRanges()) {
            xb::setVar("keszul", Value(++keszul));
            ok = tel_ir2(run);
        }
        if (!ok) break;
        callNyOFF();
        xb::screen().say(19, 16, dolgozo.text("nev"));
        xb::keyboard().inkey(0.1);
        ok = run.progress(kesz > 0 ? keszul : 0, kesz > 0 ? kesz : 1);
        dolgozo.select();
        d.skip();
    }
    if (ok) run.finish();
    for (const char* alias : {"darab", "teljes"})
        if (const int area = areas().areaOf(alias)) areas().close(area);
}

}  // namespace quorvel
