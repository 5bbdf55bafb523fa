// Benchmark: the contribution certificates, the leaving certificates and the income certificate
// through their entry points, on the benchmarks' generated company (bench/bench_company.h) of
// the size given (1,000 employees unless told): twelve months of jar and ber and a year of
// ber21 written directly, 200 of the employees leaving on 2022/06/30 (their months 1 to 6 only), and the
// tables' indexes built by an open (set-up not timed, in a process of its own). Each run is in
// a child process of its own, so that its peak memory is its own, into the work text file; its
// screens are scripted and the viewer left at once. Printed per run: the seconds from its call
// to the viewer's first wait (the scripted screens take no time of their own), the peak
// resident memory then and after the viewer (which reads the work file), the private part of
// the resident memory then (the pages of the mapped files left out; it holds the open
// indexes' page caches, which keep up to xb::ntx::NtxFile::kCacheBytes together), the longest hold of the store's locks, and the work file's size and
// checksum.
// Usage: employer_certificates_bench [employees (1000, at least 200)] [installation root to leave the
// files in]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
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
constexpr int kLeavers = 200;

bool leaves(int i, int employees) { return i % (employees / kLeavers) == 0; }

// One month's pay items of employee i into `ber` (this year's or last year's layout).
double payItems(xb::Table& ber, const std::string& torzs, const std::string& nev, const std::string& honap,
                const xb::Date& kida, const std::string& mhely, double base, uint32_t r) {
    double penz = 0;
    for (const bench::BenchItem& it : bench::payrollMonth(base, r)) {
        ber.appendBlank();
        ber.put("torzsszam", Value(torzs));
        ber.put("nev", Value(nev));
        ber.put("honap", Value(honap));
        ber.put("kida", Value(kida));
        ber.put("jogcim", Value(it.jogcim));
        ber.put("mhely", Value(mhely));
        ber.put("osszeg", Value(it.osszeg));
        ber.put("ora", Value(it.ora));
        ber.put("nap", Value(it.ora > 0 ? 21.0 : 0.0));
        ber.put("rendszeres", Value(std::string(it.jogcim) < "150" ? "I" : "N"));
        penz += it.osszeg;
    }
    return penz;
}

