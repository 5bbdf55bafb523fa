// The payout list by work place against hand-written golden text, and its page breaks.
#include <string>

#include "platform/text/text.h"
#include "src/lists/lists.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;

namespace {

class PayoutList : public PaydayTest {
protected:
    void run() {
        // The keys are queued before kifli() starts, because it reads them while it runs: seven
        // Enters leave every input at its default, then Esc and N.
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        term.key(xb::K_ESC).key('N');
        quorvel::kifli();
    }
};

TEST_F(PayoutList, DefaultsAndRangesOnTheirBounds) {
    run();
    EXPECT_TRUE(sawText("Figyelem: A lista személyiségi jogokat sérthet,"));
    EXPECT_TRUE(golden::sameAs(workFile(), expected("kifli.txt", "defaults"), "CP852", "\r\n"));
    // A date typed to its end leaves its field.
    term.type("20220310").key(xb::K_ENTER).type("M2").key(xb::K_ENTER).type("M2").key(xb::K_ENTER);
    // The date took its input without an Enter, so six Enters finish the seven inputs. 20220310
    // and M2 are exactly the pay date and work place of 00005, which puts that record on the
    // bounds.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    quorvel::kifli();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("kifli.txt", "range"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(PayoutList, AWorkPlaceFillingAPageGoesOnUnderANewHeader) {
    std::string jar = "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tKIF\n";
    // All thirty records carry the same number, so the count below also shows one line per record,
    // not per employee.
    for (int i = 1; i <= 30; ++i) jar += "00001\tX\t 3\t20220408\tM1\t10\n";
    jar += "00002\tX\t 3\t20220408\tM2\t10\n";
    tsv(company("jar.dbf"), "jar", jar);
    run();
    const std::string out = workFile();
    const std::string page1 = out.substr(0, out.find('\f'));
    // Lines on rows 11, 13, ... 59: 25 on the first page, the other 5 and the total after.
    size_t lines = 0;
    // The search moves on by one character, so a run of exactly 14 dots counts once; a run of 15
    // would count twice.
    for (size_t at = 0; (at = page1.find("..............", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 25u);
    const size_t page2 = out.find("Lapszám: 2");
    ASSERT_NE(page2, std::string::npos);
    EXPECT_NE(out.find("Munkahely     : Iroda", page2), std::string::npos);
    // 30 records of 10 make 300, printed before page 3 opens for M2. A missing total fails here,
    // since npos is less than nothing.
    EXPECT_LT(out.find("M1    összesen : " + std::string(40, ' ') + "     300"), out.find("Lapszám: 3"));
    EXPECT_NE(out.find("Munkahely     : Műhely", out.find("Lapszám: 3")), std::string::npos);
}

TEST_F(PayoutList, AnEmptySelectionPrintsNoHeader) {
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tKIF\n00001\tX\t 3\t20220408\tM1\t10\n");
    // The first date is one day after the only record's pay date, 20220408, so nothing is
    // selected.
    term.type("20220409").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key('N');
    quorvel::kifli();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), "\n \n    -- V\xC3\xA9ge --  \n <no line end>\n", "CP852", "\r\n"));
}

}  // namespace
