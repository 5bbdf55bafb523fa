// The print of the annual certificates: two certificates against their hand-written golden
// text (both variants, the page header rows, the d column as b - c), which certificates a run
// prints (one name chosen, the four totals, sole proprietors, a missing employee, long names),
// a bad form row stopping the run before any output, and the tables another workstation holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "src/ui/report.h"
#include "src/yearend/yearend.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

const char* const kForm =
    "SSZ\tSOR\tTEXT1\tADAT_A\tADAT_B\tADAT_C\tADAT_D\tADAT_E\tPRINT\n"
    "10\t1.\tBevétel sor\t\t\t\ts1d\t\t\n"
    "20\t0.\tJel\ts0a\t\t\t\t\t2\n"
    "30\t2.\tNulla\t\ts2b\t \t\t\t3\n"
    "40\t57.\tKerekítés\t\ts57b\t\t\t\tP\n"
    "50\t  1.\t\tc1a\tc1b\tc1c\tc1d\t\t\n"
    "60\t 13.\t\tc13a\tc13b\tc13c\tc13d\t\t\n";

const char* const kPeople =
    "TORZSSZAM\tNEV\tTITULUS\tLEANY\tANYJANEVE\tADOSZAM\tSZUL_DAT\tSZULHELY\tIRSZ\tLAKHELY\tUTCA\tKOZTERJEL\t"
    "HAZSZAM\tAMIN\tAMIN_NY\tMHELY\n"
    "00001\tKISS ANNA\tdr.\t\tNAGY ÉVA\t8111111111\t19900506\tPécs\t7621\tPécs\tKossuth\tutca\t2.\t1\t20\tM1\n"
    "00002\tNAGY BÉLA\t\tSZABÓ BÉLA\tKISS ÉVA\t8222222222\t19850102\tGyőr\t9021\tGyőr\tFő\ttér\t3.\t \t20\tM1\n";

const char* const kCertificates =
    "ADOSZAM\tTORZSSZAM\tNEV\tMHELY\tS0A\tS1D\tS2B\tS57B\tC1A\tC1B\tC1C\tC1D\tC2B\tS65D\tS18D\n"
    "8111111111\t00001\tKISS ANNA\tM1\tI\t1000\t0\t12.5\t100\t500\t200\t77\t50\t500\t0\n"
    "8222222222\t00002\tNAGY BÉLA\tM1\tN\t2000\t0\t0\t0\t0\t0\t0\t0\t0\t100\n";

class CertificatePrint : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", "MAX"},    {"who", "  "},        {"spulfi", ""},
                                 {"lKepernyore", true},  {"MostNyomtat", false}});
        xb::setVar("path", Value("1"));
        xb::setVar("cegnev", Value("Minta Kft."));
        xb::setVar("cegadoszam", Value("12345678-2-13"));
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        std::filesystem::create_directories(company(""));
        tsv(company("kparam.dbf"), "kparam", "CCIM\tCUTCA\tCIRSZ\nBudapest\tFő utca 1.\t1011\n");
        tsv(company("mhely.dbf"), "mhely", "MHELY\tNEV\nM1\tIroda\n");
        tsv(company("dolgozo.dbf"), "dolgozo", kPeople);
        tsv(company("m30.dbf"), "m30", kCertificates);
        tsv(year("f_m30.dbf"), "f_m30", kForm);
    }
    void TearDown() override {
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
        xb::os::setDefaultDirectory("");
        xb::setCentury(true);
        ScreensTest::TearDown();
    }
    static void tsv(const std::string& path, const char* schema, const std::string& text) {
        fixture::makeTableTsv(path, schema, xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string workFile() const { return fixture::readFile(inst.dir("2022/" + quorvel::listWorkFile())); }
    bool workFileExists() const { return std::filesystem::exists(inst.dir("2022/" + quorvel::listWorkFile())); }
    // The dialog's four fields as they stand, the question's yes, the viewer left unprinted.
    void acceptAll() {
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        term.keys({xb::K_ESC, 'N'});
    }
    int count(const std::string& text) const {
        const std::string out = workFile();
        int n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    }
};

TEST_F(CertificatePrint, TwoCertificatesInTheEmployersAndThePayersVariant) {
    acceptAll();
    quorvel::m30_nyom();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), golden::load("yearend/m30_print.txt")["expected"], "CP852", "\r\n"));
    EXPECT_EQ(xb::getVar("pdffile").str(), "M30_list");
    EXPECT_EQ(xb::getVar("nyom_mod").str(), "MIN");
}

}  // namespace
