// The brought-in data screen: an employee's items from earlier employers of the year loaded
// into the company's work table, kept in its browse, and stored back into `ber` with the
// employee's brought-in result record of `jar` rebuilt from them.
#include "src/payroll/brought_in.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
#include "src/payroll/entry.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"

namespace quorvel::brought_in {
namespace {

using xb::Value;

constexpr const char* kItemsBusy = "Tételek foglaltak, a hozott adatok tárolása nem történt meg!";
constexpr const char* kResultBusy = "Rekord foglalt, a hozott adatok tárolása nem történt meg!";
constexpr const char* kAppendFailed = "File foglalt, a hozott adatok tárolása nem történt meg!";

std::string trimmed(const Value& v) { return v.isChar() ? xb::trim(v.str()) : std::string{}; }
double amount(const Value& v) { return v.isNum() ? v.num() : 0; }
bool emptyDate(const Value& v) { return !v.isDate() || v.date().empty(); }

// The employee on whom dolgozo stands, as the items carry the number.
std::string employee(const PayrollRun& run) { return trimmed(run.dolgozo->get("torzsszam")); }

bool storedBack(xb::Table& item, const std::string& who) {
    return trimmed(item.get("torzsszam")) == who && item.get("jogcim").str() >= kFirstCode;
}

}  // namespace

void loadItems(const PayrollRun& run) {
    xb::Table& ber = *run.ber;
    xb::Table& work = *run.work;
    const std::string who = employee(run);
    run.ber.select();
    for (ber.seek(run.dolgozo->get("torzsszam"), false); !ber.eof() && trimmed(ber.get("torzsszam")) == who;
         ber.skip(1)) {
        if (!emptyDate(ber.get("kida"))) continue;
        run.work.select();
        if (work.appendBlank()) kisbe();
        run.ber.select();
    }
    run.work.select();
    work.goTop();
}

namespace {

struct Sums {
    double szjaalap = 0, szja = 0, szak = 0, csalkedv = 0;
    // The record is removed when its tax, fee, contribution and income amounts are all 0.
    bool zero() const { return szja == 0 && szak == 0 && szjaalap == 0; }
};

// The work table's items summed as the brought-in result record holds them.
Sums workSums(const PayrollRun& run) {
    xb::Table& work = *run.work;
    xb::Table& codes = *run.jogcim;
    double szjaalap = 0, szja = 0, szak = 0, csalkedv = 0;
    run.work.select();
    for (work.goTop(); !work.eof(); work.skip(1)) {
        if (work.deleted()) continue;
        const std::string code = work.get("jogcim").str();
        const double osszeg = amount(work.get("osszeg"));
        run.jogcim.select();
        const bool taxable = codes.seek(Value(code), false) && codes.get("tipus").str() == "1";
        run.work.select();
        if (taxable) szjaalap += osszeg;
        else if (code == "602" || code == "611" || code == "671") szja += osszeg;
        else if (code == "605") szak += osszeg;
        else if (code == "66A") csalkedv += osszeg;
    }
    return {szjaalap, szja, szak, csalkedv};
}

std::vector<std::pair<std::string, Value>> resultFields(const PayrollRun& run, const Sums& s) {
    xb::Table& dolgozo = *run.dolgozo;
    return {{"torzsszam", dolgozo.get("torzsszam")},
            {"honap", Value("  ")},
            {"szja", Value(s.szja)},
            {"szak", Value(s.szak)},
            {"csalkedv", Value(s.csalkedv)},
            {"nyj", Value(0)},
            {"ebj", Value(0)},
            {"mvj", Value(0)},
            {"szjaalap", Value(s.szjaalap)},
            {"mhely", dolgozo.get("mhely")}};
}

// The fields of the record a table stands on; berbe's copy leaves `szhaszaz` out.
ItemFields recordFields(xb::Table& t, bool withShare) {
    ItemFields f;
    for (int i = 0; i < t.fieldCount(); ++i) {
        const std::string name = xb::lower(t.fields()[static_cast<size_t>(i)].name);
        if (withShare || name != "szhaszaz") f.emplace_back(name, t.get(i));
    }
    return f;
}

}  // namespace

bool hozjar(const PayrollRun& run) {
    const Sums s = workSums(run);
    run.jar.select();
    xb::Table& jar = *run.jar;
    if (!jar.recordLocked() && !jar.rlock()) {
        Uzenet(kResultBusy, colours::PIROS.str());
        return false;
    }
    for (const auto& [name, value] : resultFields(run, s)) jar.put(name, value);
    if (s.zero()) jar.deleteRecord();
    jar.flush();
    return true;
}

bool storeBack(const PayrollRun& run, const EmployeeLock* held) {
    xb::Table& ber = *run.ber;
    xb::Table& work = *run.work;
    const std::string who = employee(run);
    const Value number = run.dolgozo->get("torzsszam");
    struct Release {
        const PayrollRun& run;
        ~Release() {
            run.ber->unlock();
            run.work.select();
        }
    } release{run};

    // The brought-in data as one payment of the store: the items under the first brought-in
    // code stay as they are, the rest come from the work table, and the result record is
    // rebuilt from it, all or nothing.
    StoredPayment p;
    p.key = {number.isChar() ? number.str() : std::string(), "  ", xb::Date()};
    run.ber.select();
    for (ber.seek(number, false); !ber.eof() && trimmed(ber.get("torzsszam")) == who; ber.skip(1))
        if (!ber.deleted() && emptyDate(ber.get("kida")) && !storedBack(ber, who)) p.items.push_back(recordFields(ber, true));
    run.work.select();
    for (work.goTop(); !work.eof(); work.skip(1))
        if (!work.deleted() && storedBack(work, who)) p.items.push_back(recordFields(work, false));
    const Sums sums = workSums(run);
    p.result.torzsszam = p.key.torzsszam;
    p.result.honap = "  ";
    p.result.remove = sums.zero();
    p.result.fields = resultFields(run, sums);

    // The items' file lock with the toolkit's bounded wait (its message and Esc) first; the
    // store finds it held.
    run.ber.select();
    if (!FIL_LOCK(5)) {
        Uzenet(kItemsBusy, colours::PIROS.str());
        return false;
    }
    StoreOptions o;
    o.companyHostDir = companyHostDirectory();
    o.terminal = terminalText();
    const StoreResult r = storePayment(p, run, o, held);
    // A single store: durable, and its payment free for other workstations, before the screen goes on.
    if (r.ok()) return checkpointStores(), true;
    // A file fault is told as the store words it, its cause first.
    if (r.status == StoreStatus::NotStored && r.cause.empty()) Uzenet(r.lockRefused ? kItemsBusy : kAppendFailed, colours::PIROS.str());
    else Uzenet(r.message, colours::PIROS.str());
    return false;
}

}  // namespace quorvel::brought_in

