// Benchmark: the insurance-period certificate's collection of every employee through its entry
// point, on the benchmarks' generated company (bench/bench_company.h) of the size given (1,000
// employees unless told) with months 1 to 6 of jar and ber written directly (set-up not timed,
// in a process of its own): TAJ numbers 100,000,000 + i, every 50th employee sharing the one before's, and
// every 20th with a child-care benefit item "205" in months 2 and 3. The run goes in a child
// process of its own, so that its peak memory is its own, with the check list into the work
// text file; its screens are scripted (every pensioner's form left as proposed) and the viewer
// left at once. Printed: the seconds from the call to the viewer's first wait, the rows and
// bytes of the certificate table, the work text file's bytes, the peak resident memory and the
// longest hold of the store's locks.
// Then, each in a child process of its own over the rows the collection left: the certificate
// print of every employee into the work text file (the range as offered, the viewer left at
// once), and the NYENYI export into the company directory. Printed for each: the seconds (the
// print to the viewer's first wait, the export the whole call, with the part after the last
// key), the live certificate rows, the lines, bytes and checksum of the file written, the peak
// resident memory before the bench reads any file back, and the longest hold of the store's
// locks where one is taken.
// Usage: insurance_period_bench [employees (1000)] [installation root to leave the files in]
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/term/headless.h"
#include "platform/term/keys.h"
#include "platform/text/text.h"
#include "platform/value/date.h"
#include "src/certificates/certificates.h"
#include "src/payroll/payroll.h"
#include "src/ui/report.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

// kparam, jogcim, dolgozo, dolgozo2 and, for months 1 to 6 (paid on the 8th of the next month),
// one jar record an employee with his contributions and his pay items (bench::payrollMonth).
// The certificate table's template in the year directory. Gives the pensioners the run asks.
int generate(const std::string& yearDir, const std::string& companyDir, int employees) {
    bench::createTable("nye11", yearDir);
    for (const char* t : {"kparam", "ber", "jar", "dolgozo", "dolgozo2", "jogcim"}) bench::createTable(t, companyDir);
    {
        auto k = bench::exclusive(companyDir + "/kparam.dbf");
        k->appendBlank();
        k->put("ceg1", Value("Generált Kft."));
        k->put("ceg3", Value("12345678"));
        k->put("targyev", Value("2022"));
        k->put("minber", Value(200000.0));
        k->put("teaor", Value("4711"));
        k->put("fotev", Value("Kiskereskedelem"));
    }
    {
        auto j = bench::exclusive(companyDir + "/jogcim.dbf");
        for (auto [code, nev, nyj, jarulek, jarulko] :
             {std::tuple{"100", "Alapbér", "I", 1.0, ""}, std::tuple{"101", "Órabér", "I", 1.0, ""},
              std::tuple{"150", "Jutalom", "I", 2.0, ""}, std::tuple{"155", "Prémium", "I", 2.0, ""},
              std::tuple{"1TG", "Utalvány", "N", 0.0, ""}, std::tuple{"300", "Levonás", "N", 0.0, ""},
              std::tuple{"205", "GYED", "I", 1.0, "22"}}) {
            j->appendBlank();
            j->put("jogcim", Value(code));
            j->put("nev", Value(nev));
            j->put("nyj", Value(nyj));
            j->put("tbj", Value(nyj));
            j->put("jarulek", Value(jarulek));
            j->put("jarulko", Value(jarulko));
        }
    }
    bench::Minstd g;
    std::vector<double> bases;
    int pensioners = 0;
    {
        auto d = bench::exclusive(companyDir + "/dolgozo.dbf");
        bench::generateEmployees(*d, employees, g, [&](xb::Table& t, int i, uint32_t r) {
            bench::payrollEmployee(t, i, r);
            t.put("taj", Value(std::to_string(100000000 + (i % 50 == 0 ? i - 1 : i))));
            t.put("szemszam", Value(r % 2 ? "1" : "2"));
            t.put("irsz", Value("1011"));
            t.put("lakhely", Value("Budapest"));
            t.put("utca", Value("Fő"));
            t.put("feor", Value("4190"));
            t.put("munkakor", Value("ügyintéző"));
            if (t.get("nyugdijas").str() != "N") ++pensioners;
            bases.push_back(t.get("alapber").num());
        });
    }
    auto jar = bench::exclusive(companyDir + "/jar.dbf");
    auto ber = bench::exclusive(companyDir + "/ber.dbf");
    for (int m = 1; m <= 6; ++m) {
        const std::string honap = " " + std::to_string(m);
        const xb::Date kida = xb::Date::fromYmd(2022, m + 1, 8);
        for (int i = 1; i <= employees; ++i) {
            const uint32_t r = g.next();
            const std::string torzs = bench::padded(i, 11);
            std::vector<bench::BenchItem> items = bench::payrollMonth(bases[static_cast<size_t>(i - 1)], r);
            if (i % 20 == 0 && (m == 2 || m == 3)) items.push_back({"205", 150000, 0});
            double penz = 0;
            for (const bench::BenchItem& it : items) {
                ber->appendBlank();
                ber->put("torzsszam", Value(torzs));
                ber->put("honap", Value(honap));
                ber->put("kida", Value(kida));
                ber->put("jogcim", Value(it.jogcim));
                ber->put("osszeg", Value(it.osszeg));
                ber->put("ora", Value(it.ora));
                if (std::string(it.jogcim) == "205") {
                    ber->put("tol", Value(xb::Date::fromYmd(2022, m, 1)));
                    ber->put("ig", Value(xb::Date::fromYmd(2022, m, 28)));
                }
                penz += it.osszeg;
            }
            jar->appendBlank();
            jar->put("torzsszam", Value(torzs));
            jar->put("honap", Value(honap));
            jar->put("kida", Value(kida));
            jar->put("tb_mv_a", Value(penz));
            jar->put("tb_mv", Value(std::round(penz * 0.185)));
            jar->put("nyj", Value(std::round(penz * 0.1)));
        }
    }
    return pensioners;
}

