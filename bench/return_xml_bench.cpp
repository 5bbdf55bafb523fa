// Benchmark: the monthly return's XML file (hav_xml) for a return of 1,000 and of 10,000
// employees built by code (MINSTD, s = s * 48271 mod 2147483647, seed 20220301), March, kind
// E: per employee a hav record, a dolgozo record and one page each of sheets 04, 05, 08 and
// 09; every third employee two sheet 06 pages; every tenth two pages of 08 and 09; every
// twentieth pages of 10, 11 and 12; one in 25 under code 46 without insurance (sheet 09-02
// in place of 09-01); the shipped layouts, hav00, hav01, hav02 and three requests. Set-up and
// run each in a process of their own, so that the run's peak memory is its own. Timed: the
// run through its leaf on the headless screen (the parameters typed, the confirmation, the
// header form and the information window answered as they come), and within it the writing
// from the confirmation to the information window. Printed: employees per second, the file's
// bytes and checksum, peak memory.
// Usage: return_xml_bench [installation root to leave the files in [one company size [run]]]
// ("run": only the run, in this process, on what an earlier call left there; for profilers)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <string>
#include <vector>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/dbf/table.h"
#include "platform/term/keys.h"
#include "platform/text/numbers.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/return_tables.h"

namespace {

namespace fs = std::filesystem;
using xb::Value;

constexpr uint64_t kReturnSeed = 20220301;
const char* const kFile = "1_3E.xml";

void generate(const bench::RunEnvironment& env, int employees) {
    const std::string year = env.yearDir(), company = env.companyDir();
    for (const auto& t : quorvel::returnTables()) bench::createTable(t.name, year);
    for (const char* t : {"dolgozo", "kparam"}) bench::createTable(t, year);
    for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}) bench::installShipped("f_hab" + bench::padded(n, 2), year);
    for (const auto& t : quorvel::returnTables()) bench::createTable(t.name, company);
    for (const char* t : {"dolgozo", "kparam"}) bench::createTable(t, company);

    const Value march1(xb::Date::fromYmd(2022, 3, 1)), march31(xb::Date::fromYmd(2022, 3, 31));
    {
        auto k = bench::exclusive(company + "/kparam.dbf");
        k->appendBlank();
        k->put("targyev", Value("2022"));
        k->put("tartc2", Value("NI"));
        k->put("tbkifh", Value("N"));
        k->put("tarsas", Value("N"));
    }
    {
        auto h = bench::exclusive(company + "/hav00.dbf");
        h->appendBlank();
        for (auto [f, v] : {std::pair<const char*, Value>{"adoszam", Value("12345678213")},
                            {"nev", Value("Mérleg és Társa Kft.")},
                            {"irsz", Value("1111")},
                            {"varos", Value("Budapest")},
                            {"kozter", Value("Fő")},
                            {"jelleg", Value("utca")},
                            {"hsz", Value("1")},
                            {"tol", march1},
                            {"ig", march31}})
            h->put(f, v);
    }
    {
        auto h = bench::exclusive(company + "/hav01.dbf");
        h->appendBlank();
        for (auto [f, v] : {std::pair<const char*, Value>{"honap", Value("03")}, {"jelleg", Value("E ")},
                            {"s1c", Value(61268.0)}, {"s3c", Value(61268.0)}, {"s14c", Value(51781.0)}})
            h->put(f, v);
        auto h2 = bench::exclusive(company + "/hav02.dbf");
        h2->appendBlank();
        for (auto [f, v] : {std::pair<const char*, Value>{"honap", Value("03")}, {"jelleg", Value("E ")},
                            {"s70c", Value(1234567.0)}, {"s74c", Value(1234567.0)}, {"s74d", Value(1235.0)},
                            {"s100c", Value(2500000.0)}, {"s110c", Value(2500000.0)}, {"s110d", Value(2500.0)}})
            h2->put(f, v);
        auto r = bench::exclusive(company + "/hav0103.dbf");
        for (int i = 1; i <= 3; ++i) {
            r->appendBlank();
            r->put("torzsszam", Value(bench::padded(i * 7, 11)));
            r->put("nev", Value("Kérelmező " + std::to_string(i)));
            r->put("adoazon", Value("84" + bench::padded(i * 7, 8)));
            r->put("taj", Value(bench::padded(100000000 + i, 9)));
            r->put("szul_dat", Value(xb::Date::fromYmd(1990 + i, i, 10)));
            r->put("kedvkezd", march1);
            r->put("minoseg", Value("402"));
            r->put("kerelem", Value(i == 2 ? "X" : " "));
        }
    }

    auto d = bench::exclusive(company + "/dolgozo.dbf");
    auto hav = bench::exclusive(company + "/hav.dbf");
    std::unique_ptr<xb::Table> s[13];
    for (int n = 4; n <= 12; ++n) s[n] = bench::exclusive(company + "/hav" + bench::padded(n, 2) + ".dbf");
    bench::Minstd g;
    g.s = kReturnSeed;
    bench::generateEmployees(*d, employees, g, [&](xb::Table& t, int i, uint32_t r) {
        const std::string adoszam = "8" + bench::padded(i, 9), tsz = bench::padded(i, 11);
        const std::string nev = t.get("nev").str();
        const bool code46 = i % 25 == 0;
        t.put("adoszam", Value(adoszam));
        t.put("taj", Value(bench::padded(100000000 + i, 9)));
        t.put("anyjaneve", Value(std::string(bench::kWords[(r >> 3) % 8]) + " Anna"));
        t.put("szulhely", Value(i % 2 ? "Győr" : "Pécs"));
        t.put("szul_dat", Value(xb::Date::fromYmd(1960 + static_cast<int>(r % 45), 1 + static_cast<int>(r % 12), 15)));
        t.put("allampolg", Value("MAGYAR"));
        t.put("amin_ny", Value(code46 ? "46 " : "20 "));
        t.put("tb_mv", Value(code46 ? "N" : "I"));

        hav->appendBlank();
        hav->put("adoszam", Value(adoszam));
        hav->put("torzsszam", Value(tsz));
        hav->put("nev", Value(nev));
        hav->put("honap", Value("03"));
        hav->put("jelleg", Value("E "));
        hav->put("tol", march1);
        hav->put("ig", march31);

        const double wage = 200000 + static_cast<double>(g.next() % 400000);
        const double bonus = i % 3 == 0 ? 10000 + static_cast<double>(g.next() % 90000) : 0;
        auto page = [&](int sheet, int lap) -> xb::Table& {
            xb::Table& p = *s[sheet];
            p.appendBlank();
            p.put("adoszam", Value(adoszam));
            p.put("torzsszam", Value(tsz));
            p.put("nev", Value(nev));
            p.put("honap", Value("03"));
            p.put("jelleg", Value("E "));
            p.put("tol", lap == 1 ? march1 : Value(xb::Date::fromYmd(2022, 3, 16)));
            p.put("ig", lap == 1 && (i % 10) ? march31 : Value(xb::Date::fromYmd(2022, 3, 15)));
            p.put("lap", Value(lap));
            return p;
        };
        {
            xb::Table& p = page(4, 1);
            p.put("s300d", Value(wage));
            p.put("s303d", Value(bonus));
            p.put("s316d", Value(wage + bonus));
        }
        {
            xb::Table& p = page(5, 1);
            p.put("s321b", Value(wage + bonus));
            p.put("s330b", Value(xb::round((wage + bonus) * 0.15, 0)));
        }
        if (i % 3 == 0)
            for (int lap = 1; lap <= 2; ++lap) {
                xb::Table& p = page(6, lap);
                p.put("s350a", Value("1"));
                p.put("s350b", Value(bench::padded(10000000 + lap * 1000 + i % 1000, 8)));
                p.put("s350c", Value(lap == 1 ? "Előző Munkáltató Bt." : "Kovács & Fia Kft."));
                p.put("s350g", Value(xb::Date::fromYmd(2021, 1 + lap, 1)));
                p.put("s350h", Value(xb::Date::fromYmd(2022, 2, 28)));
            }
        const int twoPages = i % 10 == 0 ? 2 : 1;
        for (int lap = 1; lap <= twoPages; ++lap) {
            const double part = wage / twoPages;
            xb::Table& p8 = page(8, lap);
            p8.put("alkmin", Value("1 20 000000000"));
            p8.put("biztol", p8.get("tol"));
            p8.put("bizig", p8.get("ig"));
            p8.put("s523a", Value(static_cast<double>(160 / twoPages)));
            p8.put("s539b", Value(part));
            xb::Table& p9 = page(9, lap);
            p9.put("alkmin", Value(code46 ? "1 46 000000000" : "1 20 000000000"));
            p9.put("biztol", p9.get("tol"));
            p9.put("bizig", p9.get("ig"));
            p9.put("s557a", Value(static_cast<double>(31 / twoPages)));
            for (auto [cell, share] : {std::pair{"s557c", 1.0}, {"s558c", 1.0}, {"s559c", 1.0}, {"s563c", 0.185},
                                       {"s566c", 1.0}, {"s570c", 0.1}, {"s574c", 0.15}, {"s578c", 0.13}})
                p9.put(cell, Value(xb::round(part * share, 0)));
            if (code46) p9.put("s626c", Value(xb::round(part * 0.1, 0)));
        }
        if (i % 20 == 0) {
            xb::Table& p10 = page(10, 1);
            p10.put("alkmin", Value("1 20 000000000"));
            p10.put("s650a", Value(static_cast<double>(g.next() % 20)));
            p10.put("s650c", Value(bonus + 15000));
            p10.put("s651c", Value(xb::round((bonus + 15000) * 0.15, 0)));
            xb::Table& p11 = page(11, 1);
            p11.put("alkmin", Value("1 20 000000000"));
            p11.put("akjc", Value(i % 40 == 0 ? "21" : "20"));
            p11.put("s673a", Value(wage));
            p11.put("s673c", Value(xb::round(wage * 0.13, 0)));
            p11.put("s677c", Value(xb::round(wage * 0.065, 0)));
            p11.put("s678c", Value(xb::round(wage * 0.065, 0)));
            xb::Table& p12 = page(12, 1);
            p12.put("alkmin", Value("1 20 000000000"));
            double pay = 0;
            for (int row = 700; row <= 703; ++row) {
                const std::string c = "s" + std::to_string(row);
                const double amount = 8000 + static_cast<double>(g.next() % 8000);
                p12.put((c + "a").c_str(), Value("01"));
                p12.put((c + "b").c_str(), Value("1234"));
                p12.put((c + "d").c_str(), Value(2.0));
                p12.put((c + "e").c_str(), Value(amount));
                p12.put((c + "f").c_str(), Value(xb::round(amount * 0.15, 0)));
                pay += amount;
            }
            p12.put("s716e", Value(pay));
            p12.put("s716f", Value(xb::round(pay * 0.15, 0)));
        }
    });
}

