// Benchmark: a 10,000-line, 200-page list through the printer channel into a work file, then
// the work file as a PDF. Usage: print_bench [directory to leave the files in]
#include <cstdio>
#include <filesystem>
#include <string>
#include <time.h>

#include "platform/print/channel.h"
#include "platform/print/pdf.h"

namespace {

// <chrono> cannot be compiled to code page 852 (it holds a "µs" literal).
double nowMs() {
    timespec ts;
    // The monotonic clock does not follow changes of the system time, so a difference of two
    // readings is a true duration.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double msSince(double t0) { return nowMs() - t0; }

std::string num(double v, int width) {
    char b[64];
    // Right-aligned with two decimals: 123473.5 at width 12 gives three blanks and 123473.50. A
    // longer number is not cut but widens the column.
    std::snprintf(b, sizeof b, "%*.2f", width, v);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    // A directory named by the caller stays with its files; the temporary one is removed at the
    // end.
    const bool keep = argc > 1;
    fs::path dir = keep ? fs::path(argv[1]) : fs::temp_directory_path() / "print_bench";
    fs::create_directories(dir);
    const std::string wrk = (dir / "wrk3.txt").string();
    const std::string pdf = (dir / "1214_Berossz.pdf").string();

    constexpr int kPages = 200, kLinesPerPage = 50;
    double t0 = nowMs();
    xb::PrintChannel ch;
    ch.setDevice(xb::Device::Printer);
    ch.setPrinterToFile(wrk);
    ch.setPrc(0, 0);
    int line = 0;
    for (int page = 1; page <= kPages; ++page) {
        // Nothing else in the loop ends a page: the step from row 49 back to row 0 is all that
        // separates two pages.
        ch.say(0, 0, " ");
        ch.say(1, 1, "Quorvel Bérszámfejtés");
        ch.say(1, 22, "Mintagyártó SOFTWARE");
        ch.say(1, 53, "Lapszám: " + std::to_string(page));
        ch.say(2, 1, "Felhasználó: Árvíztűrő Tükörfúrógép Kft.");
        ch.say(3, 4, "Törzsszám Név                       Jogcím      Összeg");
        ch.say(4, 4, std::string(60, '-'));
        for (int i = 0; i < kLinesPerPage - 5; ++i) {
            ++line;
            // The dashes stand on row 4, so the 45 items take rows 5 to 49.
            const int row = ch.prow() + 1;
            ch.say(row, 4, std::to_string(10000 + line));
            ch.say(row, 14, "Őszi Űrhajós Éva");
            ch.say(row, 40, "101");
            ch.say(row, 52, num(123456.0 + line * 17.5, 12));
        }
    }
    // The loop counted the items alone, 200 * 45 = 9000; five heading rows a page make it 10000.
    // The closing rows below are not counted.
    line += kPages * 5;
    ch.say(ch.prow() + 1, 0, " ");
    ch.say(ch.prow() + 1, ch.pcol() + 3, "-- Vége --  ");
    // Closed before the clock is read and before the conversion opens the work file.
    ch.closePrinter();
    const double channelMs = msSince(t0);

    t0 = nowMs();
    const auto res = xb::textToPdf(wrk, pdf, xb::PrintMode::Max);
    const double pdfMs = msSince(t0);

    std::printf("lines written:       %d on %d pages (work file %ju bytes)\n", line, kPages,
                static_cast<uintmax_t>(fs::file_size(wrk)));
    std::printf("channel to file:     %.1f ms\n", channelMs);
    std::printf("work file to PDF:    %.1f ms (%d pages, %ju bytes)\n", pdfMs, res.pages,
                static_cast<uintmax_t>(res.bytes));

    t0 = nowMs();
    // Same target path as the first conversion, whose figures are already printed.
    const auto min = xb::textToPdf(wrk, pdf, xb::PrintMode::Min);
    std::printf("work file to PDF MIN: %.1f ms (%d pages, %ju bytes)\n", msSince(t0), min.pages,
                static_cast<uintmax_t>(min.bytes));
    if (!keep) fs::remove_all(dir);
    return 0;
}
