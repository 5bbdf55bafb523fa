// The small company of the pension list tests, its tables written directly as the payroll
// store leaves them: funds "0005" and "0012" in the register; results with the codes " 12",
// "12", "0012", blank and "0007" (a code the register lacks); a member paid twice in one month;
// a result of the month before; a non-member; the last result in record order of month 3,
// paid on 2022.04.08.
#pragma once

#include <filesystem>
#include <string>

#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "platform/text/dates.h"
#include "src/lookup/lookup.h"
#include "src/pension/pension.h"
#include "src/ui/report.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/support/screens_fixture.h"

namespace pensiontest {

class PensionTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", "MAX"},    {"who", "05"},        {"spulfi", ""},
                                 {"RENDSZER", "QUORVEL BÉR 2022"},            {"GYARTO", "QUORVEL"},
                                 {"wdfnev", "Minta Szövetkezet"},             {"lKepernyore", true},
                                 {"MostNyomtat", false}});
        xb::setVar("cegadoszam", xb::Value("12345678-2-42"));
        xb::setVar("cegnevH", xb::Value("Minta Kft."));
        xb::setVar("cegugyintez", xb::Value("Kiss Anna"));
        xb::setVar("cegtelefon", xb::Value("06-1-234-5678"));
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        inst.buildYear("2022", {"kparam", "mnyp"});
        std::filesystem::create_directories(company(""));
        tsv(company("kparam.dbf"), "kparam", "TARGYEV\tCIRSZ\tCCIM\tCUTCA\n2022\t1011\tBudapest\tFő utca 1.\n");
        tsv(company("mnyp.dbf"), "mnyp", "MNYP\tNEV\tH_NEV\n0012\tBéta Pénztár\tBéta Magánnyugdíjpénztár\n"
                                         "0005\tAlfa Pénztár\tAlfa Magánnyugdíjpénztár\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tTAJ\tMNYP\tMNYPAZON\tAMIN\tAMIN_NY\n"
            "00001\tKovács Ödön\t111111111\t0012\tB-001\t1\t30 \n"
            "00002\tSzűcs Éva\t222222222\t0012\tB-002\t1\t30 \n"
            "00003\tNagy Ilona\t333333333\t0005\tA-003\t1\t30 \n"
            "00004\tTóth Béla\t444444444\t\t\t1\t30 \n"
            "00005\tFekete Ábel\t555555555\t0007\tX-005\t1\t30 \n"
            "00006\tVida Pál\t666666666\t0012\tB-006\t1\t30 \n");
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMNYP\tNYJALAP\tMNYPN\n"
            "00001\tKovács Ödön\t 3\t20220408\t 12\t300000\t24000\n"
            "00002\tSzűcs Éva\t 3\t20220408\t12\t200000\t16000\n"
            "00003\tNagy Ilona\t 3\t20220408\t0005\t100000\t8000\n"
            "00003\tNagy Ilona\t 3\t20220422\t5\t50000\t4000\n"
            "00004\tTóth Béla\t 3\t20220408\t\t150000\t0\n"
            "00005\tFekete Ábel\t 3\t20220408\t0007\t80000\t6400\n"
            "00001\tKovács Ödön\t 2\t20220308\t0012\t300000\t24000\n"
            "00006\tVida Pál\t 3\t20220408\t0012\t90000\t7200\n");
        tsv(company("ber.dbf"), "ber", "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n");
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
    std::string workFile() const { return fixture::readFile(inst.dir("2022/" + quorvel::listWorkFile())); }
    static std::string expected(const std::string& file, const std::string& section) {
        std::string text = golden::load("pension/" + file)[section];
        const std::string today = xb::dtoc(xb::Date::today());
        for (size_t at; (at = text.find("{ma}")) != std::string::npos;) text.replace(at, 4, today);
        return text;
    }
};

}  // namespace pensiontest