// The peak resident memory at every key wait: at the start's confirmation (the tables open and
// the numbering done), at the pensioners' forms, and at the viewer's first wait (the
// collection and the check list done, before the viewer reads the file).
// With `script`, the keys it has left at each wait are kept beside the peaks.
class PeakAtWaits final : public xb::TermBackend {
public:
    explicit PeakAtWaits(xb::TermBackend& inner, const xb::HeadlessBackend* script = nullptr)
        : inner_(inner), script_(script) {
        previous_ = xb::attachBackend(this);
    }
    ~PeakAtWaits() override { xb::attachBackend(previous_); }
    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override {
        peaks.push_back(bench::peakKb());
        if (script_) left.push_back(script_->scriptLeft());
        if (atWait && script_) atWait(script_->scriptLeft());
        return inner_.waitKey(timeout);
    }
    // The peak at the first wait with `keys` left in the script; 0 when there was none.
    long peakWithKeysLeft(size_t keys) const {
        for (size_t i = 0; i < left.size(); ++i)
            if (left[i] == keys) return peaks[i];
        return 0;
    }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }
    std::vector<long> peaks;
    std::vector<size_t> left;
    std::function<void(size_t keysLeft)> atWait;  // called at each wait, with `script`

private:
    xb::TermBackend& inner_;
    const xb::HeadlessBackend* script_ = nullptr;
    xb::TermBackend* previous_ = nullptr;
};

void declareShared() {
    bench::declareListRun("06", {{"cegtbtorzsszam", Value("7654321098")}, {"cegnevc", Value("Generált Kft.")}});
}

// A file written by a run, read back in pieces (it can be larger than the run's memory): its
// bytes, lines (the last one without its line end counted too), FNV-1a checksum, and the lines
// that hold `marker`.
struct FileFigures {
    uintmax_t bytes = 0, lines = 0, marked = 0;
    uint64_t sum = bench::kChecksumStart;
    bool exists = false;
};

