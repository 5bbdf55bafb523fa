// Benchmark: the sick-pay income collection for one employee of a generated company of
// 10,000 employees with a page of sheet 08 and of sheet 09 per employee and month of 2021
// and 2022 (120,000 pages a table each year, every seventh page with a lost period), the
// employee's period ending 2022.12.31. Prints the time of one default calculation and of
// the recollection for method 1, and the share of the sheet reads in each.
// Usage: sickpay_bench
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_company.h"
#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/value/value.h"
#include "src/payroll/sickpay/sickpay_run.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kEmployees = 10000;

std::unique_ptr<xb::Table> create(const std::string& table, const std::string& path) {
    const auto schema = xb::readSchemaFile(std::string(QUORVEL_SOURCE_DIR) + "/schema/" + table + ".txt");
    xb::createTableFromSchema(schema, path);
    return xb::Table::open(path, {.exclusive = true, .readOnly = false});
}

void generate(const std::string& dir, int year) {
    fs::create_directories(dir);
    auto h08 = create("hav08", dir + "/hav08.dbf");
    auto h09 = create("hav09", dir + "/hav09.dbf");
    const int p08 = h08->fieldPos("torzsszam"), m08 = h08->fieldPos("honap"), j08 = h08->fieldPos("jelleg");
    const int a = h08->fieldPos("s526a"), b = h08->fieldPos("s526b"), c = h08->fieldPos("s526c");
    const int p09 = h09->fieldPos("torzsszam"), m09 = h09->fieldPos("honap"), j09 = h09->fieldPos("jelleg");
    const int base = h09->fieldPos("s568c");
    for (int m = 1; m <= 12; ++m) {
        const Value honap(bench::padded(m, 2));
        for (int i = 1; i <= kEmployees; ++i) {
            const Value t(bench::padded(i, 11));
            h08->appendBlank();
            h08->put(p08, t);
            h08->put(m08, honap);
            h08->put(j08, Value("E "));
            if (i % 7 == 0) {
                h08->put(a, Value("01"));
                h08->put(b, Value(xb::Date::fromYmd(year, m, 3)));
                h08->put(c, Value(xb::Date::fromYmd(year, m, 7)));
            }
            h09->appendBlank();
            h09->put(p09, t);
            h09->put(m09, honap);
            h09->put(j09, Value("E "));
            h09->put(base, Value(200000 + i));
        }
    }
    h08->close();
    h09->close();
}

struct Timing {
    double total = 0, reads = 0;
};

// One collection from the two years' tables, then the given methods.
Timing collect(const std::string& root, const std::string& torzsszam, bool defaultOrder) {
    using namespace quorvel::sickpay;
    Timing out;
    const double start = bench::nowMs();
    SickPayRun r;
    r.wszamvege = xb::Date::fromYmd(2022, 12, 31);
    r.clearArrays();
    auto year = [&](const std::string& dir) {
        const double t0 = bench::nowMs();
        auto h08 = xb::Table::open(dir + "/hav08.dbf", {.exclusive = false, .readOnly = true});
        auto h09 = xb::Table::open(dir + "/hav09.dbf", {.exclusive = false, .readOnly = true});
        YearSheets y = readYearSheets(*h08, *h09, torzsszam);
        out.reads += bench::nowMs() - t0;
        return y;
    };
    const YearSheets current = year(root + "/2022/1");
    collectMonths(r, current, [&] { return std::optional<YearSheets>(year(root + "/2021/1")); });
    alap_nulla(r);
    alap_180_nap(r);
    if (defaultOrder) {
        alap_120_nap(r);
        alap_teny_jov(r);
    }
    alap_szam(r);
    if (defaultOrder) r.el_szam = defaultMethod(r);
    out.total = bench::nowMs() - start;
    if (r.wnap != 180) std::fprintf(stderr, "unexpected days %g\n", r.wnap);
    return out;
}

}  // namespace

int main() {
    const fs::path root = fs::temp_directory_path() / "sickpay_bench";
    fs::remove_all(root);
    const double g0 = bench::nowMs();
    generate((root / "2022/1").string(), 2022);
    generate((root / "2021/1").string(), 2021);
    std::printf("generated 4 x %d pages in %.0f ms\n", 12 * kEmployees, bench::nowMs() - g0);
    const std::string who = bench::padded(5000, 11);
    collect(root.string(), who, true);  // warm-up: the files into the page cache
    const Timing d = collect(root.string(), who, true);
    const Timing m1 = collect(root.string(), who, false);
    std::printf("default calculation: %.1f ms, sheet reads %.1f ms (%.0f %%)\n", d.total, d.reads,
                100 * d.reads / d.total);
    std::printf("method 1 recollection: %.1f ms, sheet reads %.1f ms (%.0f %%)\n", m1.total, m1.reads,
                100 * m1.reads / m1.total);
    fs::remove_all(root);
    return 0;
}