namespace quorvel {
namespace {

using xb::Value;

// The company's work table: made anew with the structure of `ber` (or emptied, when it has
// that structure), always under exclusive use, so that no other workstation in this screen
// loses its items. The caller holds hozcsjk exclusively, which keeps any second screen out.
// Its indexes are the brought-in operation's, kberd in control; the workstation's kberd
// (with its character) is the workstation payroll file's own index and stays out.
OpenTable openWorkTable(const std::string& dir, OpenTable& ber) {
    const std::string name = dir + "kisber";
    const OpenOptions alone{.exclusive = true, .file = "kisber"};
    OpenTable work;
    if (xb::os::fileExists(name, ".dbf")) {
        work = openTable("kisber", alone);
        if (!work) return {};
        if (work->fields() == ber->fields()) {
            work->zap();
        } else {
            work.close();
            ber->copyStructure(xb::os::fileForWrite(name, ".dbf"));
        }
    } else {
        ber->copyStructure(xb::os::fileForWrite(name, ".dbf"));
    }
    if (!work) work = openTable("kisber", alone);
    if (work) work.indexFor("brought_in");
    return work;
}

// hozcsjk from the year directory's template when the company has none.
bool ensureAllowanceTable(const std::string& dir) {
    if (xb::os::fileExists(dir + "hozcsjk", ".dbf")) return true;
    OpenTable templ = openTemplate("hozcsjk");
    if (!templ) return false;
    templ->copyStructureIfMissing(xb::os::fileForWrite(dir + "hozcsjk", ".dbf"));
    return true;
}

OpenTable open(const char* name, std::vector<std::string> indexes, bool exclusive = false) {
    OpenOptions o;
    o.indexes = std::move(indexes);
    o.exclusive = exclusive;
    o.rebuild = exclusive;
    try {
        return openTable(name, o);
    } catch (const xb::TableBusy&) {
        return {};
    }
}

bool askEmployee() {
    scr().clear(10, 8, 18, 70);
    scr().box(10, 8, 18, 70, frames::SIMA.str());
    areas().select("dolgozo");
    xb::GetList list;
    labelledField(list, 11, 10, "Törszszám (v): ", "wtorzs")
        .when([] { return lookupCall("dghlp"); })
        .valid([] { return lookupCall("dgvan"); });
    xb::read(list);
    if (xb::keyboard().lastKey() == xb::K_ESC) {
        releaseDown();
        return false;
    }
    return true;
}

}  // namespace

void hoz() {
    xb::Routine routine("HOZ");
    xb::tableSettings().deletedHidden = true;
    const std::string company = xb::alltrim(shared::path.str());
    const std::string dir = company + "\\";
    DefaultDirectory inCompany(company);
    xb::Private vars;
    vars.declare("wtorzs", Value(std::string(11, ' ')));
    vars.declare("wjogcim", Value(std::string(3, ' ')));
    vars.declare("wosszeg", Value(0));

    // The allowance table first: held exclusively it keeps the payroll runs and a second
    // screen of this company out before anything is touched.
    if (!ensureAllowanceTable(dir)) {
        FileFoglalt();
        return;
    }
    OpenTable allowance = open("hozcsjk", {"hozcsjk"}, true);
    if (!allowance) {
        FileFoglalt();
        return;
    }
    // The screen's tables, the store's (`ber`, `jar`, `jogcim`) among them.
    PayrollRun run;
    run.dolgozo = open("dolgozo", {"dolgozo"});
    run.jogcim = run.dolgozo ? open("jogcim", {"jogcim"}) : OpenTable();
    run.ber = run.jogcim ? open("ber", {"berd", "berm", "ber"}) : OpenTable();
    run.work = run.ber ? openWorkTable(dir, run.ber) : OpenTable();
    run.jar = run.work ? open("jar", {"jard", "jar", "jarm"}) : OpenTable();
    if (!run.jar) {
        FileFoglalt();
        return;
    }

    if (!askEmployee()) return;
    // The employee's brought-in data are this workstation's until the screen ends.
    const std::unique_ptr<EmployeeLock> lock =
        EmployeeLock::tryTake(companyHostDirectory(), {run.dolgozo->get("torzsszam").str(), "  ", xb::Date()});
    if (!lock) {
        Uzenet(brought_in::kBroughtInBusy, colours::PIROS.str());
        return;
    }
    brought_in::loadItems(run);

    BrowseMember m;
    m.shown = &run.work;
    m.columns = {{"torzsszam", "@X", "Törzs"},
                 {"jogcim", "@X", "Jogcím"},
                 {"jCN", "@X", "Jogcim neve"},
                 {"osszeg", "99999999", "Összeg"}};
    m.before = [] {
        scr().say(20, 30, "F5 - CSJK rögzítése", colours::PIROS.str());
        return true;
    };
    m.onNew = brought_in::ujrechz;
    m.onModify = brought_in::modrechz;
    m.onDelete = brought_in::torrechz;
    // Ins leaves the browse as it stands; F5 the allowance screen.
    m.except = [](int key, int) {
        if (key == xb::K_INS) {
            brought_in::ujrechz();
            return 1;
        }
        if (key == xb::K_F5) {
            brought_in::h_CSJK();
            return 2;
        }
        return -1;
    };
    runBrowse(m);

    brought_in::storeBack(run, lock.get());
}

}  // namespace quorvel
