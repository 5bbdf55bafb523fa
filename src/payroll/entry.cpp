// The payroll entry of one employee's payment: the work file loaded, the month's items
// generated, the item browse with the engine, and the store all or nothing under the
// employee's lock.
#include "src/payroll/entry.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/entry/workarea_source.h"
#include "platform/memvar/memvar.h"
#include "platform/os/file.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/value/error.h"
#include "src/paycodes/paycodes.h"
#include "src/engine/engine.h"
#include "src/payroll/generated_items.h"
#include "src/payroll/item_amount.h"
#include "src/payroll/item_forms.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/payroll_store.h"
#include "src/payroll/result_record.h"
#include "src/payroll/run_checks.h"
#include "src/payroll/run_items.h"
#include "src/payroll/run_tables.h"
#include "src/payroll/table_inputs.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "src/ui/yesno.h"

namespace quorvel {

namespace {

void mark(const char* c) { scr().say(2, 78, c); }

// The engine's notices as the entry shows them.
class ShownNotices final : public NoticeSink {
public:
    void notice(const std::string& t, Colour c) override {
        Uzenet(t, c == Colour::Red ? colours::PIROS.str() : std::string_view());
    }
};

// The state of one entry, shared by its browse callbacks: the run it computes the payment of
// and what the entry itself keeps.
struct Entry {
    explicit Entry(PayrollRun& of) : run(of) { v.run = &of; }
    PayrollRun& run;
    JarEredmeny r;
    ShownNotices notices;
    bool itemsChanged = true;  // the engine runs at the next idle call
    EntryVars v;
    // The steps' own state.
    std::unique_ptr<EmployeeLock> lock;  // the payment, this workstation's until the entry returns
    bool calendarMonth = false;          // `ido` stands on the month
    bool anyStored = false;              // the last stored item loaded, if any
    std::string lastMonth;
    xb::Date lastKida;
    bool fault = false;  // a store stopped by a file fault: the run is not to go on

    xb::Table& workFile() const { return *run.work; }
    const PaymentKey& key() const { return run.payment; }
    void selectWork() const { run.work.select(); }

    bool generated = false;     // this entry generated the month's items
    bool browseCalled = false;  // the item browse has called back once

