// The small company of the certificate and declaration tests, its tables written directly:
// two work places, employees numbered "1", "10", "2", "3", "4" and "5" stored left-aligned
// (one with a title, one at a work place the work-place table lacks, categories 1, 5, 8, 2, a
// letter and 9, relationship codes 20, 601, 160, 6, 60 and 20, leavers and a future leaver), school
// and qualification codes found and missing, and allowance items of pay code 119 of several
// months and payment dates with a negative and a fractional day count.
#pragma once

#include <filesystem>
#include <string>

#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "platform/text/dates.h"
#include "src/ui/report.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/support/screens_fixture.h"

namespace certtest {

class CertificatesTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", "MAX"},    {"spulfi", ""},       {"nlapszam", 0},
                                 {"RENDSZER", "QUORVEL BÉR 2022"},             {"GYARTO", "QUORVEL"},
                                 {"wdfnev", "Minta Szövetkezet"},              {"lKepernyore", true},
                                 {"MostNyomtat", false}});
        xb::setVar("cegadoszam", xb::Value("12345678-2-42"));
        xb::setVar("ceghelyseg", xb::Value("Budapest"));
        xb::setVar("cegutca", xb::Value("Váci út 2."));
        xb::setVar("cegirany", xb::Value("1132"));
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        inst.buildYear("2022", {"kparam"});
        std::filesystem::create_directories(company(""));
        tsv(inst.dir("2022/help.dbf"), "help",
            "TIPUS\tKOD\tNEV\n"
            "2\t1\tTeljes munkaidős\n"
            "2\t5\tMegbízásos\n"
            "I\t05\tÉrettségi\n"
            "1\t1\tHavibér\n");
        tsv(company("kparam.dbf"), "kparam",
            "CEG1\tCCIM\tCUTCA\tCIRSZ\tTARGYEV\n"
            "Minta Kft.\tPécs\tFő utca 1.\t7621\t2022\n");
        tsv(company("mhely.dbf"), "mhely", "MHELY\tNEV\nM1\tIroda\nM2\tMűhely\n");
        tsv(company("szakkep.dbf"), "szakkep", "KOD\tMEGNEV\n101\tSzakács\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tTITULUS\tNEV\tLEANY\tMHELY\tAMIN\tAMIN_NY\tADOSZAM\tTAJ\tSZEMSZAM\tANYJANEVE\tSZULHELY\t"
            "SZUL_DAT\tALLAMPOLG\tIRSZ\tLAKHELY\tUTCA\tKOZTERJEL\tHAZSZAM\tBELEPES\tKILEPES\tKOTORA\tALAPBER\t"
            "BFOR\tISKOLA\tSZAKKEP\tFEOR\n"
            "1\tdr.\tKovács Ödön\t\tM1\t1\t20\t84123456789\t123456789\t1\tTóth Mária\tPécs\t"
            "19800115\tHUN\t7621\tPécs\tKirály\tutca\t3.\t20200301\t\t8\t300000\t"
            "1\t05\t101\t2511\n"
            "10\t\tSzűcs Éva\tKiss Éva\tM2\t5\t601\t8398765432\t987654321\t2\tNagy Anna\tGyőr\t"
            "19751231\t\t\t\t\t\t\t20210915\t20220630\t7.5\t1500.5\t"
            "2\t99\t999\t\n"
            "2\t\tNagy Ilona\t\tM9\t8\t160\t8311111111\t111111111\t\tKis Ida\tSzeged\t"
            "19900505\tXYZ\t6720\tSzeged\tKárász\tutca\t5.\t20190101\t\t4\t200000\t"
            "\t05\t101\t\n"
            "3\t\tŐri Tamás\t\tM1\t2\t6\t8322222222\t222222222\t1\tBak Éva\tGyőr\t"
            "19850303\tHUN\t9021\tGyőr\tBaross\tút\t7.\t20180101\t20991231\t0\t100000\t"
            "1\t05\t101\t\n"
            "4\t\tFekete Béla\t\tM2\tA\t60\t8333333333\t333333333\t1\tFehér Ilona\tEger\t"
            "19700707\tHUN\t3300\tEger\tDobó\ttér\t1.\t20150101\t\t8\t250000\t"
            "1\t05\t101\t\n"
            "5\t\tVörös Pál\t\tM1\t9\t20\t8344444444\t444444444\t1\tPap Éva\tVác\t"
            "19660606\tHUN\t2600\tVác\tPiac\ttér\t9.\t20100101\t20220101\t8\t260000\t"
            "1\t05\t101\t\n");
        tsv(company("jogcim.dbf"), "jogcim", "JOGCIM\tNEV\tSZABI\n119\tApa munkaidő kedv.\t\n300\tSzabadság\t1\n");
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\n"
            "3\tŐri Tamás\t 2\t20220310\n"
            "10\tSzűcs Éva\t 3\t20220408\n"
            "10\tSzűcs Éva\t 1\t20220208\n");
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tNAP\n"
            "10\tSzűcs Éva\t 3\t20220408\t119\t2\n"
            "10\tSzűcs Éva\t 1\t20220208\t119\t1.5\n"
            "10\tSzűcs Éva\t 3\t20220408\t300\t5\n"
            "10\tSzűcs Éva\t 1\t20220225\t119\t2\n"
            "1\tKovács Ödön\t 3\t20220408\t119\t7\n"
            "10\tSzűcs Éva\t 2\t20220310\t119\t-1\n");
    }
    void TearDown() override {
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }

    static void tsv(const std::string& path, const char* schema, const std::string& text) {
        fixture::makeTableTsv(path, schema, xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string workFilePath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
    std::string workFile() const { return fixture::readFile(workFilePath()); }
    static std::string expected(const std::string& file, const std::string& section) {
        std::string text = golden::load("certificates/" + file)[section];
        const std::string today = xb::dtoc(xb::Date::today());
        for (size_t at; (at = text.find("{ma}")) != std::string::npos;) text.replace(at, 4, today);
        return text;
    }
    ::testing::AssertionResult sameAsGolden(const std::string& file, const std::string& section) const {
        return golden::sameAs(workFile(), expected(file, section), "CP852", "\r\n");
    }
};

}  // namespace certtest
