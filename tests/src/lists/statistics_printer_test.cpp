// The statistics report, the labour statistics and the cost allocation sent to a printer that
// the user gives up on at the first page: each list ends, says so, and leaves the device on
// the screen.
#include <functional>
#include <string>
#include <vector>

#include "platform/print/channel.h"
#include "src/lists/lists.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/lists/statistics_fixture.h"

using statstest::StatisticsTest;

namespace {

class StatisticsPrinted : public StatisticsTest {
protected:
    void SetUp() override {
        StatisticsTest::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(StatisticsPrinted, APrinterGivenUpAtTheFirstPageEndsTheList) {
    struct Case {
        const char* list;
        void (*run)();
        std::function<void(xb::HeadlessBackend&)> form;
    };
    const std::vector<Case> cases = {
        {"statiszt", quorvel::statiszt,
         [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}); }},
        {"munstat", quorvel::munstat, [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}); }},
        {"ktgfel", quorvel::ktgfel, [](xb::HeadlessBackend& t) { t.type("3").key(xb::K_ENTER).type("I"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        lp.noDefault();
        c.form(term);
        term.key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
        c.run();
        EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

}  // namespace
