// Benchmark: the employer's tax assessment records (quorvel::bemas29, tm29, nyilam) and its annual
// runs (m29_aszam, m29_li, aszolg2, k53) on the benchmarks' generated company (bench/bench_company.h)
// of the size given (1,000 employees unless told), each with one declaration in nyilat (nine in ten with onadozo
// "N", drawn by MINSTD from seed 20220319) and one annual certificate in m30 with the cells the
// build reads (set-up not timed). Each run is a child process of its own, headless: the build over
// the whole range ("Igen" on the empty sheet table), the sheet register's start over those sheets,
// and the declaration forms of every employee into the work text file. Then, set up on top (not
// timed): the shipped form lines of f_m29 and the k53 template in the year directory, a year of ber
// (the engine's monthly items, and "265" items in several months for one employee in four, drawn
// from seed 20221101), the declarations' tax numbers, family, loan and fund answers (seed
// 20221231), and 15,000 dependant lines in m293 spread over the employees (seed 20220901). On
// those: the computation over the sheets bemas29 built, the print of every employee into the work
// text file (the computation's question declined, the viewer left at once), the export's three
// data files and two batch files, and the K53 collection, browse and export. Printed: seconds, the
// sheets, files or work file with their bytes and checksums, the peak resident memory (taken
// before any output is read back), and where the run reads the stored payroll how long it held it;
// and, for the computation and the K53 collection, the index they build on ber built alone.
// Usage: assessment_bench [employees (1000)] [installation root to leave the files in]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/dbf/schema.h"
#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keys.h"
#include "platform/text/dates.h"
#include "src/payroll/payroll.h"
#include "src/ui/open_table.h"
#include "src/ui/report.h"
#include "src/yearend/yearend.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

