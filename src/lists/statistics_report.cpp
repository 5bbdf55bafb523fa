// The statistics report statiszt: the statistical rows of a month range split by kind of work,
// working time and sex, from the pay items through their pay codes' statistical codes, the
// results' contributions, the days and hours of some pay codes and the full-time-equivalent
// headcount; on request the pay codes first take their statistical codes from the year's
// reference list, of which the company keeps a fresh copy.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/os/replace_file.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "src/lists/lists.h"
#include "src/lists/payday/payday.h"
#include "src/lists/statistics_rows.h"
#include "src/ui/catalogue.h"
#include "src/ui/left_out_codes.h"
#include "src/ui/list_run.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/record_screen.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/texts.h"

namespace quorvel {
namespace {

using xb::Value;

// The accumulation table's rows; a reference or a row beyond them names none.
constexpr int kRows = 70;

// The columns an employee counts in, 1 to 8 (0 unused).
using Columns = std::array<bool, 9>;

Columns columnsOf(const std::string& feor, const std::string& amin, const std::string& szemszam) {
    Columns c{};
    // Text comparison over the literal's length: the first character decides, blank below "5".
    const char f = feor.empty() ? ' ' : feor[0];
    const char a = amin.empty() ? ' ' : amin[0];
    const char s = szemszam.empty() ? ' ' : szemszam[0];
    c[1] = f < '5';
    c[2] = !c[1];
    c[3] = a == '1';
    c[4] = a == '2';
    c[5] = a > '2';
    c[6] = s == '1';
    c[7] = s == '2';
    c[8] = true;
    return c;
}

std::vector<int> statisticalRows(const std::string& code) {
    std::vector<int> rows;
    for (size_t at : {0u, 3u, 6u}) {
        if (at >= code.size()) break;
        const int r = static_cast<int>(xb::val(code.substr(at, 2)).num());
        // A reference of 0 is empty; one beyond the report's rows names none of them.
        if (r >= 1 && r <= kRows) rows.push_back(r);
    }
    return rows;
}

double fullTimeEquivalent(xb::Date kd1, xb::Date kd2, xb::Date belepes, xb::Date kilepes, double kotora) {
    // A leaving date on or before the first day of 2000 is a placeholder, not a leaving.
    if (!kilepes.empty() && kilepes <= xb::Date::fromYmd(2000, 1, 1)) kilepes = xb::Date();
    if (belepes > kd2 || (!kilepes.empty() && kilepes < kd1)) return 0;
    const double period = static_cast<double>(kd2 - kd1) + 1;
    double days = period;
    if (belepes > kd1) days -= static_cast<double>(belepes - kd1);
    if (!kilepes.empty() && kilepes >= kd1 && kilepes < kd2) days -= static_cast<double>(kd2 - kilepes);
    return days / period * (kotora / 8);
}

const std::string kRule(130, '-');

std::string memText(const char* name) {
    const xb::Var* v = xb::findVar(name);
    return v && v->value.isChar() ? v->value.str() : std::string{};
}

// The company directory's own copy of the reference list, made afresh: built whole with its
// index under temporary names, then renamed into place while the company's copy is held
// exclusively, so that no workstation ever opens it half-made. A copy that another
// workstation has open was refreshed by its run a moment ago and is used as it stands. The
// default directory is the company's here. False when the reference list could not be had.
bool refreshReferenceCopy() {
    OpenTable ref = openTemplate("jc_2022", {.reportBusy = ""});
    if (!ref) return false;
    const std::string dir = shared::path.str();
    const std::string dosDir = dir.empty() || dir.back() == '\\' || dir.back() == '/' ? dir : dir + "\\";
    OpenTable held;
    const bool existed = xb::os::fileExists(dosDir + "jc_2022", ".dbf");
    if (existed) {
        held = openTable("jc_2022", {.exclusive = true, .direct = true, .noIndexes = true, .directory = dosDir});
        if (!held) return true;
    }
    const std::string target = existed ? held->path() : xb::os::fileForWrite(dosDir + "jc_2022", ".dbf");
    const std::string ntx = xb::os::fileForWrite(dosDir + "jc_2022", ".ntx");
    xb::os::removeLeftoverTemporaries(target);
    xb::os::removeLeftoverTemporaries(ntx);
    const std::string fresh = xb::os::temporaryName(target), freshNtx = xb::os::temporaryName(ntx);
    try {
        ref->copyTo(fresh);
        ref.close();
        {
            OpenTable made = openTable("jc_2022", {.exclusive = true, .hostPath = fresh, .outsideWorkAreas = true});
            if (!made) throw xb::Error("A jogcímtábla másolata nem nyitható meg", "statiszt", fresh);
            made->indexOn(catalogueIndex("jc_2022", "jc_2022", "statistics_report").key, freshNtx);
            made.close();
        }
        if (existed) {
            xb::os::renameIntoPlace(freshNtx, ntx);
            xb::os::renameIntoPlace(fresh, target);
        } else if (xb::os::fileSystem().renameIfAbsent(fresh, target)) {
            xb::os::renameIntoPlace(freshNtx, ntx);
        } else {
            // Another workstation made it first: its copy stands.
            xb::os::removeQuietly(fresh);
            xb::os::removeQuietly(freshNtx);
        }
    } catch (...) {
        xb::os::removeQuietly(fresh);
        xb::os::removeQuietly(freshNtx);
        throw;
    }
    return true;
}

// The statistical codes of the reference copy into the pay codes, each under its record lock
// with the toolkit's wait; a code whose record another workstation holds keeps its own and
// is named afterwards. A blank reference code leaves the company's code as it is.
void copyCodes(OpenTable& jogcim, OpenTable& reference) {
    std::vector<std::string> skipped;
    xb::Table& jc = *jogcim;
    xb::Table& ref = *reference;
    for (jc.goTop(); !jc.eof(); jc.skip()) {
        const std::string code = jogcim.text("jogcim");
        if (!ref.seek(Value(code))) continue;
        const std::string stat = reference.text("statiszt");
        if (xb::alltrim(stat).empty()) continue;
        jogcim.select();
        if (!REC_LOCK(5)) {
            skipped.push_back(xb::alltrim(code));
            continue;
        }
        jc.put("statiszt", Value(stat));
        jc.unlock();
    }
    jc.commit();
    if (skipped.empty()) return;
    std::string list;
    for (const std::string& s : skipped) list += (list.empty() ? "" : ", ") + s;
    Uzenet("Foglalt jogcím, a statisztikai kód nem változott: " + list);
}

struct Employee {
    std::string nev, feor, amin, szemszam;
    double kotoraheti = 0, kotora = 0;
    xb::Date belepes, kilepes;
};

// One employee's item and result of the months, as read under the store's locks.
struct Item {
    std::string jogcim;
    double osszeg = 0, nap = 0, ora = 0;
};
struct Result {
    double ebj = 0, nyj = 0;
};

struct Report {
    std::array<std::array<double, 9>, kRows + 1> st{};
    void add(int row, const Columns& c, double v) {
        for (size_t col = 1; col <= 8; ++col)
            if (c[col]) st[static_cast<size_t>(row)][col] += v;
    }
};

bool monthIn1To12(const char* var) {
    const double m = xb::val(memText(var)).num();
    return m >= 1 && m <= 12;
}

// The last day of the month of the tax year: the last of the 28th to the 31st that is a date.
xb::Date lastDay(const std::string& targyev, int month) {
    xb::Date last;
    for (int d = 28; d <= 31; ++d) {
        const xb::Date t = xb::ctod(targyev + "/" + nulfel(month, 2) + "/" + nulfel(d, 2));
        if (!t.empty()) last = t;
    }
    return last;
}

bool header() { return LapFejlec(-2, 1) && Nyomtato("Alap|Condens|"); }

}  // namespace

void statiszt() {
    xb::Routine frame("STATISZT");
    xb::Private own;
    for (const char* n : {"ho1", "ho2", "statk", "letell"}) own.declare(n, Value(std::string()));
    own.declare("orakuszob", Value(0.0));
    xb::setVar("nyom_mod", Value("MIN"));
    xb::setVar("pdffile", Value("Statiszt"));
    OpenTable rows = openTable("statiszt", {.noIndexes = true});
    DefaultDirectory inCompany(shared::path.str());
    if (!refreshReferenceCopy()) return;
    if (!rows) {
        FileFoglalt();
        return;
    }

    payday::PaydayRun r;
    if (!(r.kparam = openStoredPayroll("kparam"))) return;
    if (!(r.dolgozo = openStoredPayroll("dolgozo", {"dolgozo", "dolgozon"}))) return;
    if (!(r.jogcim = openStoredPayroll("jogcim", {"jogcim"}))) return;
    OpenTable reference =
        openTable("jc_2022", {.operation = "statistics_report", .directory = shared::path.str(), .reportBusy = ""});
    if (!reference) return;
    if (!(r.ber = openStoredPayroll("ber", {"ber"}))) return;
    if (!(r.jar = openStoredPayroll("jar", {"jar"}))) return;
    r.jar.select();
    (*r.jar).setOrder(0);
    const std::string honap = payday::lastPaidMonth(*r.jar);
    xb::setVar("ho1", Value(honap));
    xb::setVar("ho2", Value(honap));
    xb::setVar("statk", Value("N"));
    xb::setVar("letell", Value("N"));
    xb::setVar("orakuszob", Value(0.0));

    const bool go = parameterScreen(
        " Statisztika ",
        [](xb::GetList& list) {
            labelledField(list, 6, 11, "Hónaptól            :", "ho1", "@K").valid([] { return monthIn1To12("ho1"); });
            labelledField(list, 7, 11, "    -ig             :", "ho2", "@K").valid([] { return monthIn1To12("ho2"); });
            scr().say(9, 11, "Kéri a jogcímek statisztikai kódjának ");
            labelledField(list, 10, 11, "automatikus beállítását:              ", "statk", "!");
            labelledField(list, 12, 11, "Létszám ellenőrzés (I/N)              ", "letell", "!");
            scr().say(15, 11, "Lehetősége van megadni egy heti óraszámot.");
            scr().say(16, 11, "Ha az óraszámot megadja, akkor a statisztikába");
            scr().say(17, 11, "csak azok a személyek kerülnek be, akiknek a");
            scr().say(18, 11, "dolgozó törzsbeni heti óraszáma a megadott");
            scr().say(19, 11, "értéknél nem kisebb. ---------------------------->");
            list.add(19, 61, "orakuszob", "99");
        },
        22);
    if (!go) return;

    if (memText("statk") == "I") copyCodes(r.jogcim, reference);
    reference.close();

    const std::string targyev = r.kparam.text("targyev");
    const int m1 = static_cast<int>(xb::val(memText("ho1")).num());
    const int m2 = static_cast<int>(xb::val(memText("ho2")).num());
    const xb::Date kd1 = xb::ctod(targyev + "/" + nulfel(m1, 2) + "/01");
    const xb::Date kd2 = lastDay(targyev, m2);
    const double threshold = xb::getVar("orakuszob").num();

    // The employees and the pay codes' statistical codes, read once.
    std::map<std::string, Employee> staff;
    xb::Table& d = *r.dolgozo;
    for (d.goTop(); !d.eof(); d.skip())
        staff[r.dolgozo.text("torzsszam")] = {r.dolgozo.text("nev"),       r.dolgozo.text("feor"),
                                             r.dolgozo.text("amin"),      r.dolgozo.text("szemszam"),
                                             r.dolgozo.num("kotoraheti"), r.dolgozo.num("kotora"),
                                             r.dolgozo.date("belepes"), r.dolgozo.date("kilepes")};
    std::map<std::string, std::vector<int>> codes;
    xb::Table& jc = *r.jogcim;
    for (jc.goTop(); !jc.eof(); jc.skip())
        codes.emplace(r.jogcim.text("jogcim"), statisticalRows(r.jogcim.text("statiszt")));
    const Employee nobody;
    const auto employee = [&](const std::string& torzsszam) -> const Employee& {
        const auto it = staff.find(torzsszam);
        return it == staff.end() ? nobody : it->second;
    };
    const auto selected = [&](const std::string& month) {
        const int m = static_cast<int>(xb::val(month).num());
        // A brought-in record's blank month is none of 1 to 12.
        return !xb::alltrim(month).empty() && m >= m1 && m <= m2;
    };

    Report rep;
    std::set<std::string> paid;
    // The codes whose items of the counted employees reach no row: named before the end.
    std::set<std::string> withoutRow;
    // One employee at a time in personnel-number order, over the numbers of both tables (an
    // employee missing from dolgozo included): his items and results are read together under
    // the store's locks, which go before they are added up and before the next employee's, so
    // a store never waits on the whole tables and never finds an employee half read.
    xb::Table& ber = *r.ber;
    xb::Table& jar = *r.jar;
    r.jar.select();
    r.jar.order("jar");
    ber.goTop();
    jar.goTop();
    std::vector<Item> items;
    std::vector<Result> results;
    while (!ber.eof() || !jar.eof()) {
        items.clear();
        results.clear();
        std::string torzs;
        {
            const payday::StoreLocks locks(r.ber, r.jar);
            if (!locks.ok()) return storeBusy();
            for (xb::Table* t : {&ber, &jar}) {
                if (t->eof()) continue;
                // Read again at the record; one removed meanwhile is passed over.
                t->goTo(t->recno());
                if (t->deleted()) t->skip();
            }
            if (!ber.eof()) torzs = r.ber.text("torzsszam");
            if (!jar.eof() && (ber.eof() || r.jar.text("torzsszam") < torzs)) torzs = r.jar.text("torzsszam");
            for (; !ber.eof() && r.ber.text("torzsszam") == torzs; ber.skip())
                if (selected(r.ber.text("honap")))
                    items.push_back({r.ber.text("jogcim"), r.ber.num("osszeg"), r.ber.num("nap"), r.ber.num("ora")});
            for (; !jar.eof() && r.jar.text("torzsszam") == torzs; jar.skip())
                if (selected(r.jar.text("honap")))
                    results.push_back({r.jar.num("ebj") + r.jar.num("ebj2"), r.jar.num("nyj")});
            if (!items.empty()) paid.insert(torzs);
        }
        const Employee& e = employee(torzs);
        if (e.kotoraheti < threshold) continue;
        const Columns c = columnsOf(e.feor, e.amin, e.szemszam);
        for (const Item& i : items) {
            const auto code = codes.find(i.jogcim);
            if (code == codes.end() || code->second.empty()) withoutRow.insert(xb::rtrim(i.jogcim));
            if (code == codes.end()) continue;
            const std::string& jcode = code->first;
            for (const int row : code->second) {
                rep.add(row, c, i.osszeg);
                if (jcode <= "107") rep.add(54, c, i.nap);
                if (jcode <= "107" || jcode == "125") rep.add(57, c, i.ora);
                if (jcode == "102" || jcode == "104" || jcode == "119") rep.add(60, c, i.ora);
            }
        }
        for (const Result& j : results) {
            rep.add(32, c, j.ebj);
            rep.add(33, c, j.nyj);
        }
    }
    const bool check = memText("letell") == "I";
    for (const auto& [torzsszam, e] : staff) {
        if (!paid.contains(torzsszam) || e.kotoraheti < threshold) continue;
        const double fo = fullTimeEquivalent(kd1, kd2, e.belepes, e.kilepes, e.kotora);
        const Columns c = columnsOf(e.feor, e.amin, e.szemszam);
        if (check) {
            static constexpr std::array<const char*, 8> kTags = {"",    " Szell", " Fizik", " TM",
                                                                 " RM", " E ",    " Ff",    " Nő"};
            std::string line = torzsszam + e.nev + "(" + xb::str(e.kotoraheti, 5, 2) + ")" + xb::str(fo, 10, 3);
            for (size_t col = 1; col <= 7; ++col)
                if (c[col]) line += kTags[col];
            scr().say(23, 0, xb::padr(line, 80));
            xb::keyboard().inkey(0);
        }
        rep.add(70, c, fo);
    }

    ListRun run({.pdfName = "Statiszt",
                 .printMode = "MIN",
                 .header = [](int) { return header(); },
                 .startStyle = "",
                 .autoBreak = false});
    if (!run.ok()) return payday::printingStopped(run);
    const std::string title = "Statisztika (Hónaptól:" + memText("ho1") + "-ig:" + memText("ho2") + ")";
    bool ok = run.line(1, 0, kRule) &&
              run.row({{0, r.kparam.trimmed("ceg1")}, {55, title}, {110, "Dátum: " + xb::dtoc(xb::Date::today())}}) &&
              run.line(1, 0, kRule);
    static constexpr std::array<const char*, 8> kHeads = {"  szellemi", "   fizikai", "  T. m.idő", "  R. m.idő",
                                                          " Egyéb idő", "     Férfi", "        Nő", "    összes"};
    std::vector<ListRun::Cell> heads{{0, "sor"}, {5, "megnevezés"}};
    for (size_t i = 0; i < kHeads.size(); ++i) heads.push_back({50 + 10 * static_cast<int>(i), kHeads[i]});
    ok = ok && run.row(heads);
    xb::Table& t = *rows;
    for (t.goTop(); ok && !t.eof(); t.skip()) {
        const std::string sor = rows.text("sor");
        const int row = static_cast<int>(xb::val(sor).num());
        const std::string_view picture = sor < "70" ? "9999999999" : "999999.999";
        std::vector<payday::Total> cells;
        for (int col = 1; col <= 8; ++col) {
            const double v = row >= 1 && row <= kRows ? rep.st[static_cast<size_t>(row)][static_cast<size_t>(col)] : 0;
            cells.push_back({40 + 10 * col, v, picture});
        }
        ok = payday::totalsRow(run, {{0, sor}, {5, rows.text("megnev")}}, cells);
    }
    if (!ok) return;
    rows.close();
    // A list too long for the box closes the printout.
    for (const std::string& line : leftOutCodesNotice(kWithoutStatisticsRow, withoutRow))
        if (!run.line(1, 0, line)) return;
    run.finish();
}

}  // namespace quorvel
