// The payroll runs: the group run over one work place and the individual run, their tables,
// their form and the employee walk that hands each employee to the entry.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/entry/workarea_source.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/lookup/lookup.h"
#include "src/paycodes/paycodes.h"
#include "src/payroll/entry.h"
#include "src/payroll/generated_items.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/run_tables.h"
#include "src/payroll/payroll_store.h"
#include "src/payroll/run_checks.h"
#include "src/payroll/store_checkpoints.h"
#include "src/ui/background.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

// VAL of a text: its leading digits, 0 when none.
int numeric(std::string_view s) {
    const std::string t = xb::alltrim(s);
    int n = 0;
    for (size_t i = 0; i < t.size() && i < 9 && t[i] >= '0' && t[i] <= '9'; ++i) n = n * 10 + (t[i] - '0');
    return n;
}

// The work file of the workstation: made from the structure of `ber` when missing, emptied
// and indexed afresh when this workstation can have it alone, and then kept alone for the
// run, as no other workstation opens it: each employee's entry empties it for real. Held
// elsewhere (another program of this workstation), it is opened shared under its own name.
// KB_file gives the name to the pay-code formulas. Empty, reported, when it cannot be had.
OpenTable openWorkFile() {
    const std::string name = workFileName();
    if (!xb::os::fileExists(name, ".dbf")) {
        areas().select("ber");
        areas().copyStructureIfMissing(name);
    }
    if (OpenTable alone = openTable("kisber", {.exclusive = true, .wait = 1, .file = name})) {
        alone->zap();
        alone.indexFor("payroll_run");
        xb::setVar("KB_file", xb::Value(name));
        return alone;
    }
    OpenTable work = openTable("kisber", {.reportBusy = "", .file = name});
    if (!work) return {};
    work.indexFor("payroll_run", {}, /*onlyMissing=*/true);
    xb::setVar("KB_file", xb::Value(name));
    return work;
}

// The run's tables in the order of the group run; false after "File foglalt " and a key.
bool openRunTables(PayrollRun& t, bool group) {
    xb::tableSettings().deletedHidden = true;
    // Bare names are the company's files: the work file, the performance file and hozcsjk.
    DefaultDirectory inCompany(xb::alltrim(shared::path.orEmpty()));
    // A store a crash left half done is completed before anything is read.
    completePayrollJournals(xb::alltrim(shared::path.orEmpty()));
    if (!(t.kparam = openTable("kparam", {.wait = 1, .reportBusy = ""}))) return false;
    if (!(t.mhely = openTable("mhely", {.indexes = {"mhely"}, .reportBusy = ""}))) return false;
    if (!(t.dolgozo2 = openTable("dolgozo2", {.indexes = {"dolgozo2"}, .reportBusy = ""}))) return false;
    t.dolgozo = group ? openTable("dolgozo", {.indexes = {"dolgozom"}, .reportBusy = ""})
                      : openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon"}, .reportBusy = ""});
    if (!t.dolgozo) return false;
    if (!(t.hoz_tart = openTable("hoz_tart", {.indexes = {"hoz_tart"}, .reportBusy = ""}))) return false;
    if (!(t.help = openTable("help", {.indexes = {"help"}, .reportBusy = ""}))) return false;
    if (!(t.jogcim = openTable("jogcim", {.indexes = {"jogcim"}, .reportBusy = ""}))) return false;
    t.kparam->goTop();
    t.jogcim.select();
    if (!JC_JAV()) {
        // Computing without a built-in code would price its items as nothing.
        Uzenet("Hiányzik beépített jogcím, a számfejtés nem indítható!", colours::PIROS.str());
        return false;
    }
    if (performanceFileExists()) {
        if (!(t.teljes = openTable("teljes", {.indexes = {"TELJES"}, .reportBusy = ""}))) return false;
        t.teljes->goTop();
    }
    if (!(t.havijc = openTable("havijc", {.indexes = {"havijc"}, .reportBusy = ""}))) return false;
    if (!(t.ido = openTable("ido", {.indexes = {"ido"}, .reportBusy = ""}))) return false;
    if (!(t.ber = openTable("ber", {.indexes = {"berd", "berm", "ber"}, .reportBusy = ""}))) return false;
    {
        // Another workstation with the results open is only told.
        OpenOptions ex;
        ex.exclusive = true;
        ex.indexes = {"jard"};
        ex.reportBusy = "";
        OpenTable trial = openTable("jar", ex);
    }
    if (!(t.jar = openTable("jar", {.indexes = {"jard", "jarm", "jar"}, .reportBusy = ""}))) return false;
    if (!xb::os::fileExists("hozcsjk", ".dbf")) {
        // The company lacks it: made from the template of the year directory.
        try {
            xb::os::copyFileIfMissing(".\\hozcsjk.dbf", "hozcsjk.dbf");
        } catch (const xb::Error&) {
        }
    }
    if (!(t.hozcsjk = openTable("hozcsjk", {.indexes = {"hozcsjk"}, .reportBusy = ""}))) return false;
    if (!(t.work = openWorkFile())) return false;
    return true;
}

