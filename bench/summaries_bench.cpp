// Benchmark: the contribution summary, the payroll posting summary and the general-ledger
// posting file with its list, on the benchmarks' generated company (bench/bench_company.h)
// with months 1 to 6 stored through the program's own store, as the pay-day benchmark makes
// them; each result and item carries the employment category "1", each item its pay code's
// item type, each result its social contribution tax base, and the year directory holds the
// shipped code table and posting map. The company is made by a child process; each
// measurement then runs in a child of its own, so that its peak memory is its own:
//   jar-1-6           the contribution summary of months 1 to 6 (payment dates from 2022.01.01),
//                     not itemised
//   jar-1-6-items     the same, itemised
//   felad-6           the posting summary with its defaults (month 6)
//   felad-1-6         the posting summary of months 1 to 6
//   fokfel-6          the posting file of month 6 with its posting list
// Each into the work text file, the viewer left at once. The time runs from the key that
// starts the work (the confirmation; for the posting file, which posts before it asks, the key
// that ends its month field) to the viewer's first wait, the viewer's own opening of the file
// taken off.
// One line each:  <what>  seconds S  bytes B  checksum C  peak-rss-mb Z  store-locks-held-ms L
// bytes and checksum (FNV-1a) are those of the work file, peak-rss-mb the child's VmHWM, and
// store-locks-held-ms the longest time the list held the store's locks of ber and jar at once.
// An indented line gives the processor time of the whole call, and the time to the viewer's
// first wait with the viewer's own time that was taken off it.
// Usage: summaries_bench [employees (10000)] [installation root to leave the files in]
//                        [--reuse] [measurement ...]
// --reuse takes the company the root already holds from an earlier run with the same
// number of employees instead of making it again, so that a profiler sees the lists alone;
// named measurements run alone, in their order above.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_company.h"
#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "platform/term/keys.h"
#include "platform/text/dates.h"
#include "platform/value/error.h"
#include "src/lists/lists.h"
#include "src/lists/payday/payday.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/colours.h"
#include "src/ui/open_table.h"
#include "src/ui/viewer.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kMonths = 6;
int kEmployees = 10000;

uint32_t fnv(const std::string& path, uintmax_t& bytes) {
    std::ifstream in(path, std::ios::binary);
    uint32_t h = 2166136261u;
    bytes = 0;
    for (char c; in.get(c); ++bytes) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string want = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, want.size(), want) == 0) return std::atol(line.c_str() + want.size());
    return 0;
}

// The pay-day company of months 1 to 6, with what the summaries select on.
void generate(xb::WorkAreas& wa, const fs::path& year) {
    const std::string company = (year / "1").string();
    bench::PayrollCompany c;
    c.employees = kEmployees;
    c.months = kMonths;
    c.kparam = [](xb::Table& k) { k.put("targyev", Value("2022")); };
    c.payment = [](quorvel::StoredPayment& p, double penz, double) {
        for (quorvel::ItemFields& item : p.items) {
            std::string code;
            for (const auto& [name, v] : item)
                if (name == "jogcim") code = v.str();
            item.push_back({"amin", Value("1")});
            item.push_back({"tipus", Value(code == "600" ? "4" : "1")});
        }
        p.result.fields.push_back({"amin", Value("1")});
        p.result.fields.push_back({"szochozalp", Value(penz)});
    };
    bench::generatePayrollCompany(wa, company, c);
    for (const char* t : {"help", "fokfel"}) {
        bench::createTable(t, year.string());
        xb::loadShippedRecords(year.string() + "/" + t + ".dbf",
                               std::string(QUORVEL_SOURCE_DIR) + "/schema/data/" + t + ".tsv");
    }
}

struct Bench {
    fs::path root;
    xb::HeadlessBackend* term = nullptr;
    bench::Timed* timed = nullptr;
    std::set<std::string> only;  // the measurements named on the command line; empty: all
    std::string workFile() const { return (root / "2022" / "wrk1_1.txt").string(); }
};

