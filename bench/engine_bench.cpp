// Benchmark: the tax and contribution engine and the result record writer over a generated
// company of 10,000 employees, six months of payroll. The company is generated with MINSTD
// (s = s * 48271 mod 2147483647, seed 20220601) through bench_company.h: the 2022 parameter
// values of the year opening (every other field blank or 0, KIVA and korjar "N"), the 29
// built-in pay codes and six of its own ("100", "101", "150", "1TG", "155", "300"), and for
// each month and employee the items payrollMonth draws. Each month every employee's payment
// is computed (JARadki, without the panel) and confirmed (jarbair on the shared jar table with
// its three indexes); the next month's run reads the results written before. Twice: once on
// in-memory inputs (the engine and the writer alone), once on the program's tables (the
// employee's items loaded into the work file as the entry screen does, his earlier results
// read from jar through jard, the pay codes from the cache).
// Usage: engine_bench [directory to leave the files in]
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_company.h"
#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "src/paycodes/paycodes.h"
#include "src/engine/engine.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/result_record.h"
#include "src/payroll/table_inputs.h"

namespace {

namespace fs = std::filesystem;
using xb::Date;
using xb::Value;

constexpr int kEmployees = 10000;
// Payments of month m are dated in month m + 1 of 2022, so this can go no higher than 11 without
// changing the date arithmetic.
constexpr int kMonths = 6;

// The file takes the schema's name, so a table wanted under another name is renamed by the caller
// afterwards, as kisber becomes kisber1 and jar becomes jarmem.
void create(const std::string& table, const std::string& dir) {
    const auto schema = xb::readSchemaFile(std::string(QUORVEL_SOURCE_DIR) + "/schema/" + table + ".txt");
    xb::createTableFromSchema(schema, dir + "/" + table + ".dbf");
}

// The engine's inputs of one employee over the benchmark's shared data.
class BenchInputs : public quorvel::EngineInputs {
public:
    // Both arguments are kept by reference and must outlive the object.
    BenchInputs(const quorvel::CompanyParams& k, const std::map<std::string, quorvel::PayCode>& codes)
        : k_(k), codes_(codes) {}
    // Has to be set before the engine runs, since dolgozo() dereferences it unchecked. runMonths
    // points it at the current employee before each in-memory payment.
    const quorvel::EmployeeData* employee = nullptr;
    std::vector<quorvel::PayItem> items_;
    // The employee's results of the earlier months, replaced before each payment. Left over from
    // the previous employee, they would be taken for this one's.
    std::vector<quorvel::JarRecord> results_;

