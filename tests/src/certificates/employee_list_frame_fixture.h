// The small company of the employee-list tests, its tables written directly: three work
// places (M3's only employee has left) and one code the work-place table lacks (M15); six
// employees with personnel numbers "1", "10", "2", "3", "4", "5" stored left-aligned, with
// and without a title, leaving today, after today, before today and never, of categories
// "0", "1", "5", "8", "9" and a letter, one without any leave entitlement; the general code
// table of the year directory with wage forms and categories; pay codes of leave ("1"), sick
// leave ("2") and neither; pay items of several months and payment dates stored out of date
// order, a negative and a fractional day count, a code the pay-code table lacks.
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

namespace employee_lists_test {

class EmployeeListTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", "MAX"},    {"spulfi", ""},
                                 {"RENDSZER", "QUORVEL BÉR 2022"},
                                 {"GYARTO", "QUORVEL"},  {"wdfnev", "Minta Szövetkezet"},
                                 {"lKepernyore", true},  {"MostNyomtat", false}});
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        inst.buildYear("2022", {"kparam"});
        std::filesystem::create_directories(company(""));
        tsv(year("help.dbf"), "help",
            "TIPUS\tKOD\tNEV\n"
            "1\t1\tHavibér\n"
            "1\t2\tÓrabér\n"
            "2\t0\tTanuló\n"
            "2\t1\tTeljes munkaidős\n"
            "2\t5\tRészmunkaidős\n"
            "2\t8\tAlkalmi\n"
            "2\t9\tNyugdíjas\n");
        tsv(company("kparam.dbf"), "kparam", "CEG1\nMinta Kft.\n");
        tsv(company("mhely.dbf"), "mhely", "MHELY\tNEV\nM2\tMűhely\nM1\tIroda\nM3\tTelep\n");
        const std::string today = xb::dtos(xb::Date::today());
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tTITULUS\tMHELY\tAMIN\tALAPBER\tFEOR\tBELEPES\tKILEPES\tADOSZAM\tIRSZ\tLAKHELY\tUTCA\t"
            "KOZTERJEL\tHAZSZAM\tSZABI\tBSZABI\tELOSZABI\tEVISZABI\tPOTSZABI\tBFOR\tLEANY\tANYJANEVE\tSZULHELY\t"
            "SZUL_DAT\tTAJ\tKOTORA\tROKK\tMUNKAKOR\tNYUGDIJAS\tNYJ\tEBJ\tMVJ\tSZAK\n"
            "1\tKovács Ödön\tdr.\tM1\t1\t300000\t2511\t20200101\t\t8123456789\t1011\tBudapest\tFő\tutca\t1.\t"
            "25\t15\t5\t20\t0\t1\tKovács Ödön\tPap Éva\tEger\t19800521\t123456788\t8\tN\tprogramozó\tN\tI\tI\tI\tN\n"
            "10\tSzűcs Éva\t\tM2\t5\t250000.5\t4111\t20210301\t20991231\t8234567890\t7621\tPécs\tKirály\tutca\t3.\t"
            "20\t15\t0\t20\t0\t2\t\tKiss Rózsa\tPécs\t19900101\t223456789\t7.5\tN\tügyintéző\tN\tI\tI\tI\tN\n"
            "2\tŐri Tamás\t\tM3\t9\t100000\t9111\t20190101\t20200115\t8345678901\t9021\tGyőr\tBaross\tút\t7.\t"
            "22\t15\t0\t22\t0\t\t\t\t\t\t\t4\tI\tportás\tI\tN\tI\tN\tN\n"
            "3\tNagy Ilona\t\tM15\t8\t180000\t5111\t20220103\t\t8456789012\t6720\tSzeged\tKárász\tutca\t5.\t"
            "0\t0\t0\t0\t0\t1\t\t\t\t\t\t0\tN\t\tN\tI\tI\tI\tN\n"
            "4\tKis Pál\t\tM1\t0\t90000\t9310\t20220201\t" + today + "\t8567890123\t8000\tSzékesfehérvár\tFő\ttér\t2.\t"
            "10\t5\t0\t10\t0\t1\t\t\t\t\t\t4\tN\ttanuló\tN\tI\tI\tI\tN\n"
            "5\tFehér Anna\t\tM2\tA\t200000\t2611\t20220301\t\t8678901234\t1111\tBudapest\tBartók\tút\t10.\t"
            "21\t15\t1\t20\t0\t1\t\t\t\t\t\t8\tN\tjogász\tN\tI\tI\tI\tN\n");
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tSZABI\n"
            "100\tAlapbér\t\n"
            "300\tSzabadság\t1\n"
            "310\tBetegszabadság\t2\n"
            "320\tPótszabadság\t1\n");
        // Items of employee "1" out of date order over months 1 to 4 and two payment dates
        // of month 3; employee "10" has a fractional and a negative leave item, a sick-leave
        // item and an item of the code 399 that jogcim lacks; "3" has leave items but no
        // entitlement.
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tNAP\tTOL\tIG\n"
            "1\tKovács Ödön\t 4\t20220506\t300\tM1\t8\t20220404\t20220413\n"
            "1\tKovács Ödön\t 3\t20220408\t100\tM1\t20\t\t\n"
            "1\tKovács Ödön\t 1\t20220208\t300\tM1\t1\t20220110\t20220110\n"
            "10\tSzűcs Éva\t 2\t20220308\t300\tM2\t2.5\t20220214\t20220216\n"
            "1\tKovács Ödön\t 3\t20220325\t310\tM1\t3\t20220321\t20220323\n"
            "1\tKovács Ödön\t 3\t20220408\t300\tM1\t2\t20220314\t20220315\n"
            "10\tSzűcs Éva\t 3\t20220408\t300\tM2\t-1\t20220214\t20220214\n"
            "10\tSzűcs Éva\t 3\t20220408\t399\tM2\t5\t20220301\t20220305\n"
            "10\tSzűcs Éva\t 3\t20220408\t310\tM2\t4\t20220307\t20220310\n"
            "3\tNagy Ilona\t 3\t20220408\t300\tM15\t2\t20220301\t20220302\n"
            "1\tKovács Ödön\t 2\t20220308\t320\tM1\t1\t20220221\t20220221\n");
        tsv(company("jar.dbf"), "jar", "TORZSSZAM\tHONAP\n1\t 3\n");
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
    // The work file of the workstation in the variable terminal.
    std::string workFile() const { return fixture::readFile(inst.dir("2022/" + quorvel::listWorkFile())); }
    bool workFileExists() const {
        return std::filesystem::exists(inst.dir("2022/" + quorvel::listWorkFile()));
    }
    static std::string expected(const std::string& file, const std::string& section) {
        std::string text = golden::load("certificates/" + file)[section];
        const std::string today = xb::dtoc(xb::Date::today());
        for (size_t at; (at = text.find("{ma}")) != std::string::npos;) text.replace(at, 4, today);
        return text;
    }
};

}  // namespace employee_lists_test
