// The annual summary against hand-written golden text, and a table of cases for which pay
// codes get a block and where an item's month puts its amount.
#include <filesystem>
#include <string>

#include "platform/memvar/memvar.h"
#include "platform/text/dates.h"
#include "src/lists/lists.h"
#include "tests/src/lists/wage_summary_fixture.h"

using wagesumtest::WageSummaryTest;

namespace {

class AnnualSummary : public WageSummaryTest {
protected:
    std::string run() {
        term.key(xb::K_ESC).key('N');
        quorvel::evbosz();
        EXPECT_EQ(term.scriptLeft(), 0u);
        return workFile();
    }
};

TEST_F(AnnualSummary, WholeYear) {
    const std::string out = run();
    EXPECT_TRUE(golden::sameAs(out, expected("evbosz.txt", "whole year"), "CP852", "\r\n"));
    EXPECT_EQ(var("pdffile"), "Evossz");
    EXPECT_EQ(var("nyom_mod"), "MIN");
}

TEST_F(AnnualSummary, AfterTwoDigitYearsTheDateKeepsItsCentury) {
    xb::setCentury(false);
    const std::string out = run();
    xb::setCentury(true);
    EXPECT_TRUE(golden::sameAs(out, expected("evbosz.txt", "whole year"), "CP852", "\r\n"));
}

TEST_F(AnnualSummary, WhichCodesPrintAndWhere) {
    // Items of 110 alone, month and amount; the block's month row, or none.
    const std::string months = "         0         0";
    const struct {
        const char* name;
        const char* items;     // HONAP and OSSZEG of 110's items, "|" between them
        const char* monthRow;  // nullptr: no block
    } cases[] = {
        {"no items", "", nullptr},
        {"all sums 0", " 3 5000| 3 -5000", nullptr},
        {"a negative month, year 0", " 3 5000| 4 -5000",
         "         0         0      5000     -5000         0         0         0         0         0         0"
         "         0         0          0"},
        {"months 0, 13 and -1 only in the year", " 0 100|13 20|-1 3",
         "         0         0         0         0         0         0         0         0         0         0"
         "         0         0        123"},
        {"December", "12 7",
         "         0         0         0         0         0         0         0         0         0         0"
         "         0         7          7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string rows = kItemHeader;
        std::string items = c.items;
        while (!items.empty()) {
            const size_t bar = items.find('|');
            const std::string one = items.substr(0, bar);
            rows += "00001\tKovács Ödön\t" + one.substr(0, 2) + "\t20220408\t110\tM1\t\t\t" + one.substr(3) +
                    "\t0\t0\t0\n";
            items = bar == std::string::npos ? "" : items.substr(bar + 1);
        }
        // 150, missing from jogcim, before 300: 300 is still listed.
        rows += "00002\tSzűcs Éva\t 3\t20220408\t150\tM2\t\t\t9\t0\t0\t0\n"
                "00002\tSzűcs Éva\t 3\t20220408\t300\tM2\t\t\t8\t0\t0\t0\n";
        tsv(company("ber.dbf"), "ber", rows);
        std::filesystem::remove(company("ber.ntx"));  // the standing index of the table written before
        const std::string out = run();
        EXPECT_EQ(out.find("110  Túlóra") != std::string::npos, c.monthRow != nullptr);
        if (c.monthRow) {
            EXPECT_NE(out.find(std::string(c.monthRow) + "\r\n"), std::string::npos);
        }
        EXPECT_EQ(out.find("150 "), std::string::npos);
        EXPECT_NE(out.find("300  Szabadság"), std::string::npos);
    }
}

TEST_F(AnnualSummary, APageIsBegunBeforeACodeWithItemsEvenWhenItPrintsNothing) {
    // Eighteen blocks of three rows end on row 60 (the header's last row is 6); code 118's
    // items cancel out: its page test begins page 2, and no block follows. Code 119 has no
    // items and reaches no test.
    std::string codes = "JOGCIM\tNEV\tTABLA\n", items = kItemHeader;
    for (int c = 100; c <= 119; ++c) {
        codes += std::to_string(c) + "\tKód " + std::to_string(c) + "\tI\n";
        if (c < 118) items += "00001\tKovács Ödön\t 3\t20220408\t" + std::to_string(c) + "\tM1\t\t\t1000\t0\t0\t0\n";
    }
    items += "00001\tKovács Ödön\t 3\t20220408\t118\tM1\t\t\t5\t0\t0\t0\n"
             "00001\tKovács Ödön\t 3\t20220408\t118\tM1\t\t\t-5\t0\t0\t0\n";
    tsv(company("jogcim.dbf"), "jogcim", codes);
    tsv(company("ber.dbf"), "ber", items);
    const std::string out = run();
    EXPECT_NE(out.find("117  Kód 117"), std::string::npos);
    EXPECT_EQ(out.find("118  Kód 118"), std::string::npos);
    const size_t second = out.find("Lapszám: 2");
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(out.find("Kód", second), std::string::npos);
    EXPECT_EQ(out.find("Lapszám: 3"), std::string::npos);
}

}  // namespace