// F5 of the form: every stored item, in a plain browse of `ber` (every field, headed by its
// name) that Esc or Enter leaves; every other key only moves or is ignored.
bool edszam(PayrollRun& t) {
    const int saved = areas().selected();
    const std::string screen = scr().save();
    BrowseMember m;
    m.shown = &t.ber;
    m.view = {8, 5, 18, 74};
    m.frame = [] { scr().box(7, 4, 19, 75, frames::DUPLA.str()); };
    m.keys = {{xb::K_ESC, [] { return 0; }}, {xb::K_ENTER, [] { return 0; }}};
    m.except = [](int, int) { return 1; };
    m.onEmpty = [] { return 1; };
    m.toneAtEnds = false;
    // The run keeps its own: deleted items hidden, the form's Down-arrow binding.
    m.hideDeleted = false;
    m.releaseDown = false;
    runBrowse(m);
    scr().restore(screen);
    areas().select(saved);
    return true;
}

int targyevOf(PayrollRun& t) { return numeric(t.kparam.text("targyev")); }

// The form of the run: payment date, month and (group run) work place; false after Esc.
bool runForm(PayrollRun& t, bool group) {
    scr().clear(2, 1, 19, 78);
    scr().box(2, 1, 19, 78, frames::SIMA.str());
    scr().say(19, 28, "/F5-Eddigi számfejtések/", colours::SARGAF.str());
    scr().say(4, 4, "                         (hónap)");
    xb::keyboard().setKey(xb::K_F5, [&t](const xb::KeyEvent&) { edszam(t); });
    const int targyev = targyevOf(t);
    xb::GetList list;
    labelledField(list, 3, 4, "Kifizetés dátuma :", "wkida").valid([targyev] {
        return kidaAccepted(shared::wkida.date(), targyev);
    });
    labelledField(list, 4, 4, "Tárgyidöszak     :", "who", "@K 99").valid([] { return whoAccepted(shared::who.str()); });
    if (group) labelledField(list, 5, 4, "Munkahely   (v)  :", "wmhely", "999999").valid(mhvan).when(mhhlp);
    xb::read(list);
    return xb::keyboard().lastKey() != xb::K_ESC;
}

// The payment place of a work place; blank when the work place or its payment place is missing.
bool paymentPlaceMissing(PayrollRun& t, const std::string& wmhely) {
    std::string kif;
    if (t.mhely->seek(xb::Value(xb::alltrim(wmhely)), false)) kif = t.mhely.text("kifhely");
    if (xb::alltrim(kif).empty()) {
        Uzenet("Munkahely:" + wmhely + " - A kifizetőhely nincs feltöltve.");
        return true;
    }
    return false;
}

