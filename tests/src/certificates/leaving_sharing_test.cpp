// The leaving certificates beside another workstation: a payment stored while the check
// screen waits for the user completes at once, because the run read the employee's items and
// results under the store's locks and let them go before asking.
#include <string>
#include <vector>

#include "src/certificates/certificates.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/open_table.h"
#include "tests/src/certificates/leaving_fixture.h"

using leavingtest::LeavingTest;

namespace {

const xb::Date kPaid = xb::Date::fromYmd(2022, 4, 8);

// Month 3 of one employee on the usual date computed again: one item, a new net amount.
quorvel::StoredPayment newPayment(const std::string& torzs) {
    quorvel::StoredPayment p;
    p.key = {torzs, " 3", kPaid};
    p.items.push_back({{"torzsszam", xb::Value(torzs)}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)},
                       {"jogcim", xb::Value("100")}, {"mhely", xb::Value("M1")}, {"osszeg", xb::Value(54321.0)}});
    p.result.torzsszam = torzs;
    p.result.honap = " 3";
    p.result.kida = kPaid;
    p.result.fields = {{"torzsszam", xb::Value(torzs)}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)},
                       {"mhely", xb::Value("M1")}, {"kif", xb::Value(43210.0)}};
    return p;
}

class LeavingSharing : public LeavingTest {
protected:
    // Workstation 2, ready to store the payment when told: 'S' when stored, 'L' when the
    // locks of ber and jar were not had, 'N' otherwise.
    static screens_test::Peer storing(const std::string& dir, const quorvel::StoredPayment& p) {
        return screens_test::Peer([dir, p](int in, int out) -> int {
            auto open = [](const char* table, std::vector<std::string> indexes) {
                quorvel::OpenOptions o;
                o.directory = "1";
                o.indexes = std::move(indexes);
                return quorvel::openTable(table, o);
            };
            quorvel::PayrollRun tables;  // ber, jar and jogcim for the store
            tables.ber = open("ber", {"berd", "berm", "ber"});
            tables.jar = open("jar", {"jard", "jar", "jarm"});
            tables.jogcim = open("jogcim", {"jogcim"});
            if (!tables.ber || !tables.jar || !tables.jogcim) return 91;
            screens_test::Peer::sendOn(out);
            if (screens_test::Peer::receiveOn(in, 60000) != 's') return 0;
            auto lock = quorvel::EmployeeLock::tryTake(dir, p.key);
            if (!lock) return 92;
            quorvel::StoreOptions o;
            o.companyHostDir = dir;
            o.terminal = "2";
            o.lockWait = 0.5;
            const quorvel::StoreResult r = quorvel::storePayment(p, tables, o, lock.get());
            screens_test::Peer::sendOn(out, r.ok() ? 'S' : r.lockRefused ? 'L' : 'N');
            screens_test::Peer::receiveOn(in);
            return 0;
        });
    }
};

TEST_F(LeavingSharing, APaymentStoredWhileTheCheckScreenWaitsCompletes) {
    screens_test::Peer peer = storing(company(""), newPayment("00001"));
    ASSERT_EQ(peer.receive(), '.');
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("NINN").type("I").type("20220520");
    term.key(xb::K_ENTER);
    char stored = 0;
    back.onWait = [&] {
        if (!stored && fixture::shown({xb::screen().save()}, "16. TBJ, MPJ alapja")) {
            peer.send('s');
            stored = peer.receive(20000);
            term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
            term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
        }
    };
    quorvel::muvisz();
    back.onWait = {};
    wa.closeAll();
    EXPECT_EQ(stored, 'S');
    // The sheet has the figures read before the store: twelve months' base of the items then.
    EXPECT_NE(workFile().find("(Ft): 1710000\r\n"), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

TEST_F(LeavingSharing, AStoreHoldingTheItemsStopsTheRunBeforeItsSheets) {
    screens_test::Peer peer(fixture::lockingFile(company("ber.dbf")));
    ASSERT_EQ(peer.receive(), '.');
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("INNN").type("I").type("20220520");
    term.key(xb::K_ENTER);
    back.onWait = [&] {
        // The lock's bounded wait passes; the message that ends it is taken.
        if (term.scriptLeft() != 0) return;
        if (fixture::shown({xb::screen().save()}, "A bérek tárolása folyik"))
            term.key(xb::K_ENTER);
        else
            term.timeout(1);
    };
    quorvel::muvisz();
    back.onWait = {};
    wa.closeAll();
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_EQ(workFile().find("Munkáltatói igazolás"), std::string::npos);
    EXPECT_EQ(workFile().find("Vége"), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

}  // namespace
