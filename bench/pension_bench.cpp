// Benchmark: the private pension funds' fee list (quorvel::mnypli) and monthly fee return
// (quorvel::mnypbe), and the October survey's sums of one employee (quorvel::ber_su), on the
// benchmarks' generated company (bench/bench_company.h) of 1,000 and of 10,000 employees with
// twelve months of jar and ber written directly. Every employee is a member of one of three
// funds of the company's register, with his fund's identifier, joining date and return codes;
// 200 of them are contract members (class "0") whose wage item of type "1" carries its period,
// from the 5th of the month for one half and from the month before for the other. Set-up is
// not timed and runs in a process of its own, the standing indexes built there. Each measured
// run is a child process of its own, so that its peak memory is its own, into the work text
// file, the viewer left at once:
//   - the fee list of the whole year (months 1 to 12, paid 2022.01.01 to 2023.01.31), itemised;
//   - the same as totals;
//   - the employer's return of month 12, the screen's defaults;
//   - ber_su for one employee over his twelve months of items, averaged over many calls.
// Printed per list: the seconds of the whole call up to the viewer's first wait and those
// from the key that confirms the screen, the work file's size and checksum, the peak resident
// memory at the viewer's first wait (before the viewer or this program reads the work file),
// and the longest hold of the store's locks; for ber_su the milliseconds a call, its peak
// memory and its longest lock hold.
// Usage: pension_bench [installation root to leave the files in [1000 or 10000 alone]]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/backend.h"
#include "platform/term/headless.h"
#include "platform/term/keys.h"
#include "platform/value/date.h"
#include "src/payroll/payroll.h"
#include "src/pension/pension.h"
#include "src/statistics/statistics.h"
#include "src/ui/open_table.h"
#include "src/ui/report.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kWorkPlaces = 20;
constexpr int kContractMembers = 200;
constexpr int kSumCalls = 400;
const char* const kFunds[3] = {"0005", "0012", "0023"};

bool contractMember(int i, int employees) { return (i - 1) % (employees / kContractMembers) == 0; }

