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
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/payroll/engine/engine.h"
#include "src/payroll/item_amount.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/background.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_vars.h"
#include "src/ui/yesno.h"

namespace quorvel {

namespace {

// The increment's own index of the previous year's items: never the catalogue's `ber21`
// index, whose key has no payment date.
constexpr const char* kBer21Index = "ber21tav";
constexpr const char* kBer21Key = "torzsszam + honap + dtoc(kida) + JOGCIM";
constexpr double kLargest = 9999.99;

// Whether the code table lists the pay code under the type.
bool onList(xb::Table& help, char tipus, const std::string& code) {
    return help.seek(xb::Value(std::string(1, tipus) + code), false);
}

// One month of an employee's items in a table ordered on personnel number and month.
void addMonth(xb::Table& items, xb::Table& help, const std::string& torzsszam, int month, double& amounts,
              double& hours) {
    if (!items.seek(xb::Value(torzsszam + monthText(month)), false)) return;
    for (; !items.eof() && fieldText(items, "torzsszam") == torzsszam &&
           static_cast<int>(val(fieldText(items, "honap"))) == month;
         items.skip(1)) {
        const std::string code = payCodeKey(fieldText(items, "jogcim"));
        if (onList(help, '6', code)) amounts += fieldNumber(items, "osszeg");
        if (onList(help, 'C', code)) hours += fieldNumber(items, "ora");
    }
}

}  // namespace

AbsenceFeeWindow absenceFeeWindow(int m) {
    AbsenceFeeWindow w;
    if (m <= 7) {
        w.curFrom = m;
        w.curTo = m + 5;
    } else {
        w.prevFrom = m;
        w.prevTo = 12;
        w.curFrom = 1;
        w.curTo = 6 - (12 - m + 1);
    }
    return w;
}

AbsenceFeeRefusals atlagszFrom(int m) {
    AbsenceFeeRefusals refused;
    xb::Table* dolgozo = tableOf("dolgozo");
    xb::Table* ber = tableOf("ber");
    xb::Table* ber21 = tableOf("ber21");
    xb::Table* help = tableOf("help");
    if (!dolgozo || !ber || !help) return refused;
    const AbsenceFeeWindow w = absenceFeeWindow(m);
    for (dolgozo->goTop(); !dolgozo->eof(); dolgozo->skip(1)) {
        const std::string torzsszam = fieldText(*dolgozo, "torzsszam");
        double atlagszam = 0, oszto = 0;
        if (ber21)
            for (int i = w.prevFrom; i <= w.prevTo; ++i) addMonth(*ber21, *help, torzsszam, i, atlagszam, oszto);
        for (int i = w.curFrom; i <= w.curTo; ++i) addMonth(*ber, *help, torzsszam, i, atlagszam, oszto);
        const double increment = (oszto > 0 && atlagszam > 0) ? atlagszam / oszto : 0;
        if (roundTo(increment, 2) > kLargest) {
            refused.tooLarge.push_back(xb::rtrim(torzsszam));
            continue;
        }
        if (!dolgozo->rlock()) {
            refused.locked.push_back(xb::rtrim(torzsszam));
            continue;
        }
        putField(*dolgozo, "tavdijkorr", xb::Value(increment));
        dolgozo->commit();
        dolgozo->unlock();
    }
    return refused;
}

namespace {

constexpr int kHelpArea = 30;

// The record screens of a list entry: the pay code from the pick list or typed, its name.
EditForm listForm(char tipus, bool change) {
    EditForm f;
    f.area = kHelpArea;
    f.box = {10, 8, 19, 70};
    f.uniqueKey = false;
    EditField code = editField("Jogcim      : ", "wjogcim", "kod", "999");
    code.row = 11;
    code.enter = [] { return lookupCall("jchlp"); };
    code.check = [] { return lookupCall("jcvan"); };
    EditField name = editField("Jogcim neve : ", "wnev", "nev");
    name.row = 12;
    if (change) name.check = [] { return !xb::rtrim(xb::getVar("wnev").str()).empty(); };
    EditField type = editField("", "wtipus", "tipus");
    type.hidden = true;
    type.initial = xb::Value(std::string(1, tipus));
    f.fields = {code, name, type};
    return f;
}

void codeList(char tipus, const char* title) {
    xb::setVar("wtipus", xb::Value(std::string(1, tipus)));
    const EditForm add = listForm(tipus, false);
    const EditForm change = listForm(tipus, true);
    BrowseMember m;
    BrowseTable help = browseTable("help", kHelpArea, {"help"});
    m.tables = {help};
    m.browsed = kHelpArea;
    m.columns = {{"kod", "@X", "Jogcím"}, {"nev", "@X", "Név"}};
    m.box = {4, 4, 20, 74};
    m.view = {8, 5, 19, 73};
    m.hint.clear();
    m.before = [tipus] {
        xb::Table& t = areas().current();
        t.setFilter(std::string("tipus = '") + tipus + "'");
        t.goTop();
        return true;
    };
    // The titles stand inside the browse's box, which is drawn after `before`.
    m.onCall = [title](int) {
        scr().say(5, 6, title);
        scr().say(6, 6, "Új jogcímet az <Insert> billentü megnyomásával tud felvinni.");
        scr().say(6, 21, "<Insert>", memText("VILLOG"));
    };
    m.onNew = [&] { newRecord(add); };
    m.onModify = [&] { modifyRecord(change); };
    m.onDelete = [&] { deleteRecord(change); };
    runBrowse(m);
}

// The start month asked, confirmed: 0 when the user gave it up.
int askStartMonth() {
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
    if (!IgenNem(14, 35, "", " A Távolléti díj növ. számitás indulhat ?     ", "", "", memText("FZOLD"))) return 0;
    const int m = static_cast<int>(val(xb::getVar("hotol").str()));
    return m == 0 ? -1 : m;
}

void report(const AbsenceFeeRefusals& r) {
    for (const std::string& n : r.locked)
        Uzenet("A dolgozó rekordja foglalt, a távdíj növekménye nem változott: " + n, memText("PIROS"));
    for (const std::string& n : r.tooLarge)
        Uzenet("A távdíj növekmény nem fér el (9999.99), nem változott: " + n, memText("PIROS"));
}

}  // namespace

void catlag() {
    xb::tableSettings().deletedHidden = true;
    const std::string path = memText("path");
    // The stored payroll read here is complete: a store a crash left half done is finished first.
    if (!completePayrollJournals(path)) {
        Uzenet("Befejezetlen számfejtés rögzítése van folyamatban, próbálja később!", memText("PIROS"));
        return;
    }
    std::vector<OpenTable> open;
    for (auto [name, index, exclusive] :
         {std::tuple{"dolgozo", "dolgozo", false}, std::tuple{"jogcim", "jogcim", false}, std::tuple{"ber", "berd", true}}) {
        OpenOptions o;
        o.exclusive = exclusive;
        if (std::string(name) == "ber") o.indexes = {"berd", "berm", "ber"};
        else o.indexes = {index};
        OpenTable t = openTable(name, o);
        if (!t) {
            FileFoglalt();
            return;
        }
        open.push_back(std::move(t));
    }
    xb::WorkAreas& wa = areas();
    {
        DefaultDirectory dir(path);
        wa.select(open[2].area());
        wa.copyStructureIfMissing("ber21");
        wa.select(0);
        if (!NET_USE("ber21", true, 5)) {
            FileFoglalt();
            return;
        }
        open.emplace_back(wa, wa.selected());
        wa.indexOn(kBer21Key, kBer21Index);
    }
    codeList('6', "A távolléti díj növekménybe beletartozó jogcimek:");
    codeList('C', "A ledolgozott időbe beletartozó jogcimek:");
    const int m = askStartMonth();
    if (m == 0) return;
    OpenOptions o;
    o.indexes = {"help"};
    OpenTable help = openTable("help", o);
    if (!help) {
        FileFoglalt();
        return;
    }
    report(atlagszFrom(m < 0 ? 0 : m));
}

}  // namespace quorvel