void generate(const std::string& yearDir, const std::string& companyDir, int employees) {
    for (const char* t : {"nyilat", "m29", "m293", "m30"}) bench::createTable(t, yearDir);
    for (const char* t : {"kparam", "ber", "jogcim", "dolgozo", "mhely", "nyilat", "m30"})
        bench::createTable(t, companyDir);
    bench::createTable("help", yearDir);
    {
        auto k = bench::exclusive(companyDir + "/kparam.dbf");
        k->appendBlank();
        k->put("ceg1", Value("Generált Kft."));
    }
    {
        auto h = bench::exclusive(yearDir + "/help.dbf");
        for (const char* code : {"1", "6"}) {
            h->appendBlank();
            h->put("tipus", Value("2"));
            h->put("kod", Value(code));
        }
    }
    {
        auto m = bench::exclusive(companyDir + "/mhely.dbf");
        for (int w = 1; w <= 20; ++w) {
            m->appendBlank();
            m->put("mhely", Value(bench::padded(w, 6)));
        }
    }
    bench::Minstd g;
    {
        auto d = bench::exclusive(companyDir + "/dolgozo.dbf");
        bench::generateEmployees(*d, employees, g, [](xb::Table& t, int i, uint32_t r) {
            bench::payrollEmployee(t, i, r);
            t.put("adoszam", Value("8" + bench::padded(i, 9)));
        });
    }
    bench::Minstd draw{20220319};
    auto n = bench::exclusive(companyDir + "/nyilat.dbf");
    auto c = bench::exclusive(companyDir + "/m30.dbf");
    for (int i = 1; i <= employees; ++i) {
        const uint32_t r = draw.next();
        const std::string torzs = bench::padded(i, 11);
        n->appendBlank();
        n->put("torzsszam", Value(torzs));
        n->put("onadozo", Value(r % 10 == 0 ? "I" : "N"));
        c->appendBlank();
        c->put("torzsszam", Value(torzs));
        c->put("s0a", Value("N"));
        const double wage = 2400000 + r % 4000000;
        c->put("s1d", Value(wage));
        c->put("s29b", Value(wage * 0.15));
        c->put("s81b", Value(static_cast<double>(r % 3 == 0 ? 60000 : 0)));
        c->put("s650b", Value(wage));
        c->put("s651b", Value(wage * 0.15));
        c->put("s652b", Value(wage * 0.15 - r % 1000));
        c->put("s653b", Value(static_cast<double>(r % 1000)));
    }
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr int kDependantLines = 15000;

std::string taxNumberOf(int i) { return "8" + bench::padded(i, 9); }

// The assessment's year on top of what the first runs left: the shipped form lines and the k53
// template in the year directory, jar, a year of ber, the declarations' answers and the
// dependant lines; the payroll's standing indexes built here, so that no run builds them.
void generateYear(bench::RunEnvironment& env, int employees) {
    const std::string yearDir = env.yearDir(), companyDir = env.companyDir();
    bench::createTable("f_m29", yearDir);
    xb::loadShippedRecords(yearDir + "/f_m29.dbf", bench::schemaDir() + "/data/f_m29.tsv");
    bench::createTable("k53", yearDir);
    bench::createTable("jar", companyDir);
    struct Person {
        std::string nev, mhely;
        double alapber = 0;
    };
    std::vector<Person> people;
    {
        auto d = bench::exclusive(companyDir + "/dolgozo.dbf");
        for (d->goTop(); !d->eof(); d->skip(1))
            people.push_back({d->get("nev").str(), d->get("mhely").str(), d->get("alapber").num()});
    }
    {
        auto ber = bench::exclusive(companyDir + "/ber.dbf");
        bench::Minstd g{20221101};
        for (int i = 1; i <= employees; ++i) {
            const Person& p = people[static_cast<size_t>(i - 1)];
            const std::string torzs = bench::padded(i, 11);
            const uint32_t own = g.next();
            for (int m = 1; m <= 12; ++m) {
                char month[4];
                std::snprintf(month, sizeof month, "%2d", m);
                const Value kida(m < 12 ? xb::Date::fromYmd(2022, m + 1, 8) : xb::Date::fromYmd(2023, 1, 8));
                std::vector<bench::BenchItem> items = bench::payrollMonth(p.alapber, g.next());
                if (own % 4 == 1 && (own >> m & 1))
                    items.push_back({"265", 5000.0 + static_cast<double>(own / 16 % 46) * 1000.0, 0});
                for (const bench::BenchItem& it : items) {
                    ber->appendBlank();
                    ber->put("torzsszam", Value(torzs));
                    ber->put("nev", Value(p.nev));
                    ber->put("honap", Value(month));
                    ber->put("kida", kida);
                    ber->put("jogcim", Value(it.jogcim));
                    ber->put("mhely", Value(p.mhely));
                    ber->put("osszeg", Value(it.osszeg));
                    ber->put("ora", Value(it.ora));
                }
            }
        }
    }
    {
        // One in four claims the family allowance herself, one in eight a housing loan, one in
        // ten a transfer to a fund.
        auto n = bench::exclusive(companyDir + "/nyilat.dbf");
        bench::Minstd g{20221231};
        for (n->goTop(); !n->eof(); n->skip(1)) {
            const uint32_t r = g.next();
            n->put("adoszam", Value(taxNumberOf(std::stoi(n->get("torzsszam").str()))));
            if (r % 4 == 0) n->put("s629", Value("I"));
            if (r % 8 == 3) {
                n->put("s619szaz1", Value(30.0));
                n->put("s619alap1", Value(200000.0 + r % 400000));
                n->put("s620", Value("N"));
                n->put("s121", Value("Budapest"));
                n->put("s122", Value(std::to_string(1000 + r % 9000) + "/2"));
            }
            if (r % 10 == 7) {
                n->put("s138d", Value(20000.0 + r % 50000));
                n->put("s139nev", Value("Generált Nyugdíjpénztár"));
            }
        }
    }
    {
        // bemas29 put the company's m293 in place from the template.
        const std::string m293 = companyDir + "/m293.dbf";
        if (!fs::exists(m293)) bench::createTable("m293", companyDir);
        auto t = bench::exclusive(m293);
        bench::Minstd g{20220901};
        std::map<int, int> lines;
        for (int j = 1; j <= kDependantLines; ++j) {
            const uint32_t r = g.next();
            const int i = 1 + static_cast<int>(r % static_cast<uint32_t>(employees));
            const int k = lines[i]++;
            t->appendBlank();
            t->put("torzsszam", Value(bench::padded(i, 11)));
            t->put("nev", Value(people[static_cast<size_t>(i - 1)].nev));
            t->put("adoszam", Value(taxNumberOf(i)));
            t->put("lapszam", Value(static_cast<double>(1 + k / 4)));
            t->put("eltartkod", Value(std::string(1, static_cast<char>('1' + r % 3))));
            t->put("kedv_ho", Value(r % 10 == 9 ? 0.0 : r % 3 == 0 ? static_cast<double>(1 + r / 3 % 12) : 12.0));
            t->put("asz", Value("84" + bench::padded(j, 8)));
            t->put("csaladi", Value(bench::kWords[r / 8 % 8]));
            t->put("uto1", Value("Gyermek"));
            t->put("szido", Value(xb::Date::fromYmd(2000 + static_cast<int>(r % 22), 1 + static_cast<int>(r % 12), 10)));
            t->put("gyszhely", Value("Budapest"));
            t->put("anev2", Value("Anya"));
            t->put("lak1", Value("1011"));
            t->put("lak2", Value("Budapest"));
            t->put("lak4", Value("Fő"));
            t->put("lak5", Value("utca"));
            t->put("lak6", Value(std::to_string(1 + r % 99)));
        }
    }
    for (const char* table : {"ber", "jar"}) {
        quorvel::OpenTable t = quorvel::openTable(table, {.exclusive = true});
        if (!t) std::abort();
    }
    env.wa.closeAll();
}

// The shared variables of the lists and exports, as the start-up and the company's choice
// leave them.
void declareListShared() {
    for (const char* name : {"nBm", "wsorszam"}) xb::declarePublic(name, Value(1.0));
    xb::declarePublic("lNemIrt", Value(true));
    for (auto [name, value] : {std::pair<const char*, const char*>{"cegadoszam", "12345678-2-42"},
                               {"cegnev", "Generált Kft."},
                               {"cegnevc", "Generált Kft.                 "},
                               {"cNyTipus", "EPSON-ESC/P"},
                               {"cNyKimenet", "LPT1"}})
        xb::declarePublic(name, Value(value));
    for (const char* name : {"pdffile", "nyom_mod", "WIN_NYOM", "spulfi"}) xb::declarePublic(name, Value(""));
}

// A table's records as stored, without the header, whose date of the last update changes by
// the day.
struct Records {
    size_t bytes = 0;
    uint64_t sum = bench::kChecksumStart;
};
Records recordsOf(const std::string& dbf) {
    const std::string b = fileBytes(dbf);
    if (b.size() < 32) return {};
    const size_t header = static_cast<unsigned char>(b[8]) | static_cast<size_t>(static_cast<unsigned char>(b[9])) << 8;
    const std::string_view rest = std::string_view(b).substr(std::min(header, b.size()));
    return {rest.size(), bench::checksum(rest)};
}

// An output file of the company directory, found as the program's host names find it.
std::string companyFile(const bench::RunEnvironment& env, const char* name) {
    const std::string host = xb::os::findExisting(env.companyDir() + "/" + name);
    return host.empty() ? std::string() : fileBytes(host);
}

const char* leftKeys(const bench::RunEnvironment& env) {
    return env.term.scriptLeft() == 0 ? "" : "  (SCRIPT LEFT KEYS)";
}

}  // namespace

