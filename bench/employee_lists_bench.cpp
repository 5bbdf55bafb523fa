// Benchmark: the employee lists and forms (master list grouped by work place, master sheets,
// leave list and leave cards, register-entry certificates, labour register data sheets, the
// father's allowance certificate) through their entry points, on the benchmarks' generated
// company (bench/bench_company.h) of 1,000 and of 10,000 employees with the masters of the
// pay-day company and twelve months of jar and ber written directly (set-up not timed, in a
// process of its own, which also builds the indexes the lists open). Each list runs in a child
// process of its own, so that its peak memory is its own, into the work text file; its window
// is scripted with its defaults and the viewer left at once. Printed per list: the seconds from
// the key that confirms it to the viewer's first wait, the work file's size and checksum, the
// peak resident memory at that wait (the list's own) and at the end (with the viewer), and the
// longest hold of the store's locks.
// Usage: employee_lists_bench [installation root to leave the files in]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

constexpr int kPlaces = 5, kWorkPlaces = 20;

// kparam, kifhely, mhely and jogcim as the pay-day company has them (with a sick-leave code and
// the father's allowance code beside its leave code), help in the year directory (the wage
// forms and the categories, 9 the last, which the category range defaults to) and szakkep;
// the employees of bench::generateEmployees with the payroll fields, leave entitlements and the
// personal data the sheets print; for months 1 to 12 (paid on the 8th of the next month) one jar
// record an employee and its items: the base wage, two days of leave for one draw in three,
// three days of sick leave for one in seven, a deduction for one in five, and for one employee
// in forty two days of the father's allowance.
void generate(const std::string& yearDir, const std::string& companyDir, int employees) {
    for (const char* t : {"kparam", "mhely", "kifhely", "ber", "jar", "dolgozo", "jogcim", "szakkep"})
        bench::createTable(t, companyDir);
    bench::createTable("help", yearDir);
    {
        auto h = bench::exclusive(yearDir + "/help.dbf");
        for (auto [tipus, kod, nev] : {std::tuple{"1", "1", "Havibér"}, std::tuple{"1", "2", "Órabér"},
                                       std::tuple{"2", "1", "Teljes munkaidős"}, std::tuple{"2", "5", "Részmunkaidős"},
                                       std::tuple{"2", "8", "Alkalmi"}, std::tuple{"2", "9", "Nyugdíjas"},
                                       std::tuple{"I", "05", "Érettségi"}}) {
            h->appendBlank();
            h->put("tipus", Value(tipus));
            h->put("kod", Value(kod));
            h->put("nev", Value(nev));
        }
    }
    {
        auto q = bench::exclusive(companyDir + "/szakkep.dbf");
        q->appendBlank();
        q->put("kod", Value("101"));
        q->put("megnev", Value("Szakács"));
    }
    {
        auto k = bench::exclusive(companyDir + "/kparam.dbf");
        k->appendBlank();
        k->put("ceg1", Value("Generált Kft."));
        k->put("targyev", Value("2022"));
        k->put("ccim", Value("Budapest"));
        k->put("cutca", Value("Fő utca 1."));
        k->put("cirsz", Value("1011"));
    }
    {
        auto kh = bench::exclusive(companyDir + "/kifhely.dbf");
        for (int p = 1; p <= kPlaces; ++p) {
            kh->appendBlank();
            kh->put("kifhely", Value(bench::padded(p, 6)));
            kh->put("nev", Value("Pénztár " + std::to_string(p)));
        }
    }
    {
        auto m = bench::exclusive(companyDir + "/mhely.dbf");
        for (int i = 1; i <= kWorkPlaces; ++i) {
            m->appendBlank();
            m->put("mhely", Value(bench::padded(i, 6)));
            m->put("nev", Value("Munkahely " + std::to_string(i)));
            m->put("kifhely", Value(bench::padded(1 + i % kPlaces, 6)));
        }
    }
    {
        auto j = bench::exclusive(companyDir + "/jogcim.dbf");
        for (auto [code, nev, szabi] :
             {std::tuple{"100", "Alapbér", ""}, std::tuple{"119", "Apa munkaidő kedv.", ""},
              std::tuple{"200", "Jutalom", ""}, std::tuple{"250", "Étkezési utalvány", ""},
              std::tuple{"300", "Szabadság", "1"}, std::tuple{"310", "Betegszabadság", "2"},
              std::tuple{"600", "Letiltás", ""}}) {
            j->appendBlank();
            j->put("jogcim", Value(code));
            j->put("nev", Value(nev));
            j->put("szabi", Value(szabi));
        }
    }
    bench::Minstd g;
    std::vector<uint32_t> draws;
    {
        auto d = bench::exclusive(companyDir + "/dolgozo.dbf");
        bench::generateEmployees(*d, employees, g, [&](xb::Table& t, int i, uint32_t r) {
            bench::payrollEmployee(t, i, r);
            draws.push_back(r);
            t.put("alapber", Value(200000.0 + r % 400000));
            t.put("amin", Value(r % 9 == 4 ? "5" : "1"));
            t.put("bfor", Value("1"));
            t.put("eviszabi", Value(20.0 + r % 10));
            t.put("eloszabi", Value(static_cast<double>(r % 4)));
            t.put("potszabi", Value(static_cast<double>(r % 3)));
            t.put("szabi", Value(20.0 + r % 10 + r % 4 + r % 3));
            t.put("bszabi", Value(15.0));
            t.put("amin_ny", Value("20 "));
            t.put("adoszam", Value("8" + bench::padded(i, 9)));
            t.put("taj", Value(bench::padded(100000000 + i, 9)));
            t.put("anyjaneve", Value("Anya " + std::to_string(i)));
            t.put("szulhely", Value("Pécs"));
            t.put("allampolg", Value("HUN"));
            t.put("irsz", Value("7621"));
            t.put("lakhely", Value("Pécs"));
            t.put("utca", Value("Király"));
            t.put("kozterjel", Value("utca"));
            t.put("hazszam", Value(std::to_string(1 + r % 99) + "."));
            t.put("kotora", Value(8.0));
            t.put("feor", Value(bench::padded(1000 + r % 9000, 4)));
            t.put("munkakor", Value("ügyintéző"));
            t.put("iskola", Value("05"));
            t.put("szakkep", Value("101"));
            t.put("szemszam", Value("1"));
            if (r % 25 == 3) t.put("kilepes", Value(xb::Date::fromYmd(2022, 1 + static_cast<int>(r % 12), 15)));
        });
    }
    auto jar = bench::exclusive(companyDir + "/jar.dbf");
    auto ber = bench::exclusive(companyDir + "/ber.dbf");
    for (int m = 1; m <= 12; ++m) {
        const std::string honap = (m < 10 ? " " : "") + std::to_string(m);
        const xb::Date kida = m < 12 ? xb::Date::fromYmd(2022, m + 1, 8) : xb::Date::fromYmd(2023, 1, 8);
        for (int i = 1; i <= employees; ++i) {
            const uint32_t draw = draws[static_cast<size_t>(i - 1)];
            const uint32_t r = draw ^ static_cast<uint32_t>(m) * 2654435761u;
            const std::string torzs = bench::padded(i, 11);
            const std::string nev = std::string(bench::kWords[draw % 8]) + " " + std::to_string(i);
            const std::string mhely = bench::padded(1 + draw % kWorkPlaces, 6);
            const double base = 200000 + r % 400000;
            double penz = 0;
            auto item = [&](const char* code, double osszeg, double nap, int fromDay) {
                ber->appendBlank();
                ber->put("torzsszam", Value(torzs));
                ber->put("nev", Value(nev));
                ber->put("honap", Value(honap));
                ber->put("kida", Value(kida));
                ber->put("jogcim", Value(code));
                ber->put("mhely", Value(mhely));
                ber->put("osszeg", Value(osszeg));
                ber->put("nap", Value(nap));
                ber->put("ora", Value(nap * 8));
                if (fromDay > 0) {
                    ber->put("tol", Value(xb::Date::fromYmd(2022, m, fromDay)));
                    ber->put("ig", Value(xb::Date::fromYmd(2022, m, fromDay + static_cast<int>(nap) - 1)));
                }
                if (code[0] != '6') penz += osszeg;
            };
            item("100", base, 20, 0);
            if (r % 3 == 0) item("300", 20000, 2, 10);
            if (r % 7 == 1) item("310", 30000, 3, 20);
            if (r % 5 == 0) item("600", 15000, 0, 0);
            if (i % 40 == 1) item("119", 18000, 2, 5);
            jar->appendBlank();
            jar->put("torzsszam", Value(torzs));
            jar->put("nev", Value(nev));
            jar->put("honap", Value(honap));
            jar->put("kida", Value(kida));
            jar->put("mhely", Value(mhely));
            jar->put("penz", Value(penz));
        }
    }
}