// In the company kparam, jogcim, mhely, the fund register, dolgozo with every employee a fund
// member and, for months 1 to 12 (paid on the 8th of the next month), one jar record an
// employee with its fund code and fee, and its pay items (bench::payrollMonth), the wage's of
// type "1" with its period.
void generate(const std::string& yearDir, const std::string& companyDir, int employees) {
    bench::createTable("mnyp", yearDir);
    for (const char* t : {"kparam", "mhely", "ber", "jar", "dolgozo", "jogcim", "mnyp"})
        bench::createTable(t, companyDir);
    {
        auto k = bench::exclusive(companyDir + "/kparam.dbf");
        k->appendBlank();
        for (auto [f, v] : {std::pair<const char*, const char*>{"ceg1", "Generált Kft."}, {"targyev", "2022"},
                            {"cirsz", "1111"}, {"ccim", "Budapest"}, {"cutca", "Fő utca 1."},
                            {"bank", "11773016-11111111"}, {"aszolgnev", "Bér Iroda Kft."},
                            {"aszolgtel", "06-1-111-2222"}, {"aszolg_asz", "87654321243"}})
            k->put(f, Value(v));
    }
    {
        auto f = bench::exclusive(companyDir + "/mnyp.dbf");
        for (auto [code, nev, hnev] : {std::tuple{"0005", "Alfa Pénztár", "Alfa Magánnyugdíjpénztár"},
                                       std::tuple{"0012", "Béta Pénztár", "Béta Magánnyugdíjpénztár"},
                                       std::tuple{"0023", "Gamma Pénztár", "Gamma Magánnyugdíjpénztár"}}) {
            f->appendBlank();
            f->put("mnyp", Value(code));
            f->put("nev", Value(nev));
            f->put("h_nev", Value(hnev));
        }
    }
    {
        auto j = bench::exclusive(companyDir + "/jogcim.dbf");
        for (auto [code, nev, tipus] :
             {std::tuple{"100", "Alapbér", "1"}, std::tuple{"101", "Órabér", "1"}, std::tuple{"150", "Jutalom", "2"},
              std::tuple{"155", "Prémium", "2"}, std::tuple{"1TG", "Utalvány", "2"}, std::tuple{"300", "Levonás", "4"}}) {
            j->appendBlank();
            j->put("jogcim", Value(code));
            j->put("nev", Value(nev));
            j->put("tipus", Value(tipus));
        }
    }
    {
        auto m = bench::exclusive(companyDir + "/mhely.dbf");
        for (int i = 1; i <= kWorkPlaces; ++i) {
            m->appendBlank();
            m->put("mhely", Value(bench::padded(i, 6)));
            m->put("nev", Value("Munkahely " + std::to_string(i)));
        }
    }
    bench::Minstd g;
    std::vector<uint32_t> draws;
    std::vector<double> bases;
    std::vector<std::string> names;
    {
        auto d = bench::exclusive(companyDir + "/dolgozo.dbf");
        bench::generateEmployees(*d, employees, g, [&](xb::Table& t, int i, uint32_t r) {
            bench::payrollEmployee(t, i, r);
            if (contractMember(i, employees)) {
                t.put("amin", Value("0"));
                t.put("amin_ny", Value("20 "));
            }
            t.put("taj", Value(bench::padded(100000000 + i, 9)));
            t.put("mnyp", Value(kFunds[i % 3]));
            t.put("mnypazon", Value(std::string(1, "ABG"[i % 3]) + "-" + bench::padded(i, 6)));
            t.put("mnypdat", Value(r % 9 == 4 ? xb::Date::fromYmd(2022, 1 + static_cast<int>(r % 12), 10)
                                              : xb::Date::fromYmd(2010 + static_cast<int>(r % 12), 1, 1)));
            t.put("mnyp_jog", Value(bench::padded(1 + r % 6, 2)));
            t.put("mnyp_forg", Value(bench::padded(10 * (1 + r % 6), 2)));
            draws.push_back(r);
            bases.push_back(t.get("alapber").num());
            names.push_back(t.get("nev").str());
        });
    }
    auto jar = bench::exclusive(companyDir + "/jar.dbf");
    auto ber = bench::exclusive(companyDir + "/ber.dbf");
    for (int m = 1; m <= 12; ++m) {
        const std::string honap = (m < 10 ? " " : "") + std::to_string(m);
        const xb::Date kida = m < 12 ? xb::Date::fromYmd(2022, m + 1, 8) : xb::Date::fromYmd(2023, 1, 8);
        const xb::Date first = xb::Date::fromYmd(2022, m, 1);
        const xb::Date last = (m < 12 ? xb::Date::fromYmd(2022, m + 1, 1) : xb::Date::fromYmd(2023, 1, 1)) - 1;
        for (int i = 1; i <= employees; ++i) {
            const size_t at = static_cast<size_t>(i - 1);
            const uint32_t r = g.next();
            const std::string torzs = bench::padded(i, 11);
            const std::string mhely = bench::padded(1 + draws[at] % kWorkPlaces, 6);
            const bool contract = contractMember(i, employees);
            double penz = 0;
            for (const bench::BenchItem& it : bench::payrollMonth(bases[at], r)) {
                const bool wage = it.jogcim[0] == '1' && it.jogcim[1] == '0';
                ber->appendBlank();
                ber->put("torzsszam", Value(torzs));
                ber->put("nev", Value(names[at]));
                ber->put("honap", Value(honap));
                ber->put("kida", Value(kida));
                ber->put("jogcim", Value(it.jogcim));
                ber->put("tipus", Value(wage ? "1" : std::string(it.jogcim) == "300" ? "4" : "2"));
                ber->put("mhely", Value(mhely));
                ber->put("osszeg", Value(it.osszeg));
                ber->put("ora", Value(it.ora));
                ber->put("nap", Value(it.ora > 0 ? 21.0 : 0.0));
                if (wage) {
                    // A contract's period: from the 5th, or from the month before for every other one.
                    const bool before = contract && (i - 1) / (employees / kContractMembers) % 2 == 1 && m > 1;
                    ber->put("tol", Value(contract ? (before ? xb::Date::fromYmd(2022, m - 1, 20)
                                                             : xb::Date::fromYmd(2022, m, 5))
                                                   : first));
                    ber->put("ig", Value(last));
                }
                if (std::string(it.jogcim) != "300") penz += it.osszeg;
            }
            const double szja = std::round(penz * 0.15), tb = std::round(penz * 0.185);
            jar->appendBlank();
            jar->put("torzsszam", Value(torzs));
            jar->put("nev", Value(names[at]));
            jar->put("honap", Value(honap));
            jar->put("kida", Value(kida));
            jar->put("mhely", Value(mhely));
            jar->put("mnyp", Value(kFunds[i % 3]));
            jar->put("penz", Value(penz));
            jar->put("szjaalap", Value(penz));
            jar->put("nyjalap", Value(penz));
            jar->put("mnypn", Value(std::round(penz * 0.08)));
            jar->put("szja", Value(szja));
            jar->put("tb_mv", Value(tb));
            jar->put("kif", Value(penz - szja - tb));
        }
    }
}

