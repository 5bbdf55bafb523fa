// Benchmark: the pay slips into the viewer, and the other five pay-day lists, on a generated
// company whose payroll of months 1 and 2 is written by the program's own store (each
// employee's payment under its lock, through its journal, as a payroll run stores it), the
// master tables written straight. The company is made by a child process, so the figures are
// those of the lists alone. The slips run with their defaults (the last payment date: month 2,
// one slip an employee) into the work text file, and the viewer is left at once.
// Prints for the slips one line:
//   employees N  ms-per-slip X  peak-rss-mb Z  rss-after-viewer-mb W
// the time from the confirmation to the viewer's first wait, per slip; the most private
// memory (resident less shared, sampled every 2 ms) from the start of the run to the viewer's
// end; and the private memory once the run has returned. Then, for the other lists, the time,
// the work file's size and checksum and their memory, as before.
// With "pdf" after the root, the slips are then also made a PDF from the viewer, with its time,
// its size and the peak memory it reached.
// Usage: payday_bench [employees (1000)] [installation root to leave the files in] [pdf]
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <pthread.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_company.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "platform/term/keys.h"
#include "platform/text/dates.h"
#include "src/lists/lists.h"
#include "src/lookup/lookup.h"
#include "src/ui/colours.h"
#include "src/ui/open_table.h"
#include "src/ui/viewer.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kMonths = 2;
int kEmployees = 1000;

// The resident memory (its private part) every two milliseconds, from a thread of its own.
struct Sample {
    double at;
    long kb;
};
constexpr size_t kMaxSamples = 1 << 20;
Sample g_samples[kMaxSamples];
volatile size_t g_sampleCount = 0;
volatile bool g_sampling = true;

long residentKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0, shared = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld %ld", &size, &resident, &shared) != 3) resident = shared = 0;
        std::fclose(f);
    }
    // Pages of the tables' files that the process maps are the files' cache, not its memory.
    return (resident - shared) * (sysconf(_SC_PAGESIZE) / 1024);
}

void* sampler(void*) {
    while (g_sampling) {
        if (g_sampleCount < kMaxSamples) {
            g_samples[g_sampleCount] = {bench::nowMs(), residentKb()};
            g_sampleCount = g_sampleCount + 1;
        }
        timespec pause{0, 2000000};
        nanosleep(&pause, nullptr);
    }
    return nullptr;
}

struct Figures {
    double ms = 0;
    uintmax_t size = 0;
    uint32_t checksum = 0;
};

uint32_t fnv(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint32_t h = 2166136261u;
    for (char c; in.get(c);) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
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

}  // namespace

