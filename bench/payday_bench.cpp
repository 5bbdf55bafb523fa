// Benchmark: the six pay-day lists on a generated company of 10,000 employees with months 1
// to 6 stored (items in ber, results in jar, written here straight into the tables), each
// list run with its defaults into the work text file and the viewer left at once. Prints
// per list the time from the confirmation to the viewer (the viewer's own reading of the
// file taken off), the work file's size and checksum, and the private memory while it runs
// (sampled by a thread of its own); for the slips also the two index builds over jar, slips
// per second, and a second run, over caches already filled.
// Usage: payday_bench [installation root to leave the files in]
#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <pthread.h>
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
#include "src/ui/colours.h"
#include "src/ui/open_table.h"
#include "src/ui/viewer.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kEmployees = 10000, kMonths = 6, kPlaces = 5, kWorkPlaces = 20;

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
    xb::Table& b = use(wa, "ber");
    wa.select(2);
    xb::WorkAreas::UseOptions ex;
    ex.exclusive = 1;
    if (!wa.use("jar", ex)) std::abort();
    xb::Table& j = wa.current();
    for (int m = 1; m <= kMonths; ++m) {
        const std::string honap = (m < 10 ? " " : "") + std::to_string(m);
        const xb::Date kida = xb::stod("2022" + bench::padded(m + 1, 2) + "08");
        for (int i = 1; i <= kEmployees; ++i) {
            const uint32_t r = draws[static_cast<size_t>(i - 1)] ^ static_cast<uint32_t>(m) * 2654435761u;
            const std::string torzs = bench::padded(i, 11);
            const std::string nev = std::string(bench::kWords[draws[static_cast<size_t>(i - 1)] % 8]) + " " + std::to_string(i);
            const std::string mhely = bench::padded(1 + draws[static_cast<size_t>(i - 1)] % kWorkPlaces, 6);
            const double base = 200000 + r % 400000, leave = (r % 3 == 0) ? 8 * 2 : 0, ded = (r % 5 == 0) ? 15000 : 0;
            auto item = [&](const char* code, double osszeg, double nap) {
                b.appendBlank();
                put(b, "torzsszam", Value(torzs));
                put(b, "nev", Value(nev));
                put(b, "honap", Value(honap));
                put(b, "kida", Value(kida));
                put(b, "jogcim", Value(code));
                put(b, "mhely", Value(mhely));
                put(b, "osszeg", Value(osszeg));
                put(b, "nap", Value(nap));
                put(b, "ora", Value(nap * 8));
                put(b, "szamla", Value("117730161111111100000000"));
            };
            item("100", base, 20);
            if (leave > 0) item("300", 20000, 2);
            if (ded > 0) item("600", ded, 0);
            const double penz = base + (leave > 0 ? 20000 : 0), tb = penz * 0.185, szja = penz * 0.15;
            const double kif = penz - tb - szja - ded;
            j.appendBlank();
            put(j, "torzsszam", Value(torzs));
            put(j, "nev", Value(nev));
            put(j, "honap", Value(honap));
            put(j, "kida", Value(kida));
            put(j, "mhely", Value(mhely));
            put(j, "kifhely", Value(bench::padded(1 + (1 + draws[static_cast<size_t>(i - 1)] % kWorkPlaces) % kPlaces, 6)));
            put(j, "amin_ny", Value("20 "));
            put(j, "korjar", Value("N"));
            put(j, "penz", Value(penz));
            put(j, "szjaalap", Value(penz));
            put(j, "tb_mv", Value(tb));
            put(j, "szja", Value(szja));
            put(j, "levon", Value(ded));
            put(j, "kif", Value(kif - std::fmod(kif, 5)));
            put(j, "szochozado", Value(penz * 0.13));
        }
    }
    wa.closeAll();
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

}  // namespace

int main(int argc, char** argv) {
    const bool keep = argc > 1;
    const fs::path root = keep ? fs::path(argv[1]) : fs::temp_directory_path() / "payday_bench";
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
             {"nyom_mod", Value("MAX")},  {"who", Value(" 6")},         {"spulfi", Value("")},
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
    xb::WorkAreas wa;
    wa.install();

    pthread_t sampling;
    pthread_create(&sampling, nullptr, sampler, nullptr);
    double t0 = bench::nowMs();
    xb::os::setDefaultDirectory("1");
    generate(wa, (root / "2022" / "1").string());
    xb::os::setDefaultDirectory("");
    wa.setExclusiveDefault(false);
    for (auto [table, indexes] : std::vector<std::pair<const char*, std::vector<std::string>>>{
             {"dolgozo", {"dolgozo", "dolgozon"}}, {"jogcim", {"jogcim"}},   {"ber", {"berd", "berm", "ber"}},
             {"jar", {"jar", "jarm", "jard"}},      {"mhely", {"mhely"}},     {"kifhely", {"kifhely"}}}) {
        quorvel::OpenOptions o;
        o.indexes = indexes;
        quorvel::openTable(table, o).close();
    }
    std::printf("company of %d employees, months 1 to %d, generated and indexed in %.1f s (not timed below); "
                "peak %ld kB\n",
                kEmployees, kMonths, (bench::nowMs() - t0) / 1e3, bench::peakKb());

    const std::string workFile = (root / "2022" / "wrk1_1.txt").string();
    // The viewer alone over a file, to take its own reading off a list's time.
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

    // The two index builds of the slips over jar, on their own.
    double idx = 0;
    {
        xb::os::setDefaultDirectory("1");
        quorvel::OpenOptions o;
        o.indexes = {"jarm"};
        quorvel::OpenTable j = quorvel::openTable("jar", o);
        for (const char* name : {"jarn_1", "tempj_1"}) {
            const double s = bench::nowMs();
            wa.indexOn("nev", name);
            idx += bench::nowMs() - s;
        }
        j.close();
        xb::os::setDefaultDirectory("");
    }
    const Figures slips = runList("bela", 9, quorvel::bela);
    runList("bela", 9, quorvel::bela);  // again: what the first run kept is the tables' caches
    std::printf("         process peak %ld kB (the viewer holds the whole work file it shows)\n", bench::peakKb());
    std::printf("         the two index builds over jar %.0f ms; %d slips, %.0f slips/s\n", idx, kEmployees,
                kEmployees / ((slips.ms - idx) / 1e3));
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
