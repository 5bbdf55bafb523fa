// Benchmark: the primary producers' routines on a generated company. The benchmarks' company
// of employees (its payroll of months 1 to 6 written by the program's own store, as the pay-day
// benchmark writes it, the master tables straight) gets a register of producers and their
// purchase tickets over the twelve months (MINSTD, seed 20220317), and one employee is the
// sole proprietor (kparam's evazon his tax number, a producer under the same number too).
// The company is made by a child process; each measurement then runs in a child of its own,
// so that its peak memory is its own:
//   osterm-start     the register from its call to its browse's first wait (the copies
//                    checked, both indexes built afresh, the first screen drawn)
//   forms-count      producerForms 'I' for the month (both tables opened, their indexes built)
//   forms-write      producerForms 'N' for the month after an open 2208A form, into the
//                    return file, with the count of the first call as the header's osdb
//   purchase-list    the year's purchase list of the ticket browse (Ctrl-P, the default range)
//                    into the work text file, from the confirmed range to the viewer's first
//                    wait, the viewer's own opening of the file taken off
//   ev_bev-1-6       the sole-proprietor return of months 1 to 6, the whole call (the tables'
//                    opens and index builds, the form, the sums, the file and its window)
// One line each:  <what>  seconds S  bytes B  checksum C  peak-rss-mb Z
// bytes and checksum (FNV-1a, chained over the files in the order named) are those of the
// files the measurement writes; peak-rss-mb is the child's VmHWM. An indented line after it
// gives the processor time of the measured call as a whole, for figures on a busy machine.
// Usage: producers_bench [employees (10000)] [producers (10000)] [tickets (120000)] [root]
#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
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
#include "platform/value/date.h"
#include "platform/value/error.h"
#include "src/lookup/lookup.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/xml/xml_fields.h"
#include "src/payroll/payroll_store.h"
#include "src/producers/producers.h"
#include "src/ui/colours.h"
#include "src/ui/export_file.h"
#include "src/ui/open_table.h"
#include "src/ui/report.h"
#include "src/ui/viewer.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kMonths = 6, kFormsMonth = 3;
constexpr uint64_t kProducerSeed = 20220317;
int kEmployees = 10000, kProducers = 10000, kTickets = 120000;
// The sole proprietor among the employees, and his tax identification number.
constexpr int kProprietor = 4321;
const char* const kEvazon = "8123456780";

void create(const std::string& table, const std::string& dir) { bench::createTable(table, dir); }
xb::Table& use(xb::WorkAreas& wa, const char* table) { return bench::useAlone(wa, table); }
void put(xb::Table& t, const char* f, Value v) { t.put(f, std::move(v)); }

// The master tables and months 1 to 6 through the payroll store, the pay-day benchmarks'
// company; the proprietor's employee record carries his tax number, and the month of the
// producers' forms has its monthly return header.
void generatePayroll(xb::WorkAreas& wa, const std::string& companyDir) {
    bench::PayrollCompany c;
    c.employees = kEmployees;
    c.months = kMonths;
    c.moreTables = {"hav00"};
    c.kparam = [](xb::Table& k) {
        put(k, "evazon", Value(kEvazon));
        put(k, "targyev", Value("2022"));
    };
    c.moreMasters = [](xb::WorkAreas& w) {
        xb::Table& h = use(w, "hav00");
        h.appendBlank();
        put(h, "adoszam", Value("12345678242"));
        put(h, "nev", Value("Generált Kft."));
        put(h, "tol", Value(xb::Date::fromYmd(2022, kFormsMonth, 1)));
        put(h, "ig", Value(xb::Date::fromYmd(2022, kFormsMonth, 31)));
        w.close();
    };
    c.employee = [](xb::Table& t, int i, uint32_t) {
        put(t, "adoszam", Value(i == kProprietor ? std::string(kEvazon) : "8" + bench::padded(i, 9)));
        if (i == kProprietor) put(t, "vall_M_ber", Value(260000.0));
    };
    c.payment = [](quorvel::StoredPayment& p, double penz, double tb) {
        p.result.fields.push_back({"szamTB_mv", Value(tb)});
        p.result.fields.push_back({"szochozalp", Value(penz)});
    };
    bench::generatePayrollCompany(wa, companyDir, c);
}