void declareShared() {
    for (auto [name, value] : std::vector<std::pair<const char*, Value>>{
             {"lNemIrt", Value(true)},        {"nBm", Value(3)},
             {"wsorszam", Value(1)},          {"cNyTipus", Value("EPSON-ESC/P")},
             {"cNyKimenet", Value("LPT1")},   {"WIN_NYOM", Value("")},
             {"pdffile", Value("")},          {"nyom_mod", Value("MAX")},
             {"spulfi", Value("")},           {"nlapszam", Value(0)},
             {"RENDSZER", Value("QUORVEL BÉR 2022")}, {"GYARTO", Value("QUORVEL")},
             {"wdfnev", Value("Generált Kft.")}, {"cegadoszam", Value("12345678-2-42")},
             {"ceghelyseg", Value("Budapest")}, {"cegutca", Value("Fő utca 1.")},
             {"cegirany", Value("1011")}})
        xb::declarePublic(name, value);
}

// The indexes the lists open, built once in the set-up so that no list pays for the first build.
void buildIndexes() {
    declareShared();
    xb::os::setDefaultDirectory("1");
    for (auto [table, indexes] : std::vector<std::pair<const char*, std::vector<std::string>>>{
             {"ber", {"ber"}},
             {"jar", {"jar"}},
             {"dolgozo", {"dolgozo", "dolgozon", "dolgozom"}},
             {"mhely", {"mhely"}},
             {"jogcim", {"jogcim"}}}) {
        quorvel::OpenTable t = quorvel::openTable(table, {.indexes = indexes});
        if (!t) std::abort();
    }
    quorvel::OpenTable help = quorvel::openTable("help", {.indexes = {"help"}, .directory = "."});
    if (!help) std::abort();
    xb::os::setDefaultDirectory("");
}