// The company's standing indexes built once, as the program leaves them.
void buildIndexes() {
    xb::os::setDefaultDirectory("1");
    quorvel::OpenTable ber = quorvel::openTable("ber", {.indexes = {"ber", "berm", "berd"}});
    quorvel::OpenTable jar = quorvel::openTable("jar", {.indexes = {"jar", "jarm", "jard"}});
    quorvel::OpenTable dolgozo = quorvel::openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon", "dolgozom"}});
    quorvel::OpenTable jogcim = quorvel::openTable("jogcim", {.indexes = {"jogcim"}});
    quorvel::OpenTable mhely = quorvel::openTable("mhely", {.indexes = {"mhely"}});
    quorvel::OpenTable mnyp = quorvel::openTable("mnyp", {.indexes = {"mnyp"}});
    xb::os::setDefaultDirectory("");
}

struct Run {
    const char* name;
    std::function<void(xb::HeadlessBackend&)> keys;  // the screen, up to the confirmation
    void (*list)();
};

void enters(xb::HeadlessBackend& t, int n) {
    for (int i = 0; i < n; ++i) t.key(xb::K_ENTER);
}

// The fee list's screen over the whole year: months 1 to 12, each date typed full, the funds
// as the defaults give them.
void wholeYear(xb::HeadlessBackend& t) {
    t.type("1").key(xb::K_ENTER).type("12").type("20220101").type("20230131");
    enters(t, 2);
}

const std::vector<Run>& runs() {
    static const std::vector<Run> all = {
        {"mnypli year itemised",
         [](xb::HeadlessBackend& t) {
             wholeYear(t);
             enters(t, 2);  // itemised "I", the question
         },
         quorvel::mnypli},
        {"mnypli year totals",
         [](xb::HeadlessBackend& t) {
             wholeYear(t);
             t.type("N");
             enters(t, 1);
         },
         quorvel::mnypli},
        // Month 12, the last result's, and the funds as the defaults give them; the employer's.
        {"mnypbe employer, month 12", [](xb::HeadlessBackend& t) { enters(t, 7); }, quorvel::mnypbe},
    };
    return all;
}

// The run's shared variables beside the list run's: the company's name and contact of the
// return's forms.
void declareRun() {
    bench::declareListRun("12", {{"cegnevH", Value("Generált Kft.")},
                                 {"cegugyintez", Value("Kiss Anna")},
                                 {"cegtelefon", Value("06-1-234-5678")}});
}

int measureList(const fs::path& root, const Run& l) {
    bench::RunEnvironment env(root, true);
    declareRun();
    bench::Timed timed(env.term);
    l.keys(env.term);
    env.term.key(xb::K_ESC).key('N');
    quorvel::StoreLocks::resetLongestHeld();
    const double start = bench::nowMs();
    l.list();
    const double end = bench::nowMs();
    const size_t n = timed.waits.size();
    // From the last key before the viewer (the confirmation) to the viewer's first wait.
    const bool viewed = n >= 3 && env.term.scriptLeft() == 0;
    const double from = viewed ? timed.waits[n - 3].left : start;
    const double to = viewed ? timed.waits[n - 2].entered : end;
    const long peak = viewed ? timed.waits[n - 2].peakKb : bench::peakKb();
    // The work file read in chunks after the peak is taken: it is larger than the run's memory.
    const std::string work = env.yearDir() + "/" + quorvel::listWorkFile();
    const auto [sum, bytes] = bench::fileChecksum(work);
    std::printf("%-26s %8.3f s  (%8.3f s whole)  work file %10zu bytes  checksum %016llx  peak %7ld kB  "
                "longest store lock hold %.4f s%s\n",
                l.name, (to - from) / 1e3, (to - start) / 1e3, bytes, static_cast<unsigned long long>(sum), peak,
                quorvel::StoreLocks::longestHeldMs() / 1e3, viewed ? "" : "  (no viewer, or keys left)");
    env.wa.closeAll();
    return viewed ? 0 : 1;
}