// One measurement in a child process (its scripted keys given there, so that none is left
// queued for the next one). `keys` scripts the run; the time starts when the `fromEnd`-th
// scripted key from the end has been taken.
bool measure(const Bench& b, const char* what, const std::function<void()>& keys, const std::function<void()>& list,
             size_t fromEnd) {
    if (!b.only.empty() && !b.only.count(what)) return true;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) {
        int rc = 0;
        try {
            xb::WorkAreas wa;
            wa.install();
            wa.setExclusiveDefault(false);
            std::error_code gone;
            fs::remove(b.workFile(), gone);
            keys();
            b.timed->waits.clear();
            quorvel::StoreLocks::resetLongestHeld();
            const double cpu0 = bench::cpuMs();
            list();
            const double cpu = (bench::cpuMs() - cpu0) / 1e3;
            const long peak = statusKb("VmHWM");
            const double locks = quorvel::StoreLocks::longestHeldMs();
            wa.closeAll();
            xb::os::setDefaultDirectory("");
            const size_t left = b.term->scriptLeft();
            const std::vector<bench::Timed::Wait> waits = b.timed->waits;
            // The viewer alone over the same file, to take its own opening off.
            double viewer = 0;
            if (fs::exists(b.workFile())) {
                b.term->key(xb::K_ESC).key('N');
                const double s = bench::nowMs();
                quorvel::MegNez("wrk1_1.txt");
                viewer = bench::nowMs() - s;
            }
            double span = 0;
            const size_t n = waits.size();
            if (left == 0 && n >= fromEnd) span = waits[n - 2].entered - waits[n - fromEnd].left;
            const double ms = span - viewer;
            uintmax_t bytes = 0;
            const uint32_t sum = fs::exists(b.workFile()) ? fnv(b.workFile(), bytes) : 0;
            std::printf("%-14s seconds %.3f  bytes %ju  checksum %08x  peak-rss-mb %.1f  store-locks-held-ms %.1f\n", what,
                        ms > 0 ? ms / 1e3 : 0.0, bytes, sum, static_cast<double>(peak) / 1024.0, locks);
            std::printf("               processor seconds of the whole call %.3f; to the viewer's first wait %.3f s, "
                        "the viewer alone %.3f s%s\n",
                        cpu, span / 1e3, viewer / 1e3, left ? "  (the list took none of its scripted keys: not built yet)" : "");
        } catch (const xb::Error& e) {
            std::fprintf(stderr, "%s: %s\n", what, e.message().c_str());
            rc = 3;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(rc);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    kEmployees = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (kEmployees < 1) kEmployees = 10000;
    const bool keep = argc > 2;
    Bench b;
    b.root = keep ? fs::path(argv[2]) : fs::temp_directory_path() / "summaries_bench";
    bool reuse = false;
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "--reuse")
            reuse = true;
        else
            b.only.insert(argv[i]);
    }
    // The employee count beside the company, so that a reused one is known to fit.
    const fs::path made = b.root / "company-employees.txt";
    if (reuse) {
        std::ifstream in(made);
        int n = 0;
        reuse = (in >> n) && n == kEmployees;
    }
    if (!reuse) fs::remove_all(b.root);
    fs::create_directories(b.root / "2022" / "1");
    xb::os::setInstallationRoot(b.root.string());
    xb::os::setWorkingDirectory((b.root / "2022").string());
    fs::current_path(b.root / "2022");
    xb::HeadlessBackend term;
    bench::Timed timed(term);
    b.term = &term;
    b.timed = &timed;
    bench::declareListRun(" 6", {{"kedvezmenyek", Value(0)}});

    // The company is made by a child, so that none of its memory counts below.
    const double t0 = bench::nowMs();
    if (reuse) {
        std::printf("company of %d employees, months 1 to %d stored, taken from %s\n", kEmployees, kMonths,
                    b.root.string().c_str());
    } else {
        const pid_t child = fork();
        if (child < 0) std::abort();
        if (child == 0) {
            xb::WorkAreas gen;
            gen.install();
            gen.setExclusiveDefault(false);
            xb::os::setDefaultDirectory("1");
            generate(gen, b.root / "2022");
            for (auto [table, indexes] : std::vector<std::pair<const char*, std::vector<std::string>>>{
                     {"dolgozo", {"dolgozo", "dolgozon"}}, {"jogcim", {"jogcim"}},   {"ber", {"berd", "berm", "ber"}},
                     {"jar", {"jar", "jarm", "jard"}},      {"mhely", {"mhely"}},     {"kifhely", {"kifhely"}}}) {
                quorvel::OpenOptions o;
                o.indexes = indexes;
                quorvel::openTable(table, o).close();
            }
            xb::os::setDefaultDirectory("");
            quorvel::openTable("help", {.indexes = {"help"}}).close();
            gen.closeAll();
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "summaries_bench: the company could not be made\n");
            return 1;
        }
        std::ofstream(made) << kEmployees << '\n';
        std::printf("company of %d employees, months 1 to %d stored through the payroll store, made in %.1f s "
                    "(not timed below)\n",
                    kEmployees, kMonths, (bench::nowMs() - t0) / 1e3);
    }

    // The range screens: months 1 to 6 with the payment dates from the first of January, or
    // the defaults, then the confirmation and the viewer left.
    auto enters = [&](int n) {
        for (int i = 0; i < n; ++i) term.key(xb::K_ENTER);
    };
    auto fromJanuary = [&] { term.type("1").keys({xb::K_ENTER, xb::K_ENTER}).type("20220101"); };
    auto confirmed = [&] { term.key(xb::K_ENTER).key(xb::K_ESC).key('N'); };
    bool ok = true;
    ok &= measure(
        b, "jar-1-6",
        [&] {
            fromJanuary();
            enters(8);
            confirmed();
        },
        quorvel::jar, 3);
    ok &= measure(
        b, "jar-1-6-items",
        [&] {
            fromJanuary();
            enters(7);
            term.type("I");  // fills the field and leaves it
            confirmed();
        },
        quorvel::jar, 3);
    ok &= measure(
        b, "felad-6",
        [&] {
            enters(10);
            confirmed();
        },
        quorvel::felad, 3);
    ok &= measure(
        b, "felad-1-6",
        [&] {
            fromJanuary();
            enters(7);
            confirmed();
        },
        quorvel::felad, 3);
    ok &= measure(
        b, "fokfel-6",
        [&] {
            term.type("6").key(xb::K_ENTER);
            confirmed();
        },
        quorvel::fokfel, 4);
    if (!keep) fs::remove_all(b.root);
    return ok ? 0 : 1;
}