FileFigures readBack(const std::string& path, std::string_view marker) {
    FileFigures f;
    std::ifstream in(path, std::ios::binary);
    if (!in) return f;
    f.exists = true;
    std::string line;
    while (std::getline(in, line)) {
        const bool ended = !in.eof();
        f.bytes += line.size() + (ended ? 1 : 0);
        if (ended || !line.empty()) ++f.lines;
        f.sum = bench::checksum(line, f.sum);
        if (ended) f.sum = bench::checksum("\n", f.sum);
        if (!marker.empty() && line.find(marker) != std::string::npos) ++f.marked;
    }
    return f;
}

// The longest hold of the store's locks since the reset, or that none was taken.
std::string lockHold() {
    const double ms = quorvel::StoreLocks::longestHeldMs();
    if (ms <= 0) return "no store lock taken";
    char buf[64];
    std::snprintf(buf, sizeof buf, "longest store lock hold %.4f s", ms / 1e3);
    return buf;
}

// The certificate rows not marked deleted; with `year`, only those of that target year.
long liveRows(const std::string& nye11, const std::string& year = {}) {
    auto t = xb::Table::open(nye11, {.exclusive = false, .readOnly = true});
    long live = 0;
    for (uint32_t rec = 1, n = t->recCount(); rec <= n; ++rec) {
        t->goTo(rec);
        if (!t->deleted() && (year.empty() || t->get("targyev").str().compare(0, year.size(), year) == 0)) ++live;
    }
    return live;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::CommandLine args = bench::commandLine(argc, argv, "insurance_period_bench");
    const int employees = args.employees;
    const fs::path& root = args.root;
    bool failed = false;  // a run that did not end as scripted; the next still runs
    const fs::path counted = root / "pensioners";
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root);
            const double t0 = bench::nowMs();
            const int pensioners = generate(env.yearDir(), env.companyDir(), employees);
            std::FILE* f = std::fopen(counted.c_str(), "w");
            std::fprintf(f, "%d\n", pensioners);
            std::fclose(f);
            std::printf("\n%d employees (%d pensioners), six months of jar and ber written in %.1f s (not timed)\n",
                        employees, pensioners, (bench::nowMs() - t0) / 1e3);
            return 0;
        }))
        return 1;
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, true);
            declareShared();
            int pensioners = 0;
            if (std::FILE* f = std::fopen(counted.c_str(), "r")) {
                if (std::fscanf(f, "%d", &pensioners) != 1) pensioners = 0;
                std::fclose(f);
            }
            bench::Timed timed(env.term);
            PeakAtWaits peaks(timed);
            // The earlier collection kept, the range as proposed, the start, the forms.
            env.term.key(xb::K_ESC).keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
            for (int i = 0; i < pensioners; ++i)
                env.term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
            env.term.key(xb::K_ESC).key('N');
            quorvel::StoreLocks::resetLongestHeld();
            const double start = bench::nowMs();
            quorvel::cnyosz();
            const double end = bench::nowMs();
            const size_t n = timed.waits.size();
            const bool viewed = n >= 2;
            const double to = viewed ? timed.waits[n - 2].entered : end;
            env.wa.closeAll();
            const std::string nye11 = env.companyDir() + "/nye11.dbf";
            const std::string work = env.yearDir() + "/" + quorvel::listWorkFile();
            long rows = 0;
            {
                auto t = xb::Table::open(nye11, {.exclusive = false, .readOnly = true});
                rows = static_cast<long>(t->recCount());
            }
            const size_t w = peaks.peaks.size();
            std::printf("cnyosz (every employee)  %8.3f s  rows %ld  nye11 %ju bytes  work file %ju bytes  peak %7ld kB"
                        " (at the start %ld kB, at the first and the last pensioner's form %ld and %ld kB, at the viewer %ld kB)  longest store lock hold %.4f s%s\n",
                        (to - start) / 1e3, rows, static_cast<uintmax_t>(fs::file_size(nye11)),
                        fs::exists(work) ? static_cast<uintmax_t>(fs::file_size(work)) : 0, bench::peakKb(),
                        w >= 4 ? peaks.peaks[3] : 0L, w >= 6 ? peaks.peaks[4] : 0L, w >= 6 ? peaks.peaks[w - 3] : 0L,
                        w >= 2 ? peaks.peaks[w - 2] : 0L,
                        quorvel::StoreLocks::longestHeldMs() / 1e3,
                        viewed && env.term.scriptLeft() == 0 ? "" : "  (the script was not used up)");
            return 0;
        }))
        return 1;
    // The print of every employee: the range as offered, the question's yes, the viewer left.
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, true);
            declareShared();
            bench::Timed timed(env.term);
            PeakAtWaits peaks(timed, &env.term);
            env.term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC}).key('N');
            quorvel::StoreLocks::resetLongestHeld();
            const double start = bench::nowMs();
            quorvel::cnylis();
            const double end = bench::nowMs();
            const long peak = bench::peakKb();
            const size_t n = timed.waits.size();
            const bool viewed = n == 5 && env.term.scriptLeft() == 0;
            const double to = viewed ? timed.waits[3].entered : end;
            const double from = viewed ? timed.waits[2].left : start;  // the question's yes
            env.wa.closeAll();
            const long rows = liveRows(env.companyDir() + "/nye11.dbf");
            const FileFigures w = readBack(env.yearDir() + "/" + quorvel::listWorkFile(), "Kijelentjük");
            std::printf("cnylis (every employee)  %8.3f s (%.3f s after the start's yes)  rows %ld  certificates %ju"
                        "  work file %ju lines %ju bytes checksum %016llx  peak %7ld kB (at the viewer %ld kB)  %s%s\n",
                        (to - start) / 1e3, (to - from) / 1e3, rows, w.marked, w.lines, w.bytes,
                        static_cast<unsigned long long>(w.sum), peak, peaks.peakWithKeysLeft(2), lockHold().c_str(),
                        viewed && w.exists ? "" : "  (no viewer, or keys left)");
            return viewed && w.exists ? 0 : 1;
        }))
        failed = true;
    // The export: the company directory's file typed over the path offered, and Enter; a
    // space more takes the key of the notice that the file is made, or of a refusal's message,
    // which is printed. The notice's wait is not the export's.
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, true);
            declareShared();
            bench::Timed timed(env.term);
            PeakAtWaits peaks(timed, &env.term);
            const std::string typed = "1\\nye0822.txt";
            env.term.type(typed).key(xb::K_ENTER).key(' ');
            std::string refusal;
            peaks.atWait = [&](size_t keysLeft) {
                if (keysLeft != 1) return;
                for (int row = 10; row <= 13; ++row) {
                    const std::string text = xb::alltrim(env.term.text(row, 1, 78));
                    if (!text.empty()) refusal += (refusal.empty() ? "" : " ") + text;
                }
            };
            const std::string file = env.companyDir() + "/nye0822.txt";
            fs::remove(file);
            quorvel::StoreLocks::resetLongestHeld();
            const double start = bench::nowMs();
            quorvel::cnyflop();
            const double end = bench::nowMs();
            const long peak = bench::peakKb();
            const size_t n = timed.waits.size();
            const bool noticed = n == typed.size() + 2;
            const bool refused = noticed && !fs::exists(file);
            const bool written = !refused && (noticed || (n == typed.size() + 1 && env.term.scriptLeft() == 1));
            const double to = noticed ? timed.waits.back().entered : end;
            const double from = written || refused ? timed.waits[typed.size()].left : start;  // the path's Enter
            env.wa.closeAll();
            const long rows = liveRows(env.companyDir() + "/nye11.dbf", "2022");
            const FileFigures x = readBack(file, "");
            char made[128] = "no export file";
            if (x.exists)
                std::snprintf(made, sizeof made, "export file %ju lines %ju bytes checksum %016llx", x.lines, x.bytes,
                              static_cast<unsigned long long>(x.sum));
            std::printf("cnyflop (NYENYI file)    %8.3f s (%.3f s after the path's Enter)  rows %ld of 2022  %s"
                        "  peak %7ld kB  %s%s%s\n",
                        (to - start) / 1e3, (to - from) / 1e3, rows, made, peak, lockHold().c_str(),
                        written && x.exists ? "" : "  REFUSED: ", refused ? refusal.c_str() : "");
            return written && x.exists ? 0 : 2;
        }))
        failed = true;
    if (!args.keep) fs::remove_all(root);
    return failed ? 1 : 0;
}
