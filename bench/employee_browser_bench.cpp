// Benchmark: the employee browser on a company of 10,000 generated employees (the company of
// bench/bench_company.h): opening it, switching through the three orders, a typed-letter
// jump, paging to the end. Each step is the time from the key that starts it to the browse's
// next wait for a key.
// Usage: employee_browser_bench [installation root to leave the files in]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
#include "platform/value/error.h"
#include "platform/text/dates.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/masterdata.h"
#include "src/ui/colours.h"
#include "src/ui/open_table.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr int kEmployees = 10000;

// The schema text is read from the source tree whose path was compiled in, so the program needs
// that tree in place at run time.
void create(const std::string& table, const std::string& dir) {
    const auto schema = xb::readSchemaFile(std::string(QUORVEL_SOURCE_DIR) + "/schema/" + table + ".txt");
    xb::createTableFromSchema(schema, dir + "/" + table + ".dbf");
}

// Tables are created by full path but opened by bare name, so the caller must have made the
// company directory the default one before the call. Only dolgozo and mhely get records; the
// others stay empty.
void generate(xb::WorkAreas& wa, const std::string& yearDir, const std::string& companyDir) {
    for (const char* t : {"help", "szakkep"}) create(t, yearDir);
    for (const char* t : {"kparam", "mhely", "kifhely", "ber", "dolgozo"}) create(t, companyDir);
    xb::WorkAreas::UseOptions ex;
    ex.exclusive = 1;
    // A failed open ends the program at once, since going on would write to whatever area is
    // current, or to none.
    if (!wa.use("dolgozo", ex)) std::abort();
    bench::Minstd g;
    bench::generateEmployees(wa.current(), kEmployees, g);
    wa.close();
    if (!wa.use("mhely", ex)) std::abort();
    for (int m = 1; m <= 20; ++m) {
        wa.current().appendBlank();
        wa.current().put("mhely", Value(bench::padded(m, 6)));
        wa.current().put("nev", Value("Munkahely " + std::to_string(m)));
    }
    wa.close();
}

}  // namespace

