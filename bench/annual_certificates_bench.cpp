// Benchmark: the EKHO certificates and the simplified-employment certificates over all
// employees, on the benchmarks' generated company (bench/bench_company.h) of the size given
// (1,000 employees unless told) with months 1 to 6 stored through the program's own payroll
// store as the pay-day benchmark stores them; every 50th employee's payments also carry a "29E" item with its
// 40-series items ("40A", "40D", "40J"), every 40th a "28A" item with its work period. The
// company is made in a process of its own (not timed), its standing indexes built there as the
// program leaves them. Each list then runs in a child process of its own, its screen answered
// at once (the defaults taken, the confirmation said yes, the viewer left), into the work text
// file. Printed per list: the seconds from the key that confirms it to the viewer's first wait
// (and of the whole call), the work file's size and checksum, the peak resident memory of its
// process, the most private memory sampled while it listed and while the viewer had the file
// (0: the viewer was done before a sample), and the longest hold of the store's locks.
// Usage: annual_certificates_bench [employees (1000)] [installation root to leave the files in]
// [again: the company made there by an earlier run is used as it stands]
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keys.h"
#include "platform/value/date.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/open_table.h"
#include "src/ui/report.h"
#include "src/yearend/yearend.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kMonths = 6;

// The item's field `name` set to `v` (added when the item lacks it).
void setField(quorvel::ItemFields& item, const char* name, Value v) {
    for (auto& [f, value] : item)
        if (f == name) {
            value = std::move(v);
            return;
        }
    item.emplace_back(name, std::move(v));
}

// A further item of the payment, a copy of its wage item with another code and amount.
quorvel::ItemFields extraItem(const quorvel::StoredPayment& p, const char* code, double osszeg) {
    quorvel::ItemFields item = p.items.front();
    setField(item, "jogcim", Value(code));
    setField(item, "osszeg", Value(osszeg));
    setField(item, "nap", Value(0.0));
    setField(item, "ora", Value(0.0));
    return item;
}

void generate(bench::RunEnvironment& env, int employees) {
    xb::os::setDefaultDirectory("1");
    bench::PayrollCompany company;
    company.employees = employees;
    company.months = kMonths;
    company.moreMasters = [](xb::WorkAreas& wa) {
        xb::Table& jc = bench::useAlone(wa, "jogcim");
        for (auto [code, nev] : {std::pair{"29E", "EKHO bevétel"}, std::pair{"40A", "EKHO SZJA"},
                                 std::pair{"40D", "EKHO nyugdíjjárulék"}, std::pair{"40J", "EKHO 11,1%"},
                                 std::pair{"28A", "Egyszerűsített fogl."}}) {
            jc.appendBlank();
            jc.put("jogcim", Value(code));
            jc.put("nev", Value(nev));
            jc.put("tipus", Value("2"));
        }
        wa.close();
    };
    company.employee = [](xb::Table& t, int i, uint32_t r) {
        t.put("adoszam", Value("8" + bench::padded(i, 9)));
        t.put("irsz", Value("1011"));
        t.put("lakhely", Value("Budapest"));
        t.put("feor", Value(r % 2 ? "9310" : "7111"));
    };
    company.payment = [](quorvel::StoredPayment& p, double, double) {
        const int i = std::stoi(p.key.torzsszam);
        const int month = std::stoi(p.key.honap);
        if (i % 50 == 0) {
            p.items.push_back(extraItem(p, "29E", 100000));
            p.items.push_back(extraItem(p, "40A", 9500));
            p.items.push_back(extraItem(p, "40D", 5500));
            p.items.push_back(extraItem(p, "40J", 11100));
        }
        if (i % 40 == 0) {
            quorvel::ItemFields item = extraItem(p, "28A", 10000);
            setField(item, "tol", Value(xb::Date::fromYmd(2022, month, 1)));
            setField(item, "ig", Value(xb::Date::fromYmd(2022, month, 5)));
            p.items.push_back(std::move(item));
        }
    };
    bench::generatePayrollCompany(env.wa, env.companyDir(), company);
    // The standing indexes, as the program leaves them.
    for (auto [table, indexes] : std::vector<std::pair<const char*, std::vector<std::string>>>{
             {"dolgozo", {"dolgozo", "dolgozon"}}, {"jogcim", {"jogcim"}}, {"ber", {"berd", "berm", "ber"}},
             {"jar", {"jar", "jarm", "jard"}},      {"mhely", {"mhely"}},   {"kifhely", {"kifhely"}}}) {
        quorvel::OpenOptions o;
        o.indexes = indexes;
        quorvel::openTable(table, o).close();
    }
    env.wa.closeAll();
    xb::os::setDefaultDirectory("");
}

// A figure of /proc/self/status in kB ("RssAnon", "VmHWM").
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string want = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, want.size(), want) == 0) return std::atol(line.c_str() + want.size());
    return 0;
}

