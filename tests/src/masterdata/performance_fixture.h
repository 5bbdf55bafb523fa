// The company of the performance tests: kparam, work places, three employees, piece-rate
// operations and performance records of March and of other months and years; the shared
// variables of a list going to the viewer on workstation 3.
#pragma once

#include <string>

#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "src/lookup/lookup.h"
#include "support/print_setup.h"
#include "tests/support/screens_fixture.h"

namespace perftest {

class PerformanceTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},     {"nBm", 3},          {"wsorszam", 1},
                                 {"terminal", "3"},     {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},    {"pdffile", ""},
                                 {"nyom_mod", "MAX"},   {"who", "01"},       {"spulfi", ""}});
        fixture::spoolToScreen(inst.dir("spool"), "3");
        inst.buildYear("2022", {"teljes", "darab"});
        tsv(company("kparam.dbf"), "kparam", "TARGYEV\tCEG1\n2022\tMinta Kft.\n");
        tsv(company("mhely.dbf"), "mhely",
                              "MHELY\tNEV\n000002\tFestőüzem\n000001\tSzerelde\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
                              "TORZSSZAM\tNEV\tMHELY\n"
                              "00003\tŐri Tamás\t000002\n"
                              "00001\tKovács Ödön\t000001\n"
                              "00002\tSzűcs Éva\t000001\n");
        tsv(company("darab.dbf"), "darab",
                              "KOD\tNEV\tOSSZEG\nA1\tCsavarozás\t12.5\nB2\tFestés\t0\nC3\tCsiszolás\t3\n");
        tsv(company("teljes.dbf"), "teljes",
                              "TORZSSZAM\tNEV\tDATUM\tKOD\tORA\tDARAB\tOSSZEG\n"
                              "00001\tKovács Ödön\t20220302\tA1\t8\t40\t500\n"
                              "00001\tKovács Ödön\t20210305\tA1\t8\t40\t500\n"
                              "00003\tŐri Tamás\t20220315\tZZ\t0\t3\t300\n"
                              "00001\tKovács Ödön\t20220301\tA1\t4\t7.5\t94\n"
                              "00001\tKovács Ödön\t20220401\tA1\t2\t1\t13\n"
                              "00002\tSzűcs Éva\t20220410\tB2\t1\t1\t100\n"
                              "00003\tŐri Tamás\t20210320\tB2\t1\t1\t100\n"
                              "00003\tŐri Tamás\t20220315\tB2\t4\t0\t5000\n");
    }
    void TearDown() override {
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }

    // The tables are written in the source's code page 852, the form of a TSV fixture is UTF-8.
    static void tsv(const std::string& path, const char* schema, const std::string& text) {
        fixture::makeTableTsv(path, schema, xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
};

}  // namespace perftest