// The register and the tickets, written straight: the year directory's empty templates, and
// the company's copies. A producer's code is "OS" and seven digits; producer 1 is the sole
// proprietor under his tax number. Each month has its share of the tickets, each of a producer
// drawn at random, one in ten of them with nothing bought, so that some producers' months
// add up to 0.
void generateProducers(xb::WorkAreas& wa, const std::string& yearDir, const std::string& companyDir) {
    create("osterm", yearDir);
    create("felvas", yearDir);
    create("osterm", companyDir);
    create("felvas", companyDir);
    bench::Minstd g{kProducerSeed};
    std::vector<std::string> names;
    xb::Table& p = use(wa, "osterm");
    for (int i = 1; i <= kProducers; ++i) {
        const uint32_t r = g.next();
        const std::string nev = std::string(bench::kWords[r % 8]) + " Termelő " + std::to_string(i);
        names.push_back(nev);
        p.appendBlank();
        put(p, "felir", Value("OS" + bench::padded(i, 7)));
        put(p, "nev", Value(nev));
        put(p, "adoszam", Value(i == 1 ? std::string(kEvazon) : "7" + bench::padded(i, 9)));
        put(p, "neme", Value(r % 2 ? "1" : "2"));
        put(p, "allampolg", Value("HUN"));
        put(p, "leany", Value(std::string(bench::kWords[(r >> 3) % 8]) + " Anna"));
        put(p, "anyja", Value(std::string(bench::kWords[(r >> 6) % 8]) + " Mária"));
        put(p, "szulhely", Value("Kecskemét"));
        put(p, "szuldate", Value(xb::Date::fromYmd(1950 + static_cast<int>(r % 50), 1 + static_cast<int>(r % 12), 10)));
        put(p, "taj", Value(bench::padded(100000000 + i, 9)));
        put(p, "tevazon", Value("TEV" + bench::padded(r % 1000, 3)));
        if (r % 5 == 0) put(p, "csaladi_uj", Value("1234-" + bench::padded(i, 8)));
    }
    wa.close();
    xb::Table& t = use(wa, "felvas");
    for (int n = 0; n < kTickets; ++n) {
        const int month = 1 + static_cast<int>(static_cast<long>(n) * 12 / kTickets);
        const uint32_t r = g.next();
        const int producer = 1 + static_cast<int>(r % static_cast<uint32_t>(kProducers));
        const bool nothing = (r >> 4) % 10 == 0;
        t.appendBlank();
        put(t, "felir", Value("OS" + bench::padded(producer, 7)));
        put(t, "nev", Value(names[static_cast<size_t>(producer - 1)]));
        put(t, "idoszak", Value(static_cast<double>(month)));
        put(t, "datum", Value(xb::Date::fromYmd(2022, month, 1 + static_cast<int>((r >> 8) % 28))));
        put(t, "allat", Value(nothing || (r >> 12) % 3 == 0 ? 0.0 : 1000.0 + (r >> 12) % 90000));
        put(t, "noveny", Value(nothing || (r >> 16) % 2 == 0 ? 0.0 : 500.0 + (r >> 14) % 50000));
    }
    wa.close();
}

uint32_t fnv(const std::vector<std::string>& paths, uintmax_t& bytes) {
    uint32_t h = 2166136261u;
    bytes = 0;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        char buf[1 << 16];
        while (in.read(buf, sizeof buf) || in.gcount() > 0) {
            const auto n = static_cast<size_t>(in.gcount());
            for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<uint8_t>(buf[i])) * 16777619u;
            bytes += n;
        }
    }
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

struct Bench {
    fs::path root;
    xb::HeadlessBackend* term = nullptr;
    bench::Timed* timed = nullptr;
    std::string company() const { return (root / "2022" / "1").string(); }
    std::string year(const std::string& rel) const { return (root / "2022" / rel).string(); }
};

