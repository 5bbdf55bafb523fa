// The small company of the income certificate tests, its tables read from a golden file: an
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
        // The company's tables as tests/golden/certificates/jovig.txt holds them: 00002's results
        // stand first in jar, 00001's first in the index; jogcim is the catalogue a store of the
        // payroll reads.
        golden::makeTables(golden::load("certificates/jovig.txt"), company(""),
                           {"kparam", "dolgozo", "jar", "ber", "jogcim", "havijc"});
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
