// The small company of the income certificate tests, its tables written directly: an
// employee with a title, no birth name, results of several months (two payments in one, a
// month whose tax base is negative, a brought-in result with a blank month) and a standing
// garnishment; a second one with a birth name, hourly wage and standing codes that are no
// garnishment.
#pragma once

#include <filesystem>
#include <string>

#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "src/ui/report.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/support/screens_fixture.h"

namespace incomecerttest {

class IncomeCertTest : public screens_test::ScreensTest {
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
        xb::setVar("cegadoszam", xb::Value("12345678-2-42"));
        xb::setVar("cegnev", xb::Value("Minta Kft."));
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        inst.buildYear("2022", {"kparam"});
        std::filesystem::create_directories(company(""));
        tsv(company("kparam.dbf"), "kparam", "CEG1\tCIRSZ\tCCIM\tCUTCA\nMinta Kft.\t1011\tBudapest\tFő utca 1.\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tTITULUS\tLEANY\tANYJANEVE\tADOSZAM\tSZUL_DAT\tSZULHELY\tIRSZ\tLAKHELY\tUTCA\t"
            "KOZTERJEL\tHAZSZAM\tBELEPES\tKOTORA\tKOTORAHETI\tALAPBER\tBFOR\n"
            "00002\tNagy Éva\t\tKiss Éva\tTóth Anna\t81234567890\t19900102\tGyőr\t9021\tGyőr\tBaross\tút\t7.\t"
            "20200115\t4\t20\t1500.5\t2\n"
            "00001\tKovács Ödön\tdr.\t\tSzabó Mária\t80987654321\t19800517\tPécs\t1011\tBudapest\tFő\tutca\t1.\t"
            "20150301\t8\t40\t300000\t1\n"
            "00003\tÜres Béla\t\t\t\t\t\t\t\t\t\t\t\t\t0\t0\t0\t3\n");
        // 00002's records stand first in the table, 00001's first in the index.
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tSZJAALAP\tSZJA\tNYJ\tEBJ\tEBJ2\tMVJ\tLINADO\tTB_MV\tNYJ_10\n"
            "00002\tNagy Éva\t11\t20221205\t50000\t7500\t0\t0\t0\t0\t0\t0\t0\n"
            "00002\tNagy Éva\t12\t20230105\t77777\t11667\t0\t0\t0\t0\t0\t0\t0\n"
            "00001\tKovács Ödön\t 1\t20220205\t300000\t45000\t0\t0\t0\t0\t0\t55500\t0\n"
            "00001\tKovács Ödön\t 2\t20220305\t300000\t45000\t0\t0\t0\t0\t0\t55500\t0\n"
            "00001\tKovács Ödön\t 3\t20220405\t-2000\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "00001\tKovács Ödön\t 4\t20220505\t120000\t18000\t1000\t2000\t3000\t1500\t500\t4000\t200\n"
            "00001\tKovács Ödön\t  \t\t999999\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "00001\tKovács Ödön\t 2\t20220320\t50000\t7500\t0\t1000\t0\t0\t0\t0\t0\n"
            "00001\tKovács Ödön\t12\t20230105\t400000\t60000\t0\t0\t0\t0\t0\t0\t0\n");
        tsv(company("ber.dbf"), "ber", "TORZSSZAM\tNEV\tHONAP\tJOGCIM\tOSSZEG\n");
        // The catalogue a store of the payroll reads.
        tsv(company("jogcim.dbf"), "jogcim", "JOGCIM\tNEV\tTIPUS\n100\tAlapbér\t1\n");
        tsv(company("havijc.dbf"), "havijc",
            "TORZSSZAM\tJOGCIM\tHATAROZAT\n"
            "00002\t310\t45/2020\n"
            "00002\t300\t\n"
            "00001\t100\t\n"
            "00001\t302\t123/2021\n"
            "00001\t305\t77/2022\n");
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
    std::string workPath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
    std::string workFile() const { return fixture::readFile(workPath()); }
    static std::string expected(const std::string& file, const std::string& section) {
        return golden::load("certificates/" + file)[section];
    }
};

}  // namespace incomecerttest
