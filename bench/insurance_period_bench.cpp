// Benchmark: the insurance-period certificate's collection of every employee through its entry
// point, on the benchmarks' generated company (bench/bench_company.h) of 1,000 and of 10,000
// employees with months 1 to 6 of jar and ber written directly (set-up not timed, in a process
// of its own): TAJ numbers 100,000,000 + i, every 50th employee sharing the one before's, and
// every 20th with a child-care benefit item "205" in months 2 and 3. The run goes in a child
// process of its own, so that its peak memory is its own, with the check list into the work
// text file; its screens are scripted (every pensioner's form left as proposed) and the viewer
// left at once. Printed: the seconds from the call to the viewer's first wait, the rows and
// bytes of the certificate table, the work text file's bytes, the peak resident memory and the
// longest hold of the store's locks.
// Usage: insurance_period_bench [installation root to leave the files in]
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keys.h"
#include "platform/value/date.h"
#include "src/certificates/certificates.h"
#include "src/payroll/payroll.h"
#include "src/ui/report.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

// kparam, jogcim, dolgozo, dolgozo2 and, for months 1 to 6 (paid on the 8th of the next month),
// one jar record an employee with his contributions and his pay items (bench::payrollMonth).
// The certificate table's template in the year directory. Gives the pensioners the run asks.
int generate(const std::string& yearDir, const std::string& companyDir, int employees) {
    bench::createTable("nye11", yearDir);
    for (const char* t : {"kparam", "ber", "jar", "dolgozo", "dolgozo2", "jogcim"}) bench::createTable(t, companyDir);
    {
        auto k = bench::exclusive(companyDir + "/kparam.dbf");
        k->appendBlank();
        k->put("ceg1", Value("Generált Kft."));
        k->put("ceg3", Value("12345678"));
        k->put("targyev", Value("2022"));
        k->put("minber", Value(200000.0));
        k->put("teaor", Value("4711"));
        k->put("fotev", Value("Kiskereskedelem"));
    }
    {
        auto j = bench::exclusive(companyDir + "/jogcim.dbf");
        for (auto [code, nev, nyj, jarulek, jarulko] :
             {std::tuple{"100", "Alapbér", "I", 1.0, ""}, std::tuple{"101", "Órabér", "I", 1.0, ""},
              std::tuple{"150", "Jutalom", "I", 2.0, ""}, std::tuple{"155", "Prémium", "I", 2.0, ""},
              std::tuple{"1TG", "Utalvány", "N", 0.0, ""}, std::tuple{"300", "Levonás", "N", 0.0, ""},
              std::tuple{"205", "GYED", "I", 1.0, "22"}}) {
            j->appendBlank();
            j->put("jogcim", Value(code));
            j->put("nev", Value(nev));
            j->put("nyj", Value(nyj));
            j->put("tbj", Value(nyj));
            j->put("jarulek", Value(jarulek));
            j->put("jarulko", Value(jarulko));
        }
    }
    bench::Minstd g;
    std::vector<double> bases;
    int pensioners = 0;
    {
        auto d = bench::exclusive(companyDir + "/dolgozo.dbf");
        bench::generateEmployees(*d, employees, g, [&](xb::Table& t, int i, uint32_t r) {
            bench::payrollEmployee(t, i, r);
            t.put("taj", Value(std::to_string(100000000 + (i % 50 == 0 ? i - 1 : i))));
            t.put("szemszam", Value(r % 2 ? "1" : "2"));
            t.put("irsz", Value("1011"));
            t.put("lakhely", Value("Budapest"));
            t.put("utca", Value("Fő"));
            t.put("feor", Value("4190"));
            t.put("munkakor", Value("ügyintéző"));
            if (t.get("nyugdijas").str() != "N") ++pensioners;
            bases.push_back(t.get("alapber").num());
        });
    }
    auto jar = bench::exclusive(companyDir + "/jar.dbf");
    auto ber = bench::exclusive(companyDir + "/ber.dbf");
    for (int m = 1; m <= 6; ++m) {
        const std::string honap = " " + std::to_string(m);
        const xb::Date kida = xb::Date::fromYmd(2022, m + 1, 8);
        for (int i = 1; i <= employees; ++i) {
            const uint32_t r = g.next();
            const std::string torzs = bench::padded(i, 11);
            std::vector<bench::BenchItem> items = bench::payrollMonth(bases[static_cast<size_t>(i - 1)], r);
            if (i % 20 == 0 && (m == 2 || m == 3)) items.push_back({"205", 150000, 0});
            double penz = 0;
            for (const bench::BenchItem& it : items) {
                ber->appendBlank();
                ber->put("torzsszam", Value(torzs));
                ber->put("honap", Value(honap));
                ber->put("kida", Value(kida));
                ber->put("jogcim", Value(it.jogcim));
                ber->put("osszeg", Value(it.osszeg));
                ber->put("ora", Value(it.ora));
                if (std::string(it.jogcim) == "205") {
                    ber->put("tol", Value(xb::Date::fromYmd(2022, m, 1)));
                    ber->put("ig", Value(xb::Date::fromYmd(2022, m, 28)));
                }
                penz += it.osszeg;
            }
            jar->appendBlank();
            jar->put("torzsszam", Value(torzs));
            jar->put("honap", Value(honap));
            jar->put("kida", Value(kida));
            jar->put("tb_mv_a", Value(penz));
            jar->put("tb_mv", Value(std::round(penz * 0.185)));
            jar->put("nyj", Value(std::round(penz * 0.1)));
        }
    }
    return pensioners;
}

