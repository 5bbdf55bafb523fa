// The small company of the pension list tests, its tables (read from a golden file) as the payroll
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
        // The company's tables as tests/golden/pension/mnypli.txt holds them.
        golden::makeTables(golden::load("pension/mnypli.txt"), company(""),
                           {"kparam", "mnyp", "dolgozo", "jar", "ber"});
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