// The warnings shown, each waiting for its key: the entry's round is broken first.
void employeeWarnings(PayrollRun& t) {
    const std::string who = shared::who.str();
    const std::vector<std::string> warnings = entryDateWarnings(t.dolgozo.date("belepes"), shared::wkida.date(), targyevOf(t), who);
    if (!warnings.empty()) t.roundBroken();
    for (const std::string& w : warnings) Uzenet(w);
}

void van25kedv(PayrollRun& t) {
    if (!under25Misflagged(t.dolgozo.date("szul_dat"), t.dolgozo.text("ak_25"), targyevOf(t), shared::who.str())) return;
    t.roundBroken();
    Uzenet(kUnder25Misflagged);
}

void ellKida() {
    if (kidaMisfits(shared::wkida.date(), shared::who.str())) Uzenet(kKidaMisfits, colours::CIANF.str());
}

// Every open table committed: what the employee's work wrote goes to the disk, a table only
// read costs nothing. The store's tables are left to the store, which keeps them durable by its
// own promise; the work file is only written out, as the next run empties it before reading it.
void commitWritten(PayrollRun& t) {
    const xb::Table* work = t.work ? &*t.work : nullptr;
    const xb::Table* store[] = {t.ber ? &*t.ber : nullptr, t.jar ? &*t.jar : nullptr, t.jogcim ? &*t.jogcim : nullptr};
    for (int a = 1; a <= xb::WorkAreas::kAreas; ++a) {
        xb::Table* table = areas().table(a);
        if (!table) continue;
        if (table == work || std::find(std::begin(store), std::end(store), table) != std::end(store))
            table->flush();
        else
            table->commit();
    }
}

// One employee through the entry, F10 given to the entry for its time.
EntryEnd computeEmployee(PayrollRun& t) {
    const std::string screen = scr().save();
    van25kedv(t);
    xb::KeyHandler f10 = xb::keyboard().setKey(xb::K_F10, {});
    t.payment = {t.dolgozo.text("torzsszam"), shared::who.str(), shared::wkida.date()};
    const EntryEnd end = csz(t);
    xb::keyboard().setKey(xb::K_F10, f10 ? f10 : xb::KeyHandler([](const xb::KeyEvent&) { F_CTRLW(); }));
    commitWritten(t);
    scr().restore(screen);
    t.dolgozo.select();
    return end;
}

// The shared start of both runs: the proposals, the switch and the run's variables.
void startRun(PayrollRun& t, xb::Private& p) {
    OpenTable& kparam = t.kparam;
    const xb::Date proposed = wkida_beall(shared::wkida.date(), xb::Date::today(), static_cast<int>(kparam.num("kida")));
    xb::setVar("wkida", xb::Value(proposed));
    xb::setVar("who", xb::Value(who_beall(proposed)));
    p.declare("Uj_Tav_Dij", xb::Value(xb::alltrim(kparam.text("utdij")).rfind('I', 0) == 0 ? 1 : 0));
    p.declare("kedv_szaz", xb::Value(0));
    p.declare("havi_kieso_nap", xb::Value(0));
}

// The pay codes the entry will generate items of for the employee on whom `dolgozo` stands,
// worked out when he comes up: when the company lacks any of them he is not computed, and
// they are named.
bool generatedCodesMissing(const PayrollRun& tables) {
    const xb::Var* u = xb::findVar("Uj_Tav_Dij");
    const bool newFee = u && u->value.isNum() && u->value.num() == 1;
    const std::vector<std::string> missing = missingPayCodes(tables, codesToGenerate(tables, shared::who.str(), newFee));
    if (missing.empty()) return false;
    tables.held = {};  // not computed: his payment is free while the message waits
    Uzenet(missingCodesMessage(missing), colours::PIROS.str());
    return true;
}

// The run's stores made durable and their payment locks let go however the run ends: one
// checkpoint for the stores since the last, instead of a sync of every table at each store;
// `soon` puts it off for about a second, so that the runs that follow share it.
struct CheckpointAtEnd {
    explicit CheckpointAtEnd(bool soon = false) : soon_(soon) {}
    CheckpointAtEnd(const CheckpointAtEnd&) = delete;
    CheckpointAtEnd& operator=(const CheckpointAtEnd&) = delete;
    ~CheckpointAtEnd() {
        if (soon_) checkpointSoon();
        else checkpointStores();
    }

private:
    bool soon_;
};

