// Benchmark: the monthly return's preparation through the program's own path, on the
// generated company of bench/return_company.h (months 1 to 6 of payroll, three pay codes on
// row 300 column D, or with "none" no code on the return, so that the computations delete
// every sheet-04 page): month 6 prepared once, then, timed, prepared again over what the
// first run left, as a clerk's second preparation of a month is. The set-up and the timed
// run each in a process of their own, so that the peak memory printed is the run's.
// Usage: monthly_return_bench employees directory [none]
// Prints one line: employees N  ms-per-employee X  peak-rss-mb Z  seconds S (the seconds of
// each pass go to the standard error).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_company.h"
#include "bench/return_company.h"

namespace {

namespace fs = std::filesystem;

const std::string kMonth = "06";

int usage() {
    std::fprintf(stderr, "usage: monthly_return_bench employees directory [none]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const int employees = std::atoi(argv[1]);
    if (employees <= 0) return usage();
    const fs::path root = fs::path(argv[2]) / ("return-" + std::to_string(employees));
    const bool rowsSet = !(argc > 3 && std::string(argv[3]) == "none");
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root);
            bench::generateReturnCompany(env, employees, rowsSet, kMonth);
            bench::prepareMonth(kMonth);
            return 0;
        }))
        return 1;
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, /*keep=*/true);
            const double start = bench::nowMs(), cpuStart = bench::cpuMs();
            const quorvel::ReturnRun r = bench::prepareMonth(kMonth);
            const double ms = bench::nowMs() - start, cpu = bench::cpuMs() - cpuStart;
            bench::reportLine(employees, ms, cpu, bench::peakKb());
            for (const auto& [name, sec] : r.timings) std::fprintf(stderr, "    %-14s %8.3f s\n", name.c_str(), sec);
            return 0;
        }))
        return 1;
    return 0;
}
