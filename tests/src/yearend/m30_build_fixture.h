// The company of the certificate build tests: employees, pay codes with their certificate
// rows, the year's pay items, results and brought-in allowance; the build's key scripts and a
// check of every field of a certificate record.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "src/yearend/yearend.h"
#include "support/golden.h"
#include "tests/support/screens_fixture.h"

namespace m30test {

// A record's expected fields: numbers (every other numeric field 0) and texts (every other
// character field blank).
struct Expected {
    std::map<std::string, double> nums;
    std::map<std::string, std::string> texts;
};

class BuildTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"cegek", "m30", "jc_2020"});
        std::filesystem::create_directories(company(""));
    }
    void TearDown() override {
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }

    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    // Fixture text in code page 852, as the sources hold it; the TSV form is UTF-8.
    void tsv(const char* table, const std::string& text) const {
        fixture::makeTableTsv(company(std::string(table) + ".dbf"), table, xb::cp852::toUtf8(text));
    }
    std::vector<fixture::Row> m30() const { return fixture::readTable(company("m30.dbf")); }
    std::vector<fixture::Row> live() const {
        std::vector<fixture::Row> rows;
        for (const auto& r : m30())
            if (!r.deleted) rows.push_back(r);
        return rows;
    }
    static const fixture::Row* find(const std::vector<fixture::Row>& rows, const std::string& torzsszam) {
        for (const auto& r : rows)
            if (r.text("TORZSSZAM") == torzsszam) return &r;
        return nullptr;
    }

    // The year's tables, as the golden certificate printed from them holds them
    // (tests/golden/yearend/m30_shipped_form.txt). Seven employees: 1 and 7 share a tax
    // identifier; 2 and 3 are of category 7 (2 with ebj2 "I", a blank citizenship and under 25;
    // 3 foreign and disabled); 4 left on 2020.12.30, 5 on 2020.12.31; 6 has the relation code 60.
    // Pay codes: 160 (row 16, column A) is not admissible but its cell exists; BAD names a cell
    // that m30 lacks; 12K was set by hand. Kiss Anna's January results: two payments, the first
    // using 50000 of the tax base and 10000 through the contributions, the second offered the
    // remainder (16670) and using none; her February record is brought in (its name begins with
    // a blank).
    void writeYear() const {
        golden::makeTables(input(), company(""), {"dolgozo", "jogcim", "ber", "jar", "hozcsjk"});
    }
    static golden::Case input() { return golden::load("yearend/m30_shipped_form.txt"); }

    // The range kept (or the last bound typed), "Nem" or "Igen" on the pay codes, "Igen" to
    // the build, then a key for each message of the pay-code check.
    void script(bool takeCodes = false, const std::string& last = "", int messages = 0) {
        term.key(xb::K_ENTER);
        last.empty() ? void(term.key(xb::K_ENTER)) : void(term.type(last).key(xb::K_ENTER));
        takeCodes ? void(term.key(xb::K_ENTER)) : void(term.keys({xb::K_RIGHT, xb::K_ENTER}));
        term.key(xb::K_ENTER);
        for (int i = 0; i < messages; ++i) term.key(' ');
    }
};

// Every field of the record against the expectation.
inline void expectRecord(const fixture::Row* row, const Expected& e, const std::string& what) {
    ASSERT_NE(row, nullptr) << what;
    for (const auto& [name, value] : row->fields) {
        if (value.isChar()) {
            const auto it = e.texts.find(name);
            EXPECT_EQ(row->text(name), it == e.texts.end() ? std::string() : it->second) << what << " " << name;
        } else {
            const auto it = e.nums.find(name);
            EXPECT_NEAR(value.num(), it == e.nums.end() ? 0.0 : it->second, 0.001) << what << " " << name;
        }
    }
    for (const auto& [name, value] : e.nums) EXPECT_TRUE(row->fields.count(name)) << what << " " << name;
}

}  // namespace m30test
