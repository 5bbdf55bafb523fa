// The leaving certificates sent to a printer the user gives up on at the set-up: the run ends
// with nothing printed, no end line, the device back on the screen and the directory cleared.
#include <string>

#include "platform/print/channel.h"
#include "src/certificates/certificates.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/certificates/leaving_fixture.h"

using leavingtest::LeavingTest;

namespace {

class LeavingPrinted : public LeavingTest {
protected:
    void SetUp() override {
        LeavingTest::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(LeavingPrinted, APrinterGivenUpAtTheSetUpEndsTheRun) {
    lp.noDefault();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("IIII").type("I").type("20220520");
    term.key(xb::K_ENTER);
    term.key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
    quorvel::muvisz();
    EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
    EXPECT_FALSE(sawText("Dolgozó: "));  // no check screen
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

}  // namespace
