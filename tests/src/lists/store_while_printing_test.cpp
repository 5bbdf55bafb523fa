// Another workstation stores a payment while a pay-day list, printing straight to a printer
// that never becomes ready, waits for it: the list read what it prints with the store's locks
// and let them go before printing, so the store completes during the wait.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/lists/lists.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/open_table.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;

namespace {

const xb::Date kPaid = xb::Date::fromYmd(2022, 4, 8);

// The payment of month 3 on the usual date of one employee computed again: one item, a new
// net amount.
quorvel::StoredPayment newPayment(const std::string& torzs) {
    quorvel::StoredPayment p;
    p.key = {torzs, " 3", kPaid};
    p.items.push_back({{"torzsszam", xb::Value(torzs)}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)},
                       {"jogcim", xb::Value("100")}, {"mhely", xb::Value("M1")}, {"osszeg", xb::Value(54321.0)}});
    p.result.torzsszam = torzs;
    p.result.honap = " 3";
    p.result.kida = kPaid;
    p.result.fields = {{"torzsszam", xb::Value(torzs)}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)},
                       {"mhely", xb::Value("M1")}, {"kifhely", xb::Value("K1")}, {"kif", xb::Value(43210.0)}};
    return p;
}

class StoreWhilePrinting : public PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    // The printer answers ready to its first `asks` questions and never again.
    void readyFor(int asks) {
        const std::string d = lp.dir().string();
        printtest::writeFile(lp.dir() / "bin" / "lpstat",
                             "#!/bin/sh\nn=$(cat '" + d + "/asked' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '" +
                                 d + "/asked'\nif [ $n -le " + std::to_string(asks) +
                                 " ]; then echo 'system default destination: alap'; "
                                 "else echo 'no system default destination'; fi\n");
    }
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
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(StoreWhilePrinting, AStoreCompletesWhileAListWaitsForThePrinter) {
    struct Case {
        const char* list;
        void (*run)();
        std::function<void(xb::HeadlessBackend&)> form;  // the form taken and the run confirmed
        int readyAsks;       // the printer's asks before the one that waits
        const char* stored;  // whose payment the other workstation stores
    };
    auto enters = [](int n) {
        return [n](xb::HeadlessBackend& t) {
            for (int i = 0; i < n; ++i) t.key(xb::K_ENTER);
        };
    };
    const Case cases[] = {
        // The start and the first progress step; Kovács's slip then waits at its header.
        {"bela", quorvel::bela, enters(10), 2, "00001"},
        {"bela", quorvel::bela, enters(10), 2, "00004"},
        // The start and the page header; the line of Kovács's item then waits.
        {"bankli", quorvel::bankli,
         [](xb::HeadlessBackend& t) {
             t.keys({xb::K_ENTER, xb::K_ENTER}).type("100").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
         },
         3, "00001"},
        // The start and the page header; the second page's header, amid Kovács's items, waits.
        {"tavli", quorvel::tavli,
         [](xb::HeadlessBackend& t) {
             t.type(" 1").type("12").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
             t.type("300").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
         },
         3, "00004"},
        // The start and the page header; the progress step after Kovács's entry waits.
        {"kiflito", quorvel::kiflito, enters(10), 3, "00001"},
    };
    std::string leave = "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tOSSZEG\tTOL\tIG\n";
    for (int i = 0; i < 53; ++i) leave += "00001\tKovács Ödön\t 3\t20220408\t300\tM1\t1\t20220301\t20220301\n";
    fixture::appendTsv(company("ber.dbf"), xb::cp852::toUtf8(leave));
    const std::map<std::string, std::string> before = fixture::snapshot(company(""));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.stored);
        // Each list meets the company as it was before any store.
        for (const auto& [rel, bytes] : fixture::snapshot(company("")))
            if (!before.count(rel)) std::filesystem::remove(company(rel));
        for (const auto& [rel, bytes] : before) fixture::writeFile(company(rel), bytes);
        std::filesystem::remove(lp.dir() / "asked");
        readyFor(c.readyAsks);
        screens_test::Peer peer = storing(company(""), newPayment(c.stored));
        ASSERT_EQ(peer.receive(), '.');
        c.form(term);
        char stored = 0;
        back.onWait = [&] {
            const std::vector<std::string> now{xb::screen().save()};
            const bool waiting = fixture::shown(now, "A nyomtató nem üzemkész");
            if (waiting && !stored) {
                peer.send('s');
                stored = peer.receive(20000);
            }
            // Every wait for the printer is given up, and the message that says so taken.
            if (term.scriptLeft() == 0 && (waiting || fixture::shown(now, "A nyomtatás megszakadt!")))
                term.key(xb::K_ESC);
        };
        c.run();
        back.onWait = {};
        wa.closeAll();
        EXPECT_EQ(stored, 'S');
        EXPECT_EQ(term.scriptLeft(), 0u);
        std::vector<double> net;
        for (const fixture::Row& r : fixture::readTable(company("jar.dbf")))
            if (!r.deleted && r.text("TORZSSZAM") == c.stored && r.text("HONAP") == " 3") net.push_back(r.num("KIF"));
        EXPECT_EQ(net, std::vector<double>{43210});
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
}

}  // namespace
