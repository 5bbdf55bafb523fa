// The absence-fee increment: the six-month window over the previous and the current year, the
// quotient stored in the employee record, and the employees it must leave unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/text/cp852.h"
#include "src/payroll/absence_fee.h"
#include "src/payroll/payroll.h"
#include "src/ui/open_table.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;

namespace {

// The tests check which months count toward the fee, then run the calculation twice over: through
// atlagszFrom on tables opened here, and through catlag driven by scripted keys. In the first way
// open() fills tables_ and leaves the previous year's table selected, tables() binds the four
// together, and employees() closes them before dolgozo.dbf is read back. The screen tests skip
// open() and queue their keys before the call. Employees start with non-zero increments, so a
// stored zero can be told from a record left alone.
struct WindowCase {
    int m;
    int prevFrom, prevTo, curFrom, curTo;
};

// The months of both years must add up to six. Start month 8 gives 8 to 12 of the previous year,
// five months, and 1 to 1 of the current one; start month 7 gives 7 to 12 of the current year and
// nothing before it.
TEST(AbsenceFeeWindow, SixMonthsFromTheStartMonth) {
    for (const WindowCase& c : {WindowCase{7, 13, 12, 7, 12}, WindowCase{8, 8, 12, 1, 1}, WindowCase{12, 12, 12, 1, 5},
                                WindowCase{1, 13, 12, 1, 6}}) {
        const quorvel::AbsenceFeeWindow w = quorvel::absenceFeeWindow(c.m);
        // A range whose start lies after its end means no months, so it counts as zero and not as
        // a negative length.
        const int prevMonths = w.prevFrom <= w.prevTo ? w.prevTo - w.prevFrom + 1 : 0;
        EXPECT_EQ(prevMonths + (w.curTo - w.curFrom + 1), 6) << c.m;
        // The bounds of an empty range are not compared. The 13 and 12 in the cases merely stand
        // for "no month", and another inverted pair would pass as well.
        if (prevMonths > 0) {
            EXPECT_EQ(w.prevFrom, c.prevFrom) << c.m;
            EXPECT_EQ(w.prevTo, c.prevTo) << c.m;
        }
        EXPECT_EQ(w.curFrom, c.curFrom) << c.m;
        EXPECT_EQ(w.curTo, c.curTo) << c.m;
    }
}

class AbsenceFee : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // The type 6 rows name the pay codes whose amounts are summed, the type C rows those whose
        // hours form the divisor. Code 121 is on both lists, so one item can add to both sums.
        fixture::makeTableTsv(year("help.dbf"), "help", xb::cp852::toUtf8(
                              "TIPUS\tKOD\tNEV\n6\t120\tMűszakpótlék\n6\t121\tTúlóra\nC\t100\tAlapbér\nC\t121\tTúlóra\n"
                              "6\t130\tTörölt\n"));
        tsv("dolgozo.dbf", "dolgozo",
            "TORZSSZAM\tNEV\tTAVDIJKORR\n00001\tKiss Anna\t12.5\n00002\tNagy Béla\t7\n00003\tTóth Cili\t3\n");
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    void tsv(const std::string& file, const char* schema, const std::string& text) {
        fixture::makeTableTsv(company(file), schema, xb::cp852::toUtf8(text));
    }
    // An ASSERT that fails in here leaves open() but not the calling test. The order of the pairs
    // matters, since tables() picks the handles by position: 0 dolgozo, 1 ber, 2 help.
    void open() {
        for (auto [t, index] : {std::pair{"dolgozo", "dolgozo"}, std::pair{"ber", "berd"}, std::pair{"help", "help"}}) {
            quorvel::OpenOptions o;
            o.indexes = {index};
            tables_.push_back(quorvel::openTable(t, o));
            ASSERT_TRUE(tables_.back()) << t;
        }
        wa.select(0);
        ASSERT_TRUE(wa.use("1\\ber21"));
        // The previous year's table gets its order here under a name of its own, with employee,
        // month, payment date and pay code in the key.
        wa.indexOn("torzsszam + honap + dtoc(kida) + JOGCIM", "1\\ber21tav");
    }
    // wa.current() has to be the previous year's table still, so no other work area may be
    // selected between open() and this call.
    quorvel::AbsenceFeeTables tables() { return {*tables_[0], *tables_[1], &wa.current(), *tables_[2]}; }
    // Ends the use of the opened tables: the work areas are closed, then the handles are released
    // and dropped. tables() would index an empty vector afterwards, so the calculation has to be
    // finished by then.
    std::vector<fixture::Row> employees() {
        wa.closeAll();
        for (auto& t : tables_) t.release();
        tables_.clear();
        return fixture::readTable(company("dolgozo.dbf"));
    }
    // Handles still held, for instance after a failed assertion, go before the base fixture takes
    // down what they refer to.
    void TearDown() override {
        tables_.clear();
        ScreensTest::TearDown();
    }
    std::vector<quorvel::OpenTable> tables_;
};

