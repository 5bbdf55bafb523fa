// The sick-pay benefit calculator: one case from the employee's choice through the dates,
// the collection, the method and the base to the amount, stored in the company's case table
// and printed on request.
#include <memory>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/menus.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll.h"
#include "src/payroll/sickpay/case_table.h"
#include "src/payroll/sickpay/sickpay_run.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/tax_year.h"
#include "src/ui/yesno.h"

namespace quorvel {
namespace sickpay {
namespace {

// The menu position counted from one becomes weljog, so the order here is a rule: 2 makes eljog
// blank the reference period and set 100 percent, and 4 to 6 bring up the child's fields. The
// names are padded to one width so the menu bars line up.
const char* const kKinds[6] = {"Táppénz                ", "Baleseti táppénz       ", "Közegészségügyi táppénz",
                               "GYÁP                   ", "CSED                   ", "GYED                   "};
// Indexed by el_szam - 1, so the order must match the menu of methods and the branches for 1, 2
// and 3 in Calculator::method.
const char* const kMethodLines[5] = {"Számítás:180 nap jövedelme", "Számítás:120 nap jövedelme",
                                     "Számítás:Tényleges jöved. ", "Szerződés szerinti jöved. ",
                                     "Számítás:Minimálbér       "};

// The entry values as the screen's variables, by the names the fields and checks use.
struct Vars {
    xb::Private p;
    explicit Vars(const SickPayRun& r) {
        for (const char* n : {"wtorzs", "weljog", "wbizkezd", "welkezd", "wigkezd", "wigvege", "widokezd", "widovege",
                              "wszamkezd", "wszamvege", "wnapok", "wossz", "wnap", "walap", "wtpszaz", "wtpossz",
                              "wkorhaz", "wkerkep", "wpassziv", "wgyermek", "wgyerszul", "el_szam", "wok"})
            p.declare(n);
        push(r);
    }
    // The fields edit these variables, not the run, so a push must come before fields are built
    // and after a step changes the run. Without the second push the screen would keep the old
    // value, and the next pull would overwrite the derived one with it.
    static void push(const SickPayRun& r) {
        xb::setVar("wtorzs", xb::Value(r.wtorzs));
        xb::setVar("weljog", xb::Value(r.weljog));
        xb::setVar("wbizkezd", xb::Value(r.wbizkezd));
        xb::setVar("welkezd", xb::Value(r.welkezd));
        xb::setVar("wigkezd", xb::Value(r.wigkezd));
        xb::setVar("wigvege", xb::Value(r.wigvege));
        xb::setVar("widokezd", xb::Value(r.widokezd));
        xb::setVar("widovege", xb::Value(r.widovege));
        xb::setVar("wszamkezd", xb::Value(r.wszamkezd));
        xb::setVar("wszamvege", xb::Value(r.wszamvege));
        xb::setVar("wnapok", xb::Value(r.wnapok));
        xb::setVar("wossz", xb::Value(r.wossz));
        xb::setVar("wnap", xb::Value(r.wnap));
        xb::setVar("walap", xb::Value(r.walap));
        xb::setVar("wtpszaz", xb::Value(r.wtpszaz));
        xb::setVar("wtpossz", xb::Value(r.wtpossz));
        xb::setVar("wkorhaz", xb::Value(r.wkorhaz));
        xb::setVar("wkerkep", xb::Value(r.wkerkep));
        xb::setVar("wpassziv", xb::Value(r.wpassziv));
        xb::setVar("wgyermek", xb::Value(r.wgyermek));
        xb::setVar("wgyerszul", xb::Value(r.wgyerszul));
        xb::setVar("el_szam", xb::Value(r.el_szam));
        xb::setVar("wok", xb::Value(r.wok));
    }
    static xb::Date date(const char* n) { return xb::getVar(n).date(); }
    static double num(const char* n) { return xb::getVar(n).num(); }
    static std::string text(const char* n) { return xb::getVar(n).str(); }
    // weljog, el_szam and wok are pushed but not read back: menus and questions set them in the
    // run directly, and no field edits them.
    static void pull(SickPayRun& r) {
        r.wtorzs = text("wtorzs");
        r.wbizkezd = date("wbizkezd");
        r.welkezd = date("welkezd");
        r.wigkezd = date("wigkezd");
        r.wigvege = date("wigvege");
        r.widokezd = date("widokezd");
        r.widovege = date("widovege");
        r.wszamkezd = date("wszamkezd");
        r.wszamvege = date("wszamvege");
        r.wnapok = num("wnapok");
        r.wossz = num("wossz");
        r.wnap = num("wnap");
        r.walap = num("walap");
        r.wtpszaz = num("wtpszaz");
        r.wtpossz = num("wtpossz");
        r.wkorhaz = text("wkorhaz");
        r.wkerkep = text("wkerkep");
        r.wpassziv = text("wpassziv");
        r.wgyermek = text("wgyermek");
        r.wgyerszul = date("wgyerszul");
    }
};

// A key binding for a scope, the one before put back.
class Binding {
public:
    // setKey hands back the handler it replaces, which is kept for the destructor.
    Binding(int key, xb::KeyHandler h) : key_(key), old_(xb::keyboard().setKey(key, std::move(h))) {}
    ~Binding() { xb::keyboard().setKey(key_, old_); }
    // A copy would put the old handler back when it died, ending the binding while the first
    // object is still in scope.
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

private:
    int key_;
    xb::KeyHandler old_;
};

// The default directory empty again however the run ends.
struct YearDirectoryAtEnd {
    ~YearDirectoryAtEnd() { xb::os::setDefaultDirectory(""); }
};

// Reads whatever record the view stands on, so the caller must have positioned the table first.
// amin and bfor lose their padding here; the other texts keep theirs.
Employee employeeOf(RecordView& d) {
    Employee e;
    e.torzsszam = d.text("torzsszam");
    e.nev = d.text("nev");
    e.adoszam = d.text("adoszam");
    e.taj = d.text("taj");
    e.belepes = d.date("belepes");
    e.amin = xb::trim(d.text("amin"));
    e.bfor = xb::trim(d.text("bfor"));
    e.kotora = d.num("kotora");
    e.alapber = d.num("alapber");
    return e;
}

// The company's directory in last year's installation: the last register record whose tax
// number has the company's base. A missing register or a company not in it gives "" (the
// collection asks for last year only when it needs it); a register that cannot be opened
// is false.
bool previousCompany(const std::string& adoszam, std::string& ii) {
    // Cleared first, so that each early return leaves "" instead of an earlier result.
    ii.clear();
    const std::string dir = "\\Quorvel\\" + std::string(kPreviousYearText) + "\\";
    // The existence test separates a company without last year's data, which is a success, from a
    // register that fails to open, which ends the run.
    if (!xb::os::fileExists(dir + "CEGEK", ".dbf")) return true;
    // The first eight characters identify the company; 12345678-1-42 and 12345678-2-42 count as
    // the same one.
    const std::string base = xb::left(adoszam, 8);
    // A blank base would match register records whose tax number is blank too.
    if (xb::trim(base).empty()) return true;
    // Read outside the work areas, where this year's register may be open under the same
    // alias, and without its index: nothing is written into last year's installation.
    OpenTable c = openTable("cegek", {.directory = dir, .reportBusy = "", .outsideWorkAreas = true, .readOnly = true});
    if (!c) return false;
    // The loop does not stop at a match, so a later one replaces an earlier one: matches in
    // records 3 and 7 give "7". Deleted records are passed over.
    for (c->goTop(); !c->eof(); c->skip())
        if (!c->deleted() && xb::left(c.text("d_adoszam"), 8) == base) ii = std::to_string(c->recno());
    return true;
}

// Carries one case through its steps in the order set by run. The steps share r_: each reads what
// earlier ones left there, so they cannot be freely reordered. A step that returns false is mostly
// a cancel or a failed open, and run then leaves before anything is stored.
class Calculator {
public:
    void run();

private:
    bool openTables();
    bool employee();
    bool kind();
    void dates();
    bool defaultCalculation();
    bool method();
    void base();
    bool percentage();
    bool child();
    bool store();
    void show(int row, int col, const std::string& s) { scr().say(row, col, s); }

