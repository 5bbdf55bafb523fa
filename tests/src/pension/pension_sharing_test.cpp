// The pension lists beside other workstations: two fee lists of one company at once give the
// same output; a payroll store completes while the return waits for the printer, since the
// return read what it prints under the store's locks and let them go before printing.
#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/print/channel.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/open_table.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/pension/return_fixture.h"

using pensiontest::PensionTest;
using pensiontest::ReturnTest;

namespace {

class FeeListsAtOnce : public PensionTest {};

TEST_F(FeeListsAtOnce, TwoFeeListsOfOneCompanyGiveTheSameOutput) {
    // Each workstation its own work file; both start when told. The keys are given when the
    // screen asks for them, not typed ahead: a key waiting in the buffer would cut short a
    // wait for the other workstation's lock.
    auto station = [this](const char* terminal) {
        return screens_test::Peer([this, terminal](int in, int out) -> int {
            xb::setVar("terminal", xb::Value(terminal));
            int stage = 0;
            back.onWait = [&] {
                if (term.scriptLeft() != 0) return;
                const std::vector<std::string> now{xb::screen().save()};
                if (stage == 0 && fixture::shown(now, "Magán NYP. tagdíj bef. lista")) {
                    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("20220430");
                    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
                    stage = 1;
                } else if (stage == 0) {
                    // The pause between tries for the other's lock on jar while it builds the
                    // list's index: the script has no clock, so the pause is taken here and
                    // its key ends it.
                    const timespec pause{0, 100000000};
                    nanosleep(&pause, nullptr);
                    term.key(' ');
                } else if (stage == 1 && fixture::shown(now, "Nyilak=Mozgatás")) {
                    term.key(xb::K_ESC);
                    stage = 2;
                } else if (stage == 2 && fixture::shown(now, "kinyomtassam")) {
                    term.key('N');
                    stage = 3;
                }
            };
            screens_test::Peer::sendOn(out);
            if (screens_test::Peer::receiveOn(in, 20000) != 'g') return 91;
            quorvel::mnypli();
            return stage == 3 && term.scriptLeft() == 0 ? 0 : 92;
        });
    };
    screens_test::Peer first = station("4"), second = station("5");
    ASSERT_EQ(first.receive(), '.');
    ASSERT_EQ(second.receive(), '.');
    first.send('g');
    second.send('g');
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(second.finish(), 0);
    for (const char* terminal : {"4", "5"}) {
        SCOPED_TRACE(terminal);
        xb::setVar("terminal", xb::Value(terminal));
        EXPECT_TRUE(golden::sameAs(workFile(), expected("mnypli.txt", "itemised"), "CP852", "\r\n"));
    }
}

const xb::Date kPaid = xb::Date::fromYmd(2022, 4, 8);

// Kovács Ödön's payment of month 3 computed again: one item, a new base and fee.
quorvel::StoredPayment newPayment() {
    quorvel::StoredPayment p;
    p.key = {"00001", " 3", kPaid};
    p.items.push_back({{"torzsszam", xb::Value("00001")}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)},
                       {"jogcim", xb::Value("100")}, {"osszeg", xb::Value(310000.0)}});
    p.result.torzsszam = "00001";
    p.result.honap = " 3";
    p.result.kida = kPaid;
    p.result.fields = {{"torzsszam", xb::Value("00001")}, {"nev", xb::Value("Kovács Ödön")},
                       {"honap", xb::Value(" 3")},        {"kida", xb::Value(kPaid)},
                       {"mnyp", xb::Value("0005")},       {"nyjalap", xb::Value(310000.0)},
                       {"mnypn", xb::Value(24800.0)}};
    return p;
}

class StoreWhileReturning : public ReturnTest {
protected:
    void SetUp() override {
        ReturnTest::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
        const std::string d = lp.dir().string();
        // Ready for the set-up and the summary sheet; the insert page's header then waits.
        printtest::writeFile(lp.dir() / "bin" / "lpstat",
                             "#!/bin/sh\nn=$(cat '" + d + "/asked' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '" +
                                 d + "/asked'\nif [ $n -le 3 ]; then echo 'system default destination: alap'; "
                                 "else echo 'no system default destination'; fi\n");
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(StoreWhileReturning, AStoreCompletesWhileTheReturnWaitsForThePrinter) {
    const std::string dir = company("");
    screens_test::Peer peer([dir](int in, int out) -> int {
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
        const quorvel::StoredPayment p = newPayment();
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
    ASSERT_EQ(peer.receive(), '.');
    for (int i = 0; i < 7; ++i) term.key(xb::K_ENTER);
    char stored = 0;
    back.onWait = [&] {
        const std::vector<std::string> now{xb::screen().save()};
        const bool waiting = fixture::shown(now, "A nyomtató nem üzemkész");
        if (waiting && !stored) {
            peer.send('s');
            stored = peer.receive(20000);
        }
        if (term.scriptLeft() == 0 && (waiting || fixture::shown(now, "A nyomtatás megszakadt!")))
            term.key(xb::K_ESC);
    };
    quorvel::mnypbe();
    back.onWait = {};
    wa.closeAll();
    EXPECT_EQ(stored, 'S');
    std::vector<double> fees;
    for (const fixture::Row& r : fixture::readTable(company("jar.dbf")))
        if (!r.deleted && r.text("TORZSSZAM") == "00001" && r.text("HONAP") == " 3") fees.push_back(r.num("MNYPN"));
    EXPECT_EQ(fees, std::vector<double>{24800});
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

}  // namespace