// ber_su for employee 1 over his twelve months of items: the survey's tables open as its run
// opens them, the pay-code lists at their defaults (their form left with Esc), one call first
// to fill the caches, then the calls measured.
int measureSums(const fs::path& root) {
    bench::RunEnvironment env(root, true);
    declareRun();
    xb::Routine frame("KSH_OKT");
    xb::Private vars;
    env.term.key(xb::K_ESC);
    quorvel::payCodeListsForm(vars);
    for (const char* name : {"wv01", "wv02_ev", "wv02_ho", "wv03", "wv04", "wv05", "wv06", "wv07_ho", "wv07_nap",
                             "wv08_ho", "wv08_nap", "wv09_ev", "wv09_ho", "wv10", "wv11", "wv24"})
        vars.declare(name, Value(""));
    for (int i = 12; i <= 23; ++i) vars.declare("wv" + std::to_string(i), Value(0.0));
    xb::os::setDefaultDirectory("1");
    const char* busy = " A bérek tárolása folyik, a lista leállt! ";
    quorvel::OpenTable dolgozo = quorvel::openStoredPayroll("dolgozo", {"dolgozo", "dolgozon"}, busy);
    quorvel::OpenTable ber = quorvel::openStoredPayroll("ber", {"ber", "berm", "berd"}, busy);
    quorvel::OpenTable jar = quorvel::openStoredPayroll("jar", {}, busy);
    if (!dolgozo || !ber || !jar) return 1;
    const std::string torzsszam = bench::padded(1, 11);
    if (!dolgozo->seek(Value(torzsszam))) return 1;
    int items = 0;
    ber->setOrder(1);
    for (ber->seek(Value(torzsszam)); !ber->eof() && ber.text("torzsszam") == torzsszam; ber->skip()) ++items;
    if (!quorvel::ber_su(dolgozo, ber, jar)) return 1;
    const double wv16 = xb::getVar("wv16").num();
    quorvel::StoreLocks::resetLongestHeld();
    const double start = bench::nowMs();
    for (int c = 0; c < kSumCalls; ++c)
        if (!quorvel::ber_su(dolgozo, ber, jar)) return 1;
    const double ms = (bench::nowMs() - start) / kSumCalls;
    std::printf("%-26s %8.4f ms a call (%d calls, %d items, wv16 %.0f)  peak %7ld kB  longest store lock hold "
                "%.4f s\n",
                "ber_su one employee", ms, kSumCalls, items, wv16, bench::peakKb(),
                quorvel::StoreLocks::longestHeldMs() / 1e3);
    dolgozo.close();
    ber.close();
    jar.close();
    xb::os::setDefaultDirectory("");
    env.wa.closeAll();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pension_bench";
    for (int employees : {1000, 10000}) {
        if (argc > 2 && std::to_string(employees) != argv[2]) continue;
        const fs::path root = base / std::to_string(employees);
        if (!bench::inChild([&] {
                bench::RunEnvironment env(root);
                const double t0 = bench::nowMs();
                generate(env.yearDir(), env.companyDir(), employees);
                buildIndexes();
                std::printf("\n%d employees in funds %s, %s and %s (%d contract members), twelve months of jar and "
                            "ber written in %.1f s (not timed)\n",
                            employees, kFunds[0], kFunds[1], kFunds[2], kContractMembers,
                            (bench::nowMs() - t0) / 1e3);
                return 0;
            }))
            return 1;
        for (const Run& l : runs())
            if (!bench::inChild([&] { return measureList(root, l); })) return 1;
        if (!bench::inChild([&] { return measureSums(root); })) return 1;
    }
    if (argc <= 1) fs::remove_all(base);
    return 0;
}
