// Benchmark: the statistical office's May and October surveys (quorvel::KSH_maj, KSH_okt) on
// the benchmarks' generated company (bench/bench_company.h) of the size given (1,000 employees
// unless told) with twelve months of ber written directly and the company's indexes built by a May survey
// left at its scope (set-up not timed, in a process of its own). Each
// survey runs in a child process of its own, so that its peak memory is its own, headless, with
// scope "1" (the whole staff) and a script that keeps the cover and the header as the survey
// tests type them and confirms every employee's sheet ("Igen"). Printed per survey: the whole
// run's seconds; the run's own time per employee, from the confirmation of one sheet (the
// header's last key, for the first) to the next sheet's first wait, without the time in the
// scripted waits (the employee's sums in ber, the sheet's prefill and screen, and the append
// of the confirmed sheet before it); the time from the review's Esc to the completion window
// (the CSV file, or the two NAV copies); the files' bytes and checksum; the peak resident
// memory of the run (taken before the files are read back here for their checksum), and
// under it the peak as it stood before the run, at the first and the last sheet, at the
// review and at the completion window (the sheets' rise is the index page caches filling,
// all open indexes together bounded by xb::ntx::NtxFile::kCacheBytes); the longest hold of
// the store's locks.
// Usage: surveys_bench [employees (1000)] [installation root to leave the files in]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keys.h"
#include "platform/value/date.h"
#include "src/payroll/payroll.h"
#include "src/statistics/statistics.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

// The year directory's survey templates, and in the company kparam, jogcim, dolgozo (with the
// fields the sheets read) and, for months 1 to 12, each employee's pay items of the month
// (bench::payrollMonth) in ber, and one jar record.
void generate(const std::string& companyDir, int employees) {
    const std::string yearDir = fs::path(companyDir).parent_path().string();
    for (const char* t : {"cegek", "ksh1405f", "ksh1405", "ksh_bor", "ksh_adat"}) bench::installShipped(t, yearDir);
    for (const char* t : {"kparam", "ber", "jar", "dolgozo", "jogcim"}) bench::createTable(t, companyDir);
    {
        auto k = bench::exclusive(companyDir + "/kparam.dbf");
        k->appendBlank();
        k->put("ceg1", Value("Generált Kft."));
        k->put("targyev", Value("2022"));
    }
    bench::Minstd g;
    std::vector<double> bases;
    {
        static const char* const feor[] = {"2131", "7221", "2511", "3111", "4111", "8111"};
        auto d = bench::exclusive(companyDir + "/dolgozo.dbf");
        bench::generateEmployees(*d, employees, g, [&](xb::Table& t, int i, uint32_t r) {
            bench::payrollEmployee(t, i, r);
            t.put("feor", Value(feor[(r >> 7) % 6]));
            t.put("bfor", Value(t.get("alapber").num() < 10000 ? "2" : "1"));
            t.put("iskola", Value(std::to_string(1 + (r >> 9) % 8)));
            t.put("kotoraheti", Value(40.0));
            t.put("szabi", Value(20.0 + (r >> 4) % 10));
            bases.push_back(t.get("alapber").num());
        });
    }
    auto ber = bench::exclusive(companyDir + "/ber.dbf");
    auto jar = bench::exclusive(companyDir + "/jar.dbf");
    for (int m = 1; m <= 12; ++m) {
        const std::string honap = (m < 10 ? " " : "") + std::to_string(m);
        const xb::Date kida = m < 12 ? xb::Date::fromYmd(2022, m + 1, 8) : xb::Date::fromYmd(2023, 1, 8);
        for (int i = 1; i <= employees; ++i) {
            const uint32_t r = g.next();
            const std::string torzs = bench::padded(i, 11);
            double penz = 0;
            for (const bench::BenchItem& it : bench::payrollMonth(bases[static_cast<size_t>(i - 1)], r)) {
                ber->appendBlank();
                ber->put("torzsszam", Value(torzs));
                ber->put("honap", Value(honap));
                ber->put("kida", Value(kida));
                ber->put("jogcim", Value(it.jogcim));
                ber->put("osszeg", Value(it.osszeg));
                ber->put("ora", Value(it.ora));
                ber->put("rendszeres", Value(std::string(it.jogcim) == "100" || std::string(it.jogcim) == "101" ? "I" : " "));
                penz += it.osszeg;
            }
            jar->appendBlank();
            jar->put("torzsszam", Value(torzs));
            jar->put("honap", Value(honap));
            jar->put("kida", Value(kida));
            jar->put("penz", Value(penz));
        }
    }
}

struct Survey {
    const char* name;
    void (*run)();
    std::function<void(xb::HeadlessBackend&)> head;  // the scope and the screens before the sheets
    std::vector<std::string> files;                  // the files it writes, under the year directory
    const char* filesWhat;
};

const std::vector<Survey>& surveys() {
    static const std::vector<Survey> all = {
        {"KSH_maj (May)", quorvel::KSH_maj,
         [](xb::HeadlessBackend& t) {
             // Scope "1" and "Igen"; the cover: the base number kept, "0000" refused, 8411;
             // the header: a blank settlement code refused, 12345, 108 in the first slot.
             t.type("1").key(xb::K_ENTER);
             t.key(xb::K_ENTER).key(xb::K_ENTER).type("8411").key(xb::K_ESC);
             t.key(xb::K_ENTER).type("12345").type("108").key(xb::K_ESC);
         },
         {"NAV/12345678.DBB", "NAV/12345678.DBF"},
         "the NAV copies"},
        {"KSH_okt (October)", quorvel::KSH_okt,
         [](xb::HeadlessBackend& t) {
             // Scope "1" and "Igen"; chapters 0 and 1 and the pay-code lists kept.
             t.type("1").key(xb::K_ENTER);
             t.key(xb::K_ESC).key(xb::K_ESC).key(xb::K_ESC);
         },
         {"APEH/12345678.csv"},
         "the CSV file"},
    };
    return all;
}