// The amounts counted are 20000 and 5500 from the previous year and 20000 from January, 45500
// together. The hours are 174, 20 and 500 from the previous year and 350 from January, 1044
// together, and 45500 / 1044 is stored as 43.58.
TEST_F(AbsenceFee, AmountsOverHoursOfTheWindowFromBothYears) {
    // Start month 8: August to December of 2021 and January of 2022.
    tsv("ber21.dbf", "ber21",
        "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tORA\n"
        "00001\t 7\t20210810\t120\t99999\t0\n"    // before the window
        "00001\t 8\t20210910\t120\t20000\t0\n"
        "00001\t 8\t20210910\t100\t300000\t174\n"
        "00001\t12\t20220110\t121\t5500\t20\n"   // on both lists
        "00001\t12\t20220110\t100\t300000\t500\n");
    tsv("ber.dbf", "ber",
        "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tORA\n"
        "00001\t 1\t20220110\t120\t20000\t0\n"
        "00001\t 1\t20220215\t100\t1000\t350\n"   // a later payment booked to January
        "00001\t 1\t20220215\t130\t7777\t0\n"     // a code removed from the list
        "00001\t 2\t20220310\t120\t88888\t0\n"    // after the window
        "00002\t 1\t20220110\t100\t1000\t100\n"); // hours without amounts
    open();
    // The removed entry: marked deleted in the code table.
    tables_[2]->seek(xb::Value("6130"), false);
    // The record is locked before it is marked deleted, because the table is open in a work area
    // and not held by this test alone.
    ASSERT_TRUE(tables_[2]->rlock());
    tables_[2]->deleteRecord();
    const quorvel::AbsenceFeeRefusals r = quorvel::atlagszFrom(tables(), 8);
    EXPECT_TRUE(r.locked.empty());
    EXPECT_TRUE(r.tooLarge.empty());
    const auto rows = employees();
    // 45500 over 1044 hours.
    EXPECT_EQ(rows[0].num("TAVDIJKORR"), 43.58);
    // Hours without amounts give 0 / 100, and the third employee has no items whatever; both get 0
    // in place of their earlier 7 and 3.
    EXPECT_EQ(rows[1].num("TAVDIJKORR"), 0);
    EXPECT_EQ(rows[2].num("TAVDIJKORR"), 0);
}

// Three employees take three ways out: 100000 / 10 is too large for the field, the second one's
// record is locked, and 900 / 10 stores 90. The third proves that the two refusals before it do
// not end the run.
TEST_F(AbsenceFee, AnIncrementThatDoesNotFitOrARecordHeldElsewhereLeavesTheEmployee) {
    tsv("ber21.dbf", "ber21", "TORZSSZAM\n");
    tsv("ber.dbf", "ber",
        "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tORA\n"
        "00001\t 3\t20220310\t120\t100000\t0\n"
        "00001\t 3\t20220310\t100\t0\t10\n"       // 10000 an hour
        "00002\t 3\t20220310\t120\t1000\t0\n"
        "00002\t 3\t20220310\t100\t0\t10\n"
        "00003\t 3\t20220310\t120\t900\t0\n"
        "00003\t 3\t20220310\t100\t0\t10\n");
    Peer peer(lockingRecord(company("dolgozo.dbf"), 2));
    // Waiting for the peer's sign makes sure that record 2 is locked before the calculation
    // starts.
    ASSERT_EQ(peer.receive(), '.');
    open();
    const quorvel::AbsenceFeeRefusals r = quorvel::atlagszFrom(tables(), 3);
    EXPECT_EQ(r.tooLarge, std::vector<std::string>{"00001"});
    EXPECT_EQ(r.locked, std::vector<std::string>{"00002"});
    const auto rows = employees();
    EXPECT_EQ(rows[0].num("TAVDIJKORR"), 12.5);
    EXPECT_EQ(rows[1].num("TAVDIJKORR"), 7);
    EXPECT_EQ(rows[2].num("TAVDIJKORR"), 90);
}

}  // namespace

