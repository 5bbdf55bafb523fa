// The month's generated items: the base wage of the worked days or hours, the paid holiday,
// and the performance and hourly items of the performance records.
#include "src/payroll/generated_items.h"

#include <algorithm>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/text/text.h"
#include "src/engine/engine.h"
#include "src/payroll/item_amount.h"
#include "src/payroll/run_checks.h"
#include "src/payroll/run_tables.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_view.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

// The employee's record; bound to no table when dolgozo is not open or stands at its end.
RecordView employee(const PayrollRun& t) {
    xb::Table* d = tableOf(t.dolgozo);
    return d && !d->eof() ? RecordView(*d) : RecordView();
}

double dailyHours(const PayrollRun& t) {
    RecordView d = employee(t);
    return d.bound() ? d.num("kotora") : 0;
}

}  // namespace

PayCode codeRecord(const PayrollRun& t, const std::string& code) {
    xb::Table* jogcim = tableOf(t.jogcim);
    if (!jogcim) return PayCode{};
    jogcim->seek(xb::Value(payCodeKey(code)), false);
    return payCodeOf(*jogcim);
}

PayCode codeOf(const PayrollRun& t, const std::string& code) {
    xb::Table* jogcim = tableOf(t.jogcim);
    if (!jogcim) return PayCode{};
    PayCodeCache& codes = payCodeCache(jogcim->path());
    // The file checked once for each entry's generation, not at every code it looks up.
    if (t.codesRound != t.entryRound || t.codesChecked != &codes || codes.loads() == 0) {
        codes.check();
        t.codesRound = t.entryRound;
        t.codesWaits = xb::keyboard().waits();
        t.codesChecked = &codes;
    }
    return codes.checked(code);
}

void naptolig(EntryVars& v) {
    const int month = static_cast<int>(val(v.who));
    if (month < 1 || month > 12 || v.who.find_first_not_of(" 0123456789") != std::string::npos) return;
    int year = 0;
    if (xb::Table* kparam = tableOf(v.run->kparam)) {
        if (kparam->eof()) kparam->goTop();
        year = static_cast<int>(val(RecordView(*kparam).text("targyev")));
    }
    if (year <= 0) year = 2022;
    v.wtol = xb::Date::fromYmd(year, month, 1);
    v.wig = xb::Date::fromYmd(year, month, xb::Date::daysInMonth(year, month));
}

bool appendWorkItem(EntryVars& v, const std::string& jogcim) {
    v.run->work.select();
    if (ADD_REC(5)) return true;
    if (v.notices)
        v.notices->notice("A(z) " + payCodeKey(jogcim) + " jogcímű tétel felvétele nem sikerült, a munkafájl foglalt !",
                          NoticeSink::Colour::Red);
    return false;
}

bool osszbeir(xb::Table& table, const PayCode& pc, double wosszbe) {
    RecordView item(table);
    item.set("osszeg", xb::Value(wosszbe));
    const double osszeg = item.num("osszeg");
    const double szjaalap = pc.szja == 'I' ? osszeg : 0;
    item.set("szjaalap", xb::Value(szjaalap));
    item.set("szja100", xb::Value(pc.szja100));
    const double tax = szjaalap * pc.szja100 / 100;
    const double part = pc.szazalek == 0 ? tax : tax * item.num("szazalek") / 100;
    if (pc.kuladozo == 'I') {
        item.set("forrado", xb::Value(part));
        item.set("linado", xb::Value(part));
    } else if (pc.kuladozo == 'N') {
        item.set("forrado", xb::Value(0.0));
        item.set("linado", xb::Value(part));
    }
    return true;
}

bool osszbeir(const PayrollRun& t, double wosszbe) {
    xb::Table* jogcim = tableOf(t.jogcim);
    PayCode pc = jogcim ? payCodeOf(*jogcim) : PayCode{};
    return osszbeir(areas().current(), pc, wosszbe);
}

void jelen(EntryVars& v, const PayCode& pc) {
    RecordView item(v.run->workFile());
    item.set("torzsszam", xb::Value(v.wtorzs));
    item.set("honap", xb::Value(v.who));
    item.set("kida", xb::Value(v.wkida));
    item.set("tol", xb::Value(v.wtol));
    item.set("ig", xb::Value(v.wig));
    item.set("rendszeres", xb::Value(std::string(1, pc.rendszeres)));
    RecordView d = employee(*v.run);
    if (!d.bound()) return;
    for (const char* f : {"nev", "mhely", "munkaszam", "gyujto"}) item.set(f, xb::Value(d.text(f)));
    const char amin = flag(d.text("amin"));
    if (amin >= '1' && amin <= '5') {
        double munap = 0, funap = 0;
        calendarMonth(*v.run, v.who, munap, funap);
        // A month without days gives no provisional share rather than a quotient of nothing.
        osszbeir(item.table(), pc, round0(div0(d.num("alapber"), munap + funap) * munap));
    }
}