// The headless back end with the clock and the peak resident memory read at each wait that
// takes a scripted key: when it was entered, and when it gave its key.
class Watched final : public xb::TermBackend {
public:
    explicit Watched(xb::HeadlessBackend& inner) : inner_(inner) { previous_ = xb::attachBackend(this); }
    ~Watched() override { xb::attachBackend(previous_); }

    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override {
        const double entered = bench::nowMs();
        const long kb = bench::peakKb();
        const size_t left = inner_.scriptLeft();
        const int k = inner_.waitKey(timeout);
        if (inner_.scriptLeft() != left) waits.push_back({entered, bench::nowMs(), kb});
        return k;
    }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }

    struct Wait {
        double entered, left;
        long peakKb;  // the peak when it was entered
    };
    std::vector<Wait> waits;

private:
    xb::HeadlessBackend& inner_;
    xb::TermBackend* previous_ = nullptr;
};

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const bench::CommandLine args = bench::commandLine(argc, argv, "surveys_bench");
    const int employees = args.employees;
    const fs::path& root = args.root;
    int failures = 0;
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root);
            const double t0 = bench::nowMs();
            generate(env.companyDir(), employees);
            std::printf("\n%d employees, twelve months of ber written in %.1f s (not timed)\n", employees,
                        (bench::nowMs() - t0) / 1e3);
            // The company's indexes as an installation holds them: a May survey's opening of
            // the read tables builds them; its scope is left with Esc.
            const double t1 = bench::nowMs();
            xb::declarePublic("cegadoszam", Value("12345678-2-42"));
            env.term.key(xb::K_ESC);
            quorvel::KSH_maj();
            env.wa.closeAll();
            std::printf("indexes of dolgozo, ber and jar built in %.1f s (not timed)\n", (bench::nowMs() - t1) / 1e3);
            return env.term.scriptLeft() == 0 ? 0 : 1;
        }))
        return 1;
    for (const Survey& s : surveys()) {
        if (!bench::inChild([&] {
                bench::RunEnvironment env(root, true);
                xb::declarePublic("cegadoszam", Value("12345678-2-42"));
                Watched timed(env.term);
                s.head(env.term);
                const size_t before = env.term.scriptLeft();
                // Every sheet: Esc on it, then "Igen"; the review left; the window closed.
                for (int i = 0; i < employees; ++i) env.term.key(xb::K_ESC).key(xb::K_ENTER);
                env.term.key(xb::K_ESC).key('x');
                const size_t headKeys = before;  // the script is empty before the head
                timed.waits.reserve(env.term.scriptLeft());
                const long setUpKb = bench::peakKb();
                quorvel::StoreLocks::resetLongestHeld();
                const double start = bench::nowMs();
                s.run();
                const double end = bench::nowMs();
                // The run's own peak, before the files are read here for their checksum.
                const long peakKb = bench::peakKb();
                const auto& w = timed.waits;
                const size_t n = w.size();
                const size_t sheetWaits = 2 * static_cast<size_t>(employees);
                bool ok = env.term.scriptLeft() == 0 && n == headKeys + sheetWaits + 2;
                double perEmployee = 0, files = 0;
                if (ok) {
                    // From the header's last key to the review's Esc, the scripted waits
                    // of the sheets taken out.
                    double own = w[headKeys + sheetWaits].entered - w[headKeys - 1].left;
                    for (size_t i = headKeys; i < headKeys + sheetWaits; ++i) own -= w[i].left - w[i].entered;
                    perEmployee = own / employees;
                    files = w[n - 1].entered - w[n - 2].left;
                }
                uintmax_t bytes = 0;
                uint64_t sum = bench::kChecksumStart;
                for (const std::string& f : s.files) {
                    const std::string p = xb::os::findExisting(env.yearDir() + "/" + f);
                    if (p.empty()) {
                        ok = false;
                        continue;
                    }
                    const std::string b = fileBytes(p);
                    bytes += b.size();
                    sum = bench::checksum(b, sum);
                }
                std::printf("%-18s whole run %8.3f s  own time %7.3f ms an employee  %s %7.3f s (%ju bytes, "
                            "checksum %016llx)  peak %7ld kB  longest store lock hold %.4f s%s\n",
                            s.name, (end - start) / 1e3, perEmployee, s.filesWhat, files / 1e3, bytes,
                            static_cast<unsigned long long>(sum), peakKb,
                            quorvel::StoreLocks::longestHeldMs() / 1e3,
                            ok ? "" : "  (SCRIPT OR FILES NOT AS EXPECTED: figures not separated)");
                if (ok)
                    std::printf("    peak before the run %ld kB, at the first sheet %ld kB, at the last sheet %ld kB, "
                                "at the review %ld kB, at the completion window %ld kB\n",
                                setUpKb, w[headKeys].peakKb, w[headKeys + sheetWaits - 2].peakKb,
                                w[headKeys + sheetWaits].peakKb, w[n - 1].peakKb);
                if (!ok)
                    std::printf("    script left %zu keys, %zu scripted waits (expected %zu)\n",
                                env.term.scriptLeft(), n, headKeys + sheetWaits + 2);
                env.wa.closeAll();
                return ok ? 0 : 2;
            }))
            ++failures;
    }
    if (!args.keep) fs::remove_all(root);
    return failures ? 1 : 0;
}
