// The read-only views of the payroll menu: the computed payroll results of a month, and the
// employees that have no result in a month.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/entry/workarea_source.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/numbers.h"
#include "src/payroll/payroll.h"
#include "src/payroll/run_checks.h"
#include "src/ui/browse_edit.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/windows.h"

namespace quorvel {

namespace {

// The month typed, kept in the payroll's right-aligned form.
void normaliseMonthVar(const char* var) { xb::setVar(var, xb::Value(normaliseMonth(xb::getVar(var).str()))); }

}  // namespace

void szmegn() {
    DefaultDirectory dir(shared::path.str());
    OpenTable jar = openTable("jar", {.indexes = {"jarm"}, .reportBusy = ""});
    if (!jar) return;
    xb::setVar("who", xb::Value("  "));
    scr().clear(6, 3, 20, 76);
    scr().box(6, 3, 20, 76, frames::DUPLA.str());
    scr().say(8, 4, "                         (hónap)");
    xb::GetList list;
    labelledField(list, 8, 4, "Tárgyidöszak     :", "who", "@K 99")
        .valid([] { return whoAccepted(shared::who.str()); });
    xb::read(list);
    normaliseMonthVar("who");
    const int month = monthNumber(shared::who.str());
    xb::Table& t = *jar;
    t.setFilter([result = RecordView(t), month]() mutable { return month != 0 && monthNumber(result.text("honap")) == month; },
                "val(who) = val(honap)");
    t.goTop();
    // Nothing changes anything: Enter, Del and Ins only redraw, an empty month waits.
    BrowseMember m;
    m.shown = &jar;
    m.view = {7, 4, 18, 75};
    // The payment date in the program's own date form.
    m.columns = {{"torzsszam", "@X", "Törzsszám"}, {"nev", "@X", "Név"},         {"honap", "99", "Hó"},
                 {"kida", "", "Kif.dat"},         {"kif", "9999999", "Kifiz."}, {"penz", "9999999", "Pénzben"},
                 {"term", "999999", "Term"}};
    m.frame = [] {};  // the month's box stands
    m.onEmpty = [] { return 1; };
    m.hideDeleted = false;
    m.releaseDown = false;
    runBrowse(m);
    t.clearFilter();
}

void ell() {
    DefaultDirectory dir(shared::path.str());
    OpenTable jar = openTable("jar", {.indexes = {"jard"}, .reportBusy = ""});
    if (!jar) return;
    xb::Table& results = *jar;
    results.setOrder(0);
    results.goBottom();
    xb::Private p;
    p.declare("whonap", xb::Value(results.eof() ? std::string("  ") : RecordView(results).text("honap")));
    jar.order("jard");
    results.goTop();
    OpenTable dolgozo = openTable("dolgozo", {.indexes = {"dolgozo"}, .reportBusy = ""});
    if (!dolgozo) return;
    const std::string title = "A számfejtésböl kimaradt dolgozók : ";
    scr().clear(5, 5, 22, 50);
    scr().box(5, 5, 22, 50, frames::SIMA.str());
    scr().say(6, 6, title);
    xb::GetList list;
    labelledField(list, 7, 6, "Hónap :", "whonap").valid([] { return whoAccepted(xb::getVar("whonap").str()); });
    xb::read(list);
    if (xb::keyboard().lastKey() == xb::K_ESC) return;
    normaliseMonthVar("whonap");
    const std::string whonap = xb::getVar("whonap").str();
    const int month = monthNumber(whonap);
    xb::Table& d = *dolgozo;
    int row = 7;
    for (d.goTop(); !d.eof(); d.skip(1)) {
        // Only the leaving date's month counts, as the payroll year has one year.
        const xb::Date kilepes = RecordView(d).date("kilepes");
        if (!kilepes.empty() && kilepes.month() >= 1 && kilepes.month() <= month - 1) continue;
        const std::string torzsszam = RecordView(d).text("torzsszam");
        if (!results.seek(xb::Value(torzsszam + whonap), false)) {
            ++row;
            SayInBox(row, 6, RecordView(d).text("nev") + "Tsz. = " + torzsszam);
        }
        if (row >= 22) {
            xb::keyboard().inkey(0);
            scr().say(6, 6, title);
            row = 6;
        }
    }
    scr().say(row + 2, 10, "Vége");
    xb::keyboard().inkey(0);
}

}  // namespace quorvel
