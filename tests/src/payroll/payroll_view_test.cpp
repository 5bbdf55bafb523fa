// The views of computed payrolls and of the employees left out of a month, through the
// headless screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/cp852.h"
#include "src/payroll/payroll.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;

namespace {

class PayrollViews : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"who", " 1"}});
        tsv("dolgozo.dbf", "dolgozo",
            "TORZSSZAM\tNEV\tKILEPES\n"
            "00001\tAdorján Anna\t\n"
            "00002\tBalogh Béla\t\n"          // two payments in March
            "00003\tCsonka Cecil\t20220215\n" // left in February
            "00004\tDénes Dóra\t20220320\n"   // left in March, no result
            "00005\tErdős Elek\t\n"           // no result
            "00006\tFekete Feri\t20210510\n");  // left in May of an earlier year
        tsv("jar.dbf", "jar",
            "TORZSSZAM\tNEV\tMHELY\tHONAP\tKIDA\tKIF\tPENZ\tTERM\n"
            "00001\tAdorján Anna\tM1\t 3\t20220410\t150000\t200000\t0\n"
            "00002\tBalogh Béla\tM1\t 3\t20220410\t90000\t120000\t500\n"
            "00002\tBalogh Béla\tM1\t 3\t20220420\t10000\t13000\t0\n"
            "00005\tErdős Elek\tM1\t 2\t20220310\t80000\t100000\t0\n");
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    void tsv(const std::string& file, const char* schema, const std::string& text) {
        fixture::makeTableTsv(company(file), schema, xb::cp852::toUtf8(text));
    }
    int rowsShowing(const std::string& text) const {
        int n = 0;
        for (int r = 0; r < 25; ++r)
            if (fixture::shotRow(last_, r).find(text) != std::string::npos) ++n;
        return n;
    }
    std::string last_;
};

TEST_F(PayrollViews, LeftOutListsWhoHasNoResultOfTheMonth) {
    term.type("3 ");  // over the proposed " 2"; the field is left when full
    back.onWait = [&] { last_ = back.shots.back(); };
    term.key(' ');  // "Vége"
    quorvel::ell();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_EQ(rowsShowing("Tsz. = "), 3);
    EXPECT_EQ(rowsShowing("Dénes Dóra"), 1);
    EXPECT_EQ(rowsShowing("Erdős Elek"), 1);
    EXPECT_EQ(rowsShowing("Fekete Feri"), 1);
    EXPECT_NE(fixture::shotRow(last_, 8).find("Dénes Dóra"), std::string::npos);
    EXPECT_NE(fixture::shotRow(last_, 12).find("Vége"), std::string::npos);
    EXPECT_EQ(xb::getVar("who").str(), " 1");  // its own month
}

TEST_F(PayrollViews, LeftOutProposesTheLastStoredMonthAndEscGoesBack) {
    back.onWait = [&] { last_ = back.shots.back(); };
    term.key(xb::K_ESC);
    quorvel::ell();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_EQ(fixture::shotText(last_, 7, 14, 2), " 2");
    EXPECT_EQ(rowsShowing("Tsz. = "), 0);
}

TEST_F(PayrollViews, ResultViewShowsEveryPaymentOfTheMonth) {
    term.type("3").key(xb::K_ENTER);
    back.onWait = [&] { last_ = back.shots.back(); };
    term.key(xb::K_ENTER).key(xb::K_DEL).key('x').key(xb::K_ESC);
    quorvel::szmegn();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_EQ(rowsShowing("00002"), 2);
    EXPECT_EQ(rowsShowing("00001"), 1);
    EXPECT_EQ(rowsShowing("00005"), 0);
    EXPECT_EQ(xb::getVar("who").str(), " 3");
    EXPECT_EQ(term.tones().size(), 1u);  // the key the view does not know
    EXPECT_EQ(fixture::readTable(company("jar.dbf")).size(), 4u);
}

TEST_F(PayrollViews, ResultViewOfAnEmptyMonthWaitsAndLeavesTheSettingsAsTheyWere) {
    // A month without results: the view opens no screen of its own, Ins and a key only redraw
    // or sound, and the month's double box stays around it (no legend, no plain box).
    xb::tableSettings().deletedHidden = false;
    term.type("7").key(xb::K_ENTER);
    back.onWait = [&] { last_ = back.shots.back(); };
    term.key(xb::K_INS).key(xb::K_UP).key(xb::K_ESC);
    quorvel::szmegn();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_EQ(rowsShowing("0000"), 0);
    EXPECT_FALSE(xb::tableSettings().deletedHidden);
    EXPECT_EQ(fixture::shotText(last_, 6, 3, 1), xb::getVar("DUPLA").str().substr(0, 1));
    EXPECT_EQ(rowsShowing("Ins-Tétel felvitel"), 0);
    EXPECT_EQ(fixture::readTable(company("jar.dbf")).size(), 4u);
}

}  // namespace

namespace {

TEST_F(PayrollViews, LeftOutGoesOnOverTheFirstPageAfterAKey) {
    std::string employees = "TORZSSZAM\tNEV\n";
    for (int i = 1; i <= 20; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%05d\tDolgozó %02d\n", 100 + i, i);
        employees += line;
    }
    tsv("dolgozo.dbf", "dolgozo", employees);
    std::vector<std::string> pages;
    back.onWait = [&] { pages.push_back(back.shots.back()); };
    term.type("3 ");
    term.key(' ');  // the full first page
    term.key(' ');  // "Vége"
    quorvel::ell();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    ASSERT_GE(pages.size(), 2u);
    const std::string& first = pages[pages.size() - 2];
    const std::string& last = pages.back();
    EXPECT_NE(fixture::shotRow(first, 8).find("Dolgozó 01"), std::string::npos);
    EXPECT_NE(fixture::shotRow(first, 22).find("Dolgozó 15"), std::string::npos);
    EXPECT_NE(fixture::shotRow(last, 7).find("Dolgozó 16"), std::string::npos);
    EXPECT_NE(fixture::shotRow(last, 11).find("Dolgozó 20"), std::string::npos);
    EXPECT_NE(fixture::shotRow(last, 13).find("Vége"), std::string::npos);
    EXPECT_NE(fixture::shotRow(last, 14).find("Dolgozó 07"), std::string::npos);  // the first page's line stays
}

}  // namespace