// kparam, jogcim, mhely, havijc (empty), dolgozo; for months 1 to 12 of 2022 (paid on the 8th of
// the next month; a leaver's months 1 to 6) one jar record an employee with its contributions
// and its pay items (bench::payrollMonth); for months 1 to 12 of 2021 the pay items in ber21.
void generate(const std::string& companyDir, int employees) {
    for (const char* t : {"kparam", "mhely", "ber", "ber21", "jar", "dolgozo", "jogcim", "havijc"})
        bench::createTable(t, companyDir);
    {
        auto k = bench::exclusive(companyDir + "/kparam.dbf");
        k->appendBlank();
        for (auto [f, v] : {std::pair<const char*, const char*>{"ceg1", "Generált Kft."}, {"targyev", "2022"},
                            {"cirsz", "1011"}, {"ccim", "Budapest"}, {"cutca", "Fő utca 1."}, {"teaor", "4711"}})
            k->put(f, Value(v));
    }
    {
        auto j = bench::exclusive(companyDir + "/jogcim.dbf");
        for (auto [code, nev, tbmv] : {std::tuple{"100", "Alapbér", "I"}, std::tuple{"101", "Órabér", "I"},
                                       std::tuple{"150", "Jutalom", "I"}, std::tuple{"155", "Prémium", "I"},
                                       std::tuple{"1TG", "Utalvány", "N"}, std::tuple{"300", "Levonás", ""}}) {
            j->appendBlank();
            j->put("jogcim", Value(code));
            j->put("nev", Value(nev));
            j->put("tb_mv", Value(tbmv));
            j->put("nyj", Value(tbmv));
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
    const xb::Date left = xb::Date::fromYmd(2022, 6, 30);
    {
        auto d = bench::exclusive(companyDir + "/dolgozo.dbf");
        bench::generateEmployees(*d, employees, g, [&](xb::Table& t, int i, uint32_t r) {
            bench::payrollEmployee(t, i, r);
            draws.push_back(r);
            bases.push_back(t.get("alapber").num());
            t.put("bfor", Value(t.get("alapber").num() < 10000 ? "2" : "1"));
            t.put("anyjaneve", Value("Anya " + std::to_string(i)));
            t.put("szulhely", Value("Budapest"));
            t.put("taj", Value(bench::padded(100000000 + i, 9)));
            t.put("adoszam", Value(bench::padded(8000000000L + i, 10)));
            t.put("irsz", Value("1011"));
            t.put("lakhely", Value("Budapest"));
            t.put("utca", Value("Fő"));
            t.put("kozterjel", Value("utca"));
            t.put("hazszam", Value(std::to_string(1 + r % 99) + "."));
            t.put("munkakor", Value("ügyintéző"));
            t.put("feor", Value("4190"));
            if (leaves(i, employees)) {
                t.put("kilepes", Value(left));
                t.put("megsz_mod", Value("közös megegyezés"));
            }
        });
    }
    auto nameOf = [&](int i) { return std::string(bench::kWords[draws[static_cast<size_t>(i - 1)] % 8]) + " " + std::to_string(i); };
    {
        auto ber21 = bench::exclusive(companyDir + "/ber21.dbf");
        for (int m = 1; m <= 12; ++m) {
            const xb::Date kida = m < 12 ? xb::Date::fromYmd(2021, m + 1, 8) : xb::Date::fromYmd(2022, 1, 8);
            for (int i = 1; i <= employees; ++i) {
                const uint32_t draw = draws[static_cast<size_t>(i - 1)];
                payItems(*ber21, bench::padded(i, 11), nameOf(i), bench::padded(m, 2), kida,
                         bench::padded(1 + draw % kWorkPlaces, 6), bases[static_cast<size_t>(i - 1)], g.next());
            }
        }
    }
    auto jar = bench::exclusive(companyDir + "/jar.dbf");
    auto ber = bench::exclusive(companyDir + "/ber.dbf");
    for (int m = 1; m <= 12; ++m) {
        const std::string honap = (m < 10 ? " " : "") + std::to_string(m);
        const xb::Date kida = m < 12 ? xb::Date::fromYmd(2022, m + 1, 8) : xb::Date::fromYmd(2023, 1, 8);
        for (int i = 1; i <= employees; ++i) {
            const uint32_t r = g.next();
            if (m > 6 && leaves(i, employees)) continue;
            const uint32_t draw = draws[static_cast<size_t>(i - 1)];
            const std::string torzs = bench::padded(i, 11), nev = nameOf(i);
            const std::string mhely = bench::padded(1 + draw % kWorkPlaces, 6);
            const double penz = payItems(*ber, torzs, nev, honap, kida, mhely, bases[static_cast<size_t>(i - 1)], r);
            jar->appendBlank();
            jar->put("torzsszam", Value(torzs));
            jar->put("nev", Value(nev));
            jar->put("honap", Value(honap));
            jar->put("kida", Value(kida));
            jar->put("mhely", Value(mhely));
            jar->put("amin_ny", Value("20 "));
            jar->put("penz", Value(penz));
            for (const char* f : {"szjaalap", "nyjalap", "ebjalap", "tb_mv_a", "szochozalp"}) jar->put(f, Value(penz));
            for (auto [f, rate] : {std::pair<const char*, double>{"nyj", 0.10}, {"ebj", 0.04}, {"ebj2", 0.03},
                                   {"mvj", 0.015}, {"tb_mv", 0.185}, {"szochozado", 0.13}, {"szja", 0.15}})
                jar->put(f, Value(std::round(penz * rate)));
        }
    }
}

// The indexes the runs open, built once by an open as the runs open them.
void buildIndexes() {
    xb::os::setDefaultDirectory("1");
    for (auto [table, indexes] : std::vector<std::pair<const char*, std::vector<std::string>>>{
             {"ber", {"ber", "berm", "berd"}},
             {"jar", {"jar", "jarm", "jard"}},
             {"dolgozo", {"dolgozo", "dolgozom", "dolgozon"}},
             {"jogcim", {"jogcim"}},
             {"mhely", {"mhely"}},
             {"ber21", {"ber21"}}}) {
        quorvel::OpenTable t = quorvel::openTable(table, {.indexes = indexes});
        if (!t) std::abort();
    }
    xb::os::setDefaultDirectory("");
}

void declareShared() {
    for (auto [name, value] : std::vector<std::pair<const char*, Value>>{
             {"lNemIrt", Value(true)},        {"nBm", Value(3)},
             {"wsorszam", Value(1)},          {"cNyTipus", Value("EPSON-ESC/P")},
             {"cNyKimenet", Value("LPT1")},   {"WIN_NYOM", Value("")},
             {"pdffile", Value("")},          {"nyom_mod", Value("MAX")},
             {"spulfi", Value("")},           {"kho", Value("ő")},
             {"RENDSZER", Value("QUORVEL BÉR 2022")}, {"GYARTO", Value("QUORVEL")},
             {"wdfnev", Value("Generált Kft.")}, {"cegadoszam", Value("12345678-2-42")},
             {"cegnev", Value("Generált Kft.")}, {"cegtbtorzsszam", Value("12345678")}})
        xb::declarePublic(name, value);
}

// The resident memory now less its shared part (the pages of files the process maps).
long privateKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0, shared = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld %ld", &size, &resident, &shared) != 3) resident = shared = 0;
        std::fclose(f);
    }
    return (resident - shared) * (sysconf(_SC_PAGESIZE) / 1024);
}

