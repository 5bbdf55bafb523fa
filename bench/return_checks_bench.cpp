// Benchmark: the return check lists on the benchmarks' generated company (bench/bench_company.h)
// of 1,000 and of 10,000 employees, twelve months of jar and ber written straight into the
// tables (set-up not timed, in a process of its own, the standing indexes built there as the
// program leaves them). Employee 1 is the company's sole proprietor. Each list then runs in a
// child process of its own through its leaf in src/lists/lists.h on the headless screen, into
// the work text file, its screens answered at once (defaults taken, the confirmation said yes,
// the viewer left), so that the figures hold the opens, the index builds, the collection and the
// print but no wait for a user:
//   the annual check list in scope "1" for month 12 with its transfer list;
//   the monthly return helper sheet for month 12 and for months 1 to 12;
//   the working-time allowance statement and the SZHA allowance list over the year.
// For each: the seconds, the work file's size, the peak memory of its process before and after,
// and the longest time the payroll store's file locks were held at once (a store gives up after
// its two-second wait). A list that returns at once without a screen is reported as not built.
// Usage: return_checks_bench [installation root to leave the files in]
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keys.h"
#include "src/lists/lists.h"
#include "src/lists/payday/payday.h"
#include "src/ui/open_table.h"
#include "src/ui/report.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

void put(xb::Table& t, const char* f, Value v) { t.put(f, std::move(v)); }

void setUp(const fs::path& root, int employees) {
    bench::RunEnvironment env(root);
    const double t0 = bench::nowMs();
    const std::string year = env.yearDir(), company = env.companyDir();
    const char* tables[] = {"kparam", "dolgozo", "jar", "ber", "jogcim", "mhely", "kifhely", "help"};
    for (const char* t : tables) {
        bench::createTable(t, year);
        bench::createTable(t, company);
    }
    bench::installShipped("ut_szla", year);
    {
        auto k = bench::exclusive(company + "/kparam.dbf");
        k->appendBlank();
        put(*k, "ceg1", Value("Generált Kft."));
        put(*k, "targyev", Value("2022"));
        put(*k, "evazon", Value("8" + bench::padded(1, 9)));
        put(*k, "szochozado", Value(0.13));
        k->close();
    }
    {
        auto m = bench::exclusive(company + "/mhely.dbf");
        for (int p = 1; p <= 20; ++p) {
            m->appendBlank();
            put(*m, "mhely", Value(bench::padded(p, 6)));
            put(*m, "nev", Value("Munkahely " + std::to_string(p)));
        }
        m->close();
    }
    {
        auto j = bench::exclusive(company + "/jogcim.dbf");
        for (const char* c : {"100", "28B", "40H", "40J", "40A"}) {
            j->appendBlank();
            put(*j, "jogcim", Value(c));
        }
        j->close();
    }
    auto d = bench::exclusive(company + "/dolgozo.dbf");
    auto jar = bench::exclusive(company + "/jar.dbf");
    auto ber = bench::exclusive(company + "/ber.dbf");
    bench::Minstd g;
    bench::generateEmployees(*d, employees, g, [&](xb::Table& t, int i, uint32_t r) {
        const std::string tsz = bench::padded(i, 11);
        put(t, "adoszam", Value("8" + bench::padded(i, 9)));
        put(t, "allampolg", Value(r % 9 == 0 ? "ROU" : "HUN"));
        const double wage = 200000 + static_cast<double>(r % 400000);
        const std::string mhely = t.get("mhely").str();
        for (int m = 1; m <= 12; ++m) {
            char month[4];
            std::snprintf(month, sizeof month, "%2d", m);
            const Value kida(m < 12 ? xb::Date::fromYmd(2022, m + 1, 10) : xb::Date::fromYmd(2023, 1, 10));
            jar->appendBlank();
            put(*jar, "torzsszam", Value(tsz));
            put(*jar, "nev", t.get("nev"));
            put(*jar, "honap", Value(month));
            put(*jar, "kida", kida);
            put(*jar, "mhely", Value(mhely));
            put(*jar, "szja", Value(wage * 0.15));
            put(*jar, "szochozado", Value(wage * 0.13));
            put(*jar, "nyj", Value(wage * 0.1));
            put(*jar, "ebj", Value(wage * 0.07));
            put(*jar, "ebj2", Value(wage * 0.03));
            put(*jar, "tb_mv", Value(wage * 0.185));
            if (r % 6 == 1) put(*jar, "tb_kieg", Value(2000));
            if (r % 5 == 2) {
                put(*jar, "szhaktip", Value(r % 2 ? "17" : "07"));
                put(*jar, "szhak27", Value(wage * 0.13 / 2));
                put(*jar, "szhak07", Value(wage * 0.13 / 2));
            }
            if (r % 8 == 3) put(*jar, "szh_mkalap", Value(wage));
            std::vector<std::pair<const char*, double>> items{{"100", wage}};
            if ((r + static_cast<uint32_t>(m)) % 7 == 0) items.push_back({"28B", 30000});
            if (r % 9 == 4) items.push_back({"40H", 50000});
            if (r % 13 == 5) items.push_back({"40J", 20000});
            if (r % 17 == 6) items.push_back({"40A", 10000});
            for (const auto& [code, amount] : items) {
                ber->appendBlank();
                put(*ber, "torzsszam", Value(tsz));
                put(*ber, "nev", t.get("nev"));
                put(*ber, "honap", Value(month));
                put(*ber, "kida", kida);
                put(*ber, "mhely", Value(mhely));
                put(*ber, "jogcim", Value(code));
                put(*ber, "osszeg", Value(amount));
            }
        }
    });
    for (auto* t : {d.get(), jar.get(), ber.get()}) t->close();
    // The standing indexes, as the program keeps them.
    for (const char* t : {"dolgozo", "jar", "ber", "jogcim", "mhely", "kifhely", "help", "kparam"})
        quorvel::openTable(t, {.exclusive = true});
    quorvel::openTable("ut_szla", {.exclusive = true});
    env.wa.closeAll();
    std::printf("\n%d employees: generated in %.1f s\n", employees, (bench::nowMs() - t0) / 1e3);
}

