// The absence-fee increment: the two pay-code lists of the code table it rests on, and the
// hourly increment of every employee over six payroll months of this and the previous year.
#include "src/payroll/absence_fee.h"

#include <cmath>
#include <cstdio>
#include <tuple>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/engine/engine.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/background.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"

namespace quorvel {

namespace {

// Averages what each employee earned per hour over a six-month window and stores the result in the
// employee record. The code lists decide which items count: type '6' feeds the amounts, type 'C'
// the hours. `catlag` drives it: it opens the tables, lets the user edit both lists, asks for the
// start month, and only then computes, so edits made on the way already count. Employees that
// could not be updated are collected during the run and reported at its end.
constexpr double kLargest = 9999.99;

// Whether the code table lists the pay code under the type.
bool onList(xb::Table& help, char tipus, const std::string& code) {
    // The key is the type character followed by the code, so one code can stand in both lists
    // independently.
    return help.seek(xb::Value(std::string(1, tipus) + code), false);
}

// One month of an employee's items in a table ordered on personnel number and month.
void addMonth(RecordView& items, xb::Table& help, const std::string& torzsszam, int month, double& amounts,
              double& hours) {
    // A month without items leaves both sums as they were.
    if (!items->seek(xb::Value(torzsszam + monthText(month)), false)) return;
    // The order keeps one employee's month together, so the walk ends at the first item of another
    // number or month. In any other order it would stop early and lose items.
    for (; !items->eof() && items.text("torzsszam") == torzsszam && static_cast<int>(val(items.text("honap"))) == month;
         items->skip(1)) {
        const std::string code = payCodeKey(items.text("jogcim"));
        // The two tests are independent: an item on both lists adds its amount and its hours, one
        // on neither adds nothing.
        if (onList(help, '6', code)) amounts += items.num("osszeg");
        if (onList(help, 'C', code)) hours += items.num("ora");
    }
}

}  // namespace

AbsenceFeeWindow absenceFeeWindow(int m) {
    AbsenceFeeWindow w;
    // Start month 3 gives months 3 to 8 of this year, and 7 gives 7 to 12. The previous-year range
    // keeps its empty default of 13 to 12.
    if (m <= 7) {
        w.curFrom = m;
        w.curTo = m + 5;
    } else {
        w.prevFrom = m;
        w.prevTo = 12;
        w.curFrom = 1;
        // This year supplies what last year's months leave of the six: from month 10, last year
        // gives 10 to 12, three months, so this year runs from 1 to 6 - 3 = 3.
        w.curTo = 6 - (12 - m + 1);
    }
    return w;
}

AbsenceFeeRefusals atlagszFrom(const AbsenceFeeTables& t, int m) {
    AbsenceFeeRefusals refused;
    RecordView dolgozo(t.dolgozo), ber(t.ber), ber21;
    if (t.ber21) ber21.bind(*t.ber21);
    const AbsenceFeeWindow w = absenceFeeWindow(m);
    for (dolgozo->goTop(); !dolgozo->eof(); dolgozo->skip(1)) {
        const std::string torzsszam = dolgozo.text("torzsszam");
        double atlagszam = 0, oszto = 0;
        // Without last year's table the average rests on this year's months alone.
        if (ber21.bound())
            for (int i = w.prevFrom; i <= w.prevTo; ++i) addMonth(ber21, t.help, torzsszam, i, atlagszam, oszto);
        for (int i = w.curFrom; i <= w.curTo; ++i) addMonth(ber, t.help, torzsszam, i, atlagszam, oszto);
        // With no positive hours or amount the increment is 0, and that 0 is still stored,
        // replacing an earlier value.
        const double increment = (oszto > 0 && atlagszam > 0) ? atlagszam / oszto : 0;
        // Compared after rounding to two decimals: 9999.994 still passes, 9999.996 becomes
        // 10000.00 and is refused, leaving the old value in the record.
        if (roundTo(increment, 2) > kLargest) {
            refused.tooLarge.push_back(xb::rtrim(torzsszam));
            continue;
        }
        // A record held elsewhere costs only that employee the update; the run goes on with the
        // next.
        if (!dolgozo->rlock()) {
            refused.locked.push_back(xb::rtrim(torzsszam));
            continue;
        }
        dolgozo.setNum("tavdijkorr", increment);
        dolgozo->commit();
        dolgozo->unlock();
    }
    return refused;
}

namespace {

// The record screens of a list entry: the pay code from the pick list or typed, its name.
EditForm listForm(char tipus, bool change, const OpenTable& help) {
    EditForm f;
    // The form keeps the table's address, so the caller's `help` must outlive it.
    f.table = &help;
    f.box = {10, 8, 19, 70};
    f.uniqueKey = false;
    EditField code = editField("Jogcim      : ", "wjogcim", "kod", "999");
    code.row = 11;
    code.enter = [] { return lookupCall("jchlp"); };
    code.check = [] { return lookupCall("jcvan"); };
    EditField name = editField("Jogcim neve : ", "wnev", "nev");
    name.row = 12;
    // Only the change form insists on a name; blanks alone count as empty.
    if (change) name.check = [] { return !xb::rtrim(xb::getVar("wnev").str()).empty(); };
    EditField type = editField("", "wtipus", "tipus");
    // The type is not shown but filled in from the list being edited, so a new record passes that
    // list's filter.
    type.hidden = true;
    type.initial = xb::Value(std::string(1, tipus));
    f.fields = {code, name, type};
    return f;
}

void codeList(char tipus, const char* title) {
    xb::setVar("wtipus", xb::Value(std::string(1, tipus)));
    OpenTable help;
    const EditForm add = listForm(tipus, false, help);
    const EditForm change = listForm(tipus, true, help);
    BrowseMember m;
    m.tables = {browseTable("help", help, {"help"})};
    m.shown = &help;
    m.columns = {{"kod", "@X", "Jogcím"}, {"nev", "@X", "Név"}};
    m.box = {4, 4, 20, 74};
    m.view = {8, 5, 19, 73};
    m.hint.clear();
    m.before = [tipus] {
        xb::Table& t = areas().current();
        t.setFilter(std::string("tipus = '") + tipus + "'");
        // Setting the filter does not move the record pointer, so the browse is placed on the
        // first matching record here.
        t.goTop();
        return true;
    };
    // The titles stand inside the browse's box, which is drawn after `before`.
    m.onCall = [title](int) {
        scr().say(5, 6, title);
        scr().say(6, 6, "Új jogcímet az <Insert> billentü megnyomásával tud felvinni.");
        // Repaints the key name in colour over the hint: 15 characters precede it there, and 6 +
        // 15 = 21.
        scr().say(6, 21, "<Insert>", colours::VILLOG.str());
    };
    // The forms are captured by reference, which holds because `runBrowse` finishes before they go
    // out of scope.
    m.onNew = [&] { newRecord(add); };
    m.onModify = [&] { modifyRecord(change); };
    m.onDelete = [&] { deleteRecord(change); };
    runBrowse(m);
}

// The start month asked, confirmed: 0 when the user gave it up.
int askStartMonth() {
    // Going back 192 days proposes the start of the six months before the current one: 15 July of
    // a common year leads to 4 January, so "01".
    const xb::Date from = xb::Date::today() + (-192);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", from.month());
    xb::Private p;
    p.declare("hotol", xb::Value(std::string(buf)));
    scr().say(19, 8, "Hónaptól ?       ");
    xb::GetList list;
    labelledField(list, 19, 8, "Hónaptól ?", "hotol", "@K 99");
    xb::read(list);
    if (xb::keyboard().lastKey() == xb::K_ESC) return 0;
    if (!IgenNem(14, 35, "", " A Távolléti díj növ. számitás indulhat ?     ", "", "", colours::FZOLD.str())) return 0;
    const int m = static_cast<int>(val(xb::getVar("hotol").str()));
    // A typed zero or blank month becomes -1, since 0 already means the user gave up.
    return m == 0 ? -1 : m;
}

void report(const AbsenceFeeRefusals& r) {
    for (const std::string& n : r.locked)
        Uzenet("A dolgozó rekordja foglalt, a távdíj növekménye nem változott: " + n, colours::PIROS.str());
    for (const std::string& n : r.tooLarge)
        Uzenet("A távdíj növekmény nem fér el (9999.99), nem változott: " + n, colours::PIROS.str());
}

}  // namespace

void catlag() {
    xb::tableSettings().deletedHidden = true;
    const std::string path = shared::path.str();
    // The stored payroll read here is complete: a store a crash left half done is finished first.
    if (!completePayrollJournals(path)) {
        Uzenet("Befejezetlen számfejtés rögzítése van folyamatban, próbálja később!", colours::PIROS.str());
        return;
    }
    std::vector<OpenTable> open;
    // Later code picks these tables by position: 0 is `dolgozo`, 2 is `ber`.
    for (auto [name, index, exclusive] :
         {std::tuple{"dolgozo", "dolgozo", false}, std::tuple{"jogcim", "jogcim", false}, std::tuple{"ber", "berd", true}}) {
        OpenOptions o;
        o.exclusive = exclusive;
        if (std::string(name) == "ber") o.indexes = {"berd", "berm", "ber"};
        else o.indexes = {index};
        o.reportBusy = "";
        OpenTable t = openTable(name, o);
        if (!t) return;
        open.push_back(std::move(t));
    }
    {
        DefaultDirectory dir(path);
        // A company without last year's table gets an empty one structured like `ber`, so the open
        // below finds a file and those months simply add nothing.
        open[2]->copyStructureIfMissing(xb::os::fileForWrite("ber21", ".dbf"));
    }
    // The increment's own index of the previous year's items: never the catalogued `ber21`
    // index, whose key has no payment date.
    OpenTable ber21 = openTable("ber21", {.exclusive = true, .operation = "absence_fee", .reportBusy = ""});
    if (!ber21) return;
    codeList('6', "A távolléti díj növekménybe beletartozó jogcimek:");
    codeList('C', "A ledolgozott időbe beletartozó jogcimek:");
    const int m = askStartMonth();
    if (m == 0) return;
    // `codeList` holds `help` only in its own local handle, so the computation opens the table
    // again, in the code order `onList` seeks in.
    OpenOptions o;
    o.indexes = {"help"};
    o.reportBusy = "";
    OpenTable help = openTable("help", o);
    if (!help) return;
    report(atlagszFrom({*open[0], *open[2], &*ber21, *help}, m < 0 ? 0 : m));
}

}  // namespace quorvel
