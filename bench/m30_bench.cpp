// Benchmark: the annual certificates of a generated company whose months 1 to 6 are stored
// by the program's own store (each employee's payment under its lock, through its journal),
// with pay codes 100, 101 and 150 on row 1, column D, the brought-in family contribution
// allowance of every tenth employee, and a tax identifier of each employee's own. The company
// is made by a child process, and each measurement runs in a child of its own, so that the
// figures are those of the one run alone. Prints, for the build over the whole employee table:
//   employees N  build-ms X  records R  cells-checksum C  private-before-mb Y  private-most-mb P
//   peak-rss-mb Z
// the time from the confirming key to the end of the run, m30's record count and the sum of
// its numeric fields, the private memory (resident less shared: the tables' mapped pages are
// the files' cache) before the run and the most it reached during the run, sampled every 2 ms,
// and the most resident memory of the process, mapped pages included; then, for the print of
// every certificate on the shipped F_M30 into the work text file, the viewer left at once:
//   m30_nyom  seconds S  bytes B  checksum H  private-most-mb P  peak-rss-mb Z
// the time from the confirming key to the viewer's first wait less the viewer's own opening
// (measured alone over the same file), the work file's size and FNV-1a checksum, and memory as
// above.
// Usage: m30_bench [employees (1000)] [installation root to leave the files in]
#include <pthread.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "bench/bench_company.h"
#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "platform/term/keys.h"
#include "platform/text/dates.h"
#include "platform/value/date.h"
#include "src/lookup/lookup.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/colours.h"
#include "src/ui/open_table.h"
#include "src/ui/report.h"
#include "src/ui/viewer.h"
#include "src/yearend/yearend.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kMonths = 6, kWorkPlaces = 20;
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
    for (const char* t : {"ber", "jar", "dolgozo", "jogcim", "hozcsjk", "mhely", "kparam"}) create(t, companyDir);
    xb::Table& mh = use(wa, "mhely");
    for (int m = 1; m <= kWorkPlaces; ++m) {
        mh.appendBlank();
        put(mh, "mhely", Value(bench::padded(m, 6)));
        put(mh, "nev", Value("Munkahely " + std::to_string(m)));
    }
    wa.close();
    xb::Table& kp = use(wa, "kparam");
    kp.appendBlank();
    put(kp, "ccim", Value("Budapest"));
    put(kp, "cutca", Value("Fő utca 1."));
    put(kp, "cirsz", Value("1011"));
    wa.close();
    xb::Table& jc = use(wa, "jogcim");
    for (auto [code, row, column] : {std::tuple<const char*, double, double>{"100", 1, 4}, {"101", 1, 4}, {"150", 1, 4},
                                     {"300", 0, 0}}) {
        jc.appendBlank();
        put(jc, "jogcim", Value(code));
        put(jc, "adoelsz1", Value(row));
        put(jc, "adoelsz2", Value(column));
    }
    wa.close();
    bench::Minstd g;
    std::vector<uint32_t> draws;
    xb::Table& d = use(wa, "dolgozo");
    bench::generateEmployees(d, kEmployees, g, [&](xb::Table& t, int i, uint32_t r) {
        draws.push_back(r);
        bench::payrollEmployee(t, i, r);
        put(t, "adoszam", Value("8" + bench::padded(i, 9)));
        put(t, "allampolg", Value("HU"));
    });
    wa.close();
    xb::Table& h = use(wa, "hozcsjk");
    for (int i = 10; i <= kEmployees; i += 10)
        for (int m = 1; m <= 3; ++m) {
            h.appendBlank();
            put(h, "torzsszam", Value(bench::padded(i, 11)));
            put(h, "honap", Value(static_cast<double>(m)));
            put(h, "jalap", Value(100000.0));
            put(h, "jarul", Value(7000.0));
            put(h, "erv", Value(3000.0));
        }
    wa.close();
    wa.closeAll();

    quorvel::OpenOptions o;
    o.indexes = {"berd", "berm", "ber"};
    quorvel::PayrollRun tables;  // ber, jar and jogcim for the store
    tables.ber = quorvel::openTable("ber", o);
    o.indexes = {"jard", "jar", "jarm"};
    tables.jar = quorvel::openTable("jar", o);
    o.indexes = {"jogcim"};
    tables.jogcim = quorvel::openTable("jogcim", o);
    if (!tables.ber || !tables.jar || !tables.jogcim) std::abort();
    tables.ber->setOrder(1);  // berd: the store's order
    quorvel::StoreOptions so;
    so.companyHostDir = companyDir;
    so.terminal = "1";
    for (int m = 1; m <= kMonths; ++m) {
        const std::string honap = " " + std::to_string(m);
        const xb::Date kida = xb::stod("2022" + bench::padded(m + 1, 2) + "08");
        for (int i = 1; i <= kEmployees; ++i) {
            const uint32_t draw = draws[static_cast<size_t>(i - 1)];
            const uint32_t r = draw ^ static_cast<uint32_t>(m) * 2654435761u;
            const std::string torzs = bench::padded(i, 11);
            const std::string nev = std::string(bench::kWords[draw % 8]) + " " + std::to_string(i);
            const std::string mhely = bench::padded(1 + draw % kWorkPlaces, 6);
            quorvel::StoredPayment p;
            p.key = {torzs, honap, kida};
            double penz = 0;
            const double alapber = draw % 4 == 0 ? 1500.0 + draw % 1500 : 200000.0 + (draw % 60) * 10000.0;
            for (const bench::BenchItem& it : bench::payrollMonth(alapber, r)) {
                p.items.push_back({{"torzsszam", Value(torzs)}, {"nev", Value(nev)},           {"honap", Value(honap)},
                                   {"kida", Value(kida)},       {"jogcim", Value(it.jogcim)}, {"mhely", Value(mhely)},
                                   {"osszeg", Value(it.osszeg)}, {"szjaalap", Value(it.osszeg)}});
                penz += it.osszeg;
            }
            const double tb = std::round(penz * 0.185), szja = std::round(penz * 0.15);
            p.result.torzsszam = torzs;
            p.result.honap = honap;
            p.result.kida = kida;
            p.result.fields = {{"torzsszam", Value(torzs)}, {"nev", Value(nev)},         {"honap", Value(honap)},
                               {"kida", Value(kida)},       {"mhely", Value(mhely)},     {"amin_ny", Value("20 ")},
                               {"penz", Value(penz)},       {"szjaalap", Value(penz)},   {"tb_mv", Value(tb)},
                               {"tb_mv_a", Value(penz)},    {"szamtb_mv", Value(tb)},    {"szja", Value(szja)}};
            auto lock = quorvel::EmployeeLock::tryTake(companyDir, p.key);
            if (!lock || !quorvel::storePayment(p, tables, so, lock.get()).ok()) std::abort();
        }
    }
}