// The screens the lists show after their scripted keys: the confirmation said yes, the
// viewer left, its print question answered no, any other screen taken as it stands. The
// screen comes in UTF-8 and this file's texts in code page 852: only plain letters are
// looked for.
int answer(const std::string& screen) {
    if (screen.find("indulhat ?") != std::string::npos) return xb::K_ENTER;
    if (screen.find("ESC=Nyomt") != std::string::npos) return xb::K_ESC;
    if (screen.find("(I/N)") != std::string::npos) return 'N';
    return xb::K_ENTER;
}

struct List {
    const char* what;
    void (*leaf)();
    std::function<void(xb::HeadlessBackend&)> keys;  // what is typed before the answers
};

int runOne(const fs::path& root, const List& l) {
    bench::RunEnvironment env(root, /*keep=*/true);
    xb::declarePublic("wsorszam", Value(1));
    xb::declarePublic("nBm", Value(3));
    xb::declarePublic("lNemIrt", Value(true));
    xb::declarePublic("nho", Value(0));
    for (const char* n : {"pdffile", "nyom_mod", "WIN_NYOM", "spulfi", "cNyKimenet"}) xb::declarePublic(n, Value(""));
    xb::declarePublic("RENDSZER", Value("QUORVEL BÉR 2022"));
    xb::declarePublic("GYARTO", Value("QUORVEL"));
    xb::declarePublic("wdfnev", Value("Bench"));
    xb::declarePublic("cegadoszam", Value("12345678-2-42"));
    const std::string work = env.yearDir() + "/" + quorvel::listWorkFile();
    fs::remove(work);
    const long before = bench::peakKb();
    double ms = 0, cpu = 0;
    size_t waits = 0;
    {
        bench::Responder screens(env.term, answer);
        if (l.keys) l.keys(env.term);
        const double start = bench::nowMs(), cpuStart = bench::cpuMs();
        l.leaf();
        ms = bench::nowMs() - start;
        cpu = bench::cpuMs() - cpuStart;
        waits = screens.waits.size();
    }
    if (waits == 0) {
        std::printf("  %-42s not built yet (returned at once)\n", l.what);
        return 0;
    }
    const uintmax_t size = fs::exists(work) ? fs::file_size(work) : 0;
    std::printf("  %-42s %7.3f s (processor %.3f s)  work file %8ju bytes  peak %ld kB (%ld kB before)  "
                "store locks held at most %.3f s\n",
                l.what, ms / 1e3, cpu / 1e3, size, bench::peakKb(), before,
                quorvel::StoreLocks::longestHeldMs() / 1e3);
    env.wa.closeAll();
    return size > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "return_checks_bench";
    const auto type = [](const char* s) { return [s](xb::HeadlessBackend& t) { t.type(s); }; };
    const List lists[] = {
        // Month 12 (the default), transfer list too, scope "1".
        {"check list, scope 1, month 12", quorvel::jar_eves,
         [](xb::HeadlessBackend& t) { t.key(xb::K_ENTER).key(xb::K_ENTER).type("1"); }},
        {"helper sheet, month 12", quorvel::bevall, {}},
        {"helper sheet, months 1 to 12", quorvel::bevall, type("1")},
        {"working-time allowance statement, 1 to 12", quorvel::MKKIMUT,
         [](xb::HeadlessBackend& t) { t.type("1").key(xb::K_ENTER).type("12"); }},
        {"SZHA allowance list, 1 to 12", quorvel::szheli, type("1")},
    };
    for (int employees : {1000, 10000}) {
        const fs::path root = base / std::to_string(employees);
        if (!bench::inChild([&] {
                setUp(root, employees);
                return 0;
            }))
            return 1;
        for (const List& l : lists)
            if (!bench::inChild([&] { return runOne(root, l); })) return 1;
    }
    if (argc <= 1) fs::remove_all(base);
    return 0;
}
