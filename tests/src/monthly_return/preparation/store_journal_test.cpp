// The preparation's payroll tables and the store journals: with the calendar held, a journal
// a crash left is completed before ber and jar are read, and a store still in progress stops
// the preparation.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/term/keys.h"
#include "src/payroll/payroll_store.h"
#include "support/peer.h"
#include "tests/src/monthly_return/return_fixture.h"

namespace quorvel::test {
namespace {

const xb::Date kPaid = xb::Date::fromYmd(2022, 4, 10);

// Employee 00001's payment of month 3 as a store left it: his tax now 150.
StoredPayment storedPayment() {
    StoredPayment p;
    p.key = {"00001", " 3", kPaid};
    p.items.push_back({{"torzsszam", xb::Value("00001")}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)},
                       {"jogcim", xb::Value("100")}, {"osszeg", xb::Value(1000.0)}});
    p.result.torzsszam = "00001";
    p.result.honap = " 3";
    p.result.kida = kPaid;
    p.result.fields = {{"torzsszam", xb::Value("00001")}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)},
                       {"szja", xb::Value(150.0)}};
    return p;
}

class PreparationJournal : public ReturnFixture {
protected:
    void SetUp() override {
        ReturnFixture::SetUp();
        fixture::appendRecords(path("jar.dbf"), {{{"torzsszam", xb::Value("00001")}, {"honap", xb::Value(" 3")},
                                                  {"kida", xb::Value(kPaid)}, {"szja", xb::Value(100.0)}}});
        fixture::writeFile(journal(), encodeJournal(storedPayment(), 0));
    }
    std::string journal() const { return path(journalName("2")); }
    double tax() const { return live("jar").at(0).num("SZJA"); }
    bool openTables() {
        hold = std::make_unique<PreparationHold>();
        bool reset = false;
        return holdReturnTables(*hold, reset) && openPayrollTables(*hold);
    }
};

TEST_F(PreparationJournal, AJournalACrashLeftIsCompletedBeforeThePayrollIsRead) {
    ASSERT_TRUE(openTables());
    EXPECT_FALSE(std::filesystem::exists(journal()));
    hold->jar->goTop();
    EXPECT_EQ(hold->jar->get("szja").num(), 150);
    hold.reset();
    EXPECT_EQ(live("ber").size(), 1u);
}

TEST_F(PreparationJournal, AStoreInProgressStopsThePreparation) {
    const std::string dir = path("");
    fixture::Peer storing([dir](int in, int out) -> int {
        auto lock = EmployeeLock::tryTake(dir, storedPayment().key);
        fixture::Peer::sendOn(out, lock ? 'L' : 'X');
        fixture::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(storing.receive(), 'L');
    term.key(xb::K_ENTER);  // the message
    EXPECT_FALSE(openTables());
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(hold->ber);
    hold.reset();
    EXPECT_TRUE(std::filesystem::exists(journal()));
    EXPECT_EQ(tax(), 100);
    storing.send();
    EXPECT_EQ(storing.finish(), 0);
}

}  // namespace
}  // namespace quorvel::test
