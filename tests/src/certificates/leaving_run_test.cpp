// The leaving-certificate run: the choice of employees and sheets, the check screen, the
// question about last year's items, and the sheets against hand-written golden text.
#include <filesystem>
#include <functional>
#include <vector>
#include <string>

#include "platform/text/cp852.h"
#include "platform/text/numbers.h"
#include "src/certificates/certificates.h"
#include "tests/src/certificates/leaving_fixture.h"

using leavingtest::LeavingTest;

namespace {

class LeavingRun : public LeavingTest {
protected:
    // The selection screen: the ranges as they are, the four sheet choices, only the leavers
    // of `day` (yyyymmdd) or everyone when it is empty, and the confirmation.
    void select(const std::string& sheets, const std::string& day, const std::string& employee = {},
                const std::string& lastEmployee = {}) {
        term.keys({xb::K_ENTER, xb::K_ENTER});
        for (const std::string& bound : {employee, lastEmployee.empty() ? employee : lastEmployee}) {
            if (!bound.empty()) term.type(bound);
            term.key(xb::K_ENTER);
        }
        term.type(sheets);
        if (day.empty()) {
            term.type("N");
        } else {
            term.type("I").type(day);
        }
        term.key(xb::K_ENTER);
    }
    // The check screen left as it is.
    void keepFigures() { term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}); }
    // The key after the run, then the viewer left.
    void leave() { term.key(xb::K_ENTER).key(xb::K_ESC).key('N'); }
    static bool same(const std::string& out, const std::string& section) {
        return golden::sameAs(out, golden::load("certificates/leaving_sheets.txt")[section], "CP852", "\r\n");
    }
};