// The peak resident memory at every key wait: at the start's confirmation (the tables open and
// the numbering done), at the pensioners' forms, and at the viewer's first wait (the
// collection and the check list done, before the viewer reads the file).
class PeakAtWaits final : public xb::TermBackend {
public:
    explicit PeakAtWaits(xb::TermBackend& inner) : inner_(inner) { previous_ = xb::attachBackend(this); }
    ~PeakAtWaits() override { xb::attachBackend(previous_); }
    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override {
        peaks.push_back(bench::peakKb());
        return inner_.waitKey(timeout);
    }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }
    std::vector<long> peaks;

private:
    xb::TermBackend& inner_;
    xb::TermBackend* previous_ = nullptr;
};

void declareShared() {
    bench::declareListRun("06", {{"cegtbtorzsszam", Value("7654321098")}});
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "insurance_period_bench";
    for (int employees : {1000, 10000}) {
        const fs::path root = base / std::to_string(employees);
        const fs::path counted = base / ("pensioners_" + std::to_string(employees));
        if (!bench::inChild([&] {
                bench::RunEnvironment env(root);
                const double t0 = bench::nowMs();
                const int pensioners = generate(env.yearDir(), env.companyDir(), employees);
                std::FILE* f = std::fopen(counted.c_str(), "w");
                std::fprintf(f, "%d\n", pensioners);
                std::fclose(f);
                std::printf("\n%d employees (%d pensioners), six months of jar and ber written in %.1f s (not timed)\n",
                            employees, pensioners, (bench::nowMs() - t0) / 1e3);
                return 0;
            }))
            return 1;
        if (!bench::inChild([&] {
                bench::RunEnvironment env(root, true);
                declareShared();
                int pensioners = 0;
                if (std::FILE* f = std::fopen(counted.c_str(), "r")) {
                    if (std::fscanf(f, "%d", &pensioners) != 1) pensioners = 0;
                    std::fclose(f);
                }
                bench::Timed timed(env.term);
                PeakAtWaits peaks(timed);
                // The earlier collection kept, the range as proposed, the start, the forms.
                env.term.key(xb::K_ESC).keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
                for (int i = 0; i < pensioners; ++i)
                    env.term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
                env.term.key(xb::K_ESC).key('N');
                quorvel::StoreLocks::resetLongestHeld();
                const double start = bench::nowMs();
                quorvel::cnyosz();
                const double end = bench::nowMs();
                const size_t n = timed.waits.size();
                const bool viewed = n >= 2;
                const double to = viewed ? timed.waits[n - 2].entered : end;
                env.wa.closeAll();
                const std::string nye11 = env.companyDir() + "/nye11.dbf";
                const std::string work = env.yearDir() + "/" + quorvel::listWorkFile();
                long rows = 0;
                {
                    auto t = xb::Table::open(nye11, {.exclusive = false, .readOnly = true});
                    rows = static_cast<long>(t->recCount());
                }
                const size_t w = peaks.peaks.size();
                std::printf("cnyosz (every employee)  %8.3f s  rows %ld  nye11 %ju bytes  work file %ju bytes  peak %7ld kB"
                            " (at the start %ld kB, at the first and the last pensioner's form %ld and %ld kB, at the viewer %ld kB)  longest store lock hold %.4f s%s\n",
                            (to - start) / 1e3, rows, static_cast<uintmax_t>(fs::file_size(nye11)),
                            fs::exists(work) ? static_cast<uintmax_t>(fs::file_size(work)) : 0, bench::peakKb(),
                            w >= 4 ? peaks.peaks[3] : 0L, w >= 6 ? peaks.peaks[4] : 0L, w >= 6 ? peaks.peaks[w - 3] : 0L,
                            w >= 2 ? peaks.peaks[w - 2] : 0L,
                            quorvel::StoreLocks::longestHeldMs() / 1e3,
                            viewed && env.term.scriptLeft() == 0 ? "" : "  (the script was not used up)");
                return 0;
            }))
            return 1;
    }
    if (argc <= 1) fs::remove_all(base);
    return 0;
}
