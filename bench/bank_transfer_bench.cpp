// Benchmark: the eight transfer files of one month for a company of generated employees
// (MINSTD from seed 20220610), one net-pay item each of 100,000 + r % 900,000, a valid
// account, every tenth with a standing code paying the same account to a beneficiary; the
// company is made by a child process, so that none of its memory counts. Prints each file's
// time and bytes, and the peak memory before and after the files.
// Usage: bank_transfer_bench [employees (1000)] [installation root to leave the files in]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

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
#include "src/bank/bank.h"
#include "src/lookup/lookup.h"
#include "src/ui/colours.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

int kEmployees = 1000;

void create(const std::string& table, const std::string& dir) {
    const auto schema = xb::readSchemaFile(std::string(QUORVEL_SOURCE_DIR) + "/schema/" + table + ".txt");
    xb::createTableFromSchema(schema, dir + "/" + table + ".dbf");
}

void generate(xb::WorkAreas& wa, const std::string& companyDir) {
    for (const char* t : {"kparam", "jogcim", "dolgozo", "havijc", "ber"}) create(t, companyDir);
    xb::WorkAreas::UseOptions ex;
    ex.exclusive = 1;
    auto table = [&](const char* name) -> xb::Table& {
        wa.close();
        if (!wa.use(name, ex)) std::abort();
        return wa.current();
    };
    xb::Table& k = table("kparam");
    k.appendBlank();
    k.put("ceg1", Value("Minta Termelő Kft."));
    k.put("bank", Value("11773016-22222222-33333333"));
    xb::Table& j = table("jogcim");
    j.appendBlank();
    j.put("jogcim", Value("900"));
    j.put("nev", Value("Nettó kifizetés"));
    bench::Minstd g;
    g.s = 20220610;
    std::vector<uint32_t> draws;
    bench::generateEmployees(table("dolgozo"), kEmployees, g, [&](xb::Table& d, int, uint32_t r) {
        d.put("lakhely", Value("Szeged"));
        d.put("utca", Value("Tisza Lajos körút"));
        d.put("hazszam", Value(std::to_string(1 + r % 200)));
        draws.push_back(r);
    });
    auto account = [](int i) { return "11773016" + bench::padded(i, 16); };
    xb::Table& h = table("havijc");
    for (int i = 10; i <= kEmployees; i += 10) {
        h.appendBlank();
        h.put("torzsszam", Value(bench::padded(i, 11)));
        h.put("jogcim", Value("301"));
        h.put("szamla", Value(account(i)));
        h.put("kedvezm", Value("Kedvezményezett " + std::to_string(i)));
    }
    xb::Table& b = table("ber");
    for (int i = 1; i <= kEmployees; ++i) {
        const uint32_t r = g.next();
        b.appendBlank();
        b.put("torzsszam", Value(bench::padded(i, 11)));
        b.put("nev", Value(std::string(bench::kWords[draws[size_t(i - 1)] % 8]) + " " + std::to_string(i)));
        b.put("honap", Value(" 6"));
        b.put("kida", Value(xb::Date::fromYmd(2022, 6, 10)));
        b.put("jogcim", Value("900"));
        b.put("osszeg", Value(double(100000 + r % 900000)));
        b.put("szamla", Value(account(i)));
    }
    wa.close();
}

struct File {
    const char* routine;
    void (*run)();
    const char* name;
    std::function<void(xb::HeadlessBackend&)> keys;
};

void common(xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER}).type("900"); }
void group(xb::HeadlessBackend& t, bool folder) {
    common(t);
    t.key(xb::K_ENTER).type("0001").type("20220610").type("20220613");
    if (folder) t.key(xb::K_ENTER);
    t.key(xb::K_ENTER);
}

}  // namespace