namespace {

// With 20000 in amounts and 160 hours in January the increment is 125, although the window starts
// in a year that has no table yet. The second employee has no items and drops to 0.
TEST_F(AbsenceFee, TheScreenComputesFromTheConfirmedStartMonth) {
    // The question's line is two characters longer than the yes/no box's text panel, which
    // writes its lines as given.
    fixture::allowOverBorder(16, 76, "the absence-fee question's line in the yes/no box");
    tsv("jogcim.dbf", "jogcim", "JOGCIM\tNEV\n100\tAlapbér\n120\tPótlék\n");
    tsv("ber.dbf", "ber",
        "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tORA\n"
        "00001\t 1\t20220110\t120\t20000\t0\n"
        "00001\t 1\t20220110\t100\t300000\t160\n");
    // No previous year's table: made empty, and its own index beside it.
    term.key(xb::K_ESC).key(xb::K_ESC);  // the two lists
    term.type("8");                      // August of 2021 to January
    term.key(xb::K_ENTER);
    term.key(xb::K_ENTER);               // the question: yes
    quorvel::catlag();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("A távolléti díj növekménybe beletartozó jogcimek:"));
    EXPECT_TRUE(sawText("A ledolgozott időbe beletartozó jogcimek:"));
    EXPECT_TRUE(std::filesystem::exists(company("ber21.dbf")));
    EXPECT_TRUE(std::filesystem::exists(company("ber21tav.ntx")));
    // The index that the screen builds must not take the plain name of the table's own index.
    EXPECT_FALSE(std::filesystem::exists(company("ber21.ntx")));
    const auto rows = fixture::readTable(company("dolgozo.dbf"));
    EXPECT_EQ(rows[0].num("TAVDIJKORR"), 125);
    EXPECT_EQ(rows[1].num("TAVDIJKORR"), 0);
}

TEST_F(AbsenceFee, EscAtTheStartMonthChangesNobody) {
    tsv("jogcim.dbf", "jogcim", "JOGCIM\tNEV\n100\tAlapbér\n");
    tsv("ber.dbf", "ber", "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tORA\n00001\t 1\t20220110\t120\t20000\t10\n");
    // Two keys leave the lists and the third leaves the start-month question, so the calculation
    // is not reached and 12.5 stays.
    term.key(xb::K_ESC).key(xb::K_ESC).key(xb::K_ESC);
    quorvel::catlag();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_EQ(fixture::readTable(company("dolgozo.dbf"))[0].num("TAVDIJKORR"), 12.5);
}

}  // namespace

namespace {

TEST_F(AbsenceFee, ANewEntryTakesTheListsTypeAndThePayCodesName) {
    tsv("jogcim.dbf", "jogcim", "JOGCIM\tNEV\n100\tAlapbér\n191\tSzabadság\n");
    tsv("ber.dbf", "ber", "TORZSSZAM\n");
    term.key(xb::K_ESC);                                   // the increment list
    term.key(xb::K_INS).type("191");                       // the worked-time list: a new entry
    term.key(xb::K_ENTER);                                 // its name as the code gave it
    term.key(xb::K_ENTER);                                 // "O.k. ?" yes
    term.key(xb::K_ESC).key(xb::K_ESC);                    // the list, the start month
    quorvel::catlag();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    const auto help = fixture::readTable(year("help.dbf"));
    // SetUp wrote five entries, so the new one is the sixth, at index 5. Its type C comes from the
    // list in which Ins was pressed and its name from jogcim.
    ASSERT_EQ(help.size(), 6u);
    EXPECT_EQ(help[5].text("TIPUS"), "C");
    EXPECT_EQ(help[5].text("KOD"), "191");
    EXPECT_EQ(help[5].text("NEV"), "Szabadság");
}

}  // namespace
