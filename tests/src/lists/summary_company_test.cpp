// The contribution summary of the small summary company against hand-written golden text:
// two months itemised and not, with a total and headcounts too wide for their pictures, and
// the fund membership of the headcount judged for the month the totals block leaves.
#include <string>

#include "src/lists/lists.h"
#include "tests/src/lists/summary_fixture.h"

using summarytest::SummaryTest;

namespace {

TEST_F(SummaryTest, TheContributionSummaryOfTwoMonthsItemisedAndNot) {
    struct Case {
        const char* section;
        bool itemised;
    };
    for (const Case c : {Case{"months2to3", false}, Case{"months2to3itemised", true}}) {
        SCOPED_TRACE(c.section);
        contributionMonthsTwoAndThree(c.itemised);
        quorvel::jar();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(golden::sameAs(workFile(), expected("jar_company.txt", c.section), "CP852", "\r\n"));
        // The allowance loop leaves the last month of the range.
        EXPECT_EQ(var("who"), " 3");
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

TEST_F(SummaryTest, FundMembershipIsJudgedForTheMonthTheAllowanceLoopLeaves) {
    // `who` is "05" before the run, when 00003 is already a fund member; in February, the
    // month the totals block leaves in `who`, he is not, and his pension base counts him.
    ASSERT_EQ(var("who"), "05");
    term.type("2").key(xb::K_ENTER).type("2").key(xb::K_ENTER);
    for (int i = 0; i < 9; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::jar();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::string list = workFile();
    EXPECT_NE(list.find(" Nyugdíjjárulék köteles létszám                  1\r\n"), std::string::npos) << list;
    EXPECT_NE(list.find(" Szociális hozzájárulási adó                     3\r\n"), std::string::npos) << list;
    EXPECT_EQ(var("who"), " 2");
}

TEST_F(SummaryTest, TenThousandHeadsArePrintedWhole) {
    std::string dolgozo = "TORZSSZAM\tNEV\tNYJ\tEBJ\n", jar = "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tAMIN\tNYJALAP\tSZOCHOZALP\n";
    for (int n = 10000; n < 20000; ++n) {
        const std::string number = std::to_string(n), name = "Dolgozó " + number;
        dolgozo += number + "\t" + name + "\tI\tI\n";
        jar += number + "\t" + name + "\t 3\t20220408\tM1\t1\t1\t1\n";
    }
    tsv(company("dolgozo.dbf"), "dolgozo", dolgozo);
    tsv(company("jar.dbf"), "jar", jar);
    for (int i = 0; i < 11; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::jar();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("jar_company.txt", "tenthousand"), "CP852", "\r\n"));
}

}  // namespace
