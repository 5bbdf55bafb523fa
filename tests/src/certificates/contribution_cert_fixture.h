// The small company of the contribution certificate tests, its tables read from a golden file: an
// employee with results at two work places and records that test each sum's condition
// (no pension with a base, a health contribution in kind deducted with nothing computed, a
// negative computed one), pay items of contributing, other and uncatalogued codes; a leaver
// of the year; a fund-only employee; one with a labour-market contribution alone who is
// missing from the master table.
#pragma once

#include <filesystem>
#include <string>

#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "src/ui/report.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/support/screens_fixture.h"

namespace contribcerttest {

class ContributionCertTest : public screens_test::ScreensTest {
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
        xb::setVar("cegnev", xb::Value("Minta Kft."));
        xb::setVar("cegtbtorzsszam", xb::Value("12345678"));
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        inst.buildYear("2022", {"kparam"});
        std::filesystem::create_directories(company(""));
        // The company's tables as tests/golden/certificates/nyugli.txt holds them.
        golden::makeTables(input(), company(""), {"kparam", "mhely", "jogcim", "dolgozo", "ber"});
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

    // The results, with `more` records (in the same columns) at their end.
    void writeResults(const std::string& more) {
        tsv(company("jar.dbf"), "jar", xb::cp852::fromUtf8(input()["jar"]) + more);
    }

    // The tables are written in the source's code page 852, the form of a TSV fixture is UTF-8.
    static void tsv(const std::string& path, const char* schema, const std::string& text) {
        fixture::makeTableTsv(path, schema, xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    static golden::Case input() { return golden::load("certificates/nyugli.txt"); }
    std::string workPath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
    std::string workFile() const { return fixture::readFile(workPath()); }
    static std::string expected(const std::string& file, const std::string& section) {
        return golden::load("certificates/" + file)[section];
    }
};

}  // namespace contribcerttest
