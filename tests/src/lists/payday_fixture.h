// The small company of the pay-day list tests, its tables written directly as the payroll
// store leaves them: two payment places, three work places (M3 paid through K2), pay codes
// of both earning types, one in kind, a leave code, a deduction and one code the catalogue
// lacks; five employees (a title, a disabled one, one of class 9, a fund member, a name in
// lower case); results of month 3 on 2022.04.08 with a fund member's month 2 on the same
// date, one of another date, and a brought-in record as the physically last one; leave
// items of months 1, 3 (two dates) and 4 with periods, items of a code the catalogue lacks
// with an empty first day and with a last day before the first.
#pragma once

#include <filesystem>
#include <string>

#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "platform/text/dates.h"
#include "src/lookup/lookup.h"
#include "src/ui/report.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/support/screens_fixture.h"

namespace paydaytest {

class PaydayTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", "MAX"},    {"who", "05"},        {"spulfi", ""},
                                 {"kho", "ő"},           {"RENDSZER", "QUORVEL BÉR 2022"},
                                 {"GYARTO", "QUORVEL"},  {"wdfnev", "Minta Szövetkezet"},
                                 {"lKepernyore", true},  {"MostNyomtat", false}});
        xb::setVar("cegadoszam", xb::Value("12345678-2-42"));
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        inst.buildYear("2022", {"kparam"});
        std::filesystem::create_directories(company(""));
        tsv(company("kparam.dbf"), "kparam",
            "CEG1\tTB_MV\tNYJ\tMNYP\tEBJ\tEBJ2\tMVJ\tSZOCHOZADO\tKORJAR\n"
            "Minta Kft.\t0.185\t0.015\t0.08\t0.04\t0.03\t0.015\t0.13\tI\n");
        tsv(company("kifhely.dbf"), "kifhely", "KIFHELY\tNEV\nK2\tTelephelyi pénztár\nK1\tKözponti pénztár\n");
        tsv(company("mhely.dbf"), "mhely",
            "MHELY\tNEV\tKIFHELY\nM1\tIroda\tK1\nM2\tMűhely\tK1\nM3\tTelep\tK2\n");
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tTIPUS\tKIFIZ\tTERMADO\tSZABI\n"
            "100\tAlapbér\t1\tI\t\t\n"
            "200\tJutalom\t2\tI\t\t\n"
            "250\tÉtkezési utalvány\t2\tN\tI\t\n"
            "300\tSzabadság\t1\tI\t\t1\n"
            "600\tLetiltás\t4\tI\t\t\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tTITULUS\tIRSZ\tLAKHELY\tUTCA\tKOZTERJEL\tHAZSZAM\tMNYP\tALAPBER\tAMIN\tROKK\tSZABI\tAMIN_NY\tMHELY\n"
            "00001\tKovács Ödön\tdr.\t1011\tBudapest\tFő\tutca\t1.\t\t300000\t1\t\t25\t30 \tM1\n"
            "00002\tSzűcs Éva\t\t7621\tPécs\tKirály\tutca\t3.\t\t250000\t1\tI\t20\t20 \tM2\n"
            "00003\tŐri Tamás\t\t9021\tGyőr\tBaross\tút\t7.\t\t100000\t9\t\t22\t10 \tM3\n"
            "00004\tNagy Ilona\t\t6720\tSzeged\tKárász\tutca\t5.\t0101\t200000\t1\t\t20\t23 \tM1\n"
            "00005\tde Mol Anna\t\t8000\tSzékesfehérvár\tFő\ttér\t2.\t\t180000\t1\t\t21\t10 \tM2\n");
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tKIFHELY\tAMIN_NY\tKORJAR\tPENZ\tTERM\tSZJAALAP\tTB_MV\tNYJ\tMNYPN\t"
            "SZJA\tSZAK\tLEVON\tKIF\tKERKUL\tSZOCHOZADO\tCSAK\tFOGYKEDV\n"
            "00001\tKovács Ödön\t 3\t20220408\tM1\tK1\t30 \tI\t45000\t8000\t45000\t8325\t0\t0\t"
            "6750\t300\t2500\t27645\t2\t5850\t10000\t0\n"
            "00005\tde Mol Anna\t 3\t20220310\tM2\tK1\t10 \tN\t30000\t0\t30000\t5550\t0\t0\t"
            "4500\t0\t0\t19950\t0\t3900\t0\t0\n"
            "00003\tŐri Tamás\t 3\t20220408\tM3\tK2\t10 \tN\t0\t0\t0\t0\t0\t0\t"
            "0\t0\t0\t0\t0\t0\t0\t0\n"
            "00002\tSzűcs Éva\t 3\t20220408\tM2\tK1\t20 \tN\t1000\t0\t1000\t185\t0\t0\t"
            "150\t0\t2163\t-1500\t-2\t130\t0\t0\n"
            "00004\tNagy Ilona\t 2\t20220408\tM1\tK1\t23 \tN\t35000\t0\t35000\t6475\t300\t900\t"
            "5250\t0\t0\t22075\t0\t4550\t0\t0\n"
            "00004\tNagy Ilona\t 3\t20220408\tM1\tK1\t23 \tN\t40000\t0\t40000\t7400\t0\t1000\t"
            "6000\t0\t0\t25600\t0\t5200\t0\t0\n"
            "00001\tKovács Ödön\t  \t\tM1\tK1\t30 \tN\t0\t0\t0\t0\t0\t0\t"
            "0\t0\t0\t0\t0\t0\t0\t0\n");
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tNAP\tORA\tOSSZEG\tTOL\tIG\tSZAMLA\n"
            "00001\tKovács Ödön\t 3\t20220408\t100\tM1\t20\t160\t40000\t\t\t117730161111111100000000\n"
            "00001\tKovács Ödön\t 3\t20220408\t999\tM1\t0\t0\t500\t\t\t\n"
            "00001\tKovács Ödön\t 3\t20220408\t600\tM1\t0\t0\t2000\t\t\t\n"
            "00001\tKovács Ödön\t 3\t20220408\t300\tM1\t2\t16\t5000\t20220314\t20220315\t\n"
            "00001\tKovács Ödön\t 3\t20220408\t250\tM1\t0\t0\t8000\t\t\t\n"
            "00001\tKovács Ödön\t 1\t20220208\t300\tM1\t1\t8\t2500\t20220110\t20220110\t\n"
            "00001\tKovács Ödön\t 3\t20220325\t300\tM1\t4\t32\t10000\t20220321\t20220324\t\n"
            "00001\tKovács Ödön\t 4\t20220506\t300\tM1\t8\t64\t20000\t20220404\t20220413\t\n"
            "00004\tNagy Ilona\t 2\t20220408\t100\tM1\t20\t160\t35000\t\t\t120100220000000012345678\n"
            "00004\tNagy Ilona\t 3\t20220408\t200\tM1\t0\t0\t5000\t\t\t\n"
            "00004\tNagy Ilona\t 3\t20220408\t100\tM1\t20\t160\t35000\t\t\t\n"
            "00002\tSzűcs Éva\t 3\t20220325\t350\tM2\t0\t0\t3000\t20220320\t20220318\t\n"
            "00002\tSzűcs Éva\t 3\t20220325\t350\tM2\t0\t0\t2000\t\t20220318\t\n"
            "00002\tSzűcs Éva\t 3\t20220408\t100\tM3\t1\t8\t1000\t\t\t104010010000000099999999\n"
            "00002\tSzűcs Éva\t 3\t20220408\t600\tM2\t0\t0\t2163\t\t\t\n"
            "00004\tNagy Ilona\t  \t\t100\tM1\t0\t0\t70000\t\t\t\n");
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
    static std::string expected(const std::string& file, const std::string& section) {
        std::string text = golden::load("lists/" + file)[section];
        const std::string today = xb::dtoc(xb::Date::today());
        for (size_t at; (at = text.find("{ma}")) != std::string::npos;) text.replace(at, 4, today);
        return text;
    }
};

}  // namespace paydaytest
