// Benchmark: the wage card for every employee, on the benchmarks' generated company
// (bench/bench_company.h) of 1,000 and of 10,000 employees with twelve months of jar and ber
// written directly, one employee in ten a leaver of the year, and an absence item (a pay code
// with a contribution code, its period) for one employee-month in six (set-up not timed, in a
// process of its own, the standing indexes built there). Each run is a child process of its
// own, so that its peak memory is its own, into the work text file; its screen is scripted and
// the viewer left at once. Printed per run: the seconds from the key that confirms it to the
// viewer's first wait, the work file's size and checksum, the peak resident memory at that
// wait (the run's own) and after the viewer, and the longest hold of the store's locks.
// Usage: wage_card_bench [installation root to leave the files in [1000 or 10000 alone]]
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
#include "src/certificates/certificates.h"
#include "src/payroll/payroll.h"
#include "src/ui/open_table.h"
#include "src/ui/report.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kWorkPlaces = 20;

// kparam, jogcim, mhely, dolgozo and, for months 1 to 12 (paid on the 8th of the next month),
// one jar record an employee and its pay items (bench::payrollMonth, and the absence item).
void generate(const std::string& companyDir, int employees) {
    for (const char* t : {"kparam", "mhely", "ber", "jar", "dolgozo", "jogcim"}) bench::createTable(t, companyDir);
    {
        auto k = bench::exclusive(companyDir + "/kparam.dbf");
        k->appendBlank();
        k->put("ceg1", Value("Generált Kft."));
        k->put("targyev", Value("2022"));
    }
    {
        auto j = bench::exclusive(companyDir + "/jogcim.dbf");
        for (auto [code, nev, jarulko] :
             {std::tuple{"100", "Alapbér", ""}, std::tuple{"101", "Órabér", ""}, std::tuple{"150", "Jutalom", ""},
              std::tuple{"155", "Prémium", ""}, std::tuple{"1TG", "Utalvány", ""}, std::tuple{"300", "Levonás", ""},
              std::tuple{"140", "Táppénz", "11"}}) {
            j->appendBlank();
            j->put("jogcim", Value(code));
            j->put("nev", Value(nev));
            j->put("jarulko", Value(jarulko));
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
    {
        auto d = bench::exclusive(companyDir + "/dolgozo.dbf");
        bench::generateEmployees(*d, employees, g, [&](xb::Table& t, int i, uint32_t r) {
            bench::payrollEmployee(t, i, r);
            if (i % 10 == 3) t.put("kilepes", Value(xb::Date::fromYmd(2022, 1 + i % 12, 28)));
            draws.push_back(r);
            bases.push_back(t.get("alapber").num());
        });
    }
    auto jar = bench::exclusive(companyDir + "/jar.dbf");
    auto ber = bench::exclusive(companyDir + "/ber.dbf");
    for (int m = 1; m <= 12; ++m) {
        const std::string honap = (m < 10 ? " " : "") + std::to_string(m);
        const xb::Date kida = m < 12 ? xb::Date::fromYmd(2022, m + 1, 8) : xb::Date::fromYmd(2023, 1, 8);
        for (int i = 1; i <= employees; ++i) {
            const uint32_t draw = draws[static_cast<size_t>(i - 1)];
            const uint32_t r = g.next();
            const std::string torzs = bench::padded(i, 11);
            const std::string mhely = bench::padded(1 + draw % kWorkPlaces, 6);
            double penz = 0;
            auto item = [&](const char* code, double osszeg, double nap, double ora) {
                ber->appendBlank();
                ber->put("torzsszam", Value(torzs));
                ber->put("honap", Value(honap));
                ber->put("kida", Value(kida));
                ber->put("jogcim", Value(code));
                ber->put("mhely", Value(mhely));
                ber->put("osszeg", Value(osszeg));
                ber->put("ora", Value(ora));
                ber->put("nap", Value(nap));
                penz += osszeg;
            };
            for (const bench::BenchItem& it : bench::payrollMonth(bases[static_cast<size_t>(i - 1)], r))
                item(it.jogcim, it.osszeg, it.ora > 0 ? 21.0 : 0.0, it.ora);
            if (r % 6 == 1) {
                item("140", 12000, 3, 24);
                ber->put("tol", Value(xb::Date::fromYmd(2022, m, 3)));
                ber->put("ig", Value(xb::Date::fromYmd(2022, m, 5)));
            }
            jar->appendBlank();
            jar->put("torzsszam", Value(torzs));
            jar->put("honap", Value(honap));
            jar->put("kida", Value(kida));
            jar->put("mhely", Value(mhely));
            jar->put("korjar", Value(r % 9 == 2 ? "I" : "N"));
            jar->put("szhaktip", Value(r % 4 == 0 ? "17" : ""));
            jar->put("penz", Value(penz));
            jar->put("szjaalap", Value(penz));
            jar->put("szja", Value(penz * 0.15));
            jar->put("szamado", Value(penz * 0.15));
            jar->put("tb_mv", Value(penz * 0.185));
            jar->put("szamtb_mv", Value(penz * 0.185));
            jar->put("szochozalp", Value(penz));
            jar->put("szochozado", Value(penz * 0.13));
            jar->put("szhak27", Value(r % 4 == 0 ? penz * 0.13 : 0.0));
            jar->put("kif", Value(penz * 0.665));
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
    xb::os::setDefaultDirectory("");
}

struct Run {
    const char* name;
    std::function<void(xb::HeadlessBackend&)> keys;  // the form, up to the confirmation
};

void enters(xb::HeadlessBackend& t, int n) {
    for (int i = 0; i < n; ++i) t.key(xb::K_ENTER);
}

const std::vector<Run>& runs() {
    static const std::vector<Run> all = {
        {"beka (every employee)",
         [](xb::HeadlessBackend& t) {
             enters(t, 4);
             t.type("N");
             enters(t, 2);
         }},
        {"beka (without leavers)", [](xb::HeadlessBackend& t) { enters(t, 7); }},
        // The fixed cost: the tables opened, the defaults, the count and the walk past every
        // employee, one card printed.
        {"beka (one employee)",
         [](xb::HeadlessBackend& t) {
             enters(t, 2);
             t.type("00000000001").type("00000000001").type("N");  // each field typed full
             enters(t, 2);
         }},
        {"beka (every employee, by name)",
         [](xb::HeadlessBackend& t) {
             enters(t, 4);
             t.type("N").type("I");
             enters(t, 1);
         }},
    };
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "wage_card_bench";
    for (int employees : {1000, 10000}) {
        if (argc > 2 && std::to_string(employees) != argv[2]) continue;
        const fs::path root = base / std::to_string(employees);
        if (!bench::inChild([&] {
                bench::RunEnvironment env(root);
                const double t0 = bench::nowMs();
                generate(env.companyDir(), employees);
                buildIndexes();
                std::printf("\n%d employees, twelve months of jar and ber written in %.1f s (not timed)\n", employees,
                            (bench::nowMs() - t0) / 1e3);
                return 0;
            }))
            return 1;
        for (const Run& l : runs()) {
            if (!bench::inChild([&] {
                    bench::RunEnvironment env(root, true);
                    bench::declareListRun("  ");
                    bench::Timed timed(env.term);
                    l.keys(env.term);
                    env.term.key(xb::K_ESC).key('N');
                    quorvel::StoreLocks::resetLongestHeld();
                    const double start = bench::nowMs();
                    quorvel::beka();
                    const double end = bench::nowMs();
                    const size_t n = timed.waits.size();
                    // From the last key before the viewer (the confirmation) to the viewer's first wait.
                    const bool viewed = n >= 2;
                    const double from = n >= 3 ? timed.waits[n - 3].left : start;
                    const double to = viewed ? timed.waits[n - 2].entered : end;
                    const long peak = viewed ? timed.waits[n - 2].peakKb : bench::peakKb();
                    // The work file read in chunks after the peak is taken: it is larger than the run's memory.
                    const std::string work = env.yearDir() + "/" + quorvel::listWorkFile();
                    const auto [sum, bytes] = bench::fileChecksum(work);
                    std::printf("%-32s %8.3f s  work file %10zu bytes  checksum %016llx  peak %7ld kB  "
                                "(%7ld kB with the viewer)  longest store lock hold %.4f s%s\n",
                                l.name, (to - from) / 1e3, bytes, static_cast<unsigned long long>(sum), peak, bench::peakKb(),
                                quorvel::StoreLocks::longestHeldMs() / 1e3, viewed ? "" : "  (no viewer)");
                    env.wa.closeAll();
                    return 0;
                }))
                return 1;
        }
    }
    if (argc <= 1) fs::remove_all(base);
    return 0;
}