// Passes everything to the back end beneath and notes the peak resident memory at each wait
// that takes a scripted key, so that the list's own peak (at the viewer's first wait) stands
// apart from the viewer's.
class PeakAtWaits final : public xb::TermBackend {
public:
    PeakAtWaits(xb::TermBackend& inner, const xb::HeadlessBackend& script) : inner_(inner), script_(script) {
        previous_ = xb::attachBackend(this);
    }
    ~PeakAtWaits() override { xb::attachBackend(previous_); }

    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override {
        const long peak = bench::peakKb();
        const size_t left = script_.scriptLeft();
        const int k = inner_.waitKey(timeout);
        if (script_.scriptLeft() != left) peaks.push_back(peak);
        return k;
    }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }

    std::vector<long> peaks;  // at the entry of every wait

private:
    xb::TermBackend& inner_;
    const xb::HeadlessBackend& script_;
    xb::TermBackend* previous_ = nullptr;
};

struct List {
    const char* name;
    std::function<void(xb::HeadlessBackend&)> keys;  // the window, up to and with the confirmation
    void (*run)();
};

void enters(xb::HeadlessBackend& t, int n) {
    for (int i = 0; i < n; ++i) t.key(xb::K_ENTER);
}

const std::vector<List>& lists() {
    static const std::vector<List> all = {
        {"doltoli (grouped)", [](xb::HeadlessBackend& t) { enters(t, 8); }, quorvel::doltoli},
        {"doltola", [](xb::HeadlessBackend& t) { enters(t, 8); }, quorvel::doltola},
        {"szabli (L)", [](xb::HeadlessBackend& t) { enters(t, 8); }, quorvel::szabli},
        {"szabli (K)",
         [](xb::HeadlessBackend& t) {
             enters(t, 6);
             t.type("k").key(xb::K_ENTER);
         },
         quorvel::szabli},
        {"donyil", [](xb::HeadlessBackend& t) { enters(t, 5); }, quorvel::donyil},
        {"EMUNYI", [](xb::HeadlessBackend& t) { enters(t, 5); }, quorvel::EMUNYI},
        {"apa_ig", [](xb::HeadlessBackend& t) { enters(t, 2); }, quorvel::apa_ig},
    };
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "employee_lists_bench";
    for (int employees : {1000, 10000}) {
        const fs::path root = base / std::to_string(employees);
        if (!bench::inChild([&] {
                bench::RunEnvironment env(root);
                const double t0 = bench::nowMs();
                generate(env.yearDir(), env.companyDir(), employees);
                buildIndexes();
                std::printf("\n%d employees, twelve months of jar and ber written and indexed in %.1f s (not timed)\n",
                            employees, (bench::nowMs() - t0) / 1e3);
                return 0;
            }))
            return 1;
        for (const List& l : lists()) {
            if (!bench::inChild([&] {
                    bench::RunEnvironment env(root, true);
                    declareShared();
                    const std::string work = env.yearDir() + "/" + quorvel::listWorkFile();
                    fs::remove(work);
                    bench::Timed timed(env.term);
                    PeakAtWaits peaks(timed, env.term);
                    l.keys(env.term);
                    env.term.key(xb::K_ESC).key('N');
                    quorvel::StoreLocks::resetLongestHeld();
                    const double start = bench::nowMs();
                    l.run();
                    const double end = bench::nowMs();
                    const size_t n = timed.waits.size();
                    // From the last key before the viewer (the confirmation) to the viewer's first wait.
                    const bool viewed = n >= 2 && env.term.scriptLeft() == 0;
                    const double from = n >= 3 ? timed.waits[n - 3].left : start;
                    const double to = n >= 2 ? timed.waits[n - 2].entered : end;
                    std::string bytes;
                    if (fs::exists(work)) {
                        std::ifstream in(work, std::ios::binary);
                        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                    }
                    // The peak at the viewer's first wait: the wait before the Esc that leaves it.
                    const long listPeak = peaks.peaks.size() >= 2 ? peaks.peaks[peaks.peaks.size() - 2] : bench::peakKb();
                    std::printf("%-18s %8.3f s  work file %9zu bytes  checksum %016llx  peak %7ld kB (list) "
                                "%7ld kB (with the viewer)  longest store lock hold %.4f s%s\n",
                                l.name, (to - from) / 1e3, bytes.size(),
                                static_cast<unsigned long long>(bench::checksum(bytes)), listPeak, bench::peakKb(),
                                quorvel::StoreLocks::longestHeldMs() / 1e3,
                                viewed ? "" : "  (script not used up: the keys missed the window)");
                    if (!viewed) std::fprintf(stderr, "%s\n", env.term.dump().c_str());
                    env.wa.closeAll();
                    return 0;
                }))
                return 1;
        }
    }
    if (argc <= 1) fs::remove_all(base);
    return 0;
}
