// The performance list and its blocks against hand-written golden text: the month typed into
// the current payroll month, the records of that month of the target year only, no block for
// an employee without records, the pay slip's block of a payroll result.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dbf/table.h"
#include "platform/os/path.h"
#include "platform/text/dates.h"
#include "src/masterdata/masterdata.h"
#include "support/golden.h"
#include "tests/src/masterdata/performance_fixture.h"

using perftest::PerformanceTest;
using xb::Value;

namespace {

// Runs the performance list, or one of its blocks called directly, and compares the work file it
// leaves with a section of a golden file. The whole key script is queued before the call, so it
// must foresee each stop: the bounds, the month, the question, the pauses and the viewer. A script
// that is too long shows up in scriptLeft. The two block tests skip the dialog and must themselves
// open and position the work areas that it would have prepared.
class PerformanceList : public PerformanceTest {
protected:
    std::string workFile() const { return fixture::readFile(inst.dir("2022/wrk1_3.txt")); }
    static std::string expected(const std::string& section) {
        std::string text = golden::load("masterdata/teljesitmeny.txt")[section];
        const std::string today = xb::dtoc(xb::Date::today());
        // The golden text has {ma} where the list prints the current date. The loop ends because
        // the date put in cannot contain the mark again.
        for (size_t at; (at = text.find("{ma}")) != std::string::npos;) text.replace(at, 4, today);
        return text;
    }
    // Enter on the four bounds, the month typed, Igen; then a pause per employee walked and
    // the viewer left without printing.
    void runList(const std::string& month, int walked) {
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type(month).key(xb::K_ENTER);
        // The pauses count the employees walked, not the blocks printed, so an employee without
        // records still needs a timeout here.
        term.timeout(walked).key(xb::K_ESC).key('N');
        quorvel::teljlis();
    }
};

// Three employees are walked but only 00001 and 00003 have records in March 2022. 00002 has one in
// April only, and the March records of 2021 must not count either.
TEST_F(PerformanceList, MarchOfTheTargetYearOneBlockPerEmployeeWithRecords) {
    // 13 and 00 are refused: the cursor stays and the month is typed again.
    runList(std::string("13") + char(xb::K_HOME) + "00" + char(xb::K_HOME) + "03", 3);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("list"), "CP852", "\r\n"));
    // The typed 03 is kept padded with a space, the form in which the totals test sets it by hand.
    EXPECT_EQ(var("who"), " 3");
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

// Only the company's own table is removed; the one in the year directory stays.
TEST_F(PerformanceList, WithoutTheCompanysTableOnlyTheEndLine) {
    std::remove(company("teljes.dbf").c_str());
    runList("03", 3);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("empty"), "CP852", "\r\n"));
}

TEST_F(PerformanceList, ABlockWhoseTableIsHeldElsewhereIsSaidAndTheListGoesOn) {
    const std::string teljes = company("teljes.dbf");
    screens_test::Peer peer([teljes](int in, int out) {
        auto t = xb::Table::open(teljes, {true, false});
        screens_test::Peer::sendOn(out);
        screens_test::Peer::receiveOn(in);
    });
    // Waits until the other process has the table open; otherwise the list could get to it first.
    // The peer then holds it until it is told to go on or finished.
    ASSERT_EQ(peer.receive(), '.');
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("03").key(xb::K_ENTER);
    for (int employee = 0; employee < 3; ++employee) term.timeout(5).key(' ').timeout();  // open, message, pause
    term.key(xb::K_ESC).key('N');
    quorvel::teljlis();
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("empty"), "CP852", "\r\n"));
}

TEST_F(PerformanceList, EscOrNoPrintsNothing) {
    term.key(xb::K_ESC);
    quorvel::teljlis();
    // The second run gets as far as the question and moves right from Igen, so the check below
    // covers both ways out.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("03").keys({xb::K_RIGHT, xb::K_ENTER});
    quorvel::teljlis();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/wrk1_3.txt")));
}

TEST_F(PerformanceList, ThePaySlipBlockOfAPayrollResult) {
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\tHONAP\tKIDA\n00003\t 3\t20220405\n");
    xb::os::setDefaultDirectory("1");
    wa.select(1);
    ASSERT_TRUE(wa.use("kparam"));
    wa.select(2);
    ASSERT_TRUE(wa.use("dolgozo"));
    wa.current().goTo(1);  // 00003
    // The payroll result is opened last and so is the selected area when the block is called.
    wa.select(6);
    ASSERT_TRUE(wa.use("jar"));
    term.key(xb::K_ESC).key('N');
    {
        // The inner braces end the run before its work file is read.
        quorvel::ListRun run({.pdfName = "Berlap", .startStyle = "Alap|"});
        ASSERT_TRUE(quorvel::tel_ir(run));
        EXPECT_EQ(wa.alias(), "TELJES");
        EXPECT_TRUE(run.finish());
    }
    EXPECT_TRUE(golden::sameAs(workFile(), expected("slip"), "CP852", "\r\n"));
}

// The two added records give 00002 totals of 19998 hours, 19998 pieces and an amount of 1999998,
// each a digit longer than its largest single value.
TEST_F(PerformanceList, TotalsThatDoNotFitArePrintedWhole) {
    fixture::appendTsv(company("teljes.dbf"),
                       "TORZSSZAM\tDATUM\tKOD\tORA\tDARAB\tOSSZEG\n"
                       "00002\t20220308\tA1\t9999\t9999\t999999\n"
                       "00002\t20220307\tA1\t9999\t9999\t999999\n");
    // No dialog runs here, so the month has to be set before the block is called.
    xb::setVar("who", Value(" 3"));
    xb::os::setDefaultDirectory("1");
    wa.select(1);
    ASSERT_TRUE(wa.use("kparam"));
    wa.select(2);
    ASSERT_TRUE(wa.use("dolgozo"));
    wa.current().goTo(3);  // 00002
    term.key(xb::K_ESC).key('N');
    {
        quorvel::ListRun run({.pdfName = "Proba", .startStyle = "Alap|"});
        ASSERT_TRUE(quorvel::tel_ir2(run));
        EXPECT_TRUE(run.finish());
    }
    EXPECT_TRUE(golden::sameAs(workFile(), expected("totals"), "CP852", "\r\n"));
}

}  // namespace
