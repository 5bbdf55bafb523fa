// Benchmark: the monthly return's XML file (hav_xml) through the program's own path, on the
// generated company of bench/return_company.h (months 1 to 6 of payroll, three pay codes on
// row 300 column D, or with "none" no code on the return, so that every sheet-04 page is
// deleted): month 6 prepared once and then again, as the program leaves the return tables
// after a clerk's second preparation of a month, then, timed, the file run through its leaf
// on the headless screen (the parameters typed, the confirmation, the header form and the
// information window answered as they come). The set-up and the timed run each in a process
// of their own, so that the peak memory printed is the run's.
// Usage: return_xml_bench employees directory [none]
// Prints one line: employees N  ms-per-employee X  peak-rss-mb Z  seconds S (the file's
// bytes and checksum go to the standard error, for comparing runs).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "bench/bench_company.h"
#include "bench/return_company.h"
#include "platform/term/keys.h"
#include "src/monthly_return/monthly_return.h"

namespace {

namespace fs = std::filesystem;

const std::string kMonth = "06";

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
    const fs::path apeh = fs::path(env.yearDir()) / "apeh";
    fs::remove_all(apeh);
    bench::Responder screens(env.term, answer);
    // The month, kind E as offered, the file code as offered.
    env.term.type(std::to_string(std::atoi(kMonth.c_str()))).key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER);
    const double start = bench::nowMs(), cpuStart = bench::cpuMs();
    quorvel::hav_xml();
    const double ms = bench::nowMs() - start, cpu = bench::cpuMs() - cpuStart;
    const long peak = bench::peakKb();
    std::string file;
    if (fs::exists(apeh))
        for (const auto& e : fs::directory_iterator(apeh))
            if (e.path().extension() == ".xml") file = e.path().string();
    if (file.empty() || screens.find("Indulhat az adatszolg") < 0) {
        for (const auto& w : screens.waits) std::fprintf(stderr, "%s\n", w.screen.c_str());
        throw xb::Error("no file was written", "bench");
    }
    bench::reportLine(employees, ms, cpu, peak);
    const auto [size, sum] = sizeAndChecksum(file);
    std::fprintf(stderr, "    %s: %llu bytes, checksum (FNV-1a 64) %016llx\n", fs::path(file).filename().c_str(),
                 static_cast<unsigned long long>(size), static_cast<unsigned long long>(sum));
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: return_xml_bench employees directory [none]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const int employees = std::atoi(argv[1]);
    if (employees <= 0) return usage();
    const fs::path root = fs::path(argv[2]) / ("return-xml-" + std::to_string(employees));
    const bool rowsSet = !(argc > 3 && std::string(argv[3]) == "none");
    if (!bench::inChild([&] {
            bench::RunEnvironment env(root);
            bench::generateReturnCompany(env, employees, rowsSet, kMonth);
            bench::prepareMonth(kMonth);
            bench::prepareMonth(kMonth);
            return 0;
        }))
        return 1;
    return bench::inChild([&] { return run(root, employees); }) ? 0 : 1;
}