    SickPayRun r_;
    Employee e_;
    OpenTable kparam_, tb_, dolgozo_;
    std::string ceg1_, aszolgtel_;
    xb::Date szulDat_;
};

bool Calculator::openTables() {
    kparam_ = openTable("kparam", {.reportBusy = ""});
    if (!kparam_) return false;
    kparam_->goTop();
    r_.minber = kparam_.num("minber");
    ceg1_ = kparam_.text("ceg1");
    aszolgtel_ = kparam_.text("aszolgtel");
    const std::string adoszam = kparam_.text("adoszam");
    tb_ = openCaseTable(false);
    if (!tb_) return false;
    OpenOptions d;
    d.indexes = {"dolgozom", "dolgozo"};
    d.reportBusy = "";
    dolgozo_ = openTable("dolgozo", d);
    if (!dolgozo_) return false;
    return previousCompany(adoszam, r_.ii);
}

bool Calculator::employee() {
    xb::Screen& s = scr();
    s.clear(4, 1, 22, 78);
    s.box(4, 1, 22, 78, frames::DUPLA.orEmpty());
    s.say(10, 10, " F1 - Help (Idézet az 1997. évi LXXXIII. törvényből) ", colours::VILLOG.orEmpty());
    xb::Table& d = *dolgozo_;
    for (;;) {
        xb::setVar("wtorzs", xb::Value(std::string(11, ' ')));
        xb::GetList list;
        labelledField(list, 5, 4, "Törzsszám    (v)        : ", "wtorzs", "99999999999")
            .when([] { return lookupCall("dghlp"); })
            .valid([&d] {
                // Found by number whatever order the pick list shows.
                const int order = d.order();
                // The seek needs the order by number, while the pick list may have left another
                // one active. The record number is noted before the old order returns, and the
                // table is then placed on it again, because employeeOf later reads the current
                // record.
                setOrderTo(d, "dolgozo");
                const bool found = d.seek(xb::getVar("wtorzs"));
                const uint32_t rec = d.recno();
                d.setOrder(order);
                if (found) d.goTo(rec);
                return found;
            });
        xb::read(list);
        xb::keyboard().setKey(xb::K_DOWN, {});
        // Wipes the help hint, which lies on a row that the date fields use later.
        s.say(10, 10, xb::space(61));
        if (xb::keyboard().lastKey() == xb::K_ESC) return false;
        r_.wtorzs = readSelectionValues().employee;
        break;
    }
    e_ = employeeOf(dolgozo_);
    szulDat_ = d.get("szul_dat").date();
    s.say(5, 45, e_.nev);
    return true;
}

bool Calculator::kind() {
    xb::Screen& s = scr();
    const std::string saved = s.save(8, 10, 15, 55);
    s.clear(8, 10, 15, 55);
    s.box(8, 10, 15, 55, frames::SIMA.orEmpty());
    s.say(9, 11, "Ellátás jogcíme :  ");
    xb::PromptMenu m;
    for (int i = 0; i < 6; ++i) m.prompt(9 + i, 30, kKinds[i]);
    const int k = m.menuTo(1);
    s.restore(8, 10, 15, 55, saved);
    s.clear(8, 10, 15, 55);
    // Zero means the menu was left without a choice; r_.weljog is then untouched and the run ends.
    if (k == 0) return false;
    r_.weljog = k;
    s.say(6, 4, "Ellátás jogcíme         :  " + kindName(k));
    return true;
}

// Fills in the periods field by field. Some checks only refuse bad input, others derive values for
// later fields, so the order of the fields is also the order of calculation.
void Calculator::dates() {
    Vars::push(r_);
    SickPayRun& r = r_;
    // Wraps a derivation step as a field check: pull what was typed, run the step, push the result
    // back. It returns true in every case, so such a check cannot hold the user in the field. The
    // step is captured by value because the parameter is gone by the time the field calls it.
    auto check = [&r](void (*step)(SickPayRun&)) {
        return [&r, step] {
            Vars::pull(r);
            step(r);
            Vars::push(r);
            return true;
        };
    };
    // Both limits are exclusive: a benefit start of 1 January 2009 is refused and 2 January 2009
    // is accepted.
    const xb::Date after2009 = xb::Date::fromYmd(2009, 1, 1), after2009dec = xb::Date::fromYmd(2009, 12, 1);
    xb::GetList list;
    labelledField(list, 7, 4, "Folyamatos biztosítás kezd", "wbizkezd").valid(check(eljog));
    labelledField(list, 8, 4, "Folyamatos ellátás kezdete", "welkezd").valid([after2009] {
        return Vars::date("welkezd") > after2009;
    });
    const xb::Get& ig = labelledField(list, 9, 4, "Igazolás kezdete        : ", "wigkezd").valid([after2009dec] {
        return Vars::date("wigkezd") > after2009dec;
    });
    // The end may equal the start, which makes a certificate of one day.
    labelledField(list, ig.row(), ig.col() + ig.width(), " Vége:", "wigvege").valid([] {
        return !(Vars::date("wigvege") < Vars::date("wigkezd"));
    });
    // Leaving this field sets the end of the reference period to the last day of the month three
    // months before welkezd, and the calculation period gets the same end. A start in August of
    // the tax year gives 31 May; one in January gives 31 October of the previous year. A start
    // before the tax year changes nothing.
    const xb::Get& ido = labelledField(list, 10, 4, "Irányadó időszak        : ", "widokezd").valid(check(ir_id_veg));
    labelledField(list, ido.row(), ido.col() + ido.width(), " Vége:", "widovege");
    const xb::Get& szam = labelledField(list, 11, 4, "Számítási időszak       : ", "wszamkezd");
    // The day count comes from the certificate's dates, not from the period on this row, and
    // includes both ends: the 10th to the 14th gives 5. It can still be corrected in the next
    // field.
    labelledField(list, szam.row(), szam.col() + szam.width(), " Vége:", "wszamvege").valid(check(napszam));
    labelledField(list, 12, 4, "Ellátás napok száma     : ", "wnapok", "999");
    xb::read(list);
    // Picks up fields that have no pulling check behind them, such as a corrected day count.
    Vars::pull(r_);
}

// Works out all three income-based methods from one collection, so that defaultMethod has their
// results to choose from. The reset must come first, and a failed collection ends the run.
bool Calculator::defaultCalculation() {
    r_.resetCalculation();
    if (!felgyujtes(r_, e_.torzsszam)) return false;
    alap_nulla(r_);
    alap_180_nap(r_);
    alap_120_nap(r_);
    alap_teny_jov(r_);
    alap_szam(r_);
    showPeriod(r_);
    r_.el_szam = defaultMethod(r_);
    return true;
}

bool Calculator::method() {
    xb::Screen& s = scr();
    s.box(13, 47, 19, 77, frames::SIMA.orEmpty());
    s.say(14, 48, "Számítás:");
    xb::PromptMenu m;
    for (int i = 0; i < 5; ++i) m.prompt(14 + i, 57, methodName(i + 1));
    // The menu opens on the method proposed by defaultCalculation; leaving it with zero keeps that
    // proposal in r_ but ends the run.
    const int k = m.menuTo(r_.el_szam);
    if (k == 0) return false;
    r_.el_szam = k;
    s.clear(13, 44, 19, 77);
    s.say(14, 48, kMethodLines[k - 1]);
    // The default pass ran all three methods, so the collection is repeated and zeroed, and the
    // chosen one alone is applied before the period is shown. Methods 4 and 5 skip this and leave
    // r_ as it was for dailyBase.
    if (k <= 3) {
        if (!felgyujtes(r_, e_.torzsszam)) return false;
        alap_nulla(r_);
        if (k == 1) alap_180_nap(r_);
        if (k == 2) alap_120_nap(r_);
        if (k == 3) alap_teny_jov(r_);
        alap_szam(r_);
        showPeriod(r_);
    }
    return true;
}

// Needs the chosen method in r_, so it runs after method. The computed figures are offered for
// correction.
void Calculator::base() {
    dailyBase(r_, e_);
    Vars::push(r_);
    xb::GetList list;
    labelledField(list, 14, 4, "Számítási időszak jöved.: ", "wossz");
    labelledField(list, 15, 4, "Számítási időszak napjai: ", "wnap");
    labelledField(list, 17, 4, "Egy napi táppénz alap   : ", "walap", "999999");
    xb::read(list);
    Vars::pull(r_);
    // tp_ossz multiplies wtpalap, not walap, so this copy is what carries a hand-corrected daily
    // base into the amount.
    r_.wtpalap = r_.walap;
}

bool Calculator::percentage() {
    Vars::push(r_);
    SickPayRun& r = r_;
    xb::GetList list;
    // A hospital stay sets 50 percent before the percentage field is reached, except for kind 2,
    // which keeps its value. The pull comes first, since the push would otherwise write old values
    // over what was just typed.
    labelledField(list, 15, 48, "Kórházi ápolás : ", "wkorhaz", "!").valid([&r] {
        if (!isOneOf("wkorhaz", "IN")()) return false;
        Vars::pull(r);
        korhaz(r);
        Vars::push(r);
        return true;
    });
    labelledField(list, 16, 48, "Keresőképes    : ", "wkerkep", "!").valid(isOneOf("wkerkep", "IN"));
    labelledField(list, 17, 48, "Passziv        : ", "wpassziv", "!").valid(isOneOf("wpassziv", "IN"));
    labelledField(list, 18, 4, "Táppénz %               : ", "wtpszaz", "999").valid([&r] {
        Vars::pull(r);
        // The daily benefit is capped at twice the minimum wage over 30. With a minimum wage of
        // 300000 the cap is 20000: a base of 30000 at 100 percent for 10 days gives 200000, and a
        // base of 10000 at 50 percent gives 50000. The amount field below still allows a
        // correction.
        tp_ossz(r);
        Vars::push(r);
        return true;
    });
    labelledField(list, 20, 4, "Táppénz összege         : ", "wtpossz", "@R 999,999.99");
    xb::read(list);
    Vars::pull(r_);
    return xb::keyboard().lastKey() != xb::K_ESC;
}

bool Calculator::child() {
    Vars::push(r_);
    xb::GetList list;
    labelledField(list, 21, 4, "Gyermek neve : ", "wgyermek");
    labelledField(list, 21, 50, "Szül.dátuma : ", "wgyerszul");
    xb::read(list);
    Vars::pull(r_);
    return xb::keyboard().lastKey() != xb::K_ESC;
}

// Asks for approval and appends the case. A failed append shows a message and asks again, so the
// user can retry or give up; false means nothing was written.
bool Calculator::store() {
    for (;;) {
        r_.wok = "N";
        if (!IgenNem(16, 37, "", "     O.k. ?     ", "", "", colours::FZOLD.orEmpty())) return false;
        r_.wok = "I";
        // ADD_REC is given no table, so the case table's work area has to be selected first.
        // writeCase then fills the record just added.
        tb_.select();
        if (!ADD_REC(5)) {
            Uzenet("A rögzítés nem sikerült!");
            continue;
        }
        writeCase(*tb_, r_, e_);
        return true;
    }
}

void Calculator::run() {
    // Declared first so that it is destroyed last, after inCompany has ended.
    YearDirectoryAtEnd atEnd;
    if (!ensureCaseTable()) return;
    DefaultDirectory inCompany(shared::path.str());
    if (!openTables()) return;
    if (!employee()) return;
    // These defaults must be in r_ before dates pushes it to the fields. The reference period
    // starts on the later of 1 January of the previous year and the date of entry, so someone who
    // joined in March of that year starts in March.
    r_.wbizkezd = e_.belepes;
    r_.widokezd = std::max(xb::Date::fromYmd(kPreviousYear, 1, 1), e_.belepes);
    if (!kind()) return;
    dates();
    if (!defaultCalculation()) return;
    {
        // The block limits F5 to the method and base screens, where r_ holds a calculation to
        // detail; leaving it, even by the early return, puts the former handler back.
        Binding f5(xb::K_F5, [this](const xb::KeyEvent&) { TP_A_szam(r_); });
        scr().say(21, 25, "F5 - Számítás részletezése", colours::FEHER.orEmpty());
        if (!method()) return;
        base();
    }
    // Exactly as many blanks as the F5 hint has characters.
    scr().say(21, 25, xb::space(26));
    bool last = percentage();
    // For kinds 4 to 6 the child's screen comes last, and its closing key decides whether the run
    // goes on.
    if (r_.weljog >= 4) last = child();
    if (!last) return;
    if (!store()) return;
    // wok now serves the print question. The case is already stored, so declining here just skips
    // the sheet.
    r_.wok = "N";
    if (!IgenNem(16, 37, "", "Számfejtő lapot nyomtassak? ", "", "", colours::FZOLD.orEmpty())) return;
    r_.wok = "I";
    szamlap(*tb_, {r_.wtorzs, r_.el_szam, szulDat_, ceg1_, aszolgtel_, xb::Date::today()});
    TB_info();
}

}  // namespace

void runCalculator() {
    Calculator c;
    // F1 in every field and menu of the calculator, as the menus give it.
    Binding help(xb::K_F1, [](const xb::KeyEvent&) { callHelp("TB"); });
    c.run();
}

}  // namespace sickpay

void TB_alap_kalk() { sickpay::runCalculator(); }

}  // namespace quorvel