// The private (anonymous) resident memory, sampled every millisecond by a thread of its own
// while a list runs: the process's own memory without the pages of its program.
struct Sample {
    double at;
    long kb;
};
constexpr size_t kMaxSamples = 1 << 18;
Sample g_samples[kMaxSamples];
std::atomic<size_t> g_sampleCount{0};
std::atomic<bool> g_sampling{false};

void* sampler(void*) {
    while (g_sampling) {
        const size_t i = g_sampleCount;
        if (i < kMaxSamples) {
            g_samples[i] = {bench::nowMs(), statusKb("RssAnon")};
            g_sampleCount = i + 1;
        }
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    return nullptr;
}

// The most private memory sampled between `from` and `to` (the clock).
long mostPrivateKb(double from, double to) {
    long most = 0;
    for (size_t i = 0; i < g_sampleCount; ++i)
        if (g_samples[i].at >= from && g_samples[i].at <= to) most = std::max(most, g_samples[i].kb);
    return most;
}

void declareShared() {
    for (auto [name, value] : std::vector<std::pair<const char*, Value>>{
             {"lNemIrt", Value(true)},        {"nBm", Value(3)},
             {"wsorszam", Value(1)},          {"cNyTipus", Value("EPSON-ESC/P")},
             {"cNyKimenet", Value("LPT1")},   {"WIN_NYOM", Value("")},
             {"pdffile", Value("")},          {"nyom_mod", Value("MAX")},
             {"spulfi", Value("")},           {"kho", Value("ő")},
             {"RENDSZER", Value("QUORVEL BÉR 2022")}, {"GYARTO", Value("QUORVEL")},
             {"wdfnev", Value("Generált Kft.")}, {"cegnev", Value("Generált Kft.")},
             {"cegadoszam", Value("12345678-2-42")}})
        xb::declarePublic(name, value);
}

struct List {
    const char* name;
    void (*run)();
    int enters;  // the form's fields taken as they stand and the confirmation's yes
};

int runOne(const fs::path& root, const List& l) {
    bench::RunEnvironment env(root, true);
    declareShared();
    const std::string work = env.yearDir() + "/" + quorvel::listWorkFile();
    fs::remove(work);
    const long before = bench::peakKb();
    bench::Timed timed(env.term);
    for (int i = 0; i < l.enters; ++i) env.term.key(xb::K_ENTER);
    env.term.key(xb::K_ESC).key('N');
    quorvel::StoreLocks::resetLongestHeld();
    const long privateBefore = statusKb("RssAnon");
    g_sampleCount = 0;
    g_sampling = true;
    pthread_t sampling;
    pthread_create(&sampling, nullptr, sampler, nullptr);
    const double start = bench::nowMs();
    l.run();
    const double whole = bench::nowMs() - start;
    g_sampling = false;
    pthread_join(sampling, nullptr);
    const size_t n = timed.waits.size();
    env.wa.closeAll();
    if (n < 3 || env.term.scriptLeft() != 0 || !fs::exists(work)) {
        std::printf("  %-34s did not reach the viewer (%zu waits, %zu keys left)\n", l.name, n, env.term.scriptLeft());
        return 1;
    }
    // From the confirmation's key to the viewer's first wait.
    const double from = timed.waits[n - 3].left, viewer = timed.waits[n - 2].entered;
    const double ms = viewer - from;
    const long listingKb = mostPrivateKb(from, viewer), viewingKb = mostPrivateKb(viewer, start + whole);
    std::ifstream in(work, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    std::printf("  %-30s %7.3f s (%.3f s with the screens)  work file %9zu bytes  checksum %016llx\n"
                "  %-30s peak %ld kB (%ld kB before)  private memory at most %ld kB listing, %ld kB in the viewer (%ld kB before)  "
                "store locks held at most %.3f s\n",
                l.name, ms / 1e3, whole / 1e3, text.size(), static_cast<unsigned long long>(bench::checksum(text)), "",
                bench::peakKb(), before, listingKb, viewingKb, privateBefore,
                quorvel::StoreLocks::longestHeldMs() / 1e3);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::CommandLine args = bench::commandLine(argc, argv, "annual_certificates_bench");
    const int employees = args.employees;
    const fs::path& root = args.root;
    const List lists[] = {
        // The employee range (first to last), the question's yes.
        {"EKHOIG (all employees)", quorvel::EKHOIG, 3},
        // The employee range, the payment dates 2022.01.01 to 2022.12.31, "28A", the yes.
        {"Efo_IG (all employees, 28A)", quorvel::Efo_IG, 6},
    };
    const bool again = argc > 3 && std::string(argv[3]) == "again";
    if (again)
        std::printf("\n%d employees, the company made before\n", employees);
    else if (!bench::inChild([&] {
            bench::RunEnvironment env(root);
            const double t0 = bench::nowMs();
            generate(env, employees);
            std::printf("\n%d employees, months 1 to %d stored through the payroll store in %.1f s (not timed)\n",
                        employees, kMonths, (bench::nowMs() - t0) / 1e3);
            return 0;
        }))
        return 1;
    for (const List& l : lists)
        if (!bench::inChild([&] { return runOne(root, l); })) return 1;
    if (!args.keep) fs::remove_all(root);
    return 0;
}