    // `generationCodes`: with the pay codes as the generation took them, when no key was
    // waited for since they were checked.
    bool compute(bool draw = true, bool generationCodes = false) {
        selectWork();
        const uint32_t at = workFile().recno();
        struct Generating {
            const PayrollRun& run;
            bool was;
            Generating(const PayrollRun& r, bool on) : run(r), was(r.generating) { run.generating = was || on; }
            ~Generating() { run.generating = was; }
        } codes(run, generationCodes && run.codesWaits == xb::keyboard().waits());
        const bool ok = computePayment(run, r, notices, draw);
        itemsChanged = false;
        selectWork();
        if (!ok) return false;
        if (at <= workFile().recCount()) workFile().goTo(at);
        return true;
    }
    void standingFilter() {
        xb::Table& w = workFile();
        w.clearFilter();
        const std::string h = key().honap;
        const xb::Date k = key().kida;
        w.setFilter(
            [item = RecordView(w), employee = run.dolgozo ? RecordView(*run.dolgozo) : RecordView(), h, k]() mutable {
                return employee.bound() && employee.text("torzsszam") == item.text("torzsszam") && item.text("honap") == h &&
                       item.date("kida") == k;
            },
            "dolgozo->torzsszam = torzsszam .and. honap = who .and. kida = wkida");
        w.goTop();
    }
};

// The engine's inputs of the payment from the open tables and the employee and company the
// caller read into the run; `fn` gets a run over them.
template <class Fn>
bool withRun(Entry& e, Fn fn) {
    xb::Table* jar = tableOf(e.run.jar);
    xb::Table* jogcim = tableOf(e.run.jogcim);
    if (!jar || !jogcim) return false;
    TableInputs inputs(e.run, &payCodeCache(jogcim->path()), e.run.employee, e.run.company);
    inputs.keepEmployeeRecordsIn(e.run);
    RunKey key{inputs.dolgozo().torzsszam, e.key().honap, e.key().kida};
    EngineContext c;
    EngineRun run(e.r, c, inputs, e.notices, key);
    fn(run, inputs, key, *jar);
    e.selectWork();
    return true;
}

// F9: results typed over the panel; they stand until an item changes, and F10 stores them.
void resultOverride(Entry& e) {
    if (!readPaymentParties(e.run)) return;
    const bool member = e.run.employee.amin == "6";
    const bool kiva = e.run.company.KIVA.rfind('I', 0) == 0;
    struct Cell {
        int row, col;
        double JarEredmeny::*field;
        const char* picture;
        bool present;
    } cells[] = {
        {22, 17, &JarEredmeny::szjaelo, "9999999", true},     {23, 17, &JarEredmeny::wTB_mv, "9999999", true},
        {22, 30, &JarEredmeny::wcsak, "9999999", true},       {23, 30, &JarEredmeny::wcsjk, "9999999", true},
        {20, 58, &JarEredmeny::weuszolgjar, "999999", !member}, {21, 57, &JarEredmeny::wkivaalap, "9999999", kiva},
        {22, 58, &JarEredmeny::wkivakalap, "999999", kiva},    {24, 57, &JarEredmeny::linszja, "9999999", true},
    };
    scr().setCursor(1);
    {
        xb::GetList list;
        int n = 0;
        for (const Cell& c : cells) {
            if (!c.present) continue;
            double JarEredmeny::*f = c.field;
            list.add(c.row, c.col, "panel" + std::to_string(++n), [&e, f] { return xb::Value(e.r.*f); },
                     [&e, f](const xb::Value& v) { e.r.*f = v.isNum() ? v.num() : 0; }, c.picture);
        }
        xb::read(list);
    }
    scr().setCursor(0);
    withRun(e, [](EngineRun& run, TableInputs&, const RunKey&, xb::Table&) {
        run.r.wkerkul = 0;
        kif_szam(run);
        nyomkov(run);
    });
}

// Alt-F9: the contribution base of a member typed over the panel, its contributions
// recomputed from it; the override stands as F9's does.
void baseOverride(Entry& e) {
    if (!readPaymentParties(e.run)) return;
    const EmployeeData& employee = e.run.employee;
    const CompanyParams& company = e.run.company;
    scr().setCursor(1);
    {
        xb::GetList list;
        list.add(21, 61, "wnyjalap", [&e] { return xb::Value(e.r.wnyjalap); },
                 [&e](const xb::Value& v) { e.r.wnyjalap = v.isNum() ? v.num() : 0; }, "9999999");
        xb::read(list);
    }
    scr().setCursor(0);
    auto is = [](const std::string& flag) { return flag.rfind('I', 0) == 0; };
    const bool kiva = is(company.KIVA);
    JarEredmeny& r = e.r;
    r.webjalap = r.wnyjalap;
    r.wSzocHozAlap = kiva ? 0 : r.wnyjalap;
    r.wkivaalap = kiva ? r.wnyjalap : 0;
    r.wSzocHozAdo = round0(r.wSzocHozAlap * company.SzocHozAdo);
    // The separate pension and health contributions charge nothing, as in the engine; the
    // pension result is reset where the employee's switch makes it one.
    if (is(employee.nyj)) r.wnyj = 0;
    r.webj = r.webj2 = 0;
    r.wTB_mv = 0;
    withRun(e, [&](EngineRun& run, TableInputs&, const RunKey&, xb::Table&) {
        run.c.Min_tb_mv_a = TB_MIN_ALAP(run);
        // The month's floor, as the engine raises it: a second payment is not raised again.
        raiseToMinimumBase(run);
        if (is(employee.TB_mv)) run.r.wTB_mv = round0(run.r.wtb_mv_a * company.TB_mv);
        run.r.wnyj_10 = round0(run.r.wnyj_10_a * company.nyj_10);
        run.r.wkerkul = 0;
        kif_szam(run);
        nyomkov(run);
    });
}

std::string whole(double v, bool stripped, int width = 7) {
    std::string s = std::to_string(static_cast<long long>(std::llround(v)));
    if (!stripped && static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return s;
}

void waitKey() { xb::keyboard().inkey(0); }

// F8: the tax figures of the payment.
void taxFigures(Entry& e) {
    const JarEredmeny& r = e.r;
    const std::string saved = scr().save();
    scr().clear(8, 20, 24, 60);
    scr().box(8, 20, 24, 60, frames::SIMA.str());
    scr().say(8, 22, "Számitás : ");
    const std::pair<const char*, double> lines[] = {
        {"Adóalap       :", r.kn_adoalap - r.wszak}, {"Fogy.kedv.    :", r.wfogykedv}, {"Számított adó :", r.wszamado},
        {"Számított ebjt:", r.wszamebjt},           {"Számított ebjp:", r.wszamebjp}, {"Számított nyj :", r.wszamnyj},
        {"Első házas k. :", r.wehazkedv},           {"Családi kedv. :", r.wcsalkedv2}, {"SZJA          :", r.szjaelo},
        {"EbjT          :", r.webj},                {"Ebjp          :", r.webj2},     {"NYJ           :", r.wnyj + r.wmnypn},
        {"MPJ           :", r.wmvj},                {"TB            :", r.wTB_mv},    {"nyJ_10        :", r.wnyj_10},
    };
    int row = 9;
    for (const auto& [label, value] : lines) scr().say(row++, 22, std::string(label) + whole(value, true));
    waitKey();
    scr().restore(saved);
}

// F5: the social contribution tax allowance of the employee.
void allowances(Entry& e) {
    const JarEredmeny& r = e.r;
    xb::Table* dolgozo = tableOf(e.run.dolgozo);
    const std::string type = dolgozo ? RecordView(*dolgozo).text("szhaktip") : std::string();
    std::string name;
    if (xb::Table* help = tableOf(e.run.help)) {
        const uint32_t at = help->recno();
        std::string key = "Z" + type;
        while (!key.empty() && key.back() == ' ') key.pop_back();
        if (help->seek(xb::Value(key), false))
            name = RecordView(*help).text("nev");
        else
            help->goTo(at);
    }
    e.selectWork();
    const std::string saved = scr().save();
    scr().clear(8, 10, 20, 70);
    scr().box(8, 10, 20, 70, frames::SIMA.str());
    scr().say(8, 22, "SZHA kedvezmények : ");
    scr().say(9, 12, "Kedvezmény tipusa:" + type + name);
    scr().say(10, 12, "SZHA kedv alap   :" + whole(r.wszhakalap, false));
    scr().say(11, 12, "SZHA kedv        :" + whole(r.wkedv27, false));
    scr().say(13, 12, "SZHA kedv %      :" + whole(r.kedv_szaz, false, 3));
    scr().say(14, 12, "SZHA kedv vált.  :" + eeeehh(dolgozo ? RecordView(*dolgozo).date("szhakvalt") : xb::Date()));
    waitKey();
    scr().restore(saved);
}

// The browse of the payment's items: every key it hands on is the entry's own.
BrowseMember itemBrowse(Entry& e) {
    BrowseMember m;
    m.shown = &e.run.work;  // the work file
    m.view = {8, 5, 18, 74};
    m.columns = {{"jogcim", "@X", "Jogcím"}, {"JCN", "@X", "      "}, {"osszeg", "999999999", "Összeg"},
                 {"mhely", "@X", "Mhely"},   {"nap", "99.99", "Nap"},   {"ora", "999.99", "óra"}};
    m.frame = [] {
        scr().box(7, 4, 19, 75, frames::DUPLA.str());
        scr().say(19, 4, " /F10-Rögzit/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/Esc-Kilépés/ ",
                  colours::SARGAF.str());
    };
    // Once at the start and after an item changed: an F9 override stands otherwise. The first
    // call, before any key of the browse, follows the generation at once and takes its codes.
    m.onCall = [&e](int mode) {
        const bool first = !std::exchange(e.browseCalled, true);
        if (mode == 0 && e.itemsChanged) e.compute(true, first && e.generated);
    };
    // Nothing to show: the new-item form, as Ins; Esc there leaves the browse standing for
    // Esc or F10.
    m.onEmpty = [&e] {
        if (ujrecsz(e.v)) e.itemsChanged = true;
        if (e.itemsChanged) e.compute();
        return xb::keyboard().lastKey() == xb::K_ESC ? 1 : 2;
    };
    auto afterChange = [&e](bool changed) {
        if (changed) e.itemsChanged = true;
        if (e.itemsChanged) e.compute();
    };
    m.keys = {
        {xb::K_F10, [] { return 0; }},
        {xb::K_ESC, [] { return 0; }},
        {xb::K_ENTER,
         [&e, afterChange] {
             xb::Table& w = e.workFile();
             if (w.eof() || RecordView(w).date("kida").empty()) {
                 Uzenet(" Ins - tétel felvitel ", colours::PIROS.str());
                 return 2;
             }
             afterChange(modrecsz(e.v));
             return 2;
         }},
        {xb::K_DEL,
         [&e] {
             xb::Table& w = e.workFile();
             // The view holds no item: nothing to delete.
             if (w.eof()) {
                 scr().tone(100, 1);
                 return 1;
             }
             if (torrecsz(e.v)) e.itemsChanged = true;
             e.selectWork();
             w.goTop();
             if (e.itemsChanged) e.compute();
             return 2;
         }},
        {xb::K_INS,
         [&e, afterChange] {
             afterChange(ujrecsz(e.v));
             return 2;
         }},
        {xb::K_F9,
         [&e] {
             resultOverride(e);
             return 1;
         }},
        {xb::K_ALT_F9,
         [&e] {
             if (xb::Table* d = tableOf(e.run.dolgozo); d && RecordView(*d).text("amin") == "6") baseOverride(e);
             return 1;
         }},
        {xb::K_F8,
         [&e] {
             taxFigures(e);
             return 1;
         }},
        {xb::K_F5,
         [&e] {
             allowances(e);
             return 1;
         }},
    };
    m.hideDeleted = false;
    m.releaseDown = false;
    return m;
}

// Step 19: the payment prepared, then stored all or nothing. True when it was stored; false
// with the reason shown, nothing of it written, or with its journal left to be completed
// (`failed`); `fault` when a file fault (a damaged index, a full disk) stopped it.
bool store(Entry& e, const EmployeeLock& lock, bool& failed, bool& fault) {
    failed = false;
    const PayrollRun& run = e.run;
    if (!run.ber || !run.jar || !run.dolgozo || !run.kparam || !run.jogcim) {
        Uzenet(kStoreNotMade, colours::PIROS.str());
        return false;
    }
    StoredPayment p;
    p.key = e.key();
    xb::Table& w = e.workFile();
    p.items = itemsOfPayment(w, p.key);
    // The result set as it stands (an override typed over the panel included), with the
    // employee and the company its computation read: no engine here.
    const ResultRecordOutcome built = buildPaymentRecord(run, e.r, e.notices, p.result);
    e.selectWork();
    if (built.status == ResultRecordStatus::DoesNotFit) {
        Uzenet("A(z) " + built.field + " értéke nem fér el, " + kStoreNotMade, colours::PIROS.str());
        return false;
    }
    if (built.status != ResultRecordStatus::Built) {
        Uzenet(kStoreNotMade, colours::PIROS.str());
        return false;
    }
    StoreOptions o;
    o.companyHostDir = companyHostDirectory();
    o.terminal = terminalText();
    o.lockWait = 2;  // the few milliseconds of another store, or a list reading under the locks
    if (run.group) {
        o.checkpointSeconds = std::numeric_limits<double>::infinity();
        // Its sync runs while the next employee is computed.
        o.syncApart = true;
    }
    PayCodeCache& codes = payCodeCache(run.jogcim->path());
    const uint64_t looked = codes.checks(), waits = xb::keyboard().waits();
    const StoreResult res = storePayment(p, run, o, &lock);
    run.forgetEmployeeRecords();
    run.codesLookedAtStore = run.group && res.ok() && codes.checks() != looked ? &codes : nullptr;
    run.codesLookedWaits = waits;
    e.selectWork();
    if (res.ok()) return true;
    failed = res.status == StoreStatus::ApplyFailed;
    fault = fault || !res.cause.empty();
    tellStoreFailure(res);
    return false;
}

// Whether `t` holds a record of the payment, sought in its order `index` on employee, month
// and payment date.
bool holdsPayment(xb::Table& t, std::string_view index, const PaymentKey& k) {
    const uint32_t at = t.recno();
    const int order = t.order();
    setOrderTo(t, index);
    const bool found = t.seek(xb::Value(k.torzsszam + k.honap + xb::dtoc(k.kida)), true) && !t.eof() &&
                       RecordView(t).text("torzsszam") == k.torzsszam && RecordView(t).text("honap") == k.honap && RecordView(t).date("kida") == k.kida;
    t.setOrder(order);
    if (at >= 1 && at <= t.recCount()) t.goTo(at);
    return found;
}

// A payment without items of which nothing is stored: storing it would change nothing.
bool nothingToStore(Entry& e) {
    xb::Table* ber = tableOf(e.run.ber);
    xb::Table* jar = tableOf(e.run.jar);
    const PaymentKey k = e.key();
    const bool none = itemsOfPayment(e.workFile(), k).empty() && !(ber && holdsPayment(*ber, "berd", k)) && !(jar && holdsPayment(*jar, "jard", k));
    e.selectWork();
    return none;
}

// The entry's variables of Data model, visible by name to what it calls. The item the item
// form edits is the entry's own (EntryVars); "wjogcim" stays a variable because the pay-code
// lookups `jchlp` and `jchlp_k` read and write it by that name.
void declareEntryVars(xb::Private& p, const std::string& wtorzs) {
    p.declare("wlevon", xb::Value(0));
    p.declare("MinTB_aranyos", xb::Value(true));
    p.declare("wok", xb::Value(" "));
    p.declare("wjogcim", xb::Value("   "));
    p.declare("hivatali_mido", xb::Value(true));
    p.declare("wtorzs", xb::Value(wtorzs));
    p.declare("utfiz", xb::Value(""));
    p.declare("wwfiz", xb::Value(""));
}

bool schedule(xb::Table& d) { return generalSchedule(RecordView(d).num("kotora"), RecordView(d).num("kotoraheti")); }

// Step 12.4: the time items by class and wage form; how many were made.
int timeItems(EntryVars& v, xb::Table& d, int made) {
    if (made > 0 || !v.hivatali_mido) return 0;
    const TimeItemCodes t = timeItemCodes(RecordView(d).text("amin"), RecordView(d).text("bfor"), v.Uj_Tav_Dij == 1);
    switch (t.kind) {
        case TimeItemCodes::Days: return tmhd(v, t.jc1, t.jc2);
        case TimeItemCodes::Hours: return tmob(v, t.jc1, t.jc2);
        case TimeItemCodes::Single: return singleItem(v, t.jc1);
        case TimeItemCodes::None: break;
    }
    return 0;
}

}  // namespace

std::string workFileName() { return "KISBER" + terminalText(); }

void tellStoreFailure(const StoreResult& r) {
    if (!r.earlier.empty()) Uzenet("A(z) " + r.earlier + " törzsszámú dolgozó előző rögzítése:", colours::PIROS.str());
    Uzenet(r.message, colours::PIROS.str());
}

std::string companyHostDirectory() { return hostDirectoryOf(xb::alltrim(shared::path.orEmpty())); }

bool kb_zap(const PayrollRun& t, double wait) {
    xb::Table* w = tableOf(t.work);
    if (!w) return false;
    t.work.select();
    // Held alone and without a filter, every record would go: the file is emptied for real,
    // so that no later move walks what earlier employees left.
    if (w->exclusive() && w->filterText().empty()) {
        w->zap();
        return true;
    }
    for (w->goTop(); !w->eof();) {
        if (!REC_LOCK(wait)) return false;
        w->deleteRecord();
        w->skip();
    }
    w->unlock();
    return true;
}

namespace {

// The steps of the entry, in the order csz runs them. One that returns false ends the entry;
// it has told why.

// The run has every table the entry needs open.
bool tablesOpen(const Entry& e) {
    const PayrollRun& run = e.run;
    if (run.dolgozo && run.kparam && run.ber && run.work && run.jar && run.jogcim) return true;
    run.held = {};  // not computed: his payment is free while the message waits
    FileFoglalt();
    return false;
}

// The payment is this workstation's until the entry returns; a journal a crash left for it
// is completed first, so the items load as last stored. `end` says how a refusal ends it.
bool paymentLocked(Entry& e, EntryEnd& end) {
    // Taken as the group run looked at his codes, or taken now: held elsewhere a moment longer
    // than its store, its checkpoint may be put off.
    if (e.run.held.lock && sameKey(e.run.held.lock->key(), e.key())) {
        e.lock = std::move(e.run.held.lock);
    } else {
        e.run.held = {};
        e.lock = EmployeeLock::takeWithin(companyHostDirectory(), e.key(), kPaymentWait);
    }
    if (!e.lock) {
        Uzenet(storedElsewhereUnfinished(companyHostDirectory(), e.key()) ? kPaymentStoring : kPaymentBusy, colours::PIROS.str());
        end = EntryEnd::Busy;
        return false;
    }
    StoreOptions o;
    o.companyHostDir = companyHostDirectory();
    o.terminal = terminalText();
    const JournalRecovery r = completeJournals(e.run, o, e.lock.get());
    // A journal completed may have changed his items since they were found.
    if (r.completed > 0) e.run.held = {};
    // The payment's own journal left: its items would load half stored, and what is
    // stored now would give way to that journal when it is completed.
    if (r.heldLeft) {
        Uzenet((r.cause.empty() ? std::string() : r.cause + ";") + "Az előző rögzítés nem fejeződött be, most nem számfejthető!",
               colours::PIROS.str());
        end = EntryEnd::StoreFailed;
        return false;
    }
    return true;
}

// The sole proprietor without a data-supply class is not computed.
bool soleProprietorClassed(const Entry& e) {
    OpenTable& employee = e.run.dolgozo;
    const std::string adoszam = employee.text("adoszam");
    if (adoszam == e.run.kparam.text("evazon") && employee.text("amin_ny").find_first_not_of(' ') == std::string::npos &&
        !adoszam.empty()) {
        Uzenet(adoszam + "- A dolgozó->Alk.min adatszolg nincs beállítva", colours::PIROS.str());
        return false;
    }
    return true;
}

// The work file emptied, then filtered on the employee for the load.
bool workFileEmptied(Entry& e) {
    xb::Table& w = e.workFile();
    e.selectWork();
    w.clearFilter();
    if (!kb_zap(e.run, 5)) {
        FileFoglalt();
        return false;
    }
    const std::string wtorzs = e.key().torzsszam;
    w.setFilter([item = RecordView(w), wtorzs]() mutable { return item.text("torzsszam") == wtorzs; }, "torzsszam = wtorzs");
    return true;
}

void calendarOnMonth(Entry& e) { e.calendarMonth = monthInCalendar(e.run, e.key().honap); }

// The stored items of the employee from his entry date on, into the work file.
bool storedItemsLoaded(Entry& e) {
    xb::Table& w = e.workFile();
    xb::Table& ber = *e.run.ber;
    RecordView items(ber);
    const std::string& wtorzs = e.key().torzsszam;
    const xb::Date belepes = e.run.dolgozo.date("belepes");
    e.run.ber.select();
    const int savedOrder = ber.order();
    e.run.ber.order("berd");
    std::vector<uint32_t> stored;
    if (e.run.held.itemsFound) {
        // Found under his payment's lock by the look at his codes.
        stored = std::move(e.run.held.items);
    } else {
        // Only his own entries are read: the next employee's first item is not.
        const xb::Value own(wtorzs);
        for (ber.seek(own, false); !ber.eof() && items.text("torzsszam") == wtorzs; ber.skipInKey(own)) {
            const xb::Date k = items.date("kida");
            if (!k.empty() && k < belepes) continue;
            stored.push_back(ber.recno());
        }
    }
    e.run.held = {};
    for (uint32_t rec : stored) {
        ber.goTo(rec);
        e.selectWork();
        if (!ADD_REC(5) || !kisbe()) {
            FileFoglalt();
            ber.setOrder(savedOrder);
            w.clearFilter();
            return false;
        }
        e.lastMonth = items.text("honap");
        e.lastKida = items.date("kida");
        e.anyStored = true;
        e.run.ber.select();
    }
    ber.setOrder(savedOrder);
    e.selectWork();
    w.unlock();
    w.flush();
    mark("4");
    return true;
}

// A stored payment later than this one goes on only at "!".
bool laterPaymentAccepted(Entry& e) {
    const xb::Date& wkida = e.key().kida;
    if (!e.anyStored || !(e.lastKida > wkida)) return true;
    xb::setVar("utfiz", xb::Value(e.lastKida.dtos()));
    xb::setVar("wwfiz", xb::Value(wkida.dtos()));
    scr().tone(440, 1);
    Uzenet("Utolsó kifizetési dátum :  " + xb::dtoc(e.lastKida) + "/" + xb::dtoc(wkida), colours::PIROS.str());
    if (xb::keyboard().lastKey() == '!') return true;
    e.workFile().clearFilter();
    return false;
}

void earlierPaymentShown(const Entry& e) {
    if (e.anyStored && e.lastMonth == e.key().honap)
        Uzenet("A tárgyhónapban már volt kifizetése:  " + xb::dtoc(e.lastKida) + " ", colours::FEKETE.str());
}

// The generators' variables, the work schedule among them.
void workSchedule(Entry& e) {
    e.v.wtorzs = e.key().torzsszam;
    e.v.who = e.key().honap;
    e.v.wkida = e.key().kida;
    e.v.r = &e.r;
    e.v.notices = &e.notices;
    if (const xb::Var* u = xb::findVar("Uj_Tav_Dij"); u && u->value.isNum()) e.v.Uj_Tav_Dij = static_cast<int>(u->value.num());
    e.v.hivatali_mido = schedule(*e.run.dolgozo);
    if (!e.v.hivatali_mido) Uzenet("Nem általános munkarend, adja meg az idő adatokat");
    xb::setVar("hivatali_mido", xb::Value(e.v.hivatali_mido));
}

// Generation only for the first payment of the month.
bool monthHasItems(Entry& e) {
    xb::Table& w = e.workFile();
    bool has = false;
    for (w.goTop(); !w.eof(); w.skip())
        if (RecordView(w).text("honap") == e.key().honap) has = true;
    return has;
}

// The month's time, performance and standing-code items, with the engine between the passes.
void monthGenerated(Entry& e) {
    struct Generating {
        const PayrollRun& run;
        explicit Generating(const PayrollRun& r) : run(r) { run.generating = true; }
        ~Generating() { run.generating = false; }
    } generating(e.run);
    if (!e.calendarMonth) {
        Uzenet("A naptárban nincs meg a(z) " + e.key().honap + ". hónap, időadat nem készül!", colours::PIROS.str());
    } else {
        naptolig(e.v);
        // From the performance table the run opened where its file was (none: nothing made); a
        // file made since is none of the run's, so it is not looked for at each employee.
        int made = tmtb(e.v, "125", "102", "101");
        e.v.hivatali_mido = schedule(*e.run.dolgozo);
        if (!e.v.hivatali_mido) Uzenet("Nem általános munkarend, adja meg az idő adatokat");
        timeItems(e.v, *e.run.dolgozo, made);
    }
    mark("5");
    e.compute(false);
    mark("S");
    // One look at the standing codes' file for both passes: a company without them costs no more.
    xb::Table* standing = tableOf(e.run.havijc);
    const bool anyStanding = standing && standing->recCount() > 0;
    if (anyStanding) havijc(e.v, 1);
    mark("6");
    e.compute(false);
    if (anyStanding) havijc(e.v, 2);
    mark("8");
    e.itemsChanged = true;
    e.generated = true;
}

// The payment's items under the standing filter, below their title.
void standingView(Entry& e) {
    e.v.wjogcim = "   ";
    scr().say(6, 4, " Kifizetések és levonások ", colours::CIAN.str());
    e.standingFilter();
}

// The item browse, then F10's question and the store; back to the browse when a store wrote
// nothing. The work file's filter is cleared on every way out.
EntryEnd browsedAndStored(Entry& e) {
    xb::Table& w = e.workFile();
    for (bool done = false; !done;) {
        mark("9");
        e.selectWork();
        runBrowse(itemBrowse(e));
        mark("B");
        xb::setVar("wok", xb::Value("N"));
        if (xb::keyboard().lastKey() == xb::K_ESC) {
            Uzenet("Esc leütése miatt adatrögzités nem történt !");
            break;
        }
        if (!IgenNem(16, 37, "", "     O.k. ?     ", "", "", colours::FZOLD.str())) break;
        xb::setVar("wok", xb::Value("I"));
        if (nothingToStore(e)) {
            Uzenet("A kifizetésnek nincs tétele, adatrögzités nem történt !", colours::PIROS.str());
            break;
        }
        bool failed = false;
        if (store(e, *e.lock, failed, e.fault)) {
            w.clearFilter();
            return EntryEnd::Stored;
        }
        // Nothing was written: back to the browse with the typed items.
        if (failed) {
            w.clearFilter();
            return EntryEnd::StoreFailed;
        }
    }
    e.selectWork();
    w.clearFilter();
    return e.fault ? EntryEnd::StoreFailed : EntryEnd::NotStored;
}

}  // namespace

EntryEnd csz(PayrollRun& run) {
    run.payment.torzsszam = padded(run.payment.torzsszam, 11);
    // Read again by this entry's first computation, in a round of its own unless the group run
    // began it just now.
    if (run.entryRoundTaken) run.records = {};
    else run.forgetEmployeeRecords();
    run.entryRoundTaken = false;
    Entry e(run);
    EntryEnd end = EntryEnd::NotStored;
    xb::Private vars;  // the variables of Data model, gone when the entry returns

    if (!tablesOpen(e)) return end;
    if (!paymentLocked(e, end)) return end;
    declareEntryVars(vars, e.key().torzsszam);    // 1
                                                  // 2: the run hid deleted records, kparam is its own
    if (!soleProprietorClassed(e)) return end;    // 3
    if (!workFileEmptied(e)) return end;          // 4
    calendarOnMonth(e);                           // 5
    mark("3");                                    // 6
    if (!storedItemsLoaded(e)) return end;        // 7
    if (!laterPaymentAccepted(e)) return end;     // 8
    earlierPaymentShown(e);                       // 9
    workSchedule(e);                              // 10
    if (!monthHasItems(e)) monthGenerated(e);     // 11, 12
    standingView(e);                              // 13, 14
    return browsedAndStored(e);                   // 15 to 20
}

}  // namespace quorvel
