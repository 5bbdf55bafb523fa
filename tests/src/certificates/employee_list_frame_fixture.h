// The small company of the employee-list tests, its tables read from a golden file: three work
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
        // The company's tables as tests/golden/certificates/employee_lists.txt holds them, the
        // leaver of today dated the day of the run.
        const golden::Case input = golden::load("certificates/employee_lists.txt");
        fixture::makeTableTsv(year("help.dbf"), "help", input["help"]);
        golden::makeTables(input, company(""), {"kparam", "mhely", "jogcim", "ber", "jar"});
        std::string people = input["dolgozo"];
        people.replace(people.find("{ma}"), 4, xb::dtos(xb::Date::today()));
        fixture::makeTableTsv(company("dolgozo.dbf"), "dolgozo", people);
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
