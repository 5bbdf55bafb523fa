// Benchmark: the annual data sheet with the shipped template, on the benchmarks' generated
// company (bench/bench_company.h) of the size given (1,000 employees unless told) with twelve
// months of jar and ber written directly, one employee in ten a leaver of the year, the pay
// codes' data-sheet rows set and one leaver in ten with a brought-in allowance (set-up not
// timed, in a process of its own, the standing indexes built there). Each run is a child
// process of its own, so that its peak memory is its own, into the work text file; the refill
// of the rows declined, the range taken as the defaults give it (or one leaver), the viewer
// left at once. Printed per run: the seconds from the key that confirms it to the viewer's
// first wait, the work file's size and checksum, the peak resident memory at that wait (the
// run's own, before the viewer or this program reads the work file) and after the viewer, and
// the longest hold of the store's locks.
// Usage: data_sheet_bench [employees (1000)] [installation root to leave the files in]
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
#include "src/certificates/certificates.h"
#include "src/payroll/payroll.h"
#include "src/ui/open_table.h"
#include "src/ui/report.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kWorkPlaces = 20;

bool leaver(int i) { return i % 10 == 3; }

// The shipped template in the year directory; in the company kparam, jogcim with the pay codes'
// data-sheet rows, mhely, dolgozo with addresses and tax numbers, hozcsjk and, for months 1 to
// 12 (paid on the 8th of the next month), one jar record an employee and its pay items
// (bench::payrollMonth).
void generate(const std::string& yearDir, const std::string& companyDir, int employees) {
    bench::installShipped("adatlap", yearDir);
    for (const char* t : {"kparam", "mhely", "ber", "jar", "dolgozo", "jogcim", "hozcsjk"})
        bench::createTable(t, companyDir);
    {
        auto k = bench::exclusive(companyDir + "/kparam.dbf");
        k->appendBlank();
        k->put("ceg1", Value("Generált Kft."));
        k->put("cirsz", Value("1111"));
        k->put("ccim", Value("Budapest"));
        k->put("cutca", Value("Fő utca 1."));
        k->put("targyev", Value("2022"));
    }
    {
        // Wages on row 1, bonuses on row 2, both in column d; the voucher and the deduction on
        // no row of the sheet.
        auto j = bench::exclusive(companyDir + "/jogcim.dbf");
        for (auto [code, nev, row, col, ak25] :
             {std::tuple{"100", "Alapbér", 1, 4, "I"}, std::tuple{"101", "Órabér", 1, 4, "I"},
              std::tuple{"150", "Jutalom", 2, 4, ""}, std::tuple{"155", "Prémium", 2, 4, ""},
              std::tuple{"1TG", "Utalvány", 0, 0, ""}, std::tuple{"300", "Levonás", 0, 0, ""}}) {
            j->appendBlank();
            j->put("jogcim", Value(code));
            j->put("nev", Value(nev));
            j->put("adatlap1", Value(row));
            j->put("adatlap2", Value(col));
            j->put("ak_25", Value(ak25));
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
            if (leaver(i)) t.put("kilepes", Value(xb::Date::fromYmd(2022, 1 + i % 12, 28)));
            t.put("adoszam", Value("84" + bench::padded(i, 8) + std::to_string(i % 10)));
            t.put("irsz", Value(bench::padded(1011 + r % 8000, 4)));
            t.put("lakhely", Value(bench::kWords[(r >> 3) % 8] + std::string("falva")));
            t.put("utca", Value("Fő"));
            t.put("kozterjel", Value("utca"));
            t.put("hazszam", Value(std::to_string(1 + r % 200) + "."));
            draws.push_back(r);
            bases.push_back(t.get("alapber").num());
        });
    }
    {
        auto h = bench::exclusive(companyDir + "/hozcsjk.dbf");
        for (int i = 3; i <= employees; i += 100) {
            h->appendBlank();
            h->put("torzsszam", Value(bench::padded(i, 11)));
            h->put("honap", Value(2.0));
            h->put("jalap", Value(200000.0));
            h->put("jarul", Value(20000.0));
            h->put("erv", Value(5000.0));
            h->put("levont", Value(5000.0));
        }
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
            for (const bench::BenchItem& it : bench::payrollMonth(bases[static_cast<size_t>(i - 1)], r)) {
                ber->appendBlank();
                ber->put("torzsszam", Value(torzs));
                ber->put("honap", Value(honap));
                ber->put("kida", Value(kida));
                ber->put("jogcim", Value(it.jogcim));
                ber->put("mhely", Value(mhely));
                ber->put("osszeg", Value(it.osszeg));
                ber->put("ora", Value(it.ora));
                ber->put("nap", Value(it.ora > 0 ? 21.0 : 0.0));
                penz += it.osszeg;
            }
            const double szja = std::round(penz * 0.15), tb = std::round(penz * 0.185);
            jar->appendBlank();
            jar->put("torzsszam", Value(torzs));
            jar->put("honap", Value(honap));
            jar->put("kida", Value(kida));
            jar->put("mhely", Value(mhely));
            jar->put("korjar", Value(r % 9 == 2 ? "I" : "N"));
            jar->put("penz", Value(penz));
            jar->put("szjaalap", Value(penz));
            jar->put("szja", Value(szja));
            jar->put("szamado", Value(szja));
            jar->put("tb_mv_a", Value(penz));
            jar->put("tb_mv", Value(tb));
            jar->put("szamtb_mv", Value(tb));
            jar->put("szochozalp", Value(penz));
            jar->put("szochozado", Value(std::round(penz * 0.13)));
            jar->put("ak_25", Value(draw % 7 == 0 ? penz : 0.0));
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
    quorvel::OpenTable hozcsjk = quorvel::openTable("hozcsjk", {.indexes = {"hozcsjk"}});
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
        // The refill declined, the four range fields as the defaults give them, the start confirmed.
        {"adlap (every employee)",
         [](xb::HeadlessBackend& t) {
             t.key(xb::K_RIGHT).key(xb::K_ENTER);
             enters(t, 5);
         }},
        // The fixed cost: the template prepared, the tables opened, the defaults, the count and
        // the walk past every employee, one sheet printed.
        {"adlap (one leaver)",
         [](xb::HeadlessBackend& t) {
             t.key(xb::K_RIGHT).key(xb::K_ENTER);
             enters(t, 2);
             t.type("00000000003").type("00000000003");  // each field typed full
             enters(t, 1);
         }},
    };
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::CommandLine args = bench::commandLine(argc, argv, "data_sheet_bench");
    const int employees = args.employees;
    const fs::path& root = args.root;
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root);
            const double t0 = bench::nowMs();
            generate(env.yearDir(), env.companyDir(), employees);
            buildIndexes();
            int leavers = 0;
            for (int i = 1; i <= employees; ++i) leavers += leaver(i) ? 1 : 0;
            std::printf("\n%d employees (%d leavers), twelve months of jar and ber written in %.1f s (not timed)\n",
                        employees, leavers, (bench::nowMs() - t0) / 1e3);
            return 0;
        }))
        return 1;
    for (const Run& l : runs()) {
        if (!bench::inChild([&] {
                bench::RunEnvironment env(root, true);
                bench::declareListRun("  ");
                quorvel::registerCertificateFunctions();
                bench::Timed timed(env.term);
                l.keys(env.term);
                env.term.key(xb::K_ESC).key('N');
                quorvel::StoreLocks::resetLongestHeld();
                const double start = bench::nowMs();
                quorvel::adlap();
                const double end = bench::nowMs();
                const size_t n = timed.waits.size();
                // From the last key before the viewer (the confirmation) to the viewer's first wait.
                const bool viewed = n >= 2 && env.term.scriptLeft() == 0;
                const double from = n >= 3 ? timed.waits[n - 3].left : start;
                const double to = viewed ? timed.waits[n - 2].entered : end;
                const long peak = viewed ? timed.waits[n - 2].peakKb : bench::peakKb();
                // The work file read in chunks after the peak is taken: it is larger than the run's memory.
                const std::string work = env.yearDir() + "/" + quorvel::listWorkFile();
                const auto [sum, bytes] = bench::fileChecksum(work);
                std::printf("%-24s %8.3f s  work file %10zu bytes  checksum %016llx  peak %7ld kB  "
                            "(%7ld kB with the viewer)  longest store lock hold %.4f s%s\n",
                            l.name, (to - from) / 1e3, bytes, static_cast<unsigned long long>(sum), peak,
                            bench::peakKb(), quorvel::StoreLocks::longestHeldMs() / 1e3,
                            viewed ? "" : "  (no viewer, or keys left)");
                env.wa.closeAll();
                return viewed ? 0 : 1;
            }))
            return 1;
    }
    if (!args.keep) fs::remove_all(root);
    return 0;
}
