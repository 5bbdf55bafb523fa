// The pay-day lists and the store journals: a journal a crash left is completed before the
// list reads, and a store still in progress stops the list instead of its being read half made.
#include <filesystem>
#include <string>

#include "src/lists/lists.h"
#include "src/payroll/payroll_store.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;

namespace {

const xb::Date kPaid = xb::Date::fromYmd(2022, 4, 8);

// Őri Tamás's payment of month 3 as a store left it: his net pay 12345 at payment place K2.
quorvel::StoredPayment oriPayment() {
    quorvel::StoredPayment p;
    p.key = {"00003", " 3", kPaid};
    p.items.push_back({{"torzsszam", xb::Value("00003")}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)},
                       {"jogcim", xb::Value("100")}, {"mhely", xb::Value("M3")}, {"osszeg", xb::Value(12345.0)}});
    p.result.torzsszam = "00003";
    p.result.honap = " 3";
    p.result.kida = kPaid;
    p.result.fields = {{"torzsszam", xb::Value("00003")}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)},
                       {"kifhely", xb::Value("K2")}, {"kif", xb::Value(12345.0)}};
    return p;
}

class StoreJournal : public PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        fixture::writeFile(journal(), quorvel::encodeJournal(oriPayment(), 0));
    }
    std::string journal() const { return company(quorvel::journalName("2")); }
    double oriNet() {
        for (const fixture::Row& r : fixture::readTable(company("jar.dbf")))
            if (!r.deleted && r.text("TORZSSZAM") == "00003") return r.num("KIF");
        return -1;
    }
    // The cash list with its defaults, the viewer left without printing.
    void cashList() {
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
        quorvel::cimlet();
    }
};

TEST_F(StoreJournal, AJournalACrashLeftIsCompletedBeforeTheListReads) {
    cashList();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(journal()));
    EXPECT_EQ(oriNet(), 12345);
    const std::string out = workFile();
    const size_t at = out.find("Kifizetöhely : K2");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NE(out.substr(at, out.find("\r\n", at) - at).find("12345"), std::string::npos) << out;
}

TEST_F(StoreJournal, AStoreInProgressStopsTheListWithNothingRead) {
    const std::string dir = company("");
    screens_test::Peer storing([dir](int in, int out) -> int {
        auto lock = quorvel::EmployeeLock::tryTake(dir, oriPayment().key);
        screens_test::Peer::sendOn(out, lock ? 'L' : 'X');
        screens_test::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(storing.receive(), 'L');
    term.key(xb::K_ENTER);  // the message
    quorvel::cimlet();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_TRUE(std::filesystem::exists(journal()));
    EXPECT_EQ(oriNet(), 0);
    storing.send();
    EXPECT_EQ(storing.finish(), 0);
}

}  // namespace