void jc_adatok(EntryVars& v, const PayCode& pc) {
    RecordView item(v.run->workFile());
    item.set("jogcim", xb::Value(payCodeKey(v.wjogcim)));
    item.set("tipus", xb::Value(std::string(1, pc.tipus)));
    if (RecordView d = employee(*v.run); d.bound()) item.set("amin", xb::Value(d.text("amin")));
    item.set("jcn", xb::Value(pc.nev));
}

void Nap_Ora_Tolt(EntryVars& v, bool holidays) {
    double munap = 0, funap = 0;
    calendarMonth(*v.run, v.who, munap, funap);
    const double nap = holidays ? funap : munap;
    RecordView item(v.run->workFile());
    item.set("nap", xb::Value(nap));
    item.set("ora", xb::Value(nap * dailyHours(*v.run)));
}

bool performanceFileExists() {
    std::string dir = xb::alltrim(shared::path.orEmpty());
    if (dir.empty()) return false;
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return xb::os::fileExists(dir + "TELJES", ".dbf");
}

MonthPerformance performanceOfMonth(const PayrollRun& t, const std::string& wtorzs, int month) {
    MonthPerformance p;
    xb::Table* performance = tableOf(t.teljes);
    // An empty file costs no seek, and is looked at once in an entry's round.
    if (!performance || t.performanceEmptyRound == t.entryRound) return p;
    if (performance->recCount() == 0) {
        t.performanceEmptyRound = t.entryRound;
        return p;
    }
    RecordView teljes(*performance);
    const std::string who = xb::rtrim(wtorzs);
    auto mine = [&] { return xb::rtrim(teljes.text("torzsszam")) == who; };
    auto count = [&] {
        const xb::Date datum = teljes.date("datum");
        if (teljes->deleted() || datum.empty() || datum.month() != month) return;
        const double osszeg = teljes.num("osszeg");
        const double ora = teljes.num("ora");
        if (osszeg != 0) {
            p.teljber += osszeg;
            p.teljora += ora;
        } else {
            p.obora += ora;
        }
    };
    // The records are in employee order: only the employee's own are read.
    if (teljes->order() > 0) {
        std::string key = wtorzs;
        if (key.size() < 11) key.resize(11, ' ');
        for (teljes->seek(xb::Value(key), true); !teljes->eof() && mine(); teljes->skip(1)) count();
    } else {
        for (teljes->goTop(); !teljes->eof(); teljes->skip(1))
            if (mine()) count();
    }
    return p;
}

namespace {

// Whether the entry loads an item of month `who` for the employee: one whose payment date is
// on or after his entry date, or empty.
bool monthHasItems(const PayrollRun& t, RecordView& employee, const std::string& who) {
    xb::Table* items = tableOf(t.ber);
    if (!items) return false;
    RecordView ber(*items);
    const std::string torzsszam = employee.text("torzsszam");
    const xb::Date belepes = employee.date("belepes");
    PayrollRun::HeldPayment& held = t.held;
    if (held.lock && !held.itemsFound && held.lock->key().torzsszam == padded(torzsszam, 11) &&
        padded(held.lock->key().honap, 2) == padded(who, 2)) {
        // Under the payment's lock: all his items from his entry date on, which no store changes
        // before his entry loads them; the load seeks `ber` again, so its place is not kept.
        const int order = ber->order();
        setOrderTo(*items, "berd");
        const std::string& own = held.lock->key().torzsszam;
        const xb::Value key(own);
        bool found = false;
        for (ber->seek(key, false); !ber->eof() && ber.text("torzsszam") == own; ber->skipInKey(key)) {
            const xb::Date k = ber.date("kida");
            if (!k.empty() && k < belepes) continue;
            held.items.push_back(ber->recno());
            found = found || ber.text("honap") == who;
        }
        held.itemsFound = true;
        ber->setOrder(order);
        return found;
    }
    const uint32_t at = ber->recno();
    const bool atEnd = ber->eof();
    const int order = ber->order();
    setOrderTo(*items, "berd");
    bool found = false;
    // Only the month's own entries are read: the next employee's first item is not.
    const xb::Value key(torzsszam + who);
    for (ber->seek(key, false);
         !found && !ber->eof() && ber.text("torzsszam") == torzsszam && ber.text("honap") == who; ber->skipInKey(key)) {
        const xb::Date k = ber.date("kida");
        found = k.empty() || !(k < belepes);
    }
    ber->setOrder(order);
    // A record it stood on is still there (a shared table only grows): no count is read for it.
    if (at >= 1 && (!atEnd || at <= ber->recCount())) ber->goTo(at);
    return found;
}

}  // namespace

std::vector<std::string> codesToGenerate(const PayrollRun& t, const std::string& who, bool newFee) {
    RecordView d = employee(t);
    if (!d.bound() || monthHasItems(t, d, who)) return {};
    GenerationFacts f;
    f.amin = d.text("amin");
    f.bfor = d.text("bfor");
    f.newFee = newFee;
    f.generalSchedule = generalSchedule(d.num("kotora"), d.num("kotoraheti"));
    double munap = 0;
    f.calendarMonth = calendarMonth(t, who, munap, f.funap);
    const MonthPerformance p = performanceOfMonth(t, d.text("torzsszam"), static_cast<int>(val(who)));
    f.teljber = p.teljber;
    f.teljora = p.teljora;
    f.obora = p.obora;
    return generatedCodes(f);
}

