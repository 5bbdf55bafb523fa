// The helper sheet, the working-time allowance statement and the SZHA list beside other
// workstations and a printer given up: a table held elsewhere ends the list with nothing
// printed, a code-table copy another workstation has open stays as it is, two workstations
// print one company's sheet at once, and a printer given up on the first page stops the list.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "src/lists/lists.h"
#include "src/ui/report.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/lists/return_check_fixture.h"

using returntest::ReturnCheckTest;

namespace {

struct ListCase {
    const char* name;
    void (*list)();
    // The keys that confirm it with its defaults, up to the first printed page.
    std::function<void(xb::HeadlessBackend&)> confirm;
};

const std::vector<ListCase>& lists() {
    static const std::vector<ListCase> cases = {
        {"bevall", quorvel::bevall,
         [](xb::HeadlessBackend& t) {
             for (int i = 0; i < 5 + 11; ++i) t.key(xb::K_ENTER);
         }},
        {"MKKIMUT", quorvel::MKKIMUT,
         [](xb::HeadlessBackend& t) { t.type("1").key(xb::K_ENTER).type("12").key(xb::K_ENTER); }},
        {"szheli", quorvel::szheli,
         [](xb::HeadlessBackend& t) {
             t.key(xb::K_ENTER).key(xb::K_ENTER).type("M1").key(xb::K_ENTER);
             for (int i = 0; i < 6; ++i) t.key(xb::K_ENTER);
         }},
    };
    return cases;
}

class ReturnListsShared : public ReturnCheckTest {
protected:
    std::string workPath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
    size_t temporaries() const {
        size_t n = 0;
        for (const auto& f : std::filesystem::directory_iterator(company("")))
            if (f.path().extension() == ".tmp") ++n;
        return n;
    }
};

TEST_F(ReturnListsShared, ATableHeldElsewhereEndsTheListWithNothingPrinted) {
    struct Case {
        const char* list;
        const char* file;  // held exclusively by another workstation
    };
    for (const Case c : {Case{"bevall", "dolgozo.dbf"}, Case{"bevall", "jar.dbf"}, Case{"MKKIMUT", "jar.dbf"},
                         Case{"MKKIMUT", "kparam.dbf"}, Case{"szheli", "dolgozo.dbf"}}) {
        SCOPED_TRACE(std::string(c.list) + " " + c.file);
        const ListCase* l = nullptr;
        for (const ListCase& x : lists())
            if (std::string(x.name) == c.list) l = &x;
        ASSERT_NE(l, nullptr);
        screens_test::Peer peer(fixture::holding(company(c.file), true));
        ASSERT_EQ(peer.receive(), '.');
        std::filesystem::remove(workPath());
        term.timeout(5).key(xb::K_ENTER);  // NET_USE's five tries, the key after "File foglalt "
        l->list();
        wa.closeAll();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(std::filesystem::exists(workPath()));
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
}

TEST_F(ReturnListsShared, ACodeTableCopyOpenElsewhereStaysAndTheListRuns) {
    tsv(company("help.dbf"), "help", "TIPUS\tKOD\tNEV\nZ\t99\tRégi\n");
    const std::string before = fixture::readFile(company("help.dbf"));
    screens_test::Peer peer(fixture::holding(company("help.dbf"), false));
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(1);  // the one try at the copy
    lists()[2].confirm(term);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::szheli();
    wa.closeAll();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("szheli.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_EQ(fixture::readFile(company("help.dbf")), before);
    EXPECT_EQ(temporaries(), 0u);
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

TEST_F(ReturnListsShared, TwoWorkstationsPrintOneCompanysSheetAtOnce) {
    const auto sheet = [this](xb::HeadlessBackend& t) {
        lists()[0].confirm(t);
        t.key(xb::K_ESC).key('N');
        quorvel::bevall();
        return workFile();
    };
    screens_test::Peer peer([&](int in, int out) {
        xb::setVar("terminal", xb::Value("4"));
        screens_test::Peer::sendOn(out);
        const bool same = golden::sameAs(sheet(term), expected("bevall.txt", "march"), "CP852", "\r\n");
        screens_test::Peer::sendOn(out, same ? 'y' : 'n');
        screens_test::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    EXPECT_TRUE(golden::sameAs(sheet(term), expected("bevall.txt", "march"), "CP852", "\r\n"));
    EXPECT_EQ(peer.receive(30000), 'y');
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

TEST_F(ReturnListsShared, AStoreInProgressStopsTheSheetBeforeItPrints) {
    // Another workstation's store holds ber's file lock throughout: the sheet's codes are
    // asked, then after the bounded wait the run says so and prints nothing.
    screens_test::Peer peer(fixture::lockingFile(company("ber.dbf")));
    ASSERT_EQ(peer.receive(), '.');
    std::filesystem::remove(workPath());
    lists()[0].confirm(term);
    term.timeout(10).key(xb::K_ENTER);  // FIL_LOCK's ten pauses, then the message
    quorvel::bevall();
    wa.closeAll();
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

class ReturnListsPrinted : public ReturnCheckTest {
protected:
    void SetUp() override {
        ReturnCheckTest::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(ReturnListsPrinted, APrinterGivenUpOnTheFirstPageStopsTheList) {
    for (const ListCase& l : lists()) {
        SCOPED_TRACE(l.name);
        lp.noDefault();
        l.confirm(term);
        term.key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
        l.list();
        EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(lp.calls(), 0);
        EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        wa.closeAll();
    }
}

}  // namespace
