// The small company of the certificate and declaration tests, its tables read from a golden file:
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
        // The company's tables as tests/golden/certificates/registration.txt holds them.
        const golden::Case input = golden::load("certificates/registration.txt");
        golden::makeTables(input, inst.dir("2022"), {"help"});
        golden::makeTables(input, company(""), {"kparam", "mhely", "szakkep", "dolgozo", "jogcim", "jar", "ber"});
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
