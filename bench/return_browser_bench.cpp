// Benchmark: the start of the monthly return's employee browser on a company of 1,000
// generated employees (bench/bench_company.h) with a return prepared for months 1 to 6: one
// hav record and one page in each of hav04 ... hav12 per employee and month. The figure is the
// time from the call to the month prompt's wait for a key: the twelve exclusive opens and the
// twelve index builds.
// Usage: return_browser_bench [installation root to leave the files in]
#include <algorithm>
#include <cstdio>
#include <filesystem>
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
#include "platform/value/error.h"
#include "src/lookup/lookup.h"
#include "src/monthly_return/monthly_return.h"
#include "src/ui/colours.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kEmployees = 1000;
constexpr int kMonths = 6;
// Each of these tables gets the same records as hav, plus a lap value of 1.
const char* const kSheets[] = {"hav04", "hav05", "hav06", "hav07", "hav08", "hav09", "hav10", "hav11", "hav12"};

// The headless back end with the clock read when the first wait for a key begins.
class Timed final : public xb::TermBackend {
public:
    // Puts itself in place of the attached back end and remembers the old one, which the
    // destructor attaches again. The object's scope therefore bounds the measurement, and inner
    // must outlive it because only a reference is held.
    explicit Timed(xb::HeadlessBackend& inner) : inner_(inner) { previous_ = xb::attachBackend(this); }
    ~Timed() override { xb::attachBackend(previous_); }
    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override {
        // The negative start value means that no wait has happened yet, so later waits leave the
        // stamp alone. It is taken before forwarding, which keeps the wait itself out of the
        // figure.
        if (firstWait < 0) firstWait = bench::nowMs();
        return inner_.waitKey(timeout);
    }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }
    double firstWait = -1;

private:
    xb::HeadlessBackend& inner_;
    xb::TermBackend* previous_ = nullptr;
};

void create(const std::string& table, const std::string& dir) {
    const auto schema = xb::readSchemaFile(std::string(QUORVEL_SOURCE_DIR) + "/schema/" + table + ".txt");
    xb::createTableFromSchema(schema, dir + "/" + table + ".dbf");
}

// Tables are created by full path but opened by bare name, so the caller must have made companyDir
// the default directory first. Every table has to exist before the first use(); a failed open ends
// the process.
void generate(xb::WorkAreas& wa, const std::string& companyDir) {
    std::vector<std::string> tables = {"dolgozo", "hav"};
    tables.insert(tables.end(), std::begin(kSheets), std::end(kSheets));
    for (const std::string& t : tables) create(t, companyDir);
    xb::WorkAreas::UseOptions ex;
    ex.exclusive = 1;
    if (!wa.use("dolgozo", ex)) std::abort();
    bench::Minstd g;
    bench::generateEmployees(wa.current(), kEmployees, g, [](xb::Table& d, int i, uint32_t) {
        // Built by the same expression as in the loop below, so the return records carry the same
        // adoszam as their employee.
        d.put("adoszam", Value("8" + bench::padded(i, 9)));
    });
    wa.close();
    for (const std::string& t : tables) {
        // Already filled by generateEmployees above.
        if (t == "dolgozo") continue;
        if (!wa.use(t, ex)) std::abort();
        xb::Table& tb = wa.current();
        // Months run outside employees, so records lie grouped by month: 1,000 for month 1, then
        // 1,000 for month 2, giving 6,000 per table. An employee's own months are thus 1,000
        // records apart.
        for (int m = 1; m <= kMonths; ++m)
            for (int i = 1; i <= kEmployees; ++i) {
                tb.appendBlank();
                tb.put("adoszam", Value("8" + bench::padded(i, 9)));
                // The remainder keeps the word index within 0 to 7; employee 10 gets word 2
                // followed by " 10".
                tb.put("nev", Value(std::string(bench::kWords[i % 8]) + " " + std::to_string(i)));
                tb.put("honap", Value(bench::padded(m, 2)));
                tb.put("jelleg", Value("E "));
                tb.put("tol", Value(xb::Date::fromYmd(2022, m, 1)));
                if (t != "hav") tb.put("lap", Value(1));
            }
        wa.close();
    }
}

}  // namespace

int run(int argc, char** argv) {
    const bool keep = argc > 1;
    const fs::path root = keep ? fs::path(argv[1]) : fs::temp_directory_path() / "return_browser_bench";
    // Empties the root before each run, including a directory named on the command line, so that
    // path must hold nothing worth keeping. Tables from an earlier run cannot mix with the new
    // ones.
    fs::remove_all(root);
    fs::create_directories(root / "2022" / "1");
    xb::os::setInstallationRoot(root.string());
    // The year directory is the working directory, and the company directory "1" below it is
    // reached through the "path" variable and the default directory set further down.
    xb::os::setWorkingDirectory((root / "2022").string());
    xb::HeadlessBackend term;
    xb::setDateFormat("yyyy.mm.dd");
    quorvel::declareColoursAndBoxes();
    for (auto [name, value] : {std::pair<const char*, Value>{"path", Value("1")},
                               {"terminal", Value("1")},
                               {"who", Value("  ")},
                               {"lUzenetek", Value(false)},
                               {"lHang", Value(false)}})
        xb::declarePublic(name, value);
    quorvel::registerLookupFunctions();
    xb::WorkAreas wa;
    wa.install();
    double t0 = bench::nowMs();
    // Lets generate() open the tables by name. It is set back to empty afterwards, so the timed
    // calls start without it.
    xb::os::setDefaultDirectory("1");
    generate(wa, (root / "2022" / "1").string());
    xb::os::setDefaultDirectory("");
    std::printf("return of %d employees x %d months generated in %.1f s\n", kEmployees, kMonths,
                (bench::nowMs() - t0) / 1e3);
    const int rounds = 5;
    std::vector<double> start;
    for (int r = 0; r < rounds; ++r) {
        // A fresh object per round starts with firstWait unset; at the end of the round its
        // destructor puts the previous back end back.
        Timed timed(term);
        // The keys are queued before the call because nothing else types while thab() runs.
        term.key(xb::K_ESC).key(xb::K_ESC);  // the prompt, then the browse (month 00 is empty...)
        term.key(xb::K_ESC).key(xb::K_ESC);  // ... so the new-employee screen comes first
        const double s = bench::nowMs();
        quorvel::thab();
        // Only the time up to the first wait is kept; answering the screens and leaving the
        // browser fall outside it.
        start.push_back(timed.firstWait - s);
        // Closes what the round opened and clears the default directory, so that each round has to
        // open its tables again from the same starting state.
        wa.closeAll();
        xb::os::setDefaultDirectory("");
    }
    double sum = 0;
    for (double v : start) sum += v;
    std::printf("the browser's start to the prompt: %.1f ms mean, %.1f ms worst over %d runs\n", sum / rounds,
                *std::max_element(start.begin(), start.end()), rounds);
    if (!keep) fs::remove_all(root);
    return 0;
}

// A library error is printed and gives exit code 1. The root directory then stays on disk, because
// it is removed only at the end of a completed run().
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const xb::Error& e) {
        std::fprintf(stderr, "%s\n", e.describe().c_str());
        return 1;
    }
}
