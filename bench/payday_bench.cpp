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
#include <cmath>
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
#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "platform/term/keys.h"
#include "platform/text/dates.h"
#include "platform/value/date.h"
#include "src/lists/lists.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/colours.h"
#include "src/ui/open_table.h"
#include "src/ui/viewer.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kMonths = 2, kPlaces = 5, kWorkPlaces = 20;
int kEmployees = 1000;

void create(const std::string& table, const std::string& dir) {
    const auto schema = xb::readSchemaFile(std::string(QUORVEL_SOURCE_DIR) + "/schema/" + table + ".txt");
    xb::createTableFromSchema(schema, dir + "/" + table + ".dbf");
}

xb::Table& use(xb::WorkAreas& wa, const char* table) {
    xb::WorkAreas::UseOptions ex;
    ex.exclusive = 1;
    wa.select(1);
    if (!wa.use(table, ex)) std::abort();
    return wa.current();
}

void put(xb::Table& t, const char* f, Value v) { t.put(f, std::move(v)); }

void generate(xb::WorkAreas& wa, const std::string& companyDir) {
    for (const char* t : {"kparam", "mhely", "kifhely", "ber", "jar", "dolgozo", "jogcim"}) create(t, companyDir);
    xb::Table& k = use(wa, "kparam");
    k.appendBlank();
    put(k, "ceg1", Value("Generált Kft."));
    for (auto [f, v] : {std::pair<const char*, double>{"tb_mv", 0.185}, {"nyj", 0.0}, {"mnyp", 0.0},
                        {"szochozado", 0.13}})
        put(k, f, Value(v));
    wa.close();
    xb::Table& kh = use(wa, "kifhely");
    for (int p = 1; p <= kPlaces; ++p) {
        kh.appendBlank();
        put(kh, "kifhely", Value(bench::padded(p, 6)));
        put(kh, "nev", Value("Pénztár " + std::to_string(p)));
    }
    wa.close();
    xb::Table& mh = use(wa, "mhely");
    for (int m = 1; m <= kWorkPlaces; ++m) {
        mh.appendBlank();
        put(mh, "mhely", Value(bench::padded(m, 6)));
        put(mh, "nev", Value("Munkahely " + std::to_string(m)));
        put(mh, "kifhely", Value(bench::padded(1 + m % kPlaces, 6)));
    }
    wa.close();
    xb::Table& jc = use(wa, "jogcim");
    struct Code {
        const char *code, *nev, *tipus, *kifiz, *termado, *szabi;
    };
    for (const Code& c : {Code{"100", "Alapbér", "1", "I", "", ""}, Code{"200", "Jutalom", "2", "I", "", ""},
                          Code{"250", "Étkezési utalvány", "2", "N", "I", ""},
                          Code{"300", "Szabadság", "1", "I", "", "1"}, Code{"600", "Letiltás", "4", "I", "", ""}}) {
        jc.appendBlank();
        put(jc, "jogcim", Value(c.code));
        put(jc, "nev", Value(c.nev));
        put(jc, "tipus", Value(c.tipus));
        put(jc, "kifiz", Value(c.kifiz));
        put(jc, "termado", Value(c.termado));
        put(jc, "szabi", Value(c.szabi));
    }
    wa.close();
    bench::Minstd g;
    std::vector<uint32_t> draws;
    xb::Table& d = use(wa, "dolgozo");
    bench::generateEmployees(d, kEmployees, g, [&](xb::Table& t, int, uint32_t r) {
        draws.push_back(r);
        put(t, "alapber", Value(200000.0 + r % 400000));
        put(t, "amin", Value("1"));
        put(t, "szabi", Value(20.0 + r % 10));
        put(t, "amin_ny", Value("20 "));
    });
    wa.close();
    wa.closeAll();

    // The payroll through the program's own store, one payment an employee and month.
    quorvel::OpenOptions o;
    o.indexes = {"berd", "berm", "ber"};
    quorvel::OpenTable ber = quorvel::openTable("ber", o);
    o.indexes = {"jard", "jar", "jarm"};
    quorvel::OpenTable jar = quorvel::openTable("jar", o);
    o.indexes = {"jogcim"};
    quorvel::OpenTable jogcim = quorvel::openTable("jogcim", o);
    if (!ber || !jar || !jogcim) std::abort();
    ber->setOrder(1);  // berd: the store's order
    quorvel::StoreOptions so;
    so.companyHostDir = companyDir;
    so.terminal = "1";
    for (int m = 1; m <= kMonths; ++m) {
        const std::string honap = (m < 10 ? " " : "") + std::to_string(m);
        const xb::Date kida = xb::stod("2022" + bench::padded(m + 1, 2) + "08");
        for (int i = 1; i <= kEmployees; ++i) {
            const uint32_t draw = draws[static_cast<size_t>(i - 1)];
            const uint32_t r = draw ^ static_cast<uint32_t>(m) * 2654435761u;
            const std::string torzs = bench::padded(i, 11);
            const std::string nev = std::string(bench::kWords[draw % 8]) + " " + std::to_string(i);
            const std::string mhely = bench::padded(1 + draw % kWorkPlaces, 6);
            const double base = 200000 + r % 400000, leave = (r % 3 == 0) ? 8 * 2 : 0, ded = (r % 5 == 0) ? 15000 : 0;
            quorvel::StoredPayment p;
            p.key = {torzs, honap, kida};
            auto item = [&](const char* code, double osszeg, double nap) {
                p.items.push_back({{"torzsszam", Value(torzs)}, {"nev", Value(nev)},       {"honap", Value(honap)},
                                   {"kida", Value(kida)},       {"jogcim", Value(code)},   {"mhely", Value(mhely)},
                                   {"osszeg", Value(osszeg)},   {"nap", Value(nap)},       {"ora", Value(nap * 8)},
                                   {"szamla", Value("117730161111111100000000")}});
            };
            item("100", base, 20);
            if (leave > 0) item("300", 20000, 2);
            if (ded > 0) item("600", ded, 0);
            const double penz = base + (leave > 0 ? 20000 : 0), tb = penz * 0.185, szja = penz * 0.15;
            const double kif = penz - tb - szja - ded;
            p.result.torzsszam = torzs;
            p.result.honap = honap;
            p.result.kida = kida;
            p.result.fields = {{"torzsszam", Value(torzs)},
                               {"nev", Value(nev)},
                               {"honap", Value(honap)},
                               {"kida", Value(kida)},
                               {"mhely", Value(mhely)},
                               {"kifhely", Value(bench::padded(1 + (1 + draw % kWorkPlaces) % kPlaces, 6))},
                               {"amin_ny", Value("20 ")},
                               {"korjar", Value("N")},
                               {"penz", Value(penz)},
                               {"szjaalap", Value(penz)},
                               {"tb_mv", Value(tb)},
                               {"szja", Value(szja)},
                               {"levon", Value(ded)},
                               {"kif", Value(kif - std::fmod(kif, 5))},
                               {"szochozado", Value(penz * 0.13)}};
            auto lock = quorvel::EmployeeLock::tryTake(companyDir, p.key);
            if (!lock || !quorvel::storePayment(p, {&*ber, &*jar, &*jogcim}, so, lock.get()).ok()) std::abort();
        }
    }
}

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
    xb::setDateFormat("yyyy.mm.dd");
    xb::tableSettings().deletedHidden = true;
    quorvel::declareColoursAndBoxes();
    for (auto [name, value] : std::vector<std::pair<const char*, Value>>{
             {"path", Value("1")},        {"terminal", Value("1")},    {"lUzenetek", Value(false)},
             {"lHang", Value(false)},     {"lKepernyore", Value(true)}, {"lNemIrt", Value(true)},
             {"nBm", Value(3)},           {"wsorszam", Value(1)},       {"cNyTipus", Value("EPSON-ESC/P")},
             {"cNyKimenet", Value("LPT1")}, {"WIN_NYOM", Value("")},    {"pdffile", Value("")},
             {"nyom_mod", Value("MAX")},  {"who", Value(" 2")},         {"spulfi", Value("")},
             {"kho", Value("ő")},         {"RENDSZER", Value("QUORVEL BÉR 2022")}, {"GYARTO", Value("QUORVEL")},
             {"wdfnev", Value("Generált Kft.")}, {"MostNyomtat", Value(false)}, {"cegadoszam", Value("12345678-2-42")}})
        xb::declarePublic(name, value);
    const char* columns[] = {"YPOZ",      "XPOZ",      "MENUNEV",   "BETUPOZ",  "ATLEPHET",
                             "LEHUZHATO", "MAGYARAZY", "MAGYARAZX", "MAGYARAZ", "ARNYEKOS"};
    for (int i = 0; i < 10; ++i) xb::declarePublic(columns[i], Value(i + 1));
    for (auto [name, value] : std::vector<std::pair<const char*, Value>>{
             {"lMenuLehuz", Value(false)}, {"ProcName", Value("")}, {"nJog", Value(9)}, {"cAktDir", Value("")}})
        xb::declarePublic(name, value);
    quorvel::registerLookupFunctions();

    // The company is made by a child, so that none of its memory counts below.
    double t0 = bench::nowMs();
    const pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) {
        xb::WorkAreas gen;
        gen.install();
        gen.setExclusiveDefault(false);
        xb::os::setDefaultDirectory("1");
        generate(gen, (root / "2022" / "1").string());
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