int run(int argc, char** argv) {
    const bench::CommandLine args = bench::commandLine(argc, argv, "bank_transfer_bench");
    kEmployees = args.employees;
    const fs::path& root = args.root;
    fs::remove_all(root);
    fs::create_directories(root / "2022" / "1");
    xb::os::setInstallationRoot(root.string());
    xb::os::setWorkingDirectory((root / "2022").string());
    xb::HeadlessBackend term;
    xb::setDateFormat("yyyy.mm.dd");
    xb::tableSettings().deletedHidden = true;
    quorvel::declareColoursAndBoxes();
    // The column numbers of the menu arrays that the yes/no box reads.
    const char* columns[] = {"YPOZ",      "XPOZ",      "MENUNEV",   "BETUPOZ",  "ATLEPHET",
                             "LEHUZHATO", "MAGYARAZY", "MAGYARAZX", "MAGYARAZ", "ARNYEKOS"};
    for (int i = 0; i < 10; ++i) xb::declarePublic(columns[i], Value(i + 1));
    for (auto [name, value] : {std::pair<const char*, Value>{"path", Value("1")},
                               {"terminal", Value("1")},
                               {"cegadoszam", Value("12345678-2-13")},
                               {"lUzenetek", Value(false)},
                               {"lHang", Value(false)},
                               {"lMenuLehuz", Value(false)},
                               {"lKepernyore", Value(true)},
                               {"MostNyomtat", Value(false)},
                               {"ProcName", Value("")},
                               {"nJog", Value(9)},
                               {"cAktDir", Value("")}})
        xb::declarePublic(name, value);
    quorvel::registerLookupFunctions();
    double t0 = bench::nowMs();
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) {
        xb::WorkAreas gen;
        gen.install();
        xb::os::setDefaultDirectory("1");
        generate(gen, (root / "2022" / "1").string());
        gen.closeAll();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bank_transfer_bench: the company could not be made\n");
        return 1;
    }
    xb::WorkAreas wa;
    wa.install();
    wa.setExclusiveDefault(false);
    std::printf("company of %d employees generated in %.0f ms (not timed); peak memory %ld kB\n", kEmployees,
                bench::nowMs() - t0, bench::peakKb());

    const File files[] = {
        // The warm-up run has left a "*.121" file in the folder: no pause. The last key of
        // each takes the notice that the file is made.
        {"HVB", quorvel::HVB, "12345678.121", [](auto& t) { group(t, true); t.key(' '); }},
        {"monor", quorvel::monor, "12345678.121", [](auto& t) { group(t, false); t.key(' '); }},
        {"MKB", quorvel::MKB, "12345678.121", [](auto& t) { group(t, false); t.key(' '); }},
        {"raiff", quorvel::raiff, "12345678.121", [](auto& t) { t.key(' '); group(t, false); t.key(' '); }},
        {"KandH", quorvel::KandH, "12345678.cat", [](auto& t) { t.key(' '); group(t, false); t.key(' '); }},
        {"otp", quorvel::otp, "m1234567.101",
         [](auto& t) { common(t); t.key(xb::K_ENTER).type("20220610").type("20220613").key(xb::K_ENTER).key(' '); }},
        {"MAK", quorvel::MAK, "csa06131.txt",
         [](auto& t) {
             common(t);
             t.key(xb::K_ENTER).key(xb::K_ENTER).type("0001").type("20220610").type("20220613");
             t.keys({xb::K_ENTER, xb::K_ENTER, ' '});
         }},
        {"bpBank", quorvel::bpBank, "atutal.txt",
         [](auto& t) { t.key(' '); common(t); t.type("20220613").key(xb::K_ENTER).key(' '); }},
    };
    // A first run builds the indexes, as the re-index service would have.
    files[1].keys(term);
    quorvel::monor();
    for (const File& f : files) {
        f.keys(term);
        const double start = bench::nowMs();
        f.run();
        const double ms = bench::nowMs() - start;
        const fs::path out = root / "2022" / "bank" / f.name;
        const auto bytes = fs::exists(out) ? fs::file_size(out) : 0;
        std::printf("%-7s %-13s %8.1f ms %9ju bytes  (script left %zu)\n", f.routine, f.name, ms, uintmax_t(bytes),
                    term.scriptLeft());
    }
    std::printf("peak memory: %ld kB\n", bench::peakKb());
    if (!args.keep) fs::remove_all(root);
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
