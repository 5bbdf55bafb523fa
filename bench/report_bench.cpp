// Benchmark: a 10,000-line, 200-page list written through the page header and eject routines
// into the work file, then turned into a PDF by the viewer's print step.
// Usage: report_bench [directory to leave the files in]
#include <cstdio>
#include <filesystem>
#include <string>
#include <time.h>

#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/numbers.h"
#include "platform/value/date.h"
#include "src/ui/colours.h"
#include "src/ui/dates.h"
#include "src/ui/printer_codes.h"
#include "src/ui/report.h"
#include "src/ui/viewer.h"

namespace {

// <chrono> cannot be compiled to code page 852 (it holds a "µs" literal).
double nowMs() {
    // The monotonic clock has no calendar meaning, so only the difference of two readings counts.
    // Seconds and nanoseconds are joined into fractional milliseconds: 5 s and 250,000,000 ns give
    // 5250.0.
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Must run before the first list call. The "path" value "12" has to match the subdirectory main()
// creates, since the PDF is looked for there; nyom_mod, pdffile and WIN_NYOM are set again before
// each print.
void declare() {
    using xb::Value;
    quorvel::declareColoursAndBoxes();
    const std::pair<const char*, Value> vars[] = {
        {"lKepernyore", Value(true)},  {"lNemIrt", Value(true)},   {"nBm", Value(3)},
        {"wdfnev", Value("Árvíztűrő Tükörfúrógép Kft.")}, {"RENDSZER", Value("QUORVEL BÉR 2022")},
        {"GYARTO", Value("QUORVEL")},   {"cNyTipus", Value("EPSON-ESC/P")},
        {"cNyKimenet", Value("LPT1")},  {"MostNyomtat", Value(false)}, {"wsorszam", Value(12)},
        {"terminal", Value("3")},       {"lHang", Value(false)},    {"WIN_NYOM", Value("")},
        {"pdffile", Value("")},         {"nyom_mod", Value("MAX")}, {"path", Value("12")},
    };
    for (const auto& [name, value] : vars) xb::declarePublic(name, value);
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const bool keep = argc > 1;
    const fs::path dir = keep ? fs::path(argv[1]) : fs::temp_directory_path() / "report_bench";
    fs::create_directories(dir / "12");
    fs::current_path(dir);
    declare();

    constexpr int kPages = 200, kRowLimit = 49;
    auto& ch = xb::printChannel();
    double t0 = nowMs();
    if (!quorvel::startList()) return 1;
    quorvel::Nyomtato("Alap|");
    int lap = 0, sorok = 0;
    // Opens a page: lap is raised before the call, so the first header is page 1. The three added
    // to sorok count the header's lines in the reported total.
    auto fejlec = [&] {
        quorvel::LapFejlec(-2, ++lap);
        quorvel::Nyomtato("Alap|");
        sorok += 3;
    };
    fejlec();
    // The page test alone would stop as soon as page 200 opened. With lap at 199 and prow() at 49
    // the loop goes on and starts page 200; with lap at 200 it ends only once that page is filled
    // to row 49.
    for (int rec = 1; lap < kPages || ch.prow() < kRowLimit; ++rec) {
        if (ch.prow() >= kRowLimit) fejlec();
        // Taken once per record so that all four columns land on the same row.
        const int row = ch.prow() + 1;
        ch.say(row, 4, std::to_string(10000 + rec));
        ch.say(row, 14, "Őszi Űrhajós Éva");
        ch.say(row, 40, "101");
        ch.say(row, 52, xb::str(123456.0 + rec * 17.5, 12, 2));
        ++sorok;
    }
    ch.say(ch.prow() + 1, 0, " ");
    quorvel::Vege();
    quorvel::Lapdobas(2);
    ch.closePrinter();
    const double listMs = nowMs() - t0;
    const std::string wrk = quorvel::listWorkFile();

    auto toPdf = [&](const char* mode, double& ms) {
        // All three variables are set anew on each call, so the MIN run does not depend on what
        // the MAX run left in them.
        xb::setVar("nyom_mod", xb::Value(mode));
        xb::setVar("pdffile", xb::Value("Bench"));
        xb::setVar("WIN_NYOM", xb::Value("WIN"));
        const double t = nowMs();
        quorvel::dosnyom(wrk);
        ms = nowMs() - t;
        const fs::path pdf = dir / "12" / (quorvel::hhnn(xb::Date::today()) + "_bench.pdf");
        // Zero stands for a missing PDF and turns into exit code 1 at the end. Both modes use the
        // same path, so the size is read before the next run.
        return fs::exists(pdf) ? fs::file_size(pdf) : 0;
    };
    double maxMs = 0, minMs = 0;
    const auto maxBytes = toPdf("MAX", maxMs);
    const auto minBytes = toPdf("MIN", minMs);

    std::printf("list into the work file: %d lines on %d pages, %ju bytes, %.1f ms\n", sorok, lap,
                static_cast<uintmax_t>(fs::file_size(dir / wrk)), listMs);
    std::printf("work file to PDF (MAX):  %.1f ms, %ju bytes\n", maxMs, static_cast<uintmax_t>(maxBytes));
    std::printf("work file to PDF (MIN):  %.1f ms, %ju bytes\n", minMs, static_cast<uintmax_t>(minBytes));
    if (!keep) {
        std::error_code ec;
        // Steps out of the directory before deleting it, as some systems refuse to remove the
        // current one. The error_code overloads keep a failed clean-up from throwing, so the exit
        // code still rests on the PDF sizes.
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(dir, ec);
    }
    return maxBytes > 0 && minBytes > 0 ? 0 : 1;
}