// The group run's stores whose syncs ran apart completed before its tables close, and the
// first that failed told at the run's end (`tell()`); on any other way out it is told by the
// next store.
class StoresFinished {
public:
    StoresFinished() = default;
    StoresFinished(const StoresFinished&) = delete;
    StoresFinished& operator=(const StoresFinished&) = delete;
    ~StoresFinished() {
        try {
            completePendingStores();  // what failed is told by the next store
        } catch (...) {
        }
    }
    void tell() {
        if (const StoreResult r = finishStores(); !r.ok()) tellStoreFailure(r);
    }
};

void endBindings() {
    xb::keyboard().setKey(xb::K_F5, {});
    xb::keyboard().setKey(xb::K_F6, {});
    xb::keyboard().setKey(xb::K_DOWN, {});
}

}  // namespace

void ber1() {
    const CheckpointAtEnd checkpoint(/*soon=*/true);
    xb::Private p;
    p.declare("wmhely", xb::Value("      "));
    p.declare("KB_file", xb::Value(workFileName()));
    PayrollRun t;
    t.group = true;
    StoresFinished stores;
    if (!openRunTables(t, true)) return;
    startRun(t, p);
    const bool accepted = runForm(t, true);
    const std::string wmhely = readSelectionValues().workPlace;
    if (paymentPlaceMissing(t, wmhely)) {
        endBindings();
        return;
    }
    ellKida();
    xb::keyboard().setKey(xb::K_F5, {});
    if (!accepted || shared::wkida.date().empty()) return endBindings();
    xb::setVar("who", xb::Value(normaliseMonth(shared::who.str())));
    OpenTable& d = t.dolgozo;
    t.dolgozo.select();
    for (d->seek(xb::Value(wmhely), false); !d->eof() && d.text("mhely") == wmhely;) {
        if (xb::keyboard().lastKey() == xb::K_F9) break;
        // The look at his codes begins his entry's round: the reference tables it checked hold
        // for the entry that follows at once (unless a message waits for a key between).
        const PayCodeCache* looked = std::exchange(t.codesLookedAtStore, nullptr);
        t.forgetEmployeeRecords();
        t.entryRoundTaken = true;
        if (looked && t.codesLookedWaits == xb::keyboard().waits()) {
            t.codesRound = t.entryRound;
            t.codesWaits = t.codesLookedWaits;
            t.codesChecked = looked;
        }
        // An employee whose generated items the company lacks a code for ends the run before
        // him (a leaver is left out anyway). His payment is taken first when it is free (the
        // entry tells of it otherwise), so that the items this look finds hold for his entry.
        if (d.date("kilepes").empty()) {
            t.held.lock = EmployeeLock::tryTake(companyHostDirectory(),
                                                {padded(d.text("torzsszam"), 11), shared::who.str(), shared::wkida.date()});
            if (generatedCodesMissing(t)) break;
        }
        const uint32_t rec = d->recno();
        scr().say(5, 40, d.text("torzsszam"), colours::VKEK.str());
        // Within the frame, whose right border stands at column 78.
        scr().say(5, 50, d.text("nev").substr(0, 28), colours::VKEK.str());
        xb::setVar("havi_kieso_nap", xb::Value(0));
        employeeWarnings(t);
        if (!d.date("kilepes").empty()) Uzenet(" Figyelem kilépett ! Egyedi számfejtéssel számfejthetö. ");
        // A store that could not be completed has told its cause; the next would meet it too.
        else if (computeEmployee(t) == EntryEnd::StoreFailed) break;
        // The stores so far made durable and let go at the next wait for a key past about a
        // second: a clerk at the next employee's items holds no stored payment up.
        checkpointSoon();
        t.entryRoundTaken = false;
        t.dolgozo.select();
        // (Where the entry left it standing on him, it is not read again to step on.)
        if (d->eof() || d->recno() != rec) d->goTo(rec);
        d->skip();
    }
    stores.tell();
    endBindings();
}

