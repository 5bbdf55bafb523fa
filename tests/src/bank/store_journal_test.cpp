// The transfer files and the store journals: a journal a crash left is completed before the
// items are opened, and a store still in progress, or one left while the form was up, writes
// no file.
#include <filesystem>
#include <string>

#include "src/payroll/payroll_store.h"
#include "tests/src/bank/bank_fixture.h"

using banktest::BankTest;
using banktest::splitLines;

namespace {

const xb::Date kPaid = xb::Date::fromYmd(2022, 4, 5);

// Új Elek's net pay of 5 April as a store left it in its journal.
quorvel::StoredPayment newPayment() {
    quorvel::StoredPayment p;
    p.key = {"00000000007", " 3", kPaid};
    p.withResult = false;
    p.items.push_back({{"torzsszam", xb::Value("00000000007")}, {"nev", xb::Value("Új Elek")},
                       {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)}, {"jogcim", xb::Value("900")},
                       {"osszeg", xb::Value(7000.0)}, {"szamla", xb::Value("117730161111111100000000")}});
    return p;
}

class BankJournal : public BankTest {
protected:
    void SetUp() override {
        BankTest::SetUp();
        fixture::makeTable(company("jar.dbf"), "jar");
        fixture::writeFile(journal(), quorvel::encodeJournal(newPayment(), 0));
    }
    std::string journal() const { return company(quorvel::journalName("2")); }
};

TEST_F(BankJournal, AJournalACrashLeftIsCompletedBeforeTheItemsAreRead) {
    groupForm(false);
    term.key(' ');  // the file named
    quorvel::monor();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_FALSE(std::filesystem::exists(journal()));
    const std::string file = output("12345678.121");
    EXPECT_EQ(splitLines(file).lines.size(), 5u) << file;  // the header and four items
}

TEST_F(BankJournal, AStoreInProgressWritesNoFile) {
    const std::string dir = company("");
    fixture::Peer storing([dir](int in, int out) -> int {
        auto lock = quorvel::EmployeeLock::tryTake(dir, newPayment().key);
        fixture::Peer::sendOn(out, lock ? 'L' : 'X');
        fixture::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(storing.receive(), 'L');
    term.key(' ');  // the message, before the form
    quorvel::monor();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("A bérek tárolása folyik, próbálja újra!"));
    EXPECT_TRUE(bankFiles().empty());
    EXPECT_TRUE(std::filesystem::exists(journal()));
    storing.send();
    EXPECT_EQ(storing.finish(), 0);
}

// A journal that appears while the form is up (a store that crashed meanwhile) is found once
// the items' lock is held: nothing is read half made.
TEST_F(BankJournal, AJournalLeftWhileTheFormIsUpWritesNoFile) {
    std::filesystem::remove(journal());
    groupForm(false);
    term.key(' ');  // the message
    bool written = false;
    back.onWait = [&] {
        if (written || term.scriptLeft() != 2) return;
        written = true;
        fixture::writeFile(journal(), quorvel::encodeJournal(newPayment(), 0));
    };
    quorvel::monor();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(written);
    EXPECT_TRUE(sawText("A bérek tárolása folyik, próbálja újra!"));
    EXPECT_TRUE(bankFiles().empty());
}

}  // namespace