    const quorvel::EmployeeData& dolgozo() override { return *employee; }
    const quorvel::CompanyParams& kparam() override { return k_; }
    const std::vector<quorvel::PayItem>& items() override { return items_; }
    // The code is brought to its key form before the lookup. An unknown code yields the blank
    // record instead of failing, and as that is a member, the returned reference stays valid after
    // the call.
    const quorvel::PayCode& payCode(std::string_view code) override {
        auto it = codes_.find(quorvel::payCodeKey(code));
        return it == codes_.end() ? blank_ : it->second;
    }
    const std::vector<quorvel::JarRecord>& results() override { return results_; }
    const std::vector<quorvel::HozcsjkRecord>& hozcsjk() override { return none_; }

private:
    const quorvel::CompanyParams& k_;
    const std::map<std::string, quorvel::PayCode>& codes_;
    quorvel::PayCode blank_;
    std::vector<quorvel::HozcsjkRecord> none_;
};

// Both runs compute with this struct: the in-memory one through BenchInputs, the table one through
// the TableInputs constructor. It is not read back from kparam, so a rate changed here has to be
// changed in writeParams too for the two to agree.
quorvel::CompanyParams params2022() {
    quorvel::CompanyParams k;
    k.targyev = "2022";
    k.KIVA = "N";
    k.korjar = "N";
    k.tartc2 = "  ";
    k.nyj = 0.1;
    k.mnyp = 0;
    k.ebj = 0.04;
    k.ebj2 = 0.03;
    k.mvj = 0.015;
    k.bkj_sb = 0;
    k.termado = 0.15;
    k.egyesMHJ = 0.18;
    k.szha_dolg = 0.13;
    k.szha_munk = 0.13;
    k.SzocHozAdo = 0.13;
    k.TB_mv = 0.185;
    k.nyj_10 = 0.1;
    k.tbj2 = 8400;
    k.minber = 200000;
    k.rokk = 66700;
    k.AK_25_max = 433700;
    k.szakkep = 0;
    return k;
}

void writeParams(xb::Table& kp) {
    kp.appendBlank();
    kp.put("targyev", Value("2022"));
    kp.put("KIVA", Value("N"));
    kp.put("korjar", Value("N"));
    const std::pair<const char*, double> values[] = {
        {"nyj", 0.1},         {"mnyp", 0},        {"ebj", 0.04},       {"ebj2", 0.03},     {"mvj", 0.015},
        {"BKJ_SB", 0},        {"termado", 0.15},  {"egyesMHJ", 0.18},  {"szha_dolg", 0.13}, {"szha_munk", 0.13},
        {"SzocHozAdo", 0.13}, {"TB_mv", 0.185},   {"NYJ_10", 0.1},     {"tbj2", 8400},     {"minber", 200000},
        {"minberee", 167400}, {"garber", 260000}, {"minalap", 400000}, {"rokk", 66700},    {"szakkep", 0},
        {"ak_25_max", 433700}};
    // Names the kparam schema does not have are skipped, so the list may be wider than the table.
    for (const auto& [field, v] : values)
        if (kp.fieldPos(field) >= 0) kp.put(field, Value(v));
    kp.put("utdij", Value("I"));
}

// The six codes of the company's own, every flag not named "N", blank or 0.
void writeOwnCodes(xb::Table& jc) {
    // Each of these is written explicitly as "I" or "N". The search in an Own's list is
    // case-sensitive, so a flag must be spelled there exactly as here ("TB_MV", not "tb_mv"), or
    // it is silently written as "N".
    const std::vector<std::string> flags = {"szja", "termado", "tabla", "nyj", "ebj", "szak", "mvj", "szochoz", "TB_MV",
                                            "szha_munk", "szha_dolg", "EgyesMHJ", "kifiz", "rendszeres", "AM4gyer",
                                            "AK_25", "flinado", "kuladozo", "letilt", "tartas", "alap1", "maj", "tbj",
                                            "szakkep", "kedvterm", "nyj_10", "aanov", "alap2", "alap3", "EHO10", "vjar"};
    struct Own {
        const char* code;
        const char* nev;
        const char* tipus;
        double jarulek;
        std::vector<std::string> yes;
    };
    // The flags shared by the three wage-like codes. "1TG", "155" and "300" carry only "kifiz", so
    // for them every other flag in the list becomes "N".
    const std::vector<std::string> wage = {"szja", "kifiz", "TB_MV", "szochoz", "AM4gyer", "AK_25"};
    const Own own[] = {
        {"100", "Havi bér", "1", 0, wage},    {"101", "Órabér", "1", 0, wage},
        {"150", "Jutalom", "1", 2, wage},     {"1TG", "Költségtérítés", "1", 0, {"kifiz"}},
        {"155", "Juttatás", "1", 0, {"kifiz"}}, {"300", "Levonás", "3", 0, {"kifiz"}},
    };
    for (const Own& o : own) {
        jc.appendBlank();
        jc.put("jogcim", Value(o.code));
        jc.put("nev", Value(o.nev));
        jc.put("tipus", Value(o.tipus));
        for (const std::string& f : flags)
            if (jc.fieldPos(f) >= 0) jc.put(f, Value(std::find(o.yes.begin(), o.yes.end(), f) != o.yes.end() ? "I" : "N"));
        jc.put("jarulek", Value(o.jarulek));
        // The table is open shared, so locks are let go after each record and not held through the
        // loop.
        jc.unlock();
    }
}

// Finds a numeric field by name regardless of case, so "SzocHozAlp" matches however the record
// builder spells it. A field that is absent or not numeric counts as 0, which means a misspelt
// name gives 0 and no error.
double fieldOf(const quorvel::ResultRecordValues& v, const char* name) {
    for (const auto& [f, value] : v.fields) {
        if (f.size() != std::char_traits<char>::length(name)) continue;
        bool same = true;
        // The casts to unsigned char are required: tolower is undefined for negative char values,
        // which accented letters can have.
        for (size_t i = 0; i < f.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(f[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same && value.isNum()) return value.num();
    }
    return 0;
}

// What the next runs read of a written record.
quorvel::JarRecord resultOf(const quorvel::ResultRecordValues& v) {
    // This takes the place of reading jar back in the in-memory run. Fields not copied keep their
    // defaults, so if the engine comes to use another field of earlier results, it must be added
    // here or the two runs will compute from different figures.
    quorvel::JarRecord j;
    j.torzsszam = v.torzsszam;
    j.honap = v.honap;
    j.kida = v.kida;
    j.ak_25 = fieldOf(v, "ak_25");
    j.szjaalap = fieldOf(v, "szjaalap");
    j.szja = fieldOf(v, "szja");
    j.linado = fieldOf(v, "linado");
    j.nyjalap = fieldOf(v, "nyjalap");
    j.ebjalap = fieldOf(v, "ebjalap");
    j.szochozalp = fieldOf(v, "SzocHozAlp");
    j.tb_mv_a = fieldOf(v, "tb_mv_a");
    j.TB_A_KIEG = fieldOf(v, "TB_A_KIEG");
    j.csalkedv = fieldOf(v, "csalkedv");
    j.fogykedv = fieldOf(v, "fogykedv");
    j.ehazkedv = fieldOf(v, "ehazkedv");
    j.csak = fieldOf(v, "csak");
    j.csjk = fieldOf(v, "csjk");
    j.euszolgjar = fieldOf(v, "euszolgjar");
    j.szhakalap = fieldOf(v, "szhakalap");
    j.kivakal = fieldOf(v, "kivakal");
    return j;
}

// Running total, maximum and count of timings in milliseconds. The mean of no timings is 0 and not
// a division by zero.
struct Figures {
    double total = 0, worst = 0;
    long n = 0;
    void add(double ms) {
        total += ms;
        worst = std::max(worst, ms);
        ++n;
    }
    double mean() const { return n ? total / static_cast<double>(n) : 0; }
};

// Six months of payroll of every employee, on in-memory inputs or on the tables; jar is
// open in the selected area under its alias.
void runMonths(xb::WorkAreas& wa, bool onTables, const quorvel::CompanyParams& k,
               const std::map<std::string, quorvel::PayCode>& codes,
               const std::vector<quorvel::EmployeeData>& employees,
               const std::vector<std::vector<quorvel::PayItem>>& items) {
    xb::Table& jar = wa.current();
    // The set-up below selects other areas, so jar's number is kept for lending it to the run and
    // for selecting it again.
    const int jarArea = wa.selected();
    xb::Table* work = nullptr;
    xb::Table* dolgozo = nullptr;
    std::unique_ptr<quorvel::PayCodeCache> cache;
    quorvel::PayrollRun run;  // the work file and jar lent to the inputs; they stay open
    if (onTables) {
        xb::WorkAreas::UseOptions use;
        use.exclusive = 1;
        use.alias = "KISBER";
        wa.select(5);
        // A failed open ends the process, because timings without the table would mean nothing.
        if (!wa.use("kisber1", use)) std::abort();
        // Orders the work file by personnel number, month and payment date, the order in which
        // main also sorts the in-memory items.
        wa.indexOn("torzsszam + honap + dtoc(kida)", "kberd1");
        work = &wa.current();
        run.work = quorvel::OpenTable(wa, wa.selected());
        run.jar = quorvel::OpenTable(wa, jarArea);
        use.exclusive = 0;
        use.alias = "dolgozo";
        wa.select(3);
        if (!wa.use("dolgozo", use)) std::abort();
        // Opens the index main built on torzsszam, which the seek for each employee relies on.
        wa.setIndex({"dolgozo"});
        dolgozo = &wa.current();
        // Area 2 is jogcim, opened by main. It has to be still open here, as its path is what the
        // cache is given.
        cache = std::make_unique<quorvel::PayCodeCache>(wa.table(2)->path());
        wa.select(jarArea);
    }
    BenchInputs memory(k, codes);
    // One list per employee, in the order of employees, filled only by the in-memory run. The
    // table run finds its earlier results in jar.
    std::vector<std::vector<quorvel::JarRecord>> results(employees.size());
    quorvel::CollectingNotices notices;
    long noticeCount = 0, refused = 0;
    double netPay = 0;
    double lastKif = 0, lastSzja = 0, lastTb = 0, lastSzoc = 0;  // the last month's checksums
    Figures allRuns, allWrites, allLoads;
    std::printf("%s\n", onTables ? "on the program's tables:" : "on in-memory inputs:");
    for (int m = 1; m <= kMonths; ++m) {
        Figures runs, writes, loads;
        const double monthStart = bench::nowMs();
        // Month m is paid on the 10th of the next month, so month 6 is paid on 2022/07/10. main
        // gives the items the same month text and date, and the two must be changed together.
        const quorvel::RunKey base{"", quorvel::monthText(m), Date::fromYmd(2022, m + 1, 10)};
        for (size_t i = 0; i < employees.size(); ++i) {
            const quorvel::EmployeeData& e = employees[i];
            quorvel::RunKey key = base;
            key.wtorzs = e.torzsszam;
            quorvel::JarEredmeny r;
            notices.texts.clear();
            // Declared outside the branch because in points to it until the record has been
            // written.
            std::unique_ptr<quorvel::TableInputs> tables;
            quorvel::EngineInputs* in = &memory;
            const double l0 = bench::nowMs();
            if (onTables) {
                // The entry screen's load: the work file holds this employee's items only.
                work->clearFilter();
                // Emptying the table outright needs the exclusive open made above. Without it, the
                // previous employee's items would stay in the file.
                work->zap();
                for (const quorvel::PayItem& it : items[i]) {
                    // Items of earlier months are loaded as well as the current ones: in month 3
                    // the file holds months 1 to 3. The load therefore grows with each month.
                    if (static_cast<int>(quorvel::val(it.honap)) > m) continue;
                    work->appendBlank();
                    work->put("torzsszam", Value(it.torzsszam));
                    work->put("honap", Value(it.honap));
                    work->put("kida", Value(it.kida));
                    work->put("jogcim", Value(it.jogcim));
                    work->put("osszeg", Value(it.osszeg));
                    work->put("ora", Value(it.ora));
                    work->put("szjaalap", Value(it.szjaalap));
                }
                // employeeOf reads the record the table stands on, so the seek must come first.
                dolgozo->seek(Value(e.torzsszam));
                tables = std::make_unique<quorvel::TableInputs>(run, cache.get(), quorvel::TableInputs::employeeOf(*dolgozo), k);
                in = tables.get();
            } else {
                memory.employee = &e;
                memory.items_.clear();
                for (const quorvel::PayItem& it : items[i])
                    if (static_cast<int>(quorvel::val(it.honap)) <= m) memory.items_.push_back(it);
                // Copied before the clock for JARadki starts, so the growing history does not
                // count towards the engine's time.
                memory.results_ = results[i];
            }
            const double a = bench::nowMs();
            quorvel::JARadki(r, *in, notices, key);
            const double b = bench::nowMs();
            quorvel::ResultRecordInputs extra;
            extra.kifhely = "      ";
            quorvel::ResultRecordValues values;
            quorvel::ResultRecordOutcome out =
                quorvel::buildResultRecord(r, *in, notices, key, extra, jar.fields(), values);
            // Only a record that was built is written. Otherwise the outcome of the build stands
            // and is what the count of refusals below looks at. The time reported as jarbair
            // covers both building and writing.
            if (out.status == quorvel::ResultRecordStatus::Built) out = quorvel::writeResultRecord(jar, values);
            const double c = bench::nowMs();
            loads.add(a - l0);
            runs.add(b - a);
            writes.add(c - b);
            if (!out.ok()) ++refused;
            // Stored after the month's computation, so a result is first seen in the following
            // month. Refused records and those marked for removal leave nothing behind for later
            // months.
            if (!onTables && !values.remove && out.ok()) results[i].push_back(resultOf(values));
            noticeCount += static_cast<long>(notices.texts.size());
            netPay += r.wkif;
            // These sums are printed for both runs, so that the in-memory and the table figures
            // can be compared.
            if (m == kMonths) {
                lastKif += r.wkif;
                lastSzja += r.szjaelo;
                lastTb += r.wTB_mv;
                lastSzoc += r.wSzocHozAdo;
            }
            if (i == 0 && m == kMonths)
                std::printf("  employee 1, month %d: money %.0f, tax base %.0f, tax %.0f, social security %.0f, "
                            "social contribution tax %.0f, net pay %.0f\n",
                            m, r.wpenz, r.tszjaalap, r.szjaelo, r.wTB_mv, r.wSzocHozAdo, r.wkif);
        }
        // The month's time spans the whole loop, load and bookkeeping included, so it exceeds the
        // sum of the JARadki and jarbair times.
        const double monthMs = bench::nowMs() - monthStart;
        std::printf("  month %d: %.0f ms for %d payments (%.3f ms each); ", m, monthMs, kEmployees, monthMs / kEmployees);
        if (onTables) std::printf("work-file load mean %.3f ms; ", loads.mean());
        std::printf("JARadki mean %.3f ms, worst %.3f ms; jarbair mean %.3f ms, worst %.3f ms\n", runs.mean(),
                    runs.worst, writes.mean(), writes.worst);
        // Totals and counts are added up and the mean is taken from them at the end, so months are
        // weighted by their payments. The worst is the largest of the monthly worsts.
        for (auto [all, one] : {std::pair{&allRuns, &runs}, {&allWrites, &writes}, {&allLoads, &loads}}) {
            all->total += one->total;
            all->n += one->n;
            all->worst = std::max(all->worst, one->worst);
        }
    }
    // Outside the timed loop, so the final flush is in none of the printed times.
    jar.commit();
    std::printf("  month %d sums: kif %.0f, szjaelo %.0f, wTB_mv %.0f, wSzocHozAdo %.0f\n", kMonths, lastKif, lastSzja,
                lastTb, lastSzoc);
    std::printf("  all: JARadki %.0f ms (mean %.3f ms), jarbair %.0f ms (mean %.3f ms)", allRuns.total, allRuns.mean(),
                allWrites.total, allWrites.mean());
    if (onTables) std::printf(", work-file loads %.0f ms", allLoads.total);
    std::printf("; %u jar records, %ld refused, %ld notices, net pay %.0f; peak memory %ld KB\n", jar.recCount(), refused,
                noticeCount, netPay, bench::peakKb());
    if (onTables) {
        wa.close(5);
        wa.close(3);
    }
    // The handles were only lent to the run. Giving them up leaves jar open for main, which closes
    // area 4 itself.
    run.work.release();
    run.jar.release();
    wa.select(jarArea);
}

}  // namespace

// Areas are fixed by number throughout: 1 kparam, 2 jogcim, 3 dolgozo, 4 jar, 5 the work file.
// runMonths depends on 2 staying open and on 3 and 5 being free.
int main(int argc, char** argv) {
    std::string dir;
    bool keep = argc > 1;
    if (keep) {
        dir = argv[1];
        fs::create_directories(dir);
    } else {
        // mkdtemp writes the generated name into its argument, so this must be a modifiable array
        // and not a literal.
        char tmpl[] = "/tmp/engine_bench.XXXXXX";
        if (!::mkdtemp(tmpl)) return 1;
        dir = tmpl;
    }
    // The tables and indexes are opened below by bare names, which must resolve to the benchmark's
    // directory.
    xb::os::setWorkingDirectory(dir);
    xb::HeadlessBackend term;
    xb::tableSettings().deletedHidden = true;
    xb::WorkAreas wa;
    wa.install();
    wa.setExclusiveDefault(false);
    for (const char* t : {"dolgozo", "jogcim", "kparam"}) create(t, dir);
    create("kisber", dir);
    fs::rename(dir + "/kisber.dbf", dir + "/kisber1.dbf");

    const double t0 = bench::nowMs();
    xb::WorkAreas::UseOptions shared;
    shared.exclusive = 0;
    wa.select(1);
    if (!wa.use("kparam", shared)) return 1;
    writeParams(wa.current());
    wa.current().unlock();
    wa.select(2);
    if (!wa.use("jogcim", shared)) return 1;
    // Built before any code is written, so the index is kept up as the company's own and the
    // built-in codes are added.
    wa.indexOn("jogcim", "jogcim");
    writeOwnCodes(wa.current());
    // A failure here is reported, but the benchmark goes on with the codes that are there.
    if (!quorvel::JC_JAV()) std::fprintf(stderr, "a built-in pay code is missing\n");
    std::map<std::string, quorvel::PayCode> codes;
    xb::Table& jc = wa.current();
    // Read only after both sets of codes are in the table. The keys are the jogcim values as
    // payCodeOf returns them, and BenchInputs looks them up in the form payCodeKey gives, so the
    // two forms must match.
    for (jc.goTop(); !jc.eof(); jc.skip()) {
        quorvel::PayCode pc = quorvel::payCodeOf(jc);
        codes[pc.jogcim] = pc;
    }

    // One generator serves the employees first and the pay items afterwards. Adding, dropping or
    // reordering a draw changes all the data after it, and with it the printed sums.
    bench::Minstd g;
    std::vector<quorvel::EmployeeData> employees;
    wa.select(3);
    xb::WorkAreas::UseOptions ex;
    ex.exclusive = 1;
    if (!wa.use("dolgozo", ex)) return 1;
    bench::generateEmployees(wa.current(), kEmployees, g, bench::payrollEmployee);
    wa.indexOn("torzsszam", "dolgozo");
    // The employees are read back from the table with the same function the table run uses, so
    // both runs start from the same stored values.
    for (wa.current().goTop(); !wa.current().eof(); wa.current().skip()) employees.push_back(quorvel::TableInputs::employeeOf(wa.current()));
    // Ends the exclusive use of dolgozo, which runMonths opens again as shared.
    wa.close();

    // Every employee's items of every month, in the work file's order.
    std::vector<std::vector<quorvel::PayItem>> items(employees.size());
    for (int m = 1; m <= kMonths; ++m)
        for (size_t i = 0; i < employees.size(); ++i) {
            // Drawn before the check on the entry date, so an employee who has not yet joined
            // still uses up his number and the others' items do not shift.
            const uint32_t r = g.next();
            const quorvel::EmployeeData& e = employees[i];
            // Someone joining in April 2022 has no items for months 1 to 3. Entries in other years
            // are not held back.
            if (e.belepes.year() == 2022 && e.belepes.month() > m) continue;
            for (const bench::BenchItem& b : bench::payrollMonth(e.alapber, r)) {
                quorvel::PayItem it;
                it.torzsszam = e.torzsszam;
                it.honap = quorvel::monthText(m);
                it.kida = Date::fromYmd(2022, m + 1, 10);
                it.jogcim = quorvel::payCodeKey(b.jogcim);
                it.osszeg = b.osszeg;
                it.ora = b.ora;
                // The whole amount is taxable if the code is flagged for tax, otherwise nothing:
                // an item of "150" carries its full amount here, one of "1TG" carries 0.
                it.szjaalap = codes[it.jogcim].szja == 'I' ? b.osszeg : 0;
                items[i].push_back(it);
            }
        }
    for (auto& list : items)
        std::stable_sort(list.begin(), list.end(), [](const quorvel::PayItem& a, const quorvel::PayItem& b) {
            if (a.honap != b.honap) return a.honap < b.honap;
            if (a.kida != b.kida) return a.kida < b.kida;
            return a.jogcim < b.jogcim;
        });

    const double t1 = bench::nowMs();
    std::printf("engine_bench: %d employees, %d months, %zu pay codes; generated in %.0f ms\n", kEmployees, kMonths,
                codes.size(), t1 - t0);
    const quorvel::CompanyParams k = params2022();
    // Each run gets an empty jar file of its own, so the table run cannot find results left by the
    // in-memory one.
    for (bool onTables : {false, true}) {
        const std::string jarName = onTables ? "jar" : "jarmem";
        create("jar", dir);
        // create can only produce jar.dbf, so the first run's file is moved aside before the
        // second pass creates it again.
        if (!onTables) fs::rename(dir + "/jar.dbf", dir + "/jarmem.dbf");
        wa.select(4);
        if (!wa.use(jarName, ex)) return 1;
        wa.indexOn("torzsszam", jarName + "1");
        wa.indexOn("mhely + torzsszam", jarName + "m");
        wa.indexOn("torzsszam + honap + dtoc(kida)", jarName + "d");
        // The indexes are built under exclusive use. The table is then reopened shared, under the
        // alias "jar" whatever its file is called, so records are written as on a shared table.
        wa.close();
        xb::WorkAreas::UseOptions jarUse = shared;
        jarUse.alias = "jar";
        if (!wa.use(jarName, jarUse)) return 1;
        // The index by employee, month and date comes first and so is the controlling order. The
        // other two are opened so that they are updated with each record, a cost that belongs in
        // the write times.
        wa.setIndex({jarName + "d", jarName + "m", jarName + "1"});
        runMonths(wa, onTables, k, codes, employees, items);
        wa.close(4);
    }
    wa.closeAll();
    if (!keep) fs::remove_all(dir);
    return 0;
}
