// Benchmark: the monthly return preparation on the generated company (bench/bench_company.h)
// of 1,000 and of 10,000 employees, each in a process of its own so that peak memory can be
// compared. Set-up (not timed): months 1 to 6 of payroll results and pay items written
// straight into jar and ber (three pay codes, 100, 101 and 150, on row 300 column D, no other
// code on the return), one dependant per beneficiary of a family allowance and a spouse for
// every third of them. Timed: (a) the confirmed run for month 6, kind E, the whole range,
// without screen waits; (b) the same run again over the marked records of the first.
// Usage: monthly_return_bench [installation root to leave the files in]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_company.h"
#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "platform/text/dates.h"
#include "src/lookup/lookup.h"
#include "src/monthly_return/prepare.h"
#include "src/ui/colours.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

void create(const std::string& table, const std::string& dir) {
    const auto schema = xb::readSchemaFile(std::string(QUORVEL_SOURCE_DIR) + "/schema/" + table + ".txt");
    xb::createTableFromSchema(schema, dir + "/" + table + ".dbf");
}

std::unique_ptr<xb::Table> exclusive(const std::string& path) { return xb::Table::open(path, {.exclusive = true}); }

void generate(const std::string& yearDir, const std::string& companyDir, int employees) {
    for (const auto& t : quorvel::returnTables()) create(t.name, yearDir);
    for (const char* t : {"dolgozo", "jar", "ber", "jogcim", "hoz_tart", "kparam", "ido", "jc_2022"}) create(t, yearDir);
    for (const char* t : {"dolgozo", "jar", "ber", "jogcim", "hoz_tart", "kparam", "ido"}) create(t, companyDir);
    {
        auto k = exclusive(companyDir + "/kparam.dbf");
        k->appendBlank();
        k->put("targyev", Value("2022"));
        k->put("minber", Value(200000));
        k->close();
    }
    {
        auto j = exclusive(companyDir + "/jogcim.dbf");
        for (const char* c : {"100", "101", "150"}) {
            j->appendBlank();
            j->put("jogcim", Value(c));
            j->put("havibev", Value(300));
            j->put("havibev2", Value("D"));
        }
        j->close();
    }
    auto d = exclusive(companyDir + "/dolgozo.dbf");
    auto jar = exclusive(companyDir + "/jar.dbf");
    auto ber = exclusive(companyDir + "/ber.dbf");
    auto hoz = exclusive(companyDir + "/hoz_tart.dbf");
    bench::Minstd g;
    bench::generateEmployees(*d, employees, g, [&](xb::Table& t, int i, uint32_t r) {
        const std::string tsz = bench::padded(i, 11);
        t.put("adoszam", Value("8" + bench::padded(i, 9)));
        t.put("amin", Value(r % 5 == 0 ? "2" : "1"));
        t.put("amin_ny", Value("20"));
        t.put("belepes", Value(xb::Date::fromYmd(2015 + static_cast<int>(r % 7), 1 + static_cast<int>(r % 12), 1)));
        t.put("kotora", Value(r % 5 == 0 ? 4 : 8));
        t.put("feor", Value(bench::padded(1000 + r % 9000, 4)));
        t.put("jogsor", Value("001"));
        const int children = r % 4 == 0 ? 1 + static_cast<int>(r / 4 % 3) : 0;
        if (children) {
            t.put("csalkedv", Value(children));
            t.put("csalkedvsz", Value(10000.0 * children));
            for (int c = 0; c < children; ++c) {
                hoz->appendBlank();
                hoz->put("dolgozo", Value(tsz));
                hoz->put("kapcsolat", Value("3"));
                hoz->put("nev", Value("Gyermek " + std::to_string(c + 1)));
                hoz->put("adoazon", Value("84" + bench::padded(i * 3 + c, 8)));
                hoz->put("kedvtip", Value("1"));
                hoz->put("eltmin", Value("1"));
            }
            if (i % 3 == 0) {
                hoz->appendBlank();
                hoz->put("dolgozo", Value(tsz));
                hoz->put("kapcsolat", Value("1"));
                hoz->put("nev", Value("Hazastars"));
                hoz->put("adoazon", Value("83" + bench::padded(i, 8)));
            }
        }
        const double wage = 200000 + static_cast<double>(r % 400000);
        for (int m = 1; m <= 6; ++m) {
            char month[4];
            std::snprintf(month, sizeof month, "%2d", m);
            const Value kida(xb::Date::fromYmd(2022, m + 1, 10));
            jar->appendBlank();
            jar->put("torzsszam", Value(tsz));
            jar->put("honap", Value(month));
            jar->put("kida", kida);
            jar->put("szjaalap", Value(wage));
            jar->put("szja", Value(wage * 0.15));
            jar->put("nyjalap", Value(wage));
            jar->put("szamnyj", Value(wage * 0.1));
            jar->put("nyj", Value(wage * 0.1));
            jar->put("tb_mv_a", Value(wage));
            jar->put("szamtb_mv", Value(wage * 0.185));
            jar->put("tb_mv", Value(wage * 0.185));
            jar->put("szochozalp", Value(wage));
            jar->put("szochozado", Value(wage * 0.13));
            for (auto [code, amount] : {std::pair{"100", wage}, {"101", 10000.0}, {"150", 5000.0}}) {
                ber->appendBlank();
                ber->put("torzsszam", Value(tsz));
                ber->put("honap", Value(month));
                ber->put("kida", kida);
                ber->put("jogcim", Value(code));
                ber->put("osszeg", Value(amount));
            }
        }
    });
    for (auto* t : {d.get(), jar.get(), ber.get(), hoz.get()}) t->close();
}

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
    fs::remove_all(root);
    fs::create_directories(root / "2022" / "1");
    xb::os::setInstallationRoot(root.string());
    xb::os::setWorkingDirectory((root / "2022").string());
    xb::HeadlessBackend term;
    xb::setDateFormat("yyyy.mm.dd");
    xb::tableSettings().deletedHidden = true;
    quorvel::declareColoursAndBoxes();
    for (auto [name, value] : {std::pair<const char*, Value>{"path", Value("1")}, {"terminal", Value("1")},
                               {"who", Value("06")}, {"lUzenetek", Value(false)}, {"lHang", Value(false)}})
        xb::declarePublic(name, value);
    quorvel::registerLookupFunctions();
    xb::WorkAreas wa;
    wa.install();
    wa.setExclusiveDefault(false);
    const std::string companyDir = (root / "2022" / "1").string();
    double t0 = bench::nowMs();
    generate((root / "2022").string(), companyDir, employees);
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
    for (int employees : {1000, 10000}) {
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            int rc = 1;
            try {
                rc = runOne(base / std::to_string(employees), employees);
            } catch (const std::exception& e) {
                std::printf("error: %s\n", e.what());
            }
            std::fflush(stdout);
            _exit(rc);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    }
    return 0;
}
