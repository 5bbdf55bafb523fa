// The leave list and the leave card against hand-written golden text, and their window.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/path.h"
#include "platform/text/text.h"
#include "src/certificates/certificates.h"
#include "src/payroll/payroll_store.h"
#include "tests/src/certificates/employee_list_frame_fixture.h"
#include "tests/support/peer.h"

using employee_lists_test::EmployeeListTest;

namespace {

class LeaveList : public EmployeeListTest {};

TEST_F(LeaveList, ListsAndCardsAgainstTheirGoldens) {
    struct Case {
        const char* section;
        std::function<void(xb::HeadlessBackend&)> keys;
    };
    const Case cases[] = {
        {"list", [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}); }},
        {"byname", [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("nn").key(xb::K_ENTER); }},
        {"cards", [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("k"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        c.keys(term);
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
        quorvel::szabli();
        EXPECT_TRUE(golden::sameAs(workFile(), expected("szabli.txt", c.section), "CP852", "\r\n"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(var("pdffile"), "Szabli");
        EXPECT_EQ(var("nyom_mod"), "MAX");
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

// Kovács's payment of month 4 as a store left it: one leave item of 5 days in place of the 8.
quorvel::StoredPayment kovacsApril() {
    const xb::Date paid = xb::Date::fromYmd(2022, 5, 6);
    quorvel::StoredPayment p;
    p.key = {"1", " 4", paid};
    p.items.push_back({{"torzsszam", xb::Value("1")}, {"honap", xb::Value(" 4")}, {"kida", xb::Value(paid)},
                       {"jogcim", xb::Value("300")}, {"mhely", xb::Value("M1")}, {"nap", xb::Value(5.0)},
                       {"tol", xb::Value(xb::Date::fromYmd(2022, 4, 4))}, {"ig", xb::Value(xb::Date::fromYmd(2022, 4, 8))}});
    p.result.torzsszam = "1";
    p.result.honap = " 4";
    p.result.kida = paid;
    p.result.fields = {{"torzsszam", xb::Value("1")}, {"honap", xb::Value(" 4")}, {"kida", xb::Value(paid)}};
    return p;
}

TEST_F(LeaveList, AStoreJournalIsCompletedBeforeTheItemsAreRead) {
    fixture::writeFile(company(quorvel::journalName("2")), quorvel::encodeJournal(kovacsApril(), 0));
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("nn").key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::szabli();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(company(quorvel::journalName("2"))));
    // 12 days before, the 8 of April replaced by 5.
    EXPECT_NE(workFile().find(" 25   15    9    3"), std::string::npos) << workFile();
}

TEST_F(LeaveList, AStoreInProgressStopsTheListBeforeItPrints) {
    const std::string dir = company("");
    screens_test::Peer storing([dir](int in, int out) -> int {
        auto lock = quorvel::EmployeeLock::tryTake(dir, kovacsApril().key);
        screens_test::Peer::sendOn(out, lock ? 'L' : 'X');
        screens_test::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(storing.receive(), 'L');
    fixture::writeFile(company(quorvel::journalName("2")), quorvel::encodeJournal(kovacsApril(), 0));
    term.key(xb::K_ENTER);  // the message
    quorvel::szabli();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_FALSE(workFileExists());
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    storing.send();
    EXPECT_EQ(storing.finish(), 0);
}

}  // namespace
