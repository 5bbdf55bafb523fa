// The labour register data sheets on two workstations of one company at once: each run
// rebuilds the qualification index, which the other never sees half built, and each
// workstation gets its own work file with what it alone would get.
#include <string>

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
