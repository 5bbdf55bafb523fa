// The contribution totals block: its lines and their conditions, the allowance loop over the
// month range with `who` left on its last month, and the month's allowance that leaves ber
// where it stood.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "src/lists/payday/payday.h"
#include "src/lists/summary_output.h"
#include "src/lists/totals_block.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;
using quorvel::ListRun;
using quorvel::OpenTable;
namespace summary = quorvel::summary;

namespace {

// Runs the contribution totals block against a small set of allowance records and compares the
// printed rows, the month variable `who` and the running sum `kedvezmenyek` with worked values.
// block() builds the variables and tables the block reads, prints through a real list run, closes
// the run and only then reads the work file back as lines. The tests find a line by its text and
// compare it whole with one built by amount() or based(). The last test calls the month's
// allowance directly, without a list run.
class TotalsBlock : public PaydayTest {
protected:
    // The rows give March 1000 + 200 = 1200, April 0 and May 30, so 1230 over the year. The
    // brought-in 7 has a blank month and belongs to none of them; with it the table sums to 1237.
    void SetUp() override {
        PaydayTest::SetUp();
        // Allowances in March and May, one March result stored as "03", and a brought-in one.
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tSZHAK27\n"
            "00001\tKovács Ödön\t 3\t20220408\tM1\t1000\n"
            "00002\tSzűcs Éva\t03\t20220408\tM2\t200\n"
            "00001\tKovács Ödön\t 5\t20220608\tM1\t30\n"
            "00004\tNagy Ilona\t 4\t20220508\tM1\t0\n"
            "00004\tNagy Ilona\t  \t\tM1\t7\n");
    }
    struct Printed {
        std::vector<std::string> lines;
        std::string who;
        double kedvezmenyek = 0;
    };
    Printed block(const summary::ContributionTotals& t, const char* ho1, const char* ho2, int startRow = 0) {
        Printed p;
        {
            xb::Routine frame("PROBA");
            xb::Private own;
            for (const char* n : {"ho1", "ho2", "mh1", "mh2", "kd1", "kd2", "dg1", "dg2", "am1", "am2", "nlapszam"})
                own.declare(n, xb::Value(""));
            xb::setVar("ho1", xb::Value(ho1));
            xb::setVar("ho2", xb::Value(ho2));
            xb::setVar("nlapszam", xb::Value(0.0));
            // A start value outside the ranges of the loop test, so that " 7" afterwards shows the
            // loop never assigned `who`.
            xb::setVar("who", xb::Value(" 7"));
            // The tables are opened by bare name, so the company directory has to be the default
            // before the first open.
            quorvel::DefaultDirectory inCompany(quorvel::shared::path.str());
            OpenTable kparam = quorvel::openStoredPayroll("kparam");
            OpenTable ber = quorvel::openStoredPayroll("ber");
            OpenTable jar = quorvel::openStoredPayroll("jar");
            // The header lambda holds kparam by reference. The run is declared after the tables
            // and so is destroyed before them.
            ListRun run({.pdfName = "JarOssz",
                         .header = [&kparam](int) { return summary::pageHeader(kparam); },
                         .autoBreak = false});
            // The first argument counts rows down from the current one, so the marker lands on
            // startRow itself wherever the page header ended.
            if (startRow > 0) run.line(startRow - xb::printChannel().prow(), 0, "marker");
            EXPECT_TRUE(summary::jarsum(run, t, summary::walkedAllowance(jar, ber)));
            // Read while the routine frame still stands, because private variables are released
            // with their routine.
            p.who = xb::getVar("who").str();
            p.kedvezmenyek = xb::getVar("kedvezmenyek").num();
            // The keys are queued before finish(), which consumes them while closing the list;
            // without them it would find no input.
            term.key(xb::K_ESC).key('N');
            EXPECT_TRUE(run.finish());
        }
        std::istringstream in(workFile());
        for (std::string l; std::getline(in, l);) {
            // getline cuts at the line feed and leaves the carriage return, which would spoil
            // every whole-line comparison.
            if (!l.empty() && l.back() == '\r') l.pop_back();
            p.lines.push_back(l);
        }
        return p;
    }
    // The value starts in column 68 whatever `col` is: "SZJA" at 30 takes 4 columns, then 34
    // blanks follow. The label must fit in 68 - col columns, or the unsigned subtraction wraps.
    static std::string amount(const std::string& label, double v, int col = 30) {
        return std::string(static_cast<size_t>(col), ' ') + label +
               std::string(static_cast<size_t>(68 - col) - label.size(), ' ') +
               quorvel::payday::pic(v, "999999999");
    }
    // The label is padded to 28, so the base stands in columns 58 to 66 and the value again starts
    // in 68, in line with amount(). A label longer than 28 would wrap the count of blanks.
    static std::string based(const std::string& label, double base, double v) {
        return std::string(30, ' ') + label + std::string(28 - label.size(), ' ') +
               quorvel::payday::pic(base, "999999999") + " " + quorvel::payday::pic(v, "999999999");
    }
    // Gives the first line that contains the text anywhere, or -1, which the tests also use to
    // show that a line was not printed.
    static int find(const std::vector<std::string>& lines, const std::string& s) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(s) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(TotalsBlock, AllZeroPrintsTheUnconditionalLinesOnly) {
    const Printed p = block({}, " 7", " 8");
    const int at = find(p.lines, "összesen:");
    ASSERT_GT(at, 0);
    // Two blank rows above "összesen:", which shares its row with "SZJA".
    EXPECT_EQ(p.lines[static_cast<size_t>(at) - 1], "");
    EXPECT_EQ(p.lines[static_cast<size_t>(at) - 2], "");
    // "összesen:" takes the place of the first nine of the thirty blanks before "SZJA", hence
    // substr(9).
    const std::vector<std::string> want = {
        "összesen:" + amount("SZJA", 0).substr(9),
        amount("Lineáris adó", 0),
        amount("SZHA levonás", 0),
        amount("SZHA term.", 0),
        amount("SZHA term.NK", 0),
        based("TB járulék", 0, 0),
        based("TB kiegészítés", 0, 0),
        based("Szoc.Hoz.Adó", 0, 0),
        based("Term.adó  ", 0, 0),
        amount("Term.adó NK", 0),
        amount("EÜ szolg. jár.", 0),
        amount("Érdekképviselet", 0),
        based("KIVA alap kedv nélk / Kedv ", 0, 0),
        amount("Kerekítési különbözet", 0),
        amount("Kifizetendő", 0),
        std::string(28, ' ') + "Kedvezmények",
        " ",  // the end of the list
    };
    // The rows are compared one after another, so a conditional line printed among them would
    // shift the rest and fail here.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(p.lines[static_cast<size_t>(at) + i], want[i]) << i;
    // Months 7 and 8 have no allowance: no allowance line; `who` on the last month.
    EXPECT_EQ(p.who, " 8");
    EXPECT_EQ(p.kedvezmenyek, 0);
}

TEST_F(TotalsBlock, TheConditionalLines) {
    struct Case {
        summary::ContributionTotals t;
        bool pension, ebj;
    };
    summary::ContributionTotals cancelled, ebjOnlySecond, both;
    // The pension line depends on the sum of the two: 5000 - 5000 = 0 prints nothing, though
    // neither is zero.
    cancelled.wNyj = 5000;
    cancelled.wmnypn = -5000;
    // wEBj stays 0, and that suppresses both EBJ lines even though the second has an amount.
    ebjOnlySecond.wEBj2 = 2000;
    // Pension prints 10000 - 2000 = 8000 on its base of 100000. A wEBj of 1 is enough to bring out
    // both EBJ lines, each with the base 50000.
    both.wNyjalap = 100000;
    both.wNyj = 10000;
    both.wmnypn = -2000;
    both.wEBjalap = 50000;
    both.wEBj = 1;
    both.wEBj2 = 1500;
    const Case cases[] = {{cancelled, false, false}, {ebjOnlySecond, false, false}, {both, true, true}};
    for (const Case& c : cases) {
        const Printed p = block(c.t, " 7", " 7");
        EXPECT_EQ(find(p.lines, "Nyugdíjjárulék") >= 0, c.pension);
        EXPECT_EQ(find(p.lines, "EBJ term") >= 0, c.ebj);
        EXPECT_EQ(find(p.lines, "EBJ pénz") >= 0, c.ebj);
        if (c.pension) {
            EXPECT_GE(find(p.lines, based("Nyugdíjjárulék", 100000, 8000)), 0);
            EXPECT_GE(find(p.lines, based("EBJ term", 50000, 1)), 0);
            EXPECT_GE(find(p.lines, based("EBJ pénz", 50000, 1500)), 0);
        }
    }
}

TEST_F(TotalsBlock, TheAllowanceLoopOverTheMonthRange) {
    struct Case {
        const char *ho1, *ho2;
        double total;
        const char* who;
    } cases[] = {
        {" 3", " 1", 0, " 7"},     // March to January: no month runs, `who` unchanged
        {" 1", "12", 1230, "12"},  // "03" counts for March; the brought-in record for none
        {" 4", " 5", 30, " 5"},
        {" 3", " 3", 1200, " 3"},
    };
    for (const Case& c : cases) {
        summary::ContributionTotals t;
        // The sum of the whole table, brought-in 7 included. This line prints the total it is
        // given, so it stays 1237 whatever months the loop adds up.
        t.wszhak27 = 1237;
        const Printed p = block(t, c.ho1, c.ho2);
        EXPECT_EQ(p.who, c.who) << c.ho1 << c.ho2;
        EXPECT_EQ(p.kedvezmenyek, c.total) << c.ho1 << c.ho2;
        const int at = find(p.lines, "SZHA kedvezmény       ");
        ASSERT_GE(at, 0);
        EXPECT_EQ(p.lines[static_cast<size_t>(at)], based("SZHA kedvezmény       ", 0, 1237));
        const int total = find(p.lines, "SZHA kedv. összesen ");
        // A zero sum prints no total line; otherwise it follows directly and is shown negative, as
        // -1200 for March alone.
        if (c.total == 0) {
            EXPECT_EQ(total, -1);
        } else {
            EXPECT_EQ(total, at + 1);
            EXPECT_EQ(p.lines[static_cast<size_t>(total)], based("SZHA kedv. összesen ", 0, -c.total));
        }
    }
}

TEST_F(TotalsBlock, ABlockFromRow41BeginsANewPage) {
    // The two sides of the limit: row 40 still takes the block on the same page, row 41 is the
    // first that does not.
    for (int row : {40, 41}) {
        const Printed p = block({}, " 7", " 7", row);
        const int marker = find(p.lines, "marker");
        const int at = find(p.lines, "összesen:");
        const int page2 = find(p.lines, "Lapszám: 2");
        if (row == 40) {
            // On the same page; its last line, on row 57, needs none of the later checks.
            EXPECT_EQ(at, marker + 3);
            EXPECT_EQ(page2, -1);
        } else {
            EXPECT_GT(page2, marker);
            EXPECT_GT(at, page2);
        }
    }
}

TEST_F(TotalsBlock, TheMonthsAllowanceLeavesBerWhereItStood) {
    xb::Routine frame("PROBA");
    xb::Private own;
    quorvel::DefaultDirectory inCompany(quorvel::shared::path.str());
    OpenTable ber = quorvel::openStoredPayroll("ber");
    OpenTable jar = quorvel::openStoredPayroll("jar");
    xb::setVar("who", xb::Value(" 3"));
    ber->goTo(4);
    // The month's allowance is added to what the variable already holds: 5 + 1200 = 1205.
    xb::setVar("kedvezmenyek", xb::Value(5.0));
    summary::kedvezmenyek(jar, ber);
    EXPECT_EQ(xb::getVar("kedvezmenyek").num(), 1205);
    EXPECT_EQ(ber->recno(), 4u);
    EXPECT_TRUE(jar->eof());
    // Skipping from the last record puts ber past the end, a position with no record to return to,
    // which must be kept as well.
    ber->goBottom();
    ber->skip();
    ASSERT_TRUE(ber->eof());
    // The walk respects a filter on jar: only the 200 of M2 is added, 1205 + 200 = 1405, where all
    // of March would give 2405.
    jar->setFilter("mhely = 'M2'");
    summary::kedvezmenyek(jar, ber);
    EXPECT_EQ(xb::getVar("kedvezmenyek").num(), 1405);
    EXPECT_TRUE(ber->eof());
    // Blank, zero and trailing blank make no difference to the month's number. A blank month gives
    // 0, outside 1 to 12, which is why a brought-in record counts for no month.
    EXPECT_EQ(summary::monthValue(" 5"), 5);
    EXPECT_EQ(summary::monthValue("05"), 5);
    EXPECT_EQ(summary::monthValue("5 "), 5);
    EXPECT_EQ(summary::monthValue("  "), 0);
}

}  // namespace
