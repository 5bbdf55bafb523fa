// The father's working-time allowance certificate against hand-written golden pages: the
// default employee from the payroll results, the allowance days of every month and payment
// date, and an empty payroll.
#include <filesystem>
#include <string>

#include "platform/os/path.h"
#include "src/certificates/certificates.h"
#include "src/payroll/payroll_store.h"
#include "tests/src/certificates/registration_fixture.h"

using certtest::CertificatesTest;

namespace {

// Runs the father's allowance certificate, quorvel::apa_ig(), from scripted keystrokes and checks
// what it leaves behind. Each test queues its keys before the call, because the run takes them as
// it goes, and scriptLeft() of zero afterwards proves that it used them all. Results are read from
// the work file, the screen text and the public variables. FatherStore adds the journal of an
// unfinished payment to the same set-up, and the last test replaces the wage items to pin the
// number format.
class Father : public CertificatesTest {};

TEST_F(Father, TheDaysOfEveryMonthAndPaymentDate) {
    // The first Enter takes the offered employee and the second accepts the question; Esc then
    // leaves the viewer.
    term.key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::apa_ig();
    EXPECT_TRUE(sameAsGolden("father.txt", "months"));
    EXPECT_EQ(var("pdffile"), "APA_");
    EXPECT_EQ(var("nyom_mod"), "MIN");
    EXPECT_TRUE(sawText(" Igazolás a munkaidő kedvezményröl "));
    EXPECT_TRUE(sawText("Dolgozótól       (v): 10         "));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(Father, AnEmployeeWithoutAllowanceGetsZeroDays) {
    term.type("4").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::apa_ig();
    EXPECT_TRUE(sameAsGolden("father.txt", "none"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Father, AnEmptyPayrollLeavesTheFieldBlankUntilANumberIsGiven) {
    // A header without rows leaves no employee to offer as the default.
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\tNEV\n");
    // The blank number is refused; an unknown one too; then "4".
    term.key(xb::K_ENTER).type("77").key(xb::K_ENTER).key(xb::K_HOME).type("4 ").key(xb::K_ENTER);
    // The field now holds "4 ": after Home, the digit and the space overwrote both digits of "77".
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::apa_ig();
    EXPECT_TRUE(sameAsGolden("father.txt", "none"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Father, EscAndNoLeaveTheWorkFileAlone) {
    // Known contents make any rewriting or removal by either run visible.
    fixture::writeFile(workFilePath(), "earlier list");
    term.key(xb::K_ESC);
    quorvel::apa_ig();
    // Right moves from yes to no, so this run ends at the question.
    term.key(xb::K_ENTER).key(xb::K_RIGHT).key(xb::K_ENTER);
    quorvel::apa_ig();
    EXPECT_EQ(workFile(), "earlier list");
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

}  // namespace

namespace {

TEST_F(Father, F6ChoosesTheEmployeeByNameAndIsUnboundAfterwards) {
    // The first name in name order is Fekete Béla, number "4".
    term.key(xb::K_F6).key(xb::K_CTRL_PGUP).key(xb::K_ENTER);
    // The Enter that picked the name also settles the field, so one Enter is left for the
    // question.
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::apa_ig();
    EXPECT_TRUE(sawText(" Dolgozó (NÉV szerint)"));
    EXPECT_TRUE(sameAsGolden("father.txt", "none"));
    EXPECT_EQ(xb::keyboard().handlerOf(xb::K_F6), nullptr);
    EXPECT_EQ(xb::keyboard().handlerOf(xb::K_DOWN), nullptr);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace

namespace {

const xb::Date kPaid = xb::Date::fromYmd(2022, 4, 8);

// Fekete Béla's payment of month 3 as a store left it: 3 allowance days.
quorvel::StoredPayment feketePayment() {
    quorvel::StoredPayment p;
    // The same employee, month and date recur in the items and the result; the month is padded to
    // two characters.
    p.key = {"4", " 3", kPaid};
    p.items.push_back({{"torzsszam", xb::Value("4")}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)},
                       {"jogcim", xb::Value("119")}, {"nap", xb::Value(3.0)}});
    p.result.torzsszam = "4";
    p.result.honap = " 3";
    p.result.kida = kPaid;
    p.result.fields = {{"torzsszam", xb::Value("4")}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)}};
    return p;
}

class FatherStore : public Father {
protected:
    void SetUp() override {
        Father::SetUp();
        fixture::writeFile(journal(), quorvel::encodeJournal(feketePayment(), 0));
    }
    std::string journal() const { return company(quorvel::journalName("2")); }
};

// Employee "4" has no days in the tables, so the 3 can only come from the journal.
TEST_F(FatherStore, AJournalACrashLeftIsCompletedBeforeTheDaysAreCounted) {
    term.type("4").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::apa_ig();
    EXPECT_FALSE(std::filesystem::exists(journal()));
    EXPECT_NE(workFile().find("A kedvezményezett napok száma:  3."), std::string::npos) << workFile();
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(FatherStore, AStoreInProgressStopsTheRunBeforeItsWindow) {
    const std::string dir = company("");
    screens_test::Peer storing([dir](int in, int out) -> int {
        // The named variable holds the lock until the lambda returns, after the parent's signal or
        // the timeout.
        auto lock = quorvel::EmployeeLock::tryTake(dir, feketePayment().key);
        screens_test::Peer::sendOn(out, lock ? 'L' : 'X');
        screens_test::Peer::receiveOn(in, 20000);
        return 0;
    });
    // Waiting for 'L' ensures that the lock is held before the run starts.
    ASSERT_EQ(storing.receive(), 'L');
    term.key(xb::K_ENTER);  // the message
    quorvel::apa_ig();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_FALSE(sawText("Dolgozótól"));
    EXPECT_FALSE(std::filesystem::exists(workFilePath()));
    EXPECT_TRUE(std::filesystem::exists(journal()));
    storing.send();
    EXPECT_EQ(storing.finish(), 0);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

}  // namespace

namespace {

TEST_F(Father, TheDaysPrintThroughTwoPositions) {
    struct Case {
        const char* items;  // employee "4"'s allowance days
        const char* printed;
    };
    // 60 + 40 = 100 needs three positions and prints as asterisks; 99.4 rounds to 99; 2.25 - 3 =
    // -0.75 rounds to -1.
    const Case cases[] = {
        {"4\t\t 3\t20220408\t119\t60\n4\t\t 4\t20220506\t119\t40\n", "**"},
        {"4\t\t 3\t20220408\t119\t99.4\n", "99"},
        {"4\t\t 3\t20220408\t119\t2.25\n4\t\t 3\t20220408\t119\t-3\n", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        tsv(company("ber.dbf"), "ber", std::string("TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tNAP\n") + c.items);
        // Indexes built over the previous rows would not match the new table.
        fixture::dropIndexes(company(""));
        term.type("4").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key('N');
        quorvel::apa_ig();
        EXPECT_NE(workFile().find(std::string("A kedvezményezett napok száma: ") + c.printed + ".\r\n"), std::string::npos)
            << workFile();
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

}  // namespace