// The resident memory less its shared part (the pages of the tables' files that the process
// maps are the files' cache, not its memory), the most of it sampled every two milliseconds.
long privateKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0, shared = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld %ld", &size, &resident, &shared) != 3) resident = shared = 0;
        std::fclose(f);
    }
    return (resident - shared) * (sysconf(_SC_PAGESIZE) / 1024);
}
std::atomic<bool> g_sampling{true};
std::atomic<long> g_mostPrivateKb{0};
void* sampler(void*) {
    while (g_sampling) {
        const long kb = privateKb();
        if (kb > g_mostPrivateKb) g_mostPrivateKb = kb;
        timespec pause{0, 2000000};
        nanosleep(&pause, nullptr);
    }
    return nullptr;
}

// The FNV-1a checksum of a file and its size.
uint32_t fnv(const std::string& path, uintmax_t& bytes) {
    std::ifstream in(path, std::ios::binary);
    uint32_t h = 2166136261u;
    bytes = 0;
    for (char c; in.get(c); ++bytes) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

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
    const fs::path root = keep ? fs::path(argv[2]) : fs::temp_directory_path() / "m30_bench";
    fs::remove_all(root);
    fs::create_directories(root / "2022" / "1");
    xb::os::setInstallationRoot(root.string());
    xb::os::setWorkingDirectory((root / "2022").string());
    fs::current_path(root / "2022");
    for (const char* t : {"m30", "jc_2020"}) create(t, (root / "2022").string());
    xb::HeadlessBackend term;
    bench::Timed timed(term);
    xb::setDateFormat("yyyy.mm.dd");
    xb::tableSettings().deletedHidden = true;
    quorvel::declareColoursAndBoxes();
    for (auto [name, value] : std::vector<std::pair<const char*, Value>>{
             {"path", Value("1")}, {"terminal", Value("1")}, {"lUzenetek", Value(false)}, {"lHang", Value(false)},
             {"wsorszam", Value(1)}, {"MostNyomtat", Value(false)}})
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
        // The standing indexes as the program leaves them.
        for (const char* table : {"dolgozo", "hozcsjk", "jogcim", "ber", "jar"}) quorvel::openTable(table).close();
        gen.closeAll();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "m30_bench: the company could not be made\n");
        return 1;
    }
    std::printf("company of %d employees, months 1 to %d stored through the payroll store, made in %.1f s "
                "(not timed below)\n",
                kEmployees, kMonths, (bench::nowMs() - t0) / 1e3);
    // One measurement in a child of its own; false when it failed.
    auto measure = [&](const char* what, const std::function<void(xb::WorkAreas&)>& run) {
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid < 0) std::abort();
        if (pid == 0) {
            int rc = 0;
            try {
                xb::WorkAreas wa;
                wa.install();
                wa.setExclusiveDefault(false);
                run(wa);
            } catch (const xb::Error& e) {
                std::fprintf(stderr, "%s: %s\n", what, e.message().c_str());
                rc = 3;
            }
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(rc);
        }
        int st = 0;
        return waitpid(pid, &st, 0) == pid && WIFEXITED(st) && WEXITSTATUS(st) == 0;
    };

    const bool built = measure("bemas", [&](xb::WorkAreas& wa) {
        // The range kept, "Nem" on the pay codes, "Igen" to the build: timed from that key.
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER, xb::K_ENTER});
        timed.waits.clear();
        const long startKb = privateKb();
        pthread_t sampling;
        pthread_create(&sampling, nullptr, sampler, nullptr);
        quorvel::bemas();
        g_sampling = false;
        pthread_join(sampling, nullptr);
        const double end = bench::nowMs();
        const long peakKb = statusKb("VmHWM");
        wa.closeAll();
        xb::os::setDefaultDirectory("");
        const double buildMs = timed.waits.empty() ? 0 : end - timed.waits.back().left;

        // The cells' checksum: every numeric field of every record.
        auto m30 = xb::Table::open((root / "2022" / "1" / "m30.dbf").string(), {false, true});
        double sum = 0;
        const uint32_t n = m30->recCount();
        for (uint32_t r = 1; r <= n; ++r) {
            m30->goTo(r);
            for (int f = 0; f < m30->fieldCount(); ++f)
                if (m30->fields()[static_cast<size_t>(f)].type == 'N') sum += m30->get(f).num();
        }
        std::printf("employees %d  build-ms %.0f  records %u  cells-checksum %.2f  private-before-mb %.1f  "
                    "private-most-mb %.1f  peak-rss-mb %.1f\n",
                    kEmployees, buildMs, n, sum, static_cast<double>(startKb) / 1024.0,
                    static_cast<double>(g_mostPrivateKb) / 1024.0, static_cast<double>(peakKb) / 1024.0);
    });

    // The print of every certificate on the shipped form, into the work text file.
    create("f_m30", (root / "2022").string());
    xb::loadShippedRecords((root / "2022" / "f_m30.dbf").string(),
                           std::string(QUORVEL_SOURCE_DIR) + "/schema/data/f_m30.tsv");
    for (auto [name, value] : std::vector<std::pair<const char*, Value>>{
             {"lKepernyore", Value(true)}, {"lNemIrt", Value(true)},          {"nBm", Value(3)},
             {"cNyTipus", Value("EPSON-ESC/P")}, {"cNyKimenet", Value("LPT1")}, {"WIN_NYOM", Value("")},
             {"pdffile", Value("")},       {"nyom_mod", Value("MAX")},        {"who", Value("  ")},
             {"spulfi", Value("")},        {"cegadoszam", Value("12345678-2-42")}})
        xb::declarePublic(name, value);
    xb::setVar("cegnev", Value("Generált Kft."));
    const std::string workFile = (root / "2022" / quorvel::listWorkFile()).string();
    const bool printed = built && measure("m30_nyom", [&](xb::WorkAreas& wa) {
        // The four bounds as proposed, "Igen" to the print, the viewer left at once.
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC, 'N'});
        timed.waits.clear();
        pthread_t sampling;
        pthread_create(&sampling, nullptr, sampler, nullptr);
        quorvel::m30_nyom();
        g_sampling = false;
        pthread_join(sampling, nullptr);
        const long peakKb = statusKb("VmHWM");
        wa.closeAll();
        xb::os::setDefaultDirectory("");
        const std::vector<bench::Timed::Wait> waits = timed.waits;
        const size_t left = term.scriptLeft();
        // The viewer alone over the same file, to take its own opening off.
        double viewer = 0;
        if (fs::exists(workFile)) {
            term.key(xb::K_ESC).key('N');
            const double s = bench::nowMs();
            quorvel::MegNez(quorvel::listWorkFile());
            viewer = bench::nowMs() - s;
        }
        // From the confirming key (the third wait from the end) to the viewer's first.
        const size_t n = waits.size();
        const double span = left == 0 && n >= 3 ? waits[n - 2].entered - waits[n - 3].left : 0;
        uintmax_t bytes = 0;
        const uint32_t sum = fs::exists(workFile) ? fnv(workFile, bytes) : 0;
        std::printf("m30_nyom  seconds %.3f  bytes %ju  checksum %08x  private-most-mb %.1f  peak-rss-mb %.1f\n",
                    span - viewer > 0 ? (span - viewer) / 1e3 : 0.0, bytes, sum,
                    static_cast<double>(g_mostPrivateKb) / 1024.0, static_cast<double>(peakKb) / 1024.0);
        std::printf("          to the viewer's first wait %.3f s, the viewer alone %.3f s%s\n", span / 1e3,
                    viewer / 1e3, left ? "  (the print did not take all its scripted keys)" : "");
    });
    if (!keep) fs::remove_all(root);
    return built && printed ? 0 : 1;
}