std::vector<std::string> missingPayCodes(const PayrollRun& t, const std::vector<std::string>& codes) {
    std::vector<std::string> missing;
    for (const std::string& c : codes) {
        const std::string key = payCodeKey(c);
        if (std::find(missing.begin(), missing.end(), key) == missing.end() && !codeOf(t, key).found) missing.push_back(key);
    }
    return missing;
}

namespace {

// A new item of `code` appended and given the payment and the code; false when the append
// was refused or the company lacks the code (an item of it would be stored nameless and
// unpriced).
bool newItem(EntryVars& v, const std::string& code) {
    const PayCode pc = codeOf(*v.run, code);
    if (!pc.found) {
        if (v.notices) v.notices->notice(missingCodesMessage({payCodeKey(code)}), NoticeSink::Colour::Red);
        return false;
    }
    if (!appendWorkItem(v, code)) return false;
    jelen(v, pc);
    v.wjogcim = payCodeKey(code);
    jc_adatok(v, pc);
    return true;
}

// The paid-holiday item of the month's paid holidays.
bool holidayItem(EntryVars& v, const std::string& jc2, double funap, bool setDays) {
    if (!newItem(v, jc2)) return false;
    Nap_Ora_Tolt(v, true);
    RecordView item(v.run->workFile());
    item.set("tol", xb::Value(xb::Date()));
    item.set("ig", xb::Value(xb::Date()));
    v.wora = funap * dailyHours(*v.run);
    if (setDays) v.wnap = funap;
    szamit(v);
    osszbeir(v.run->workFile(), codeOf(*v.run, jc2), v.wosszeg);
    return true;
}

// tmhd and tmob: the base item and, where the month has paid holidays, the holiday item.
int timeItems(EntryVars& v, const std::string& jc1, const std::string& jc2, bool hourly) {
    double munap = 0, funap = 0;
    calendarMonth(*v.run, v.who, munap, funap);
    int made = 0;
    if (!newItem(v, jc1)) return made;
    if (hourly)
        v.wora = munap * dailyHours(*v.run);
    else
        v.wnap = munap;
    szamit(v);
    Nap_Ora_Tolt(v, false);
    osszbeir(v.run->workFile(), codeOf(*v.run, jc1), v.wosszeg);
    ++made;
    const bool holiday = hourly ? funap != 0 : (val(jc2) != 0 && funap != 0);
    if (holiday && holidayItem(v, jc2, funap, !hourly)) ++made;
    return made;
}

}  // namespace

int tmhd(EntryVars& v, const std::string& jc1, const std::string& jc2) { return timeItems(v, jc1, jc2, false); }

int tmob(EntryVars& v, const std::string& jc1, const std::string& jc2) { return timeItems(v, jc1, jc2, true); }

int tmtb(EntryVars& v, const std::string& jc1, const std::string& jc2, const std::string& jc3) {
    if (!v.run->teljes) return 0;
    const double kotelezo_ora = dailyHours(*v.run) != 0 ? dailyHours(*v.run) : 8;
    const MonthPerformance p = performanceOfMonth(*v.run, v.wtorzs, static_cast<int>(val(v.who)));
    const double teljber = p.teljber, teljora = p.teljora, obora = p.obora;
    double munap = 0, funap = 0;
    calendarMonth(*v.run, v.who, munap, funap);
    int made = 0;
    if (teljber != 0) {
        if (newItem(v, jc1)) {
            v.wnap = munap;
            szamit(v);
            // The priced performance's own hours, and the days they make at the daily hours.
            RecordView item(v.run->workFile());
            item.set("ora", xb::Value(teljora));
            item.set("nap", xb::Value(teljora / kotelezo_ora));
            osszbeir(item.table(), codeOf(*v.run, jc1), teljber);
            ++made;
        }
    }
    if (obora + teljora != 0 && funap != 0 && holidayItem(v, jc2, funap, true)) ++made;
    if (obora != 0) {
        if (newItem(v, jc3)) {
            RecordView item(v.run->workFile());
            const double nap = obora / kotelezo_ora;
            item.set("nap", xb::Value(nap));
            item.set("ora", xb::Value(obora));
            item.set("tol", xb::Value(xb::Date()));
            item.set("ig", xb::Value(xb::Date()));
            v.wora = obora;
            v.wnap = nap;
            szamit(v);
            osszbeir(v.run->workFile(), codeOf(*v.run, jc3), v.wosszeg);
            ++made;
        }
    }
    if (made == 0) v.run->teljes.select();
    return made;
}

int singleItem(EntryVars& v, const std::string& jogcim) {
    if (!newItem(v, jogcim)) return 0;
    RecordView(v.run->workFile()).set("osszeg", xb::Value(0.0));
    return 1;
}

}  // namespace quorvel
