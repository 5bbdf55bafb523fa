// The cash denomination list against hand-written golden text; its page break before a
// block; counts and totals too wide for their pictures.
#include <string>

#include "platform/text/text.h"
#include "src/lists/lists.h"
#include "src/lists/payday/payday.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;

namespace {

// Prints the denomination list from small tables and checks its text, its page break and its
// numbers that outgrow their columns. run() queues the keys for a list shown on the screen and
// calls quorvel::cimlet(), so tables made by places() have to be written before it. The printer
// test queues its own keys, and another goes round the form to test the totals row by itself.
class CashList : public PaydayTest {
protected:
    // An empty kh1 leaves the second field as proposed; the number of Enters is the same either
    // way.
    void run(const std::string& kh1 = {}) {
        term.key(xb::K_ENTER);
        if (!kh1.empty()) term.type(kh1);
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
        quorvel::cimlet();
    }
    // One result of 5 forints at each of n payment places P01 ... on 2022.04.08.
    void places(int n) {
        std::string kif = "KIFHELY\tNEV\n", jar = "TORZSSZAM\tNEV\tHONAP\tKIDA\tKIFHELY\tKIF\n";
        for (int i = 1; i <= n; ++i) {
            // The zero keeps the order of the codes that of the numbers: without it P10 would sort
            // before P2.
            const std::string p = "P" + xb::padl(std::to_string(i), 2, '0');
            kif += p + "\tHely\n";
            jar += xb::padl(std::to_string(i), 5, '0') + "\tX\t 3\t20220408\t" + p + "\t5\n";
        }
        tsv(company("kifhely.dbf"), "kifhely", kif);
        tsv(company("jar.dbf"), "jar", jar);
    }
};

TEST_F(CashList, DefaultsAndARangeOnItsBounds) {
    run();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("cimlet.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_TRUE(std::filesystem::exists(company("temp1_3.ntx")));
    run("K2");
    EXPECT_TRUE(golden::sameAs(workFile(), expected("cimlet.txt", "range"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(CashList, FourteenBlocksFillAPageAndTheFifteenthStartsTheNext) {
    places(15);
    run();
    const std::string out = workFile();
    const size_t page2 = out.find("Lapszám: 2");
    ASSERT_NE(page2, std::string::npos);
    EXPECT_EQ(out.find("Lapszám: 3"), std::string::npos);
    EXPECT_LT(out.find("Kifizetöhely : P14"), page2);
    EXPECT_GT(out.find("Kifizetöhely : P15"), page2);
    // The total is 15 places of 5 forints and follows the last block.
    EXPECT_GT(out.find("összesen :         75"), page2);
    // Block 14 stands on rows 61 to 63 of page 1.
    const std::string page1 = out.substr(0, out.find('\f'));
    size_t rows = 0;
    for (size_t at = 0; (at = page1.find("\r\n", at)) != std::string::npos && at < page1.find("Kifizetöhely : P14");
         at += 2)
        ++rows;
    // 61 line ends before the block put its first line on row 61, counting rows from 0.
    EXPECT_EQ(rows, 61u);
}

TEST_F(CashList, CountsAndTotalsThatDoNotFitArePrintedWhole) {
    tsv(company("jar.dbf"), "jar",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tKIFHELY\tKIF\n"
        "00001\tA\t 3\t20220408\tK1\t9999999995\n"
        "00002\tB\t 3\t20220408\tK1\t9999999995\n"
        "00003\tC\t 3\t20220408\tK2\t200000000\n");
    run();
    const std::string out = workFile();
    // Each ends where its picture ends, over the blank columns to its left.
    EXPECT_NE(out.find("\r\n Kifizetöhely : K1   19999999990\r\n"), std::string::npos);
    // Notes are counted for each result and then added. 9999999995 takes 499999 notes of 20000 and
    // leaves 19995, so two such results need 999998; splitting their sum of 19999999990 at once
    // would give 999999.
    EXPECT_NE(out.find("\r\n        999998   2   2   4   0   2   4   0   2   4   0   2\r\n"), std::string::npos);
    EXPECT_NE(out.find("\r\n         10000   0   0   0   0   0   0   0   0   0   0   0\r\n"), std::string::npos);
    EXPECT_NE(out.find("\r\n összesen :20199999990\r\n"), std::string::npos);
    // The first column's total is 999998 + 10000, the latter being the 200000000 of K2 in notes of
    // 20000.
    EXPECT_NE(out.find("\r\n       1009998   2"), std::string::npos);
    // Asterisks are what a number too wide for its picture would otherwise become.
    EXPECT_EQ(out.find('*'), std::string::npos);
}

TEST_F(CashList, ATotalWithoutBlanksBeforeItTakesARowOfItsOwnBelow) {
    xb::os::setDefaultDirectory("");
    term.key(xb::K_ESC).key('N');
    {
        quorvel::ListRun r({.pdfName = "Proba", .startStyle = ""});
        // 123456 has to end in column 7, where its picture from column 5 ends, so it would start
        // in column 2, on top of "Sum:" in columns 0 to 3. It therefore goes to the row below,
        // while 7 and 5 keep their columns 11 and 12.
        ASSERT_TRUE(quorvel::payday::totalsRow(r, {{0, "Sum:"}}, {{5, 123456, "999"}, {9, 7, "999"}, {12, 5, "9"}}));
        EXPECT_TRUE(r.finish());
    }
    EXPECT_TRUE(golden::sameAs(workFile(),
                               xb::cp852::toUtf8("\nSum:       75\n  123456\n \n    -- Vége --  \n <no line end>\n"), "CP852", "\r\n"));
}

TEST_F(CashList, OnThePrinterTheListEndsWithTheBlankTheBellsAndTheEject) {
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
    xb::setVar("lKepernyore", xb::Value(false));
    // These are the four Enters of run() without its Esc and N, which the printer run does not ask
    // for.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    quorvel::cimlet();
    ASSERT_EQ(lp.calls(), 1);
    const std::string job = golden::readable(lp.data(1), "CP852", "\r\n");
    const std::string alap = "<ESC>!<NUL><ESC>w<NUL><ESC>x<NUL><ESC>!<NUL>";
    const std::string tail = xb::cp852::toUtf8("   3   0   2\n \n    -- Vége --  " + alap + "\n <BEL><BEL><FF><no line end>\n");
    // The sizes are unsigned: with a job shorter than the tail, the subtraction below would wrap
    // round and substr would throw.
    ASSERT_GE(job.size(), tail.size());
    EXPECT_EQ(job.substr(job.size() - tail.size()), tail);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(CashList, EscPrintsNothing) {
    term.key(xb::K_ESC);
    quorvel::cimlet();
    EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/wrk1_3.txt")));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

}  // namespace