void ber2() {
    const CheckpointAtEnd checkpoint;
    xb::Private p;
    p.declare("wmhely", xb::Value("      "));
    p.declare("KB_file", xb::Value(workFileName()));
    p.declare("wtorzs", xb::Value(std::string(11, ' ')));
    p.declare("wnev", xb::Value(std::string(30, ' ')));
    PayrollRun t;
    if (!openRunTables(t, false)) return;
    startRun(t, p);
    OpenTable& d = t.dolgozo;
    xb::keyboard().setKey(xb::K_F6, [&t](const xb::KeyEvent&) {
        t.dolgozo.order("dolgozon");
        t.dolgozo->goTop();
    });
    runForm(t, false);  // Esc keeps the proposals and goes on
    endBindings();
    xb::setVar("who", xb::Value(normaliseMonth(shared::who.str())));
    const std::string screen = scr().save();
    for (;;) {
        scr().restore(screen);
        xb::setVar("wtorzs", xb::Value(std::string(11, ' ')));
        xb::setVar("wnev", xb::Value(std::string(30, ' ')));
        xb::setVar("kedv_szaz", xb::Value(0));
        t.dolgozo.select();
        scr().say(5, 2, std::string(70, ' '), colours::FEKETE.str());
        scr().say(6, 2, std::string(70, ' '), colours::FEKETE.str());
        {
            xb::GetList list;
            labelledField(list, 5, 4, "Törzsszám    (v) : ", "wtorzs", "99999999999")
                .when([] { return lookupCall("dghlp_TSZ"); })
                .valid([&d] {
                // dg_poz: the first employee whose number begins with the digits typed.
                const std::string typed = xb::rtrim(xb::getVar("wtorzs").str());
                if (xb::alltrim(typed).empty()) return true;
                d.order("dolgozo");
                if (!d->seek(xb::Value(typed), true) || d.text("torzsszam").rfind(typed, 0) != 0) {
                    d->goTop();
                    Uzenet("Hibás törzsszámot adott meg!");
                }
                xb::setVar("wnev", xb::Value(d.text("nev")));
                xb::setVar("wtorzs", xb::Value(d.text("torzsszam")));
                return true;
            });
            labelledField(list, 6, 4, "Név          (v) : ", "wnev").when([] { return lookupCall("dghlp_NEV"); });
            xb::read(list);
        }
        scr().say(2, 78, "1");
        if (xb::keyboard().lastKey() == xb::K_ESC || shared::wkida.date().empty()) return;
        // The Ctrl+Enter a pick list leaves behind.
        if (xb::keyboard().nextKey() == xb::K_CTRL_ENTER) xb::keyboard().inkey(0.01);
        ellKida();
        if (d->eof()) d->goTop();
        if (d->eof()) return;
        const std::string wmhely = d.text("mhely");
        xb::setVar("wmhely", xb::Value(wmhely));
        scr().say(5, 24, d.text("torzsszam"), colours::VKEK.str());
        scr().say(5, 40, d.text("nev"), colours::VKEK.str());
        scr().say(6, 2, std::string(60, ' '), colours::FEKETE.str());
        xb::setVar("havi_kieso_nap", xb::Value(0));
        employeeWarnings(t);
        if (paymentPlaceMissing(t, wmhely)) return;
        if (!d.date("kilepes").empty()) Uzenet(" Figyelem kilépett ! ");
        // His generated items' codes missing: named, and the next choice.
        if (generatedCodesMissing(t)) continue;
        scr().say(2, 78, "2");
        const uint32_t rec = d->recno();
        computeEmployee(t);
        // One employee at a time: another workstation may take him up within about a second
        // of his store (its computation waits that long for his lock).
        checkpointSoon();
        t.dolgozo.select();
        d->goTo(rec);
    }
}

}  // namespace quorvel