int main(int argc, char** argv) {
    kEmployees = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (kEmployees < 1) kEmployees = 1000;
    const bool keep = argc > 2;
    const fs::path root = keep ? fs::path(argv[2]) : fs::temp_directory_path() / "payday_bench";
    fs::remove_all(root);
    fs::create_directories(root / "2022" / "1");
    xb::os::setInstallationRoot(root.string());
    xb::os::setWorkingDirectory((root / "2022").string());
    fs::current_path(root / "2022");
    xb::HeadlessBackend term;
    bench::Timed timed(term);
    bench::declareListRun(" 2");

    // The company is made by a child, so that none of its memory counts below.
    double t0 = bench::nowMs();
    const pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) {
        xb::WorkAreas gen;
        gen.install();
        gen.setExclusiveDefault(false);
        xb::os::setDefaultDirectory("1");
        bench::PayrollCompany company;
        company.employees = kEmployees;
        company.months = kMonths;
        bench::generatePayrollCompany(gen, (root / "2022" / "1").string(), company);
        for (auto [table, indexes] : std::vector<std::pair<const char*, std::vector<std::string>>>{
                 {"dolgozo", {"dolgozo", "dolgozon"}}, {"jogcim", {"jogcim"}},   {"ber", {"berd", "berm", "ber"}},
                 {"jar", {"jar", "jarm", "jard"}},      {"mhely", {"mhely"}},     {"kifhely", {"kifhely"}}}) {
            quorvel::OpenOptions o;
            o.indexes = indexes;
            quorvel::openTable(table, o).close();
        }
        gen.closeAll();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "payday_bench: the company could not be made\n");
        return 1;
    }
    std::printf("company of %d employees, months 1 to %d stored through the payroll store, made in %.1f s "
                "(not timed below)\n",
                kEmployees, kMonths, (bench::nowMs() - t0) / 1e3);
    xb::WorkAreas wa;
    wa.install();
    wa.setExclusiveDefault(false);

    // The slips, from the key that confirms them to the viewer's first wait; the memory up to
    // the viewer's end and after the run.
    for (int i = 0; i < 9; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    timed.waits.clear();
    quorvel::bela();
    const long peakKb = statusKb("VmHWM");
    wa.closeAll();
    xb::os::setDefaultDirectory("");
    const long afterKb = statusKb("VmRSS");
    const size_t nw = timed.waits.size();
    const double slipsMs = nw >= 3 ? timed.waits[nw - 2].entered - timed.waits[nw - 3].left : 0;
    std::printf("employees %d  ms-per-slip %.4f  peak-rss-mb %.1f  rss-after-viewer-mb %.1f\n", kEmployees,
                slipsMs / kEmployees, static_cast<double>(peakKb) / 1024.0, static_cast<double>(afterKb) / 1024.0);
    std::fflush(stdout);

    if (argc > 3 && std::string(argv[3]) == "pdf") {
        // The same slips as a PDF from the viewer (F11 at its question), one page a slip.
        xb::setVar("pdffile", Value("Berlap"));
        term.key(xb::K_ESC).key(xb::K_F11).key(xb::K_ENTER);
        const double p0 = bench::nowMs();
        quorvel::MegNez("wrk1_1.txt");
        const double pdfMs = bench::nowMs() - p0;
        uintmax_t bytes = 0;
        for (const auto& e : fs::directory_iterator(root / "2022" / "1"))
            if (e.path().extension() == ".pdf") bytes = e.file_size();
        std::printf("pdf of the slips from the viewer: %.0f ms, %ju bytes, peak-rss-mb %.1f\n", pdfMs, bytes,
                    static_cast<double>(statusKb("VmHWM")) / 1024.0);
        std::fflush(stdout);
    }

    pthread_t sampling;
    pthread_create(&sampling, nullptr, sampler, nullptr);
    const std::string workFile = (root / "2022" / "wrk1_1.txt").string();
    // The viewer alone over a file, to take its own opening off a list's time.
    auto viewerMs = [&] {
        term.key(xb::K_ESC).key('N');
        const double s = bench::nowMs();
        quorvel::MegNez("wrk1_1.txt");
        return bench::nowMs() - s;
    };
    // A list from the key that confirms it to the viewer's first wait.
    auto runList = [&](const char* name, int enters, const std::function<void()>& list) {
        for (int i = 0; i < enters; ++i) term.key(xb::K_ENTER);
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
        timed.waits.clear();
        const size_t fromSample = g_sampleCount;
        list();
        wa.closeAll();
        xb::os::setDefaultDirectory("");
        const size_t n = timed.waits.size();
        Figures f;
        const double viewer = viewerMs();
        long first = 0, last = 0, most = 0;
        std::vector<long> during;
        if (n >= 3) {
            f.ms = timed.waits[n - 2].entered - timed.waits[n - 3].left - viewer;
            // The list's own redraws: after the confirmation, before the viewer read its file.
            const double from = timed.waits[n - 3].left, to = timed.waits[n - 2].entered - viewer;
            for (size_t i = fromSample; i < g_sampleCount; ++i) {
                const Sample& s = g_samples[i];
                if (s.at < from || s.at > to) continue;
                if (!first) first = s.kb;
                last = s.kb;
                during.push_back(s.kb);
                most = std::max(most, s.kb);
            }
        }
        f.ms = std::max(f.ms, 0.0);
        if (during.size() >= 4)
            std::printf("         private memory at a quarter, half and three quarters of the list: %ld, %ld, %ld kB\n",
                        during[during.size() / 4], during[during.size() / 2], during[during.size() * 3 / 4]);
        f.size = fs::file_size(workFile);
        f.checksum = fnv(workFile);
        std::printf("%-8s %9.0f ms  work file %10ju bytes  checksum %08x  private memory while listing: first %ld, "
                    "last %ld, most %ld kB\n",
                    name, f.ms, f.size, f.checksum, first, last, most);
        return f;
    };

    // The slips once more, over the tables' caches already filled, in the older form.
    runList("bela", 9, quorvel::bela);
    runList("kifli", 6, quorvel::kifli);
    runList("kiflito", 9, quorvel::kiflito);
    runList("cimlet", 3, quorvel::cimlet);
    // bankli: the pay code typed, which leaves its field.
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("100").keys({xb::K_ENTER});
    runList("bankli", 1, quorvel::bankli);
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("300");
    runList("tavli", 2, quorvel::tavli);
    g_sampling = false;
    pthread_join(sampling, nullptr);
    if (!keep) fs::remove_all(root);
    return 0;
}