TEST_F(LeavingRun, EmployerCertificateWithoutCourtOrders) {
    select("INNN", "20220520");
    keepFigures();
    leave();
    quorvel::muvisz();
    EXPECT_TRUE(same(workFile(), "sheet1_plain"));
    EXPECT_EQ(var("pdffile"), "MUVISZ_ig");
    EXPECT_EQ(var("nyom_mod"), "MAX");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(LeavingRun, EmployerCertificateListsTheMaintenanceOrdersOfItsRange) {
    select("INNN", "", "00003");
    term.type("N");  // last year's items are another person's
    keepFigures();
    leave();
    quorvel::muvisz();
    EXPECT_TRUE(same(workFile(), "sheet1_orders"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(LeavingRun, JobSeekerSheetPrintsTheFiguresAsEdited) {
    select("NINN", "20220520");
    // 16. typed over, then the edit left with Esc on 17.
    term.key(xb::K_ENTER).type("01234567").key(xb::K_ESC);
    leave();
    quorvel::muvisz();
    EXPECT_TRUE(same(workFile(), "sheet2_edited"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(LeavingRun, CourtOrderSheet) {
    struct Case {
        const char* employee;
        const char* day;
        bool asked;
        const char* section;
    };
    for (const Case& c : {Case{"", "20220520", false, "sheet3_none"}, Case{"00003", "", true, "sheet3_orders"}}) {
        SCOPED_TRACE(c.section);
        select("NNIN", c.day, c.employee);
        if (c.asked) term.type("N");
        keepFigures();
        leave();
        quorvel::muvisz();
        EXPECT_TRUE(same(workFile(), c.section));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(LeavingRun, CourtOrderSheetHoldsTwoBlocksAPage) {
    // Two maintenance orders and one of a code the catalogue lacks, which prints with a blank name.
    tsv(company("havijc.dbf"), "havijc",
        "TORZSSZAM\tJOGCIM\tHATAROZAT\tTELJ_OSSZ\tKEDVEZM\n"
        "00003\t300\t1.P.1/2021\t1000\tElső\n"
        "00003\t300\t2.P.2/2021\t2000\tMásodik\n"
        "00003\t399\t3.P.3/2021\t3000\tHarmadik\n");
    select("NNIN", "", "00003");
    term.type("N");
    keepFigures();
    leave();
    quorvel::muvisz();
    const std::string out = workFile();
    const size_t page2 = out.find('\f');
    ASSERT_NE(page2, std::string::npos);
    EXPECT_EQ(out.find('\f', page2 + 1), std::string::npos);
    // Blocks 1 and 2 before the page end, the head again and block 3 after it.
    EXPECT_LT(out.find(" 2. Határozatszám"), page2);
    EXPECT_GT(out.find("A D A T L A P", page2), page2);
    const size_t third = out.find(" 3. Határozatszám          : 3.P.3/2021");
    EXPECT_GT(third, out.find("A D A T L A P", page2));
    EXPECT_NE(out.find("Tartozás jogcíme       : " + std::string(20, ' ') + "\r\n", third), std::string::npos);
    EXPECT_EQ(out.find("nem terheli"), std::string::npos);
    // After the head (rows 0 to 18) and block 3 (19 to 35): the closing lines on rows 37, 39, 40.
    std::vector<std::string> rows{""};
    for (size_t at = page2 + 1; at < out.size(); ++at)
        if (out.compare(at, 2, "\r\n") == 0) {
            rows.emplace_back();
            ++at;
        } else {
            rows.back() += out[at];
        }
    ASSERT_GT(rows.size(), 40u);
    EXPECT_EQ(rows[35], std::string(78, '\xC4'));
    EXPECT_EQ(rows[37].substr(0, 24), "....................... ");
    EXPECT_EQ(rows[39], std::string(54, ' ') + std::string(21, '.'));
    EXPECT_EQ(rows[40], std::string(56, ' ') + "cégszerü aláirás");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(LeavingRun, HealthInsuranceIncomeOfClassSix) {
    select("NNNI", "", "00002");
    keepFigures();
    leave();
    quorvel::muvisz();
    EXPECT_TRUE(same(workFile(), "sheet4_class6"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(LeavingRun, HealthInsuranceIncomeWithBroughtInItemsAndBothYearsLists) {
    select("NNNI", "20220520");
    keepFigures();
    leave();
    quorvel::muvisz();
    EXPECT_TRUE(same(workFile(), "sheet4_items"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(LeavingRun, LastYearsNonRegularItemsPastRowSixtyGoOnANewPage) {
    std::string items = "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tJCN\tOSSZEG\tRENDSZERES\n";
    for (int i = 1; i <= 44; ++i)
        items += "00001\tKovács Ödön\t" + xb::strzero((i - 1) % 12 + 1, 2) + "\t20210110\t200\tPrémium\t" +
                 std::to_string(i) + "\tN\n";
    tsv(company("ber21.dbf"), "ber21", items);
    std::filesystem::remove(company("ber21.ntx"));
    select("NNNI", "20220520");
    keepFigures();
    leave();
    quorvel::muvisz();
    const std::string out = workFile();
    // Page 2 of the certificate, then the continuation page.
    const size_t page2 = out.find('\f'), page3 = out.find('\f', page2 + 1);
    ASSERT_NE(page3, std::string::npos);
    const auto lines = [&](size_t from, size_t to) {
        size_t n = 0;
        for (size_t at = from; (at = out.find("2021.01.10", at)) < to; ++at) ++n;
        return n;
    };
    EXPECT_EQ(lines(page2, page3), 43u);
    EXPECT_EQ(lines(page3, out.size()), 1u);
    // Row 1: the name; row 2: the column header; row 3: the 44th item, the last of December in
    // the index's month order.
    const std::string next = out.substr(page3 + 1, 200);
    EXPECT_EQ(next.rfind("\r\nA dolgozó neve    :dr.   Kovács Ödön", 0), 0u);
    const size_t header = next.find("\r\nKifiz       Hónap");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(next.find("\r\n2021.01.10     12", header + 2), next.find("\r\n", header + 2));
    EXPECT_NE(out.find("2021.évi össz.: " + xb::str(990, 10, 0)), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(LeavingRun, LastYearsItemsOfAnotherNameAskOnceAndCountOnlyWhenSame) {
    struct Case {
        const char* answer;
        const char* base;      // item 16 of sheet 2
        const char* lastMay;   // last year's May on sheet 4
    };
    for (const Case& c : {Case{"N", "  250000", "         0"}, Case{"I", "  630000", "    190000"}}) {
        SCOPED_TRACE(c.answer);
        select("NINI", "", "00003");
        term.type(c.answer);  // the one question of the run, though three sheets read last year's items
        keepFigures();
        leave();
        quorvel::muvisz();
        EXPECT_TRUE(sawText("Azonos munkavállaló?"));
        EXPECT_TRUE(sawText("00003      Béres Gábor"));
        const std::string out = golden::readable(workFile(), "CP852", "\r\n");
        EXPECT_NE(out.find("(Ft):" + std::string(c.base) + "\n"), std::string::npos);
        EXPECT_NE(out.find("2021. 5   " + std::string(c.lastMay) + "\n"), std::string::npos);
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(LeavingRun, NoPeriodPastTheTableAndNoneCarriedFromTheEmployeeBefore) {
    // 00004 is still employed (2021's quarters), 00005 leaves on 2023/05/01.
    select("NINN", "", "00004", "00005");
    keepFigures();
    keepFigures();
    leave();
    quorvel::muvisz();
    // The work file as written, in the code page of these literals.
    const std::string out = workFile();
    const size_t second = out.find("Tóth Béla");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(out.find("útmutató/ : 2021.01.01\r\n"), std::string::npos);
    EXPECT_LT(out.find("útmutató/ : 2021.01.01\r\n"), second);
    EXPECT_NE(out.find("útmutató/ :     .  .  \r\n", second), std::string::npos);
    EXPECT_NE(out.find("(Ft):       0\r\n", second), std::string::npos);
    EXPECT_NE(out.find("hónapok száma/: 0.00\r\n", second), std::string::npos);
    // The two employees' sheets on pages of their own.
    EXPECT_NE(out.find('\f'), std::string::npos);
    EXPECT_LT(out.find('\f'), second);
    EXPECT_TRUE(sawText("(vég:    .  .  )"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(LeavingRun, TheCheckScreenShowsTheWholeBaseWageBeforeTheSlash) {
    fixture::appendTsv(company("dolgozo.dbf"),
                       xb::cp852::toUtf8("TORZSSZAM\tNEV\tBELEPES\tMHELY\tALAPBER\tBFOR\n"
                                         "00006\tKiss Pál\t20200101\tM1\t320000\t1\n"));
    select("NINN", "", "00006");
    keepFigures();
    leave();
    quorvel::muvisz();
    // 320000 less 33.5 % is 212800.
    EXPECT_TRUE(sawText("21. Alapbér (brutto/netto) :    320000/  212800"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(LeavingRun, EscapeOrNoPrintsNothing) {
    const std::string file = inst.dir("2022/" + quorvel::listWorkFile());
    struct Case {
        const char* what;
        std::function<void()> keys;
    };
    const Case cases[] = {
        {"Esc in the form", [&] { term.key(xb::K_ESC); }},
        {"Esc on the leaving date",
         [&] { term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("IIIII").key(xb::K_ESC); }},
        {"No",
         [&] {
             term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("IIIII").type("20220520");
             term.keys({xb::K_RIGHT, xb::K_ENTER});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        c.keys();
        quorvel::muvisz();
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

TEST_F(LeavingRun, ASecondRunOfTheCompanyFindsLastYearsItemsBusy) {
    screens_test::Peer peer(fixture::holding(company("ber21.dbf"), true));
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5).key(xb::K_ENTER);  // NET_USE's five tries, the key after "File foglalt "
    quorvel::muvisz();
    wa.closeAll();
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/" + quorvel::listWorkFile())));
    EXPECT_EQ(term.scriptLeft(), 0u);
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

TEST_F(LeavingRun, LastYearsItemsAreMadeWhenMissing) {
    std::filesystem::remove(company("ber21.dbf"));
    std::filesystem::remove(company("ber21.ntx"));
    select("INNN", "20220520");
    keepFigures();
    leave();
    quorvel::muvisz();
    EXPECT_TRUE(same(workFile(), "sheet1_plain"));
    EXPECT_TRUE(std::filesystem::exists(company("ber21.dbf")));
    EXPECT_TRUE(std::filesystem::exists(company("ber21.ntx")));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