int main(int argc, char** argv) {
    const bench::CommandLine args = bench::commandLine(argc, argv, "assessment_bench");
    const int employees = args.employees;
    const fs::path& root = args.root;
    int failures = 0;
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root);
            const double t0 = bench::nowMs();
            generate(env.yearDir(), env.companyDir(), employees);
            std::printf("\n%d employees with a declaration and a certificate each, written in %.1f s (not timed)\n",
                        employees, (bench::nowMs() - t0) / 1e3);
            return 0;
        }))
        return 1;
    // The build: the range as offered, "  Igen  " on the empty sheet table.
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, true);
            env.term.key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER);
            const double start = bench::nowMs();
            quorvel::bemas29();
            const double end = bench::nowMs();
            env.wa.closeAll();
            auto m29 = bench::exclusive(env.companyDir() + "/m29.dbf");
            std::printf("bemas29 whole range %8.3f s  %u sheets  peak %7ld kB%s\n", (end - start) / 1e3,
                        m29->recCount(), bench::peakKb(), env.term.scriptLeft() == 0 ? "" : "  (SCRIPT LEFT KEYS)");
            return env.term.scriptLeft() == 0 ? 0 : 2;
        }))
        ++failures;
    // The sheet register's start over the sheets just built, with its index builds: the
    // browse left at once.
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, true);
            env.term.key(xb::K_ESC);
            const double start = bench::nowMs();
            quorvel::tm29();
            const double end = bench::nowMs();
            std::printf("tm29 start and Esc  %8.3f s  peak %7ld kB%s\n", (end - start) / 1e3, bench::peakKb(),
                        env.term.scriptLeft() == 0 ? "" : "  (SCRIPT LEFT KEYS)");
            env.wa.closeAll();
            return env.term.scriptLeft() == 0 ? 0 : 2;
        }))
        ++failures;
    // The forms of every employee: the window as offered but the categories 1 to 6 kept,
    // "  Igen  ", and the viewer shut.
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, true);
            for (const char* name : {"nBm", "wsorszam"}) xb::declarePublic(name, Value(1.0));
            xb::declarePublic("lNemIrt", Value(true));
            xb::declarePublic("cegadoszam", Value("12345678-2-42"));
            for (const char* name : {"pdffile", "nyom_mod", "WIN_NYOM", "spulfi"}) xb::declarePublic(name, Value(""));
            for (int i = 0; i < 7; ++i) env.term.key(xb::K_ENTER);
            env.term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
            const double start = bench::nowMs();
            quorvel::nyilam();
            const double end = bench::nowMs();
            // Before the file is read back here for its checksum, which the peak would count.
            const long peak = bench::peakKb();
            env.wa.closeAll();
            std::string work;
            for (const auto& e : fs::directory_iterator(env.yearDir()))
                if (e.path().extension() == ".txt" || e.path().extension() == ".TXT") work = e.path().string();
            const std::string b = work.empty() ? std::string() : fileBytes(work);
            std::printf("nyilam every employee %8.3f s  work file %zu bytes (checksum %016llx)  peak %7ld kB%s\n",
                        (end - start) / 1e3, b.size(),
                        static_cast<unsigned long long>(bench::checksum(b, bench::kChecksumStart)), peak,
                        env.term.scriptLeft() == 0 ? "" : "  (SCRIPT LEFT KEYS)");
            return env.term.scriptLeft() == 0 && !b.empty() ? 0 : 2;
        }))
        ++failures;
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, true);
            const double t0 = bench::nowMs();
            generateYear(env, employees);
            std::printf("a year of ber, the declarations' answers and %d dependant lines, written in %.1f s "
                        "(not timed)\n",
                        kDependantLines, (bench::nowMs() - t0) / 1e3);
            return 0;
        }))
        return 1;
    // The index on ber that the computation and the K53 collection build as they open it
    // (both by personnel number), built alone: the part of their peaks that is the table
    // engine's build, whatever the run does after it.
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, true);
            xb::os::setDefaultDirectory("1");
            const double start = bench::nowMs();
            quorvel::OpenTable ber = quorvel::openTable("ber", {.exclusive = true, .operation = "k53"});
            std::printf("    (ber's index by personnel number built alone: %.3f s, %u items, peak %ld kB)\n",
                        (bench::nowMs() - start) / 1e3, ber->recCount(), bench::peakKb());
            xb::os::setDefaultDirectory("");
            return 0;
        }))
        ++failures;
    // The computation over the sheets bemas29 built: the range left with Esc, "  Igen  ".
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, true);
            declareListShared();
            bench::Timed timed(env.term);
            env.term.key(xb::K_ESC).key(xb::K_ENTER);
            const double start = bench::nowMs();
            quorvel::m29_aszam();
            const double end = bench::nowMs();
            const long peak = bench::peakKb();
            env.wa.closeAll();
            const double opened = timed.waits.empty() ? 0 : timed.waits.front().entered - start;
            const double computed = timed.waits.size() < 2 ? 0 : end - timed.waits[1].left;
            const Records m29 = recordsOf(env.companyDir() + "/m29.dbf");
            std::unique_ptr<xb::Table> t = bench::exclusive(env.companyDir() + "/m29.dbf");
            std::printf("m29_aszam every sheet %8.3f s (%.3f s to the range screen, %.3f s computing)  %u sheets, "
                        "%zu bytes (checksum %016llx)  peak %7ld kB%s\n",
                        (end - start) / 1e3, opened / 1e3, computed / 1e3, t->recCount(), m29.bytes,
                        static_cast<unsigned long long>(m29.sum), peak, leftKeys(env));
            return env.term.scriptLeft() == 0 && timed.waits.size() == 2 ? 0 : 2;
        }))
        ++failures;
    // The print of every employee: the range left with Esc, the computation declined (the
    // sheets as the run above left them), the list confirmed, the viewer shut.
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, true);
            declareListShared();
            const std::string work = env.yearDir() + "/" + quorvel::listWorkFile();
            fs::remove(work);
            bench::Timed timed(env.term);
            env.term.keys({xb::K_ESC, 'N', xb::K_ENTER, xb::K_ESC, 'N'});
            quorvel::StoreLocks::resetLongestHeld();
            const double start = bench::nowMs();
            quorvel::m29_li();
            const double end = bench::nowMs();
            const long peak = bench::peakKb();
            const double held = quorvel::StoreLocks::longestHeldMs();
            env.wa.closeAll();
            const size_t n = timed.waits.size();
            const double listing = n == 5 ? timed.waits[3].entered - timed.waits[2].left : 0;
            const std::string b = fileBytes(work);
            std::printf("m29_li every employee %8.3f s (%.3f s with the screens)  work file %zu bytes (checksum "
                        "%016llx)  peak %7ld kB  store locks held at most %.3f ms%s\n",
                        listing / 1e3, (end - start) / 1e3, b.size(),
                        static_cast<unsigned long long>(bench::checksum(b)), peak, held, leftKeys(env));
            return env.term.scriptLeft() == 0 && n == 5 && !b.empty() ? 0 : 2;
        }))
        ++failures;
    // The export: Esc in the form (kind "E "), "  Igen  ", a key for each of the three
    // counts and the two instruction screens.
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, true);
            declareListShared();
            env.term.key(xb::K_ESC).key(xb::K_ENTER).keys({' ', ' ', ' ', ' ', ' '});
            const double start = bench::nowMs();
            quorvel::aszolg2();
            const double end = bench::nowMs();
            const long peak = bench::peakKb();
            env.wa.closeAll();
            std::printf("aszolg2 every sheet   %8.3f s  peak %7ld kB%s\n", (end - start) / 1e3, peak, leftKeys(env));
            bool all = true;
            for (const char* name : {"1_M29.M29", "1_M294.M29", "1_M295.M29", "asz2.bat", "atn2.bat"}) {
                const std::string b = companyFile(env, name);
                all = all && !b.empty();
                std::printf("  %-10s %9zu bytes (checksum %016llx)\n", name, b.size(),
                            static_cast<unsigned long long>(bench::checksum(b)));
            }
            return env.term.scriptLeft() == 0 && all ? 0 : 2;
        }))
        ++failures;
    // The K53 collection over the year of ber: "  Igen  ", the browse left with Esc, the
    // export's "  Igen  ", Esc in its form, a key for the count and the instruction screen.
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root, true);
            declareListShared();
            bench::Timed timed(env.term);
            env.term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER).key(xb::K_ESC).key(' ').key(' ');
            const double start = bench::nowMs();
            quorvel::k53();
            const double end = bench::nowMs();
            const long peak = bench::peakKb();
            env.wa.closeAll();
            // ber is held exclusively from the collection's yes until the browse.
            const double collected = timed.waits.size() < 2 ? 0 : timed.waits[1].entered - timed.waits[0].left;
            std::unique_ptr<xb::Table> t = bench::exclusive(env.companyDir() + "/k53.dbf");
            std::printf("k53 a year of ber     %8.3f s (%.3f s collecting, ber held exclusively)  %u records  "
                        "peak %7ld kB%s\n",
                        (end - start) / 1e3, collected / 1e3, t->recCount(), peak, leftKeys(env));
            bool all = true;
            for (const char* name : {"1_k53.k53", "asz53.bat"}) {
                const std::string b = companyFile(env, name);
                all = all && !b.empty();
                std::printf("  %-10s %9zu bytes (checksum %016llx)\n", name, b.size(),
                            static_cast<unsigned long long>(bench::checksum(b)));
            }
            return env.term.scriptLeft() == 0 && timed.waits.size() == 6 && all ? 0 : 2;
        }))
        ++failures;
    if (!args.keep) fs::remove_all(root);
    return failures ? 1 : 0;
}