// The file's size and checksum, read in pieces so that the figure of memory stays the run's.
std::pair<uint64_t, uint64_t> sizeAndChecksum(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint64_t size = 0, h = bench::kChecksumStart;
    std::string piece(1 << 16, '\0');
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        const size_t n = static_cast<size_t>(in.gcount());
        h = bench::checksum(std::string_view(piece.data(), n), h);
        size += n;
    }
    return {size, h};
}

// The dialogue's screens after the parameter form; the texts are looked for in plain letters
// only (the screen comes in UTF-8, this file's texts in code page 852).
int answer(const std::string& screen) {
    if (screen.find("Indulhat az adatszolg") != std::string::npos) return xb::K_ENTER;
    return xb::K_ESC;  // the header form, the information window
}

int run(const fs::path& root, int employees) {
    bench::RunEnvironment env(root, /*keep=*/true);
    const long startPeak = bench::peakKb();
    bench::Responder screens(env.term, answer);
    // Month 3, kind E as offered, the file code as offered.
    env.term.type("3").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER);
    const double start = bench::nowMs(), cpuStart = bench::cpuMs();
    quorvel::hav_xml();
    const double whole = bench::nowMs() - start, wholeCpu = bench::cpuMs() - cpuStart;
    const long peak = bench::peakKb();
    const std::string file = env.yearDir() + "/apeh/" + kFile;
    if (!fs::exists(file)) {
        for (const auto& w : screens.waits) std::printf("%s\n", w.screen.c_str());
        throw xb::Error("no file was written", "bench");
    }
    const int confirm = screens.find("Indulhat az adatszolg");
    const int info = screens.find("[ESC]", confirm + 1);
    if (confirm < 0 || info < 0) throw xb::Error("the run did not reach its information window", "bench");
    const auto& before = screens.waits[static_cast<size_t>(confirm)];
    const auto& after = screens.waits[static_cast<size_t>(info)];
    const double writing = after.begin - before.end, writingCpu = after.cpuBegin - before.cpuEnd;
    const auto [size, sum] = sizeAndChecksum(file);
    std::printf("%6d employees: writing %.3f s (%.0f employees/s; processor %.3f s), whole run %.3f s (%.0f employees/s; "
                "processor %.3f s), peak %ld kB (%ld kB before the run)\n",
                employees, writing / 1e3, employees / (writing / 1e3), writingCpu / 1e3, whole / 1e3,
                employees / (whole / 1e3), wholeCpu / 1e3, peak, startPeak);
    std::printf("        %s: %llu bytes, checksum (FNV-1a 64) %016llx\n", kFile, static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(sum));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "return_xml_bench";
    std::vector<int> sizes = {1000, 10000};
    if (argc > 2) sizes = {std::atoi(argv[2])};
    if (argc > 3) return run(base / std::to_string(sizes[0]), sizes[0]);
    for (int employees : sizes) {
        const fs::path root = base / std::to_string(employees);
        double t0 = bench::nowMs();
        if (!bench::inChild([&] {
                bench::RunEnvironment env(root);
                generate(env, employees);
                return 0;
            }))
            return 1;
        std::printf("%6d employees: return generated in %.1f s\n", employees, (bench::nowMs() - t0) / 1e3);
        if (!bench::inChild([&] { return run(root, employees); })) return 1;
    }
    if (argc <= 1) fs::remove_all(base);
    return 0;
}
