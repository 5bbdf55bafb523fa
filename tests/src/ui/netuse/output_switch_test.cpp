// Output device switching: the device and console switches, the printer re-pointed by NyON
// only for a port of the user's own, and the work file closed at the end of a print run.
#include <gtest/gtest.h>

#include "support/fixture_install.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/term/headless.h"
#include "src/ui/colours.h"
#include "src/ui/messages.h"
#include "src/ui/output_switch.h"
#include "src/ui/toolkit_hooks.h"

using quorvel::NyOFF;
using quorvel::NyOFFMost;
using quorvel::NyON;

namespace {

struct OutputSwitch : ::testing::Test {
    void SetUp() override {
        xb::declarePublic("lKepernyore", xb::Value(false));
        xb::declarePublic("cNyKimenet", xb::Value("LPT1"));
        xb::declarePublic("cAktDir", xb::Value("1"));
        xb::declarePublic("MostNyomtat", xb::Value(false));
        workFile = inst.dir("2022/wrk1.txt");
        ch().setPrinterToFile(workFile);
    }
    void TearDown() override {
        ch().setDevice(xb::Device::Screen);
        ch().setConsole(true);
        ch().closePrinter();
    }
    static xb::PrintChannel& ch() { return xb::printChannel(); }
    static bool printing() { return xb::getVar("MostNyomtat").logic(); }
    void set(const char* name, xb::Value v) { xb::setVar(name, std::move(v)); }

    fixture::Installation inst;
    std::string workFile;
};

}  // namespace

TEST_F(OutputSwitch, OffAndOnSwitchDeviceAndConsole) {
    NyON();
    EXPECT_EQ(ch().device(), xb::Device::Printer);
    EXPECT_FALSE(ch().console());
    EXPECT_TRUE(printing());
    NyOFF();
    EXPECT_EQ(ch().device(), xb::Device::Screen);
    EXPECT_TRUE(ch().console());
    EXPECT_TRUE(printing());  // a short step out: the run goes on
    NyOFFMost();
    EXPECT_EQ(ch().device(), xb::Device::Screen);
    EXPECT_TRUE(ch().console());
    EXPECT_FALSE(printing());
}

TEST_F(OutputSwitch, NyOnPointsThePrinterAtTheUsersOwnPortOnly) {
    struct Case {
        const char* kimenet;
        bool kepernyore;
        bool repointed;
    };
    for (const Case& c : {Case{"LPT1", false, false}, Case{"PRN", false, false},
                          Case{"LPT2", false, true}, Case{"lpt1", false, true},
                          Case{"LPT2", true, false}}) {
        SCOPED_TRACE(std::string(c.kimenet) + (c.kepernyore ? " to the screen" : " to the printer"));
        ch().setPrinterToFile(workFile);
        set("cNyKimenet", xb::Value(c.kimenet));
        set("lKepernyore", xb::Value(c.kepernyore));
        xb::os::setDefaultDirectory("12");
        NyON();
        if (c.repointed) {
            EXPECT_EQ(ch().target(), xb::PrintChannel::Target::Printer);
            EXPECT_EQ(xb::os::defaultDirectory(), "1");  // cAktDir
        } else {
            EXPECT_EQ(ch().target(), xb::PrintChannel::Target::File);
            EXPECT_EQ(ch().targetName(), workFile);
            EXPECT_EQ(xb::os::defaultDirectory(), "12");
        }
        EXPECT_TRUE(printing());
        NyOFFMost();
    }
}

TEST_F(OutputSwitch, APrinterSettingThatNamesNoQueueLeavesTheTarget) {
    set("cNyKimenet", xb::Value("-o x"));
    NyON();
    EXPECT_EQ(ch().target(), xb::PrintChannel::Target::File);
    EXPECT_EQ(ch().device(), xb::Device::Printer);
    EXPECT_TRUE(printing());
}

TEST_F(OutputSwitch, TheEndOfARunClosesTheWorkFileOnlyForTheViewer) {
    ch().setDevice(xb::Device::Printer);
    ch().say(0, 0, "első sor");
    set("lKepernyore", xb::Value(false));
    NyOFFMost();
    EXPECT_EQ(ch().target(), xb::PrintChannel::Target::File);  // the printer target stays

    set("lKepernyore", xb::Value(true));
    NyOFFMost();
    EXPECT_EQ(ch().target(), xb::PrintChannel::Target::Printer);
    EXPECT_EQ(fixture::readFile(workFile), "első sor");  // whole, for the viewer
}

TEST_F(OutputSwitch, AMessageBoxDuringARunStepsOutAndBackThroughTheseRoutines) {
    quorvel::declareColoursAndBoxes();
    quorvel::installOutputSwitch();
    xb::HeadlessBackend term;
    term.key(' ');
    set("cNyKimenet", xb::Value("LPT2"));
    NyON();  // printing; the user's port is the target now
    ch().setPrinterToFile(workFile);
    quorvel::Uzenet("Papír!");
    // Back on the printer after the box, re-pointed at the user's port as NyON does.
    EXPECT_EQ(ch().device(), xb::Device::Printer);
    EXPECT_EQ(ch().target(), xb::PrintChannel::Target::Printer);
    quorvel::resetToolkitHooks();
}
