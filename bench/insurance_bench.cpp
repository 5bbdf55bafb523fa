// Benchmark: the insurance-period calculation of one employee in a company of 10,000
// employees with a year of pay items of every employee in ber and in ber21. The company is
// generated with MINSTD (s = s * 48271 mod 2147483647, seed 20220601): torzsszam i with
// leading zeros to 11 digits, nev one of eight words and i, mhely 1 + r % 20; each month
// of both years a wage item and, for one draw in four, an absence item of 1 to 8 days.
// Usage: insurance_bench [installation root to leave the files in]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_company.h"
#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "src/masterdata/insurance_period.h"
#include "src/ui/open_table.h"

namespace {

namespace fs = std::filesystem;
using xb::Date;
using xb::Value;

constexpr int kEmployees = 10000;
using bench::nowMs;
using bench::padded;
using bench::peakKb;

std::string month2(int m) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%2d", m);
    return buf;
}

void create(const std::string& table, const std::string& companyDir) {
    const auto schema = xb::readSchemaFile(std::string(QUORVEL_SOURCE_DIR) + "/schema/" + table + ".txt");
    xb::createTableFromSchema(schema, companyDir + "/" + table + ".dbf");
}

// The tables of company 1, generated; the indexes come with the first opens.
void generate(xb::WorkAreas& wa, const std::string& companyDir) {
    for (const char* t : {"dolgozo", "ber", "ber21", "jogcim"}) create(t, companyDir);
    xb::WorkAreas::UseOptions ex;
    ex.exclusive = 1;

    wa.select(1);
    if (!wa.use("jogcim", ex)) std::abort();
    for (auto [code, jarulko] : {std::pair{"A01", ""}, {"T10", "10"}, {"T09", "9"}}) {
        wa.current().appendBlank();
        wa.current().put("jogcim", Value(code));
        wa.current().put("jarulko", Value(jarulko));
    }
    wa.close();

    bench::Minstd g;
    if (!wa.use("dolgozo", ex)) std::abort();
    bench::generateEmployees(wa.current(), kEmployees, g, [](xb::Table& d, int, uint32_t r) {
        d.put("belepes", Value(Date::fromYmd(2015, 1 + static_cast<int>(r % 12), 1)));
    });
    wa.close();

    for (auto [table, year] : {std::pair{"ber21", 2021}, {"ber", 2022}}) {
        if (!wa.use(table, ex)) std::abort();
        xb::Table& b = wa.current();
        auto item = [&](const std::string& number, int m, const char* code, Date tol, Date ig) {
            b.appendBlank();
            b.put("torzsszam", Value(number));
            b.put("honap", Value(month2(m)));
            b.put("jogcim", Value(code));
            b.put("tol", Value(tol));
            b.put("ig", Value(ig));
        };
        for (int m = 1; m <= 12; ++m)
            for (int i = 1; i <= kEmployees; ++i) {
                const std::string number = padded(i, 11);
                const int last = Date::daysInMonth(year, m);
                item(number, m, "A01", Date::fromYmd(year, m, 1), Date::fromYmd(year, m, last));
                const uint32_t r = g.next();
                if (r % 4 == 0) {
                    const int from = 1 + static_cast<int>(r / 4 % 20);
                    const int to = std::min(last, from + static_cast<int>(r / 80 % 8));
                    item(number, m, (r / 640) % 2 ? "T10" : "T09", Date::fromYmd(year, m, from),
                         Date::fromYmd(year, m, to));
                }
            }
        wa.close();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool keep = argc > 1;
    const fs::path root = keep ? fs::path(argv[1]) : fs::temp_directory_path() / "insurance_bench";
    fs::remove_all(root);
    fs::create_directories(root / "2022" / "1");
    xb::os::setInstallationRoot(root.string());
    xb::os::setWorkingDirectory((root / "2022").string());
    xb::HeadlessBackend screen;
    xb::tableSettings().deletedHidden = true;
    xb::declarePublic("path", Value("1"));
    xb::declarePublic("terminal", Value("1"));
    xb::WorkAreas wa;
    wa.install();

    double t0 = nowMs();
    xb::os::setDefaultDirectory("1");
    generate(wa, (root / "2022" / "1").string());
    wa.setExclusiveDefault(false);
    // The employee browser's tables, and the indexes the re-index service would have built.
    quorvel::OpenOptions o;
    o.indexes = {"ber"};
    quorvel::OpenTable ber = quorvel::openTable("ber", o);
    o.indexes = {"ber21"};
    quorvel::OpenTable ber21 = quorvel::openTable("ber21", o);
    o.indexes = {"jogcim"};
    quorvel::openTable("jogcim", o).close();
    if (!ber || !ber21) return 1;
    std::printf("company of %d employees, %u items in ber and %u in ber21, generated and indexed in %.1f s\n",
                kEmployees, ber->recCount(), ber21->recCount(), (nowMs() - t0) / 1e3);
    ber21.close();
    ber.select();

    const long before = peakKb();
    double worst = 0, total = 0;
    int runs = 0;
    long start = 0;
    for (int round = 0; round < 20; ++round)
        for (int i : {1, kEmployees / 2, kEmployees}) {
            const double t = nowMs();
            quorvel::insurance::DayTables days;
            if (!quorvel::insurance::Tav_fel(days, Value(padded(i, 11)))) return 1;
            const xb::Date benefit = xb::Date::fromYmd(2022, 5, 10);
            const long end = quorvel::insurance::Elore_3_Ho(benefit);
            quorvel::insurance::Foly_Kezd(days, quorvel::insurance::dateNumber(benefit), xb::Date());
            start = quorvel::insurance::count180(days, end).start;
            const double ms = nowMs() - t;
            worst = std::max(worst, ms);
            total += ms;
            ++runs;
        }
    std::printf("insurance period of one employee: %.2f ms mean, %.2f ms worst over %d runs (last start %ld)\n",
                total / runs, worst, runs, start);
    std::printf("peak memory: %ld kB before the runs, %ld kB after\n", before, peakKb());
    if (!keep) fs::remove_all(root);
    return 0;
}
