// Benchmark: the monthly return preparation on the generated company (bench/bench_company.h)
// of 1,000 and of 10,000 employees, each in a process of its own so that peak memory can be
// compared. Set-up (not timed): months 1 to 6 of payroll results and pay items written
// straight into jar and ber (three pay codes, 100, 101 and 150, on row 300 column D, no other
// code on the return), one dependant per beneficiary of a family allowance and a spouse for
// every third of them. Timed: (a) the confirmed run for month 6, kind E, the whole range,
// without screen waits; (b) the same run again over the marked records of the first.
// Usage: monthly_return_bench [installation root to leave the files in]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "platform/text/dates.h"
#include "src/lookup/lookup.h"
#include "src/monthly_return/preparation/prepare.h"
#include "src/ui/colours.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

struct Sums {
    double s300d = 0, s330b = 0, s386c = 0, s574c = 0, s629c = 0;
    std::vector<std::pair<std::string, long>> pages;
};

Sums checksums(const std::string& companyDir) {
    Sums s;
    auto add = [&](const std::string& table, const std::vector<std::pair<const char*, double*>>& cells) {
        auto t = xb::Table::open(companyDir + "/" + table + ".dbf", {.exclusive = false, .readOnly = true});
        long n = 0;
        for (t->goTop(); !t->eof(); t->skip()) {
            if (t->get("honap").str() != "06") continue;
            ++n;
            for (auto& [cell, sum] : cells) *sum += t->get(cell).num();
        }
        s.pages.emplace_back(table, n);
    };
    for (const auto& t : quorvel::sheetTables()) {
        if (t == "hav04") add(t, {{"s300d", &s.s300d}});
        else if (t == "hav05") add(t, {{"s330b", &s.s330b}});
        else if (t == "hav07") add(t, {{"s386c", &s.s386c}});
        else if (t == "hav09") add(t, {{"s574c", &s.s574c}, {"s629c", &s.s629c}});
        else add(t, {});
    }
    return s;
}

int runOne(const fs::path& root, int employees) {
    bench::RunEnvironment env(root);
    xb::setVar("who", Value("06"));
    const std::string companyDir = env.companyDir();
    double t0 = bench::nowMs();
    bench::generatePreparationCompany(env.yearDir(), companyDir, employees);
    std::printf("\n%d employees: months 1-6 generated in %.1f s, peak %ld kB after set-up\n", employees,
                (bench::nowMs() - t0) / 1e3, bench::peakKb());
    for (const char* label : {"(a) first run", "(b) over the marked records"}) {
        quorvel::ReturnRun r;
        const double start = bench::nowMs();
        {
            quorvel::PreparationHold h;
            bool reset = false;
            if (!quorvel::holdReturnTables(h, reset) || !quorvel::openPayrollTables(h)) {
                std::printf("tables could not be opened\n");
                return 1;
            }
            const double opened = bench::nowMs();
            std::printf("    peak %ld kB with the tables open and indexed\n", bench::peakKb());
            quorvel::bindRun(h, r);
            r.who = "06";
            r.wjelleg = "E ";
            r.dg1 = std::string(11, ' ');
            r.dg2 = std::string(11, '9');
            const double t1 = bench::nowMs();
            quorvel::prepareReturn(r);
            const double t2 = bench::nowMs();
            std::printf("    peak %ld kB after the take-over and computations\n", bench::peakKb());
            std::printf("%s: %.2f s in all (opening and indexing %.2f s, take-over and computations %.2f s), %.0f employees/s\n",
                        label, (bench::nowMs() - start) / 1e3, (opened - start) / 1e3, (t2 - t1) / 1e3,
                        employees / ((t2 - start) / 1e3));
        }
        double total = 0;
        for (auto& [name, sec] : r.timings) total += sec;
        for (auto& [name, sec] : r.timings) std::printf("    %-14s %7.3f s %5.1f %%\n", name.c_str(), sec, total > 0 ? 100 * sec / total : 0);
        if (!r.notices.empty()) std::printf("    %zu notices, the first: %s\n", r.notices.size(), r.notices.front().c_str());
    }
    std::printf("peak memory: %ld kB\n", bench::peakKb());
    std::printf("table sizes:");
    for (const auto& t : quorvel::returnTables()) {
        std::error_code ec;
        auto size = fs::file_size(fs::path(companyDir) / (t.name + ".dbf"), ec);
        if (!ec) std::printf(" %s %.1f MB", t.name.c_str(), static_cast<double>(size) / 1e6);
    }
    std::printf("\n");
    Sums s = checksums(companyDir);
    std::printf("checksums of month 06: s300d %.2f  s330b %.2f  s386c %.2f  s574c %.2f  s629c %.2f\npages:", s.s300d,
                s.s330b, s.s386c, s.s574c, s.s629c);
    for (auto& [t, n] : s.pages) std::printf(" %s %ld", t.c_str(), n);
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "monthly_return_bench";
    for (int employees : {1000, 10000})
        if (!bench::inChild([&] { return runOne(base / std::to_string(employees), employees); })) return 1;
    return 0;
}