int run(int argc, char** argv) {
    const bool keep = argc > 1;
    const fs::path root = keep ? fs::path(argv[1]) : fs::temp_directory_path() / "employee_browser_bench";
    // Each run starts from an empty tree: all that stands under the root goes first, including a
    // directory named on the command line.
    fs::remove_all(root);
    fs::create_directories(root / "2022" / "1");
    xb::os::setInstallationRoot(root.string());
    xb::os::setWorkingDirectory((root / "2022").string());
    xb::HeadlessBackend term;
    bench::Timed timed(term);
    xb::setDateFormat("yyyy.mm.dd");
    xb::tableSettings().deletedHidden = true;
    quorvel::declareColoursAndBoxes();
    for (auto [name, value] : {std::pair<const char*, Value>{"path", Value("1")},
                               {"terminal", Value("1")},
                               {"lUzenetek", Value(false)},
                               {"lHang", Value(false)},
                               {"M_Min_Ber", Value(200000)}})
        xb::declarePublic(name, value);
    quorvel::registerLookupFunctions();
    xb::WorkAreas wa;
    wa.install();

    double t0 = bench::nowMs();
    // The default directory is relative to the working directory 2022, so bare names reach 2022/1
    // during generation; it is cleared again before the browser runs.
    xb::os::setDefaultDirectory("1");
    generate(wa, (root / "2022").string(), (root / "2022" / "1").string());
    xb::os::setDefaultDirectory("");
    wa.setExclusiveDefault(false);
    {
        // The indexes the re-index service would have built.
        quorvel::OpenOptions o;
        // Built here so that the first round does not pay for building them and the rounds stay
        // comparable.
        o.indexes = {"dolgozo", "dolgozon", "dolgozom", "dolgozoA"};
        quorvel::openTable("dolgozo", o).close();
    }
    std::printf("company of %d employees generated and indexed in %.1f s\n", kEmployees, (bench::nowMs() - t0) / 1e3);

    struct Step {
        const char* name;
        int key;
    };
    // The order matters. The second F6 restores name order for the letter jump, and Ctrl+PgUp
    // comes last so that the paging starts from the first record.
    const std::vector<Step> steps = {
        {"F6 name order", xb::K_F6},     {"F7 work-place order", xb::K_F7}, {"F5 number order", xb::K_F5},
        {"F6 again", xb::K_F6},          {"typed letter G (name order)", 'g'},
        {"Ctrl+PgDn to the last record", xb::K_CTRL_PGDN}, {"Ctrl+PgUp to the first", xb::K_CTRL_PGUP},
    };
    // With 10,000 employees, 1,000 presses pass the end only if a page moves more than ten
    // records; raise this along with kEmployees.
    constexpr int kPages = 1000;  // from the first record past the last page
    const int rounds = 5;
    std::vector<double> open(rounds), worst(steps.size()), sum(steps.size());
    double pageSum = 0, pageWorst = 0;
    for (int round = 0; round < rounds; ++round) {
        // The indexes below count from this round's first wait, so the waits of the round before
        // must go.
        timed.waits.clear();
        // The whole script is queued before the call, and its closing Esc is what lets dolg
        // return.
        for (const Step& s : steps) term.key(s.key);
        for (int i = 0; i < kPages; ++i) term.key(xb::K_PGDN);
        term.key(xb::K_ESC);
        const double start = bench::nowMs();
        quorvel::dolg();
        wa.closeAll();
        const auto& w = timed.waits;
        open[static_cast<size_t>(round)] = w[0].entered - start;
        for (size_t i = 0; i < steps.size(); ++i) {
            // Wait i takes key i, so the step runs from leaving that wait to entering the next:
            // F6, key 0, is timed from w[0].left to w[1].entered.
            const double ms = w[i + 1].entered - w[i].left;
            sum[i] += ms;
            worst[i] = std::max(worst[i], ms);
        }
        for (int i = 0; i < kPages; ++i) {
            // The seven steps use waits 0 to 6, so the first PgDn is taken by wait 7 and ends at
            // wait 8. The last ends at wait 1007, the one that takes the Esc.
            const size_t at = steps.size() + 1 + static_cast<size_t>(i);
            const double ms = w[at].entered - w[at - 1].left;
            pageSum += ms;
            pageWorst = std::max(pageWorst, ms);
        }
    }
    // Each PgDn past the end sounds the bottom's tone: the paging did reach the end.
    const size_t past = term.tones().size() / rounds;
    // Tones add up over all the rounds, hence the division above: 2,750 tones in 5 rounds give 550
    // presses past the end, so it was reached after 450.
    std::printf("the end reached after %zu PgDn (last row: %s)\n", kPages - past, term.row(18).substr(4, 40).c_str());
    std::printf("opening the browser: %.2f ms mean, %.2f ms worst over %d runs\n",
                [&] { double s = 0; for (double v : open) s += v; return s / rounds; }(),
                *std::max_element(open.begin(), open.end()), rounds);
    for (size_t i = 0; i < steps.size(); ++i)
        std::printf("%s: %.2f ms mean, %.2f ms worst\n", steps[i].name, sum[i] / rounds, worst[i]);
    std::printf("PgDn %d times from the first record: %.1f ms in all, %.3f ms mean, %.2f ms worst\n", kPages,
                pageSum / rounds, pageSum / (rounds * kPages), pageWorst);
    // This peak also covers generating and indexing the company, which run in the same process as
    // the rounds.
    std::printf("peak memory: %ld kB\n", bench::peakKb());
    if (!keep) fs::remove_all(root);
    return 0;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const xb::Error& e) {
        std::fprintf(stderr, "%s\n", e.describe().c_str());
        return 1;
    }
}
