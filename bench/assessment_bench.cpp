// Benchmark: the employer's tax assessment records (quorvel::bemas29, tm29, nyilam) on the benchmarks'
// generated company (bench/bench_company.h) of 1,000 and of 10,000 employees, each with one
// declaration in nyilat (nine in ten with onadozo "N", drawn by MINSTD from seed 20220319) and
// one annual certificate in m30 with the cells the build reads (set-up not timed). Each run is
// a child process of its own, headless: the build over the whole range ("Igen" on the empty
// sheet table), the sheet register's start over those sheets, and the declaration forms of every employee into the work text file. Printed:
// seconds, the sheets or the work file's bytes and checksum, and the peak resident memory.
// Usage: assessment_bench [installation root to leave the files in]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keys.h"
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

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "assessment_bench";
    int failures = 0;
    for (int employees : {1000, 10000}) {
        const fs::path root = base / std::to_string(employees);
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
    }
    if (argc <= 1) fs::remove_all(base);
    return failures ? 1 : 0;
}