// One measurement in a child process (its scripted keys given there, so that none is left
// queued for the next one): `run` gives the seconds it measured; then its line with
// the files it wrote. False when the child failed.
bool measure(const Bench& b, const char* what, const std::function<double()>& run,
             const std::function<std::vector<std::string>()>& files) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) {
        int rc = 0;
        try {
            xb::WorkAreas wa;
            wa.install();
            wa.setExclusiveDefault(false);
            b.timed->waits.clear();
            const double cpu0 = bench::cpuMs();
            const double seconds = run();
            const double cpu = (bench::cpuMs() - cpu0) / 1e3;
            const long peak = statusKb("VmHWM");
            wa.closeAll();
            xb::os::setDefaultDirectory("");
            if (b.term->scriptLeft() != 0) {
                std::fprintf(stderr, "%s: %zu scripted keys left over\n", what, b.term->scriptLeft());
                rc = 2;
            }
            uintmax_t bytes = 0;
            const uint32_t sum = fnv(files(), bytes);
            std::printf("%-15s seconds %.3f  bytes %ju  checksum %08x  peak-rss-mb %.1f\n", what, seconds, bytes, sum,
                        static_cast<double>(peak) / 1024.0);
            std::printf("                processor seconds of the whole call %.3f\n", cpu);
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
    auto count = [&](int i, int fallback) {
        const int n = argc > i ? std::atoi(argv[i]) : fallback;
        return n > 0 ? n : fallback;
    };
    kEmployees = std::max(count(1, 10000), kProprietor);
    kProducers = count(2, 10000);
    kTickets = count(3, 120000);
    const bool keep = argc > 4;
    Bench b;
    b.root = keep ? fs::path(argv[4]) : fs::temp_directory_path() / "producers_bench";
    fs::remove_all(b.root);
    fs::create_directories(b.root / "2022" / "1");
    xb::os::setInstallationRoot(b.root.string());
    xb::os::setWorkingDirectory((b.root / "2022").string());
    fs::current_path(b.root / "2022");
    xb::HeadlessBackend term;
    bench::Timed timed(term);
    b.term = &term;
    b.timed = &timed;
    bench::declareListRun("  ", {{"M_Min_Ber", Value(200000)}});

    // The company is made by a child, so that none of its memory counts below.
    const double t0 = bench::nowMs();
    const pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) {
        xb::WorkAreas gen;
        gen.install();
        gen.setExclusiveDefault(false);
        xb::os::setDefaultDirectory("1");
        generatePayroll(gen, b.company());
        generateProducers(gen, (b.root / "2022").string(), b.company());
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
        std::fprintf(stderr, "producers_bench: the company could not be made\n");
        return 1;
    }
    std::printf("company of %d employees (months 1 to %d stored through the payroll store), %d producers, %d tickets, "
                "made in %.1f s (not timed below); resident before the measurements %.1f MB\n",
                kEmployees, kMonths, kProducers, kTickets, (bench::nowMs() - t0) / 1e3,
                static_cast<double>(statusKb("VmRSS")) / 1024.0);

    const std::string c = b.company();
    bool ok = true;

    // The register: the browse left at once, its closing message timing out.
    ok &= measure(
        b, "osterm-start",
        [&] {
            term.key(xb::K_ESC).timeout();
            const double s = bench::nowMs();
            quorvel::osterm();
            return timed.waits.empty() ? 0 : (timed.waits.front().entered - s) / 1e3;
        },
        [&] { return std::vector<std::string>{c + "/osterm.ntx", c + "/ostnev.ntx"}; });

    xb::setVar("who", Value(bench::padded(kFormsMonth, 2)));
    const std::string countFile = (b.root / "forms-count").string();
    ok &= measure(
        b, "forms-count",
        [&] {
            const double s = bench::nowMs();
            const int n = quorvel::producerForms('I', nullptr, nullptr);
            const double seconds = (bench::nowMs() - s) / 1e3;
            std::ofstream(countFile) << n;
            std::printf("                producers with purchases in month %d: %d\n", kFormsMonth, n);
            return seconds;
        },
        [&] { return std::vector<std::string>{c + "/osterm.ntx", c + "/ostnev.ntx", c + "/felvas.ntx"}; });

    // The forms after the employer's open form, as the monthly return file writes them.
    const std::string formsFile = c + "/forms.xml";
    ok &= measure(
        b, "forms-write",
        [&] {
            int osdb = 0;
            std::ifstream(countFile) >> osdb;
            xb::declarePublic("osdb", Value(static_cast<double>(osdb)));
            xb::os::setDefaultDirectory("1");
            quorvel::OpenTable hav00 = quorvel::openTable("hav00", {.directory = "1"});
            if (!hav00) throw xb::Error("hav00 foglalt");
            hav00->goTop();
            const double s = bench::nowMs();
            quorvel::ExportFile file(formsFile, {.codePage = quorvel::CodePage::Windows1250, .lineEnd = "\r\n"});
            quorvel::XmlReturnOut out(file);
            quorvel::xmlFirstFormHead(out, quorvel::kForm2208A, quorvel::returnxml::declarantOf(hav00),
                                      quorvel::returnxml::periodOf(hav00));
            quorvel::producerForms('N', &out, &hav00);
            quorvel::xmlDocumentEnd(out);
            file.commit();
            return (bench::nowMs() - s) / 1e3;
        },
        [&] { return std::vector<std::string>{formsFile}; });

    // The ticket browse of month 1, Ctrl-P with the default range (the whole of 2022), the
    // viewer left without printing, the browse left.
    const std::string workFile = b.year(quorvel::listWorkFile());
    ok &= measure(
        b, "purchase-list",
        [&] {
            term.key('1').key(xb::K_ENTER).key(xb::K_CTRL_P).key(xb::K_ENTER).key(xb::K_ENTER);
            term.key(xb::K_ESC).key('N').key(xb::K_ESC);
            quorvel::felvas();
            const size_t n = timed.waits.size();
            if (n < 4) throw xb::Error("a lista nem futott le");
            const double list = timed.waits[n - 3].entered - timed.waits[n - 4].left;
            // The viewer alone over the same file.
            term.key(xb::K_ESC).key('N');
            const double s = bench::nowMs();
            quorvel::MegNez(quorvel::listWorkFile());
            const double viewer = bench::nowMs() - s;
            return std::max(0.0, list - viewer) / 1e3;
        },
        [&] { return std::vector<std::string>{workFile}; });

    // The return of months 1 to 6: the form typed, the start confirmed, the window closed.
    ok &= measure(
        b, "ev_bev-1-6",
        [&] {
            for (int k : std::initializer_list<int>{'1', xb::K_ENTER, '6', xb::K_ENTER, 'e', xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, 'x'}) term.key(k);
            const double s = bench::nowMs();
            quorvel::ev_bev();
            return (bench::nowMs() - s) / 1e3;
        },
        [&] { return std::vector<std::string>{b.year("apeh/1ev1E.XML")}; });

    if (!keep) fs::remove_all(b.root);
    return ok ? 0 : 1;
}
