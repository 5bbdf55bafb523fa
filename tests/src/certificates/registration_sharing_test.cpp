// The labour register data sheets on two workstations of one company at once: each run
// rebuilds the qualification index, which the other never sees half built, and each
// workstation gets its own work file with what it alone would get.
#include <string>

#include "platform/dbf/table.h"
#include "platform/os/path.h"
#include "src/certificates/certificates.h"
#include "tests/src/certificates/registration_fixture.h"

using certtest::CertificatesTest;

namespace {

class RegistrationSharing : public CertificatesTest {
protected:
    // Three runs of employees "1" to "10", each compared with the golden pages.
    bool threeRuns() {
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("10").key(xb::K_ENTER);
            term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
            quorvel::EMUNYI();
            ok = ok && bool(sameAsGolden("registration.txt", "EMUNYI"));
        }
        return ok && term.scriptLeft() == 0;
    }
};

TEST_F(RegistrationSharing, TwoWorkstationsPrintingTheDataSheetsGetWhatEachAloneGets) {
    screens_test::Peer peer([&](int in, int out) {
        xb::setVar("terminal", xb::Value("4"));
        screens_test::Peer::sendOn(out);
        const bool ok = threeRuns();
        screens_test::Peer::sendOn(out, ok ? 'y' : 'n');
        screens_test::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    EXPECT_TRUE(threeRuns());
    EXPECT_EQ(peer.receive(30000), 'y');
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_TRUE(std::filesystem::exists(inst.dir("2022/wrk1_3.txt")));
    EXPECT_TRUE(std::filesystem::exists(inst.dir("2022/wrk1_4.txt")));
}

}  // namespace

namespace {

// A table another workstation holds: "File foglalt ", a key, and the run ends as Esc would,
// before its window and without touching the work file; kparam is opened once, without retry.
TEST_F(RegistrationSharing, ATableHeldElsewhereEndsTheRunBeforeItsWindow) {
    struct Case {
        const char* table;
        void (*run)();
        int tries;  // the one-second waits of NET_USE
    };
    const Case cases[] = {
        {"kparam", quorvel::donyil, 0},
        {"szakkep", quorvel::EMUNYI, 5},
        {"dolgozo", quorvel::csk_nyilat, 5},
        {"mhely", quorvel::aj_nyil, 5},
        {"ber", quorvel::apa_ig, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        back.shots.clear();
        const std::string path = company(std::string(c.table) + ".dbf");
        screens_test::Peer peer([path](int in, int out) -> int {
            auto t = xb::Table::open(path, {.exclusive = true, .readOnly = false});
            screens_test::Peer::sendOn(out);
            screens_test::Peer::receiveOn(in, 60000);
            return 0;
        });
        ASSERT_EQ(peer.receive(), '.');
        if (c.tries > 0) term.timeout(c.tries);
        term.key(xb::K_ENTER);
        c.run();
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_FALSE(sawText("Munkahelytől") || sawText("Dolgozótól"));
        EXPECT_FALSE(std::filesystem::exists(workFilePath()));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

}  // namespace
