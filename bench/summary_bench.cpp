// Benchmark: the employer summary (hav_ossz) on the preparation's benchmark company
// (bench/return_company.h) of 1,000 and of 10,000 employees with month 6 prepared, each in a
// process of its own so that peak memory can be compared (set-up and run in processes of
// their own, so that the run's peak is its own). Set-up (not timed): the company,
// jar with the tax and contribution totals the summary adds, the shipped layouts of sheets
// 01 and 02, and the preparation of month 6, kind E, the whole range. Timed: the confirmed
// summary of month 6, kind E, through its leaf on the headless screen: month and kind typed,
// the confirmation answered, the two editors left with Esc and the request window with "N"
// as they come, so that the figures hold the opens, packs and index builds but no wait for a
// user. Then the sums alone (payroll totals, sheet 02 and sheet 01) again on the tables the
// run left open.
// Usage: summary_bench [installation root to leave the files in]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keys.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/preparation/prepare.h"
#include "src/monthly_return/preparation/summary.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

void prepareMonth6() {
    quorvel::PreparationHold h;
    bool reset = false;
    if (!quorvel::holdReturnTables(h, reset) || !quorvel::openPayrollTables(h))
        throw xb::Error("tables could not be opened", "bench");
    quorvel::ReturnRun r;
    quorvel::bindRun(h, r);
    r.who = "06";
    r.wjelleg = "E ";
    r.dg1 = std::string(11, ' ');
    r.dg2 = std::string(11, '9');
    quorvel::prepareReturn(r);
}

// The screen comes in UTF-8 and this file's texts in code page 852: only plain letters are
// looked for.
int answer(const std::string& screen) {
    if (screen.find("Indulhat a havi adatok") != std::string::npos) return xb::K_ENTER;
    if (screen.find("az igazol") != std::string::npos) return 'N';
    return xb::K_ESC;  // the editors' pages
}

xb::Table& held(xb::WorkAreas& wa, const char* alias) {
    const int a = wa.areaOf(alias);
    if (!a || !wa.table(a)) throw xb::Error(std::string("not open after the run: ") + alias, "bench");
    return *wa.table(a);
}

void setUp(const fs::path& root, int employees) {
    bench::RunEnvironment env(root);
    double t0 = bench::nowMs();
    bench::generatePreparationCompany(env.yearDir(), env.companyDir(), employees, [](xb::Table& jar, double wage) {
        jar.put("termado", Value(wage * 0.15));
        jar.put("termadonk", Value(wage * 0.005));
        jar.put("szha_munk", Value(wage * 0.13));
        jar.put("szha_mknk", Value(wage * 0.001));
    });
    for (const char* t : {"f_hab01", "f_hab02"}) bench::installShipped(t, env.yearDir());
    const double t1 = bench::nowMs();
    prepareMonth6();
    std::printf("\n%d employees: generated in %.1f s, month 6 prepared in %.1f s\n", employees, (t1 - t0) / 1e3,
                (bench::nowMs() - t1) / 1e3);
    env.wa.closeAll();
}

int runOne(const fs::path& root) {
    bench::RunEnvironment env(root, /*keep=*/true);
    std::printf("    peak %ld kB before the run\n", bench::peakKb());
    double whole = 0, opensAndSums = 0;
    {
        bench::Responder screens(env.term, answer);
        env.term.type("6").key(xb::K_ENTER).key(xb::K_ENTER);
        const double start = bench::nowMs(), cpuStart = bench::cpuMs();
        quorvel::hav_ossz();
        whole = bench::nowMs() - start;
        const double wholeCpu = bench::cpuMs() - cpuStart;
        const int confirm = screens.find("Indulhat a havi adatok");
        if (confirm < 0 || confirm + 1 >= static_cast<int>(screens.waits.size())) {
            for (const auto& w : screens.waits) std::printf("%s\n", w.screen.c_str());
            throw xb::Error("the summary did not reach its editors", "bench");
        }
        const auto& asked = screens.waits[static_cast<size_t>(confirm)];
        const auto& editor = screens.waits[static_cast<size_t>(confirm) + 1];
        opensAndSums = editor.begin - asked.end;
        std::printf("whole run %.3f s (processor %.3f s): from the confirmation to the first editor %.3f s (processor "
                    "%.3f s: opens, packs, index builds, payroll totals and sums); %zu waits answered\n",
                    whole / 1e3, wholeCpu / 1e3, opensAndSums / 1e3, (editor.cpuBegin - asked.cpuEnd) / 1e3,
                    screens.waits.size());
    }
    std::printf("    peak %ld kB after the run\n", bench::peakKb());

    // The sums alone, on the tables as the run left them open and ordered.
    xb::Table &jar = held(env.wa, "jar"), &hav01 = held(env.wa, "hav01"), &hav02 = held(env.wa, "hav02");
    const quorvel::Sheet02Sources src{&held(env.wa, "hav05"), &held(env.wa, "hav07"), &held(env.wa, "hav09"),
                                      &held(env.wa, "hav10"), &held(env.wa, "hav11"), &held(env.wa, "hav12")};
    double best = 1e18, totalsBest = 1e18;
    for (int round = 0; round < 3; ++round) {
        const double a = bench::nowMs();
        const quorvel::PayrollTotals totals = quorvel::payrollTotals(jar, "06");
        const double b = bench::nowMs();
        quorvel::sumSheet02(src, hav02, "06", "E ");
        quorvel::writeSheet01(hav01, totals, "06", "E ");
        const double c = bench::nowMs();
        best = std::min(best, c - a);
        totalsBest = std::min(totalsBest, b - a);
    }
    std::printf("the sums alone: %.3f s best of 3 (payroll totals %.3f s, sheets 02 and 01 %.3f s)\n", best / 1e3,
                totalsBest / 1e3, (best - totalsBest) / 1e3);
    hav01.seek(Value("06E "));
    hav02.seek(Value("06E "));
    std::printf("sheet 01: s3c %.0f s14c %.0f s1c %.0f; sheet 02: s74c %.2f s110c %.2f s123c %.2f s153c %.2f s174c %.0f\n",
                hav01.get("s3c").num(), hav01.get("s14c").num(), hav01.get("s1c").num(), hav02.get("s74c").num(),
                hav02.get("s110c").num(), hav02.get("s123c").num(), hav02.get("s153c").num(), hav02.get("s174c").num());
    std::printf("peak memory: %ld kB\n", bench::peakKb());
    env.wa.closeAll();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "summary_bench";
    for (int employees : {1000, 10000}) {
        const fs::path root = base / std::to_string(employees);
        if (!bench::inChild([&] {
                setUp(root, employees);
                return 0;
            }) ||
            !bench::inChild([&] { return runOne(root); }))
            return 1;
    }
    if (argc <= 1) fs::remove_all(base);
    return 0;
}
