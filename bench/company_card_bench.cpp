// Benchmark: the company card of every work place, on the benchmarks' generated company
// (bench/bench_company.h) of 1,000 and of 10,000 employees, every tenth of them a leaver of the
// year, with twelve months of jar and ber written directly (set-up not timed, in a process of
// its own, the standing indexes built there as the program leaves them). The card runs in a child process of its own, so that its peak memory is its own,
// into the work text file: its form taken as it stands (every work place of the results), the
// viewer left at once. Printed: the seconds from the key that ends the form to the viewer's
// first wait, the work file's size and checksum, the peak resident memory and the longest hold
// of the store's locks (the card collects both half-years under them).
// Usage: company_card_bench [installation root to leave the files in]
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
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
// one jar record an employee with the amounts the card's rows read, and its pay items
// (bench::payrollMonth), each employee in a work place of his own draw.
void generate(const std::string& companyDir, int employees) {
    for (const char* t : {"kparam", "mhely", "ber", "jar", "dolgozo", "jogcim"}) bench::createTable(t, companyDir);
    {
        auto k = bench::exclusive(companyDir + "/kparam.dbf");
        k->appendBlank();
        k->put("ceg1", Value("Generált Kft."));
        k->put("targyev", Value("2022"));
        k->put("korjar", Value("I"));
    }
    {
        auto j = bench::exclusive(companyDir + "/jogcim.dbf");
        for (auto [code, nev] : {std::tuple{"100", "Alapbér"}, std::tuple{"101", "Órabér"},
                                 std::tuple{"150", "Jutalom"}, std::tuple{"155", "Prémium"},
                                 std::tuple{"1TG", "Utalvány"}, std::tuple{"300", "Levonás"}}) {
            j->appendBlank();
            j->put("jogcim", Value(code));
            j->put("nev", Value(nev));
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
            if (i % 10 == 0) t.put("kilepes", Value(xb::Date::fromYmd(2022, 1 + i % 12, 15)));
            draws.push_back(r);
            bases.push_back(t.get("alapber").num());
        });
    }
    auto jar = bench::exclusive(companyDir + "/jar.dbf");
    auto ber = bench::exclusive(companyDir + "/ber.dbf");
    static const char* const kCodes[] = {"20 ", "21 ", "10 ", "15 "};
    static const char* const kTypes[] = {"", "17", "06", "23"};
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
            const double szja = std::round(penz * 0.15), szocho = std::round(penz * 0.13);
            jar->appendBlank();
            jar->put("torzsszam", Value(torzs));
            jar->put("honap", Value(honap));
            jar->put("kida", Value(kida));
            jar->put("mhely", Value(mhely));
            jar->put("amin_ny", Value(kCodes[draw % 4]));
            jar->put("korjar", Value(m % 2 == 0 ? "I" : "N"));
            jar->put("szhaktip", Value(kTypes[(draw >> 3) % 4]));
            jar->put("penz", Value(penz));
            jar->put("szjaalap", Value(penz));
            jar->put("szja", Value(szja));
            jar->put("szamado", Value(szja));
            jar->put("tb_mv", Value(std::round(penz * 0.185)));
            jar->put("szamtb_mv", Value(std::round(penz * 0.185)));
            jar->put("szochozalp", Value(penz));
            jar->put("szochozado", Value(szocho));
            jar->put("szhak27", Value((draw >> 3) % 4 == 0 ? 0.0 : std::round(szocho / 4)));
            jar->put("ak_25", Value(draw % 7 == 0 ? penz : 0.0));
            jar->put("kif", Value(penz - szja - std::round(penz * 0.185)));
        }
    }
}

void declareShared() {
    for (auto [name, value] : std::vector<std::pair<const char*, Value>>{
             {"lNemIrt", Value(true)},        {"nBm", Value(3)},
             {"wsorszam", Value(1)},          {"cNyTipus", Value("EPSON-ESC/P")},
             {"cNyKimenet", Value("LPT1")},   {"WIN_NYOM", Value("")},
             {"pdffile", Value("")},          {"nyom_mod", Value("MAX")},
             {"spulfi", Value("")},           {"who", Value(" 5")},
             {"RENDSZER", Value("QUORVEL BÉR 2022")}, {"GYARTO", Value("QUORVEL")},
             {"wdfnev", Value("Generált Kft.")}, {"cegadoszam", Value("12345678-2-42")}})
        xb::declarePublic(name, value);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "company_card_bench";
    for (int employees : {1000, 10000}) {
        const fs::path root = base / std::to_string(employees);
        if (!bench::inChild([&] {
                bench::RunEnvironment env(root);
                const double t0 = bench::nowMs();
                generate(env.companyDir(), employees);
                // The standing indexes, as the program leaves them beside its tables.
                xb::os::setDefaultDirectory("1");
                for (const char* t : {"kparam", "mhely", "ber", "jar", "dolgozo", "jogcim"}) quorvel::openTable(t);
                xb::os::setDefaultDirectory("");
                std::printf("\n%d employees, twelve months of jar and ber written and indexed in %.1f s (not timed)\n", employees,
                            (bench::nowMs() - t0) / 1e3);
                return 0;
            }))
            return 1;
        if (!bench::inChild([&] {
                bench::RunEnvironment env(root, true);
                declareShared();
                bench::Timed timed(env.term);
                // The two work-place fields as they stand, then the viewer left.
                env.term.key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key('N');
                quorvel::StoreLocks::resetLongestHeld();
                const double start = bench::nowMs();
                quorvel::ceka();
                const double end = bench::nowMs();
                const size_t n = timed.waits.size();
                const bool viewed = n >= 3;
                // From the key that ends the form to the viewer's first wait.
                const double from = viewed ? timed.waits[n - 3].left : start;
                const double to = viewed ? timed.waits[n - 2].entered : end;
                const std::string work = env.yearDir() + "/" + quorvel::listWorkFile();
                std::string text;
                if (fs::exists(work)) {
                    std::ifstream in(work, std::ios::binary);
                    std::ostringstream bytes;
                    bytes << in.rdbuf();
                    text = bytes.str();
                }
                std::printf("ceka (every work place)  %8.3f s (%.3f s the whole call)  work file %zu bytes  checksum "
                            "%016llx  peak %ld kB  longest store lock hold %.4f s%s\n",
                            (to - from) / 1e3, (end - start) / 1e3, text.size(),
                            static_cast<unsigned long long>(bench::checksum(text)), bench::peakKb(),
                            quorvel::StoreLocks::longestHeldMs() / 1e3, viewed ? "" : "  (no viewer reached)");
                env.wa.closeAll();
                return viewed && env.term.scriptLeft() == 0 ? 0 : 1;
            }))
            return 1;
    }
    if (argc <= 1) fs::remove_all(base);
    return 0;
}
