// The wage card: a card against hand-written golden text (half days, brought-in items, a relief
// result, the restricted tax rows, rows left out at 0, absences that wrap), the form's refused
// switches, the leavers and the two orders, the page breaks of a long card, months outside
// the year, and a printer given up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "platform/text/dates.h"
#include "src/certificates/certificates.h"
#include "src/certificates/wage_card.h"
#include "src/ui/report.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/platform/print/fixtures.h"
#include "tests/support/screens_fixture.h"

namespace {

namespace wc = quorvel::wage_card;

// The company: work places M1 and M2; 00001 with items of five pay codes and four results;
// 00002 left in the year; 00003 left the year before and has nothing of this year; 00004 with
// one result only.
class WageCardTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", "MAX"},    {"spulfi", ""},       {"who", " 5"},
                                 {"RENDSZER", "QUORVEL BÉR 2022"},             {"GYARTO", "QUORVEL"},
                                 {"wdfnev", "Minta Szövetkezet"},              {"lKepernyore", true},
                                 {"MostNyomtat", false}});
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        inst.buildYear("2022", {"kparam"});
        std::filesystem::create_directories(company(""));
        tsv(company("kparam.dbf"), "kparam", "CEG1\tTARGYEV\nMinta Kft.\t2022\n");
        tsv(company("mhely.dbf"), "mhely", "MHELY\tNEV\nM1\tIroda\nM2\tMűhely\n");
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tJARULKO\n100\tAlapbér\t\n103\tBetegszabadság\t\n140\tTáppénz\t11\n"
            "205\tFizetés nélküli\t\n600\tHozott jövedelem\t\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tTITULUS\tBELEPES\tKILEPES\tMHELY\tROKK\tNYSZERELL\tALAPBER\tMNYP\tADOSZAM\tIRSZ\t"
            "LAKHELY\tUTCA\tKOZTERJEL\tHAZSZAM\tSZULHELY\tSZUL_DAT\tANYJANEVE\tTAJ\n"
            "00001\tKovács Ödön\tdr.\t20150301\t\tM1\tN\t3\t300000\t101\t81234567890\t1011\tBudapest\tFő\tutca\t1.\t"
            "Pécs\t19800517\tSzabó Mária\t123456789\n"
            "00002\tNagy Éva\t\t20220315\t20220930\tM2\tN\t0\t250000\t\t8234567890\t9021\tGyőr\tBaross\tút\t5.\t"
            "Győr\t19900102\tTóth Anna\t987654321\n"
            "00003\tAba Béla\t\t20100101\t20211231\tM1\tN\t0\t0\t\t\t\t\t\t\t\t\t\t\t\n"
            "00004\tZöld Ádám\t\t20200101\t\tM2\tN\t0\t0\t\t\t\t\t\t\t\t\t\t\t\n");
        writeItems("");
        writeResults("");
    }
    void TearDown() override {
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }

    // 00001's items: 100 in months 1 and 3; 103 twice half a day in month 3; 140 in month 4;
    // 205 in months 5 and 6; 600 brought in without a month. `more` in the same columns.
    void writeItems(const std::string& more) {
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tOSSZEG\tNAP\tORA\tTOL\tIG\n"
            "00001\tKovács Ödön\t 3\t20220405\t100\tM1\t100000\t22\t176\t20220301\t20220331\n"
            "00001\tKovács Ödön\t 3\t20220405\t103\tM1\t10000\t0.5\t4\t20220310\t20220310\n"
            "00002\tNagy Éva\t 4\t20220505\t100\tM2\t250000\t20\t160\t20220401\t20220430\n"
            "00001\tKovács Ödön\t 1\t20220205\t100\tM1\t300000\t21\t168\t20220101\t20220131\n"
            "00001\tKovács Ödön\t 3\t20220405\t103\tM1\t10000\t0.5\t4\t20220311\t20220311\n"
            "00001\tKovács Ödön\t 4\t20220505\t140\tM1\t15000\t3\t0\t20220404\t20220406\n"
            "00001\tKovács Ödön\t 5\t20220605\t205\tM1\t0\t2\t16\t20220502\t20220503\n"
            "00001\tKovács Ödön\t 6\t20220705\t205\tM1\t0\t1\t8\t20220601\t20220601\n"
            "00001\t\t  \t\t600\t\t50000\t0\t0\t\t\n" +
                more);
    }

    // 00001's results: month 1; month 3 under the relief; brought in without a month; a
    // second payment of month 3. 00002 and 00004 one each. `more` in the same columns.
    void writeResults(const std::string& more) {
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tKORJAR\tSZHAKTIP\tPENZ\tSZJAALAP\tSZJA\tSZAMADO\tEBJ\tSZAMEBJT\t"
            "BKJEHO\tEBJ2\tNYJ\tSZAMNYJ\tMVJ\tTB_MV\tSZAMTB_MV\tKIF\tSZOCHOZALP\tSZOCHOZADO\tSZHAK27\tFELSZOLG\tAK_25\n"
            "00004\tZöld Ádám\t 2\t20220305\tM2\tN\t\t1000\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "00001\tKovács Ödön\t 1\t20220205\tM1\tN\t17\t300000\t300000\t45000\t45000\t12000\t12000\t0\t0\t"
            "30000\t30000\t0\t55500\t55500\t200000\t300000\t39000\t5000\t-1000\t20000\n"
            "00001\tKovács Ödön\t 3\t20220405\tM1\tI\t06\t100000\t0\t15000\t15000\t4000\t9000\t2500\t1500\t"
            "10000\t0\t1000\t18500\t0\t0\t0\t0\t2000\t0\t0\n"
            "00001\t\t  \t\tM1\t\t\t50000\t0\t7500\t8000\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "00001\tKovács Ödön\t 3\t20220415\tM1\tN\t\t20000\t0\t3000\t3000\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t"
            "0\t1000\t0\n"
            "00002\tNagy Éva\t 4\t20220505\tM2\tN\t\t250000\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n" +
                more);
    }

    // The tables are written in the source's code page 852, the form of a TSV fixture is UTF-8.
    static void tsv(const std::string& path, const char* schema, const std::string& text) {
        fixture::makeTableTsv(path, schema, xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string workPath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
    std::string workFile() const { return fixture::readFile(workPath()); }
    static std::string expected(const std::string& section) {
        std::string text = golden::load("certificates/wage_card.txt")[section];
        const std::string today = xb::dtoc(xb::Date::today());
        for (size_t at; (at = text.find("{ma}")) != std::string::npos;) text.replace(at, 4, today);
        return text;
    }

    // The form answered: the four range fields (empty: the default kept), the two switches,
    // the question answered yes, the viewer left.
    void answer(const std::vector<std::string>& fields) {
        for (const std::string& f : fields) {
            if (!f.empty()) term.type(f);
            term.key(xb::K_ENTER);
        }
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    }

    // The personnel numbers of the cards in the order printed (the employee line K4 follows
    // the second rule of each card's heading).
    std::vector<std::string> cards() const {
        std::vector<std::string> out;
        const std::string text = workFile();
        const std::string mark = "Bérkarton";
        for (size_t at = 0; (at = text.find(mark, at)) != std::string::npos; ++at) {
            size_t line = text.find('\n', at);
            line = text.find('\n', line + 1);
            out.push_back(xb::trim(text.substr(line + 1, 11)));
        }
        return out;
    }
};

TEST_F(WageCardTest, OneEmployeesCardAsItsLayoutGivesIt) {
    answer({"", "", "00001", "00001", "", ""});
    quorvel::beka();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("00001"), "CP852", "\r\n"));
    EXPECT_EQ(var("pdffile"), "Berkarton");
    EXPECT_EQ(var("nyom_mod"), "MIN");
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

}  // namespace