// The headless back end noting the peak resident memory when each wait for a scripted key
// began: the figure at the viewer's first wait is the run's own, before the viewer reads the
// work file.
class Peaks final : public xb::TermBackend {
public:
    explicit Peaks(xb::HeadlessBackend& inner) : inner_(inner) { previous_ = xb::attachBackend(this); }
    ~Peaks() override { xb::attachBackend(previous_); }

    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override {
        const double entered = bench::nowMs();
        const long kb = bench::peakKb(), own = privateKb();
        const size_t left = inner_.scriptLeft();
        const int k = inner_.waitKey(timeout);
        if (inner_.scriptLeft() != left) waits.push_back({entered, kb, own});
        return k;
    }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }

    struct Wait {
        double entered;
        long peakKb, privateKb;
    };
    std::vector<Wait> waits;  // the waits that took a key from the script

private:
    xb::HeadlessBackend& inner_;
    xb::TermBackend* previous_ = nullptr;
};

struct Run {
    const char* name;
    std::function<void(xb::HeadlessBackend&, int employees)> keys;  // every key before the viewer's
    void (*run)();
};

void enters(xb::HeadlessBackend& t, int n) {
    for (int i = 0; i < n; ++i) t.key(xb::K_ENTER);
}

const std::vector<Run>& runs() {
    static const std::vector<Run> all = {
        {"nyugli (defaults)", [](xb::HeadlessBackend& t, int) { enters(t, 6); }, quorvel::nyugli},
        {"muvisz (leavers of 06/30, 4 sheets)",
         [](xb::HeadlessBackend& t, int) {
             // The ranges as they are, the four sheets, only the leavers of the day, yes.
             enters(t, 4);
             t.type("IIII").type("I").type("20220630").key(xb::K_ENTER);
             // Each leaver's check screen left as it is, then the key after the run.
             enters(t, 5 * kLeavers);
             t.key(xb::K_ENTER);
         },
         quorvel::muvisz},
        {"jovig (the last employee)",
         [](xb::HeadlessBackend& t, int employees) {
             // The whole personnel number typed leaves its field; the start month, yes.
             t.type(bench::padded(employees, 11));
             enters(t, 2);
         },
         quorvel::jovig},
    };
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::CommandLine args = bench::commandLine(argc, argv, "employer_certificates_bench");
    const int employees = args.employees;
    const fs::path& root = args.root;
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root);
            const double t0 = bench::nowMs();
            generate(env.companyDir(), employees);
            buildIndexes();
            env.wa.closeAll();
            std::printf("\n%d employees (%d leavers), twelve months of jar and ber, a year of ber21 written and "
                        "indexed in %.1f s (not timed)\n",
                        employees, kLeavers, (bench::nowMs() - t0) / 1e3);
            return 0;
        }))
        return 1;
    for (const Run& r : runs()) {
        if (!bench::inChild([&] {
                bench::RunEnvironment env(root, true);
                declareShared();
                const std::string work = env.yearDir() + "/" + quorvel::listWorkFile();
                fs::remove(work);
                Peaks timed(env.term);
                r.keys(env.term, employees);
                env.term.key(xb::K_ESC).key('N');
                quorvel::StoreLocks::resetLongestHeld();
                const double start = bench::nowMs();
                r.run();
                const double end = bench::nowMs();
                const size_t n = timed.waits.size();
                const bool viewed = n >= 2 && env.term.scriptLeft() == 0;
                const double to = n >= 2 ? timed.waits[n - 2].entered : end;
                const long runPeak = n >= 2 ? timed.waits[n - 2].peakKb : bench::peakKb();
                const long runPrivate = n >= 2 ? timed.waits[n - 2].privateKb : privateKb();
                // The peak with the viewer is taken before the checksum reads the work file.
                const long viewerPeak = bench::peakKb();
                const auto [sum, bytes] = bench::fileChecksum(work);
                std::printf("%-36s %8.3f s  peak %7ld kB (%7ld kB with the viewer; private %6ld kB)  longest store lock hold %.4f s  work file %zu bytes "
                            "checksum %016llx%s\n",
                            r.name, (to - start) / 1e3, runPeak, viewerPeak, runPrivate, quorvel::StoreLocks::longestHeldMs() / 1e3,
                            bytes, static_cast<unsigned long long>(sum),
                            viewed ? "" : "  (script not used up: keys out of step)");
                env.wa.closeAll();
                return 0;
            }))
            return 1;
    }
    if (!args.keep) fs::remove_all(root);
    return 0;
}
