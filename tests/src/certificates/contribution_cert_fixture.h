// The small company of the contribution certificate tests, its tables written directly: an
// employee with results at two work places and records that test each sum's condition
// (no pension with a base, a health contribution in kind deducted with nothing computed, a
// negative computed one), pay items of contributing, other and uncatalogued codes; a leaver
// of the year; a fund-only employee; one with a labour-market contribution alone who is
// missing from the master table.
#pragma once

#include <filesystem>
#include <string>

#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "src/ui/report.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/support/screens_fixture.h"

namespace contribcerttest {

class ContributionCertTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", ""},       {"who", "05"},        {"spulfi", ""},
                                 {"RENDSZER", "QUORVEL BÉR 2022"},             {"GYARTO", "QUORVEL"},
                                 {"wdfnev", "Minta Szövetkezet"},              {"lKepernyore", true},
                                 {"MostNyomtat", false}});
        xb::setVar("cegnev", xb::Value("Minta Kft."));
        xb::setVar("cegtbtorzsszam", xb::Value("12345678"));
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        inst.buildYear("2022", {"kparam"});
        std::filesystem::create_directories(company(""));
        tsv(company("kparam.dbf"), "kparam",
            "CEG1\tTARGYEV\tCIRSZ\tCCIM\tCUTCA\nMinta Kft.\t2022\t1011\tBudapest\tFő utca 1.\n");
        tsv(company("mhely.dbf"), "mhely", "MHELY\tNEV\nM2\tMűhely\nM1\tIroda\nM3\tTelep\n");
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tNYJ\n100\tAlapbér\tI\n200\tJutalom\tN\n250\tPrémium\tI\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tTITULUS\tLEANY\tANYJANEVE\tSZULHELY\tSZUL_DAT\tTAJ\tMNYP\tBELEPES\tKILEPES\n"
            "00002\tNagy Éva\t\tKiss Éva\tTóth Anna\tGyőr\t19900102\t987654321\t\t20220315\t20220930\n"
            "00001\tKovács Ödön\tdr.\tKovács Ödön\tSzabó Mária\tPécs\t19800517\t123456789\t101\t20150301\t\n"
            "00009\tFehér Gábor\t\t\t\t\t\t\t\t20100101\t\n");
        writeResults("");
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tOSSZEG\n"
            "00001\tKovács Ödön\t 1\t20220205\t100\tM1\t300000\n"
            "00002\tNagy Éva\t 4\t20220505\t100\tM2\t250000\n"
            "00001\tKovács Ödön\t 1\t20220205\t200\tM1\t50000\n"
            "00001\tKovács Ödön\t 2\t20220305\t250\tM1\t8000\n"
            "00001\tKovács Ödön\t 2\t20220305\t999\tM1\t7000\n"
            "00001\tKovács Ödön\t 3\t20220405\t100\tM3\t80000\n");
    }
    void TearDown() override {
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }

    // The results, with `more` records (in the same columns) at their end.
    void writeResults(const std::string& more) {
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tNYJ\tNYJ_10\tNYJALAP\tNYJ_10_A\tSZAMNYJ\tMNYPN\tEBJALAP\tEBJ\t"
            "SZAMEBJT\tEBJ2\tSZAMEBJP\tMVJ\tSZHA_D_ALP\tSZHA_DOLG\tTB_MV_A\tTB_MV\tSZAMTB_MV\tSZOCHOZALP\t"
            "SZOCHOZADO\tSZHAK27\n"
            "00005\tVendég Ottó\t 6\t20220705\tM2\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1000\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "00001\tKovács Ödön\t 1\t20220205\tM1\t10000\t0\t100000\t0\t10000\t0\t100000\t4000\t"
            "4000\t3000\t3000\t0\t0\t0\t100000\t18500\t18500\t100000\t13000\t0\n"
            "00009\tFehér Gábor\t 5\t20220605\tM1\t0\t0\t0\t0\t0\t5000\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "00002\tNagy Éva\t 4\t20220505\tM2\t5000\t0\t50000\t0\t5000\t0\t50000\t2000\t"
            "2000\t1500\t1500\t0\t0\t0\t50000\t9250\t9250\t50000\t6500\t0\n"
            "00001\tKovács Ödön\t 2\t20220305\tM1\t0\t0\t50000\t0\t0\t0\t50000\t2000\t"
            "0\t0\t0\t0\t0\t0\t50000\t9250\t9250\t50000\t6500\t1000\n"
            "00001\tKovács Ödön\t 3\t20220405\tM3\t8000\t500\t80000\t5000\t9000\t300\t80000\t0\t"
            "-1000\t2400\t2000\t0\t20000\t2600\t80000\t14000\t14800\t80000\t10400\t0\n" +
                more);
    }

    // The tables are written in the source's code page 852, the form of a TSV fixture is UTF-8.
    static void tsv(const std::string& path, const char* schema, const std::string& text) {
        fixture::makeTableTsv(path, schema, xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string workPath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
    std::string workFile() const { return fixture::readFile(workPath()); }
    static std::string expected(const std::string& file, const std::string& section) {
        return golden::load("certificates/" + file)[section];
    }
};

}  // namespace contribcerttest
