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

    // Seven employees: 1 and 7 share a tax identifier; 2 and 3 are of category 7 (2 with ebj2
    // "I", a blank citizenship and under 25; 3 foreign and disabled); 4 left on 2020.12.30, 5 on
    // 2020.12.31; 6 has the relation code 60.
    void writeYear() const {
        tsv("dolgozo",
            "TORZSSZAM\tNEV\tADOSZAM\tMHELY\tAMIN\tAMIN_NY\tEBJ2\tCSJK\tALLAMPOLG\tKILEPES\n"
            "00000000001\tKiss Anna\t8111111111\t01\t1\t20\t\tI\tHU\t\n"
            "00000000002\tNagy Béla\t8222222222\t01\t7\t20\tI\t\t\t\n"
            "00000000003\tTóth Cili\t8333333333\t01\t7\t20\tN\t\tDE\t\n"
            "00000000004\tVarga Ede\t8444444444\t01\t1\t20\t\t\tHU\t20201230\n"
            "00000000005\tFehér Dóra\t8555555555\t03\t1\t20\t\t\tHU\t20201231\n"
            "00000000006\tSzabó Géza\t8666666666\t01\t1\t60\t\t\tHU\t\n"
            "00000000007\tKiss Elek\t8111111111\t02\t1\t20\t\t\tHU\t\n");
        // 160 (row 16, column A) is not admissible but its cell exists; BAD names a cell that
        // m30 lacks. 12K was set by hand.
        tsv("jogcim",
            "JOGCIM\tNEV\tADOELSZ1\tADOELSZ2\n"
            "100\tAlapbér\t1\t4\n"
            "110\tB\t2\t2\n"
            "111\tC\t2\t3\n"
            "112\tD\t2\t4\n"
            "120\tB7\t7\t2\n"
            "121\tB8\t8\t2\n"
            "122\tC8\t8\t3\n"
            "130\tR165\t165\t2\n"
            "12K\tTávmunka AK\t2\t2\n"
            "12M\tTávmunka AM\t0\t0\n"
            "154\tX\t0\t0\n"
            "160\tR16A\t16\t1\n"
            "29E\tEKHO\t0\t0\n"
            "601\tX\t0\t0\n"
            "66C\tHozott\t0\t0\n"
            "A01\tBetűs\t0\t0\n"
            "BAD\tRossz\t2\t1\n");
        tsv("ber",
            "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\tSZJAALAP\tSZJA100\n"
            "00000000001\t 1\t100\t300000\t300000\t0\n"
            "00000000001\t 1\t110\t200000\t0\t0\n"
            "00000000001\t 1\t111\t50000\t0\t0\n"
            "00000000001\t 1\t112\t7777\t0\t0\n"
            "00000000001\t 2\t120\t10000\t0\t0\n"
            "00000000001\t 2\t121\t3000\t0\t0\n"
            "00000000001\t 2\t122\t1000\t0\t0\n"
            "00000000001\t 2\t130\t1000\t0\t0\n"
            "00000000001\t 3\t66C\t5000\t0\t0\n"
            "00000000001\t 3\t160\t400\t0\t0\n"
            "00000000001\t 3\tBAD\t999\t0\t0\n"
            "00000000007\t 4\t100\t100000\t0\t0\n"
            "00000000007\t 4\t601\t1\t0\t0\n"
            "00000000002\t 5\t100\t250000\t250000\t0\n"
            "00000000002\t 5\t154\t10000\t10000\t0\n"
            "00000000002\t 5\tA01\t5000\t5000\t100\n"
            "00000000003\t 6\t100\t100000\t100000\t0\n"
            "00000000004\t 1\t100\t50000\t50000\t0\n"
            "00000000005\t 1\t100\t1000\t1000\t0\n"
            "00000000006\t 1\t100\t70000\t70000\t0\n"
            "00000000009\t 1\t100\t90000\t90000\t0\n");
        // Kiss Anna's January: two payments, the first using 50000 of the tax base and 10000
        // through the contributions, the second offered the remainder (16670) and using none;
        // her February record is brought in (its name begins with a blank).
        tsv("jar",
            "TORZSSZAM\tHONAP\tNEV\tSZAK\tSZJA\tLINADO\tCSALKEDV\tEHAZKEDV\tFOGYKEDV\tAK_25\tCSAK\tCSJK\tTB_MV_A\tSZAMTB_MV\tTB_MV\n"
            "00000000001\t 1\tKiss Anna\t1000\t40000\t0\t66670\t0\t0\t0\t50000\t10000\t300000\t21000\t19500\n"
            "00000000001\t 1\tKiss Anna\t0\t0\t0\t16670\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "00000000001\t 2\t Kiss Anna\t0\t500\t0\t1000\t200\t0\t0\t1000\t0\t0\t0\t0\n"
            "00000000007\t 4\tKiss Elek\t0\t15000\t100\t0\t0\t0\t0\t0\t0\t100000\t7000\t7000\n"
            "00000000002\t 5\tNagy Béla\t0\t7500\t0\t0\t0\t0\t200000\t0\t0\t0\t14000\t14000\n"
            "00000000003\t 6\tTóth Cili\t0\t10000\t0\t0\t0\t5000\t0\t0\t0\t0\t0\t0\n"
            "00000000004\t 1\tVarga Ede\t0\t7000\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "00000000005\t 1\tFehér Dóra\t0\t150\t0\t0\t0\t0\t0\t0\t0\t1000\t70\t70\n");
        tsv("hozcsjk",
            "TORZSSZAM\tHONAP\tJALAP\tJARUL\tERV\n"
            "00000000001\t3\t1000\t70\t70\n"
            "00000000007\t4\t500\t35\t35\n");
    }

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
