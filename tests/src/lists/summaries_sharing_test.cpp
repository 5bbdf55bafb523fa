// The contribution summary and the posting file beside other workstations: two printing the
// summary at once, a second posting run while the first holds the company's posting file, a
// posting run that fails on a held table, a missing template or a full disk, a store in
// progress, and a printer given up at the first page header.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/print/channel.h"
#include "platform/value/error.h"
#include "src/lists/lists.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/toolkit_hooks.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/lists/summary_fixture.h"

namespace {

class SummarySharing : public summarytest::SummaryTest {
protected:
    void SetUp() override {
        SummaryTest::SetUp();
        inst.buildYear("2022", {"fokfel"});
    }
    // The company's posting file: code + analytic to debit and credit.
    std::map<std::string, std::pair<double, double>> ledger() const {
        std::map<std::string, std::pair<double, double>> out;
        for (const fixture::Row& r : fixture::readTable(company("fokfel.dbf")))
            if (!r.deleted) out[r.text("KOD") + "|" + r.text("ANAL")] = {r.num("TART"), r.num("KOV")};
        return out;
    }
    // The temporaries left in the company directory.
    size_t temporaries() const {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(company("")))
            if (e.path().extension() == ".tmp") ++n;
        return n;
    }
    // The posting file of month 3, its question declined: the file rebuilt, no list.
    void postMonthThree() {
        term.type("3").key(xb::K_ENTER).key(xb::K_ESC);
        quorvel::fokfel();
    }
    std::string workPath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
};

// Workstation 4 prints the contribution summary, itemised and not, while workstation 3 does
// the same: each has its own order and work file, and each gets what it alone would get.
TEST_F(SummarySharing, TwoWorkstationsPrintingTheContributionSummaryGetWhatEachAloneGets) {
    auto lists = [this] {
        std::vector<std::string> got;
        for (const bool itemised : {true, false, true}) {
            contributionMonthsTwoAndThree(itemised);
            quorvel::jar();
            got.push_back(workFile());
        }
        return got;
    };
    auto same = [this](const std::vector<std::string>& got) {
        return got.size() == 3 &&
               golden::sameAs(got[0], expected("jar_company.txt", "months2to3itemised"), "CP852", "\r\n") &&
               golden::sameAs(got[1], expected("jar_company.txt", "months2to3"), "CP852", "\r\n") &&
               golden::sameAs(got[2], expected("jar_company.txt", "months2to3itemised"), "CP852", "\r\n");
    };
    screens_test::Peer peer([&](int in, int out) {
        xb::setVar("terminal", xb::Value("4"));
        screens_test::Peer::sendOn(out);
        const bool ok = same(lists()) && term.scriptLeft() == 0;
        screens_test::Peer::sendOn(out, ok ? 'y' : 'n');
        screens_test::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    const std::vector<std::string> got = lists();
    EXPECT_TRUE(same(got));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(peer.receive(30000), 'y');
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_TRUE(std::filesystem::exists(company("jarx_3.ntx")));
    EXPECT_TRUE(std::filesystem::exists(company("jarx_4.ntx")));
}

// Workstation 4 stores a result of month 3 while workstation 3 stands at the summary's
// question: the order built before the screen does not hold it, so it is neither listed nor
// counted, and the progress bar still ends at 100 %.
TEST_F(SummarySharing, AResultAppendedAtTheQuestionIsNeitherListedNorCounted) {
    screens_test::Peer peer([&](int in, int out) -> int {
        screens_test::Peer::receiveOn(in, 60000);
        quorvel::DefaultDirectory inCompany(quorvel::shared::path.str());
        quorvel::OpenTable j = quorvel::openTable("jar");
        if (!j || !j->appendBlank()) return 91;
        j.setText("torzsszam", "00001");
        j.setText("nev", "Kovács Ödön");
        j.setText("honap", " 3");
        j.setDate("kida", xb::Date::fromYmd(2022, 4, 8));
        j.setText("mhely", "M1");
        j.setText("amin", "1");
        j.setNum("szja", 1000);
        j->unlock();
        j.close();
        screens_test::Peer::sendOn(out);
        return 0;
    });
    contributionMonthsTwoAndThree(false);
    const size_t before = term.scriptLeft();
    bool told = false;
    back.onWait = [&] {
        // The months, the payment dates, the ranges and "Tételes" taken: the question.
        if (told || before - term.scriptLeft() != 12) return;
        told = true;
        peer.send();
        EXPECT_EQ(peer.receive(30000), '.');
    };
    // The progress window as the list leaves it, before the viewer covers it.
    std::string progress;
    const auto nyOFFMost = quorvel::toolkitHooks().nyOFFMost;
    quorvel::toolkitHooks().nyOFFMost = [&] {
        progress = term.text(10, 32, 15);
        return nyOFFMost ? nyOFFMost() : true;
    };
    quorvel::jar();
    back.onWait = {};
    quorvel::toolkitHooks().nyOFFMost = nyOFFMost;
    EXPECT_TRUE(told);
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("jar_company.txt", "months2to3"), "CP852", "\r\n"));
    EXPECT_EQ(progress, "Elkészült:100 %");
}

// Workstation 4 runs the posting file and stands in its month field, then at its question;
// workstation 3 starting the posting file meanwhile gets "File foglalt " and leaves the file
// alone, and workstation 4's run ends with its own posting.
TEST_F(SummarySharing, ASecondPostingRunWhileTheFirstHoldsTheFileIsTurnedAway) {
    postMonthThree();
    const std::string earlier = fixture::readFile(company("fokfel.dbf"));
    wa.closeAll();
    struct Case {
        const char* where;
        int keysBefore;  // the keys workstation 4 has taken when it waits for the test
    };
    for (const Case c : {Case{"month field", 0}, Case{"question", 2}}) {
        SCOPED_TRACE(c.where);
        back.shots.clear();
        screens_test::Peer peer([&](int in, int out) -> int {
            xb::setVar("terminal", xb::Value("4"));
            term.type("7").key(xb::K_ENTER).key(xb::K_ESC);
            const size_t before = term.scriptLeft();
            bool told = false;
            back.onWait = [&] {
                if (told || before - term.scriptLeft() != static_cast<size_t>(c.keysBefore)) return;
                told = true;
                screens_test::Peer::sendOn(out);
                screens_test::Peer::receiveOn(in, 60000);
            };
            quorvel::fokfel();
            back.onWait = {};
            return told && term.scriptLeft() == 0 ? 0 : 93;
        });
        ASSERT_EQ(peer.receive(30000), '.');
        const std::string during = fixture::readFile(company("fokfel.dbf"));
        if (c.keysBefore == 0) {
            EXPECT_EQ(during, earlier);
        }
        term.timeout(5).key(xb::K_ENTER);  // NET_USE's five tries, the key after "File foglalt "
        quorvel::fokfel();
        wa.closeAll();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(fixture::readFile(company("fokfel.dbf")), during);
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
        // Workstation 4 posted month 7, which has no items: every amount 0.
        for (const auto& [key, sides] : ledger()) EXPECT_EQ(sides, std::make_pair(0.0, 0.0)) << key;
        EXPECT_EQ(temporaries(), 0u);
        // The earlier posting again for the next case.
        postMonthThree();
        wa.closeAll();
        EXPECT_EQ(fixture::readFile(company("fokfel.dbf")), earlier);
    }
}

// A posting run that fails leaves the earlier file as it was, and the next run leaves no
// temporary table behind.
TEST_F(SummarySharing, AFailedPostingRunLeavesTheEarlierFileAndTheNextRunNoTemporary) {
    postMonthThree();
    wa.closeAll();
    const std::string earlier = fixture::readFile(company("fokfel.dbf"));
    const std::string tmpl = fixture::readFile(inst.dir("2022/fokfel.dbf"));
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"jar held exclusively",
         [&] {
             screens_test::Peer peer(fixture::holding(company("jar.dbf"), true));
             ASSERT_EQ(peer.receive(), '.');
             term.timeout(5).key(xb::K_ENTER);
             quorvel::fokfel();
             EXPECT_TRUE(sawText("File foglalt"));
             peer.send();
             EXPECT_EQ(peer.finish(), 0);
         }},
        {"template missing",
         [&] {
             std::filesystem::remove(inst.dir("2022/fokfel.dbf"));
             term.key(xb::K_ENTER);
             quorvel::fokfel();
             EXPECT_TRUE(sawText("fokfel"));
             fixture::writeFile(inst.dir("2022/fokfel.dbf"), tmpl);
         }},
        {"disk full at the fresh copy's first write",
         [&] {
             xb::os::FaultFileSystem fault;
             xb::os::setFileSystem(&fault);
             fault.arm(1, xb::os::FaultFileSystem::Fault::DiskFull);
             term.type("7").key(xb::K_ENTER);
             EXPECT_THROW(quorvel::fokfel(), xb::Error);
             xb::os::setFileSystem(nullptr);
             EXPECT_TRUE(fault.faulted());
         }},
        {"disk full amid the fresh copy",
         [&] {
             xb::os::FaultFileSystem fault;
             xb::os::setFileSystem(&fault);
             fault.arm(4, xb::os::FaultFileSystem::Fault::DiskFull);
             term.type("7").key(xb::K_ENTER);
             EXPECT_THROW(quorvel::fokfel(), xb::Error);
             xb::os::setFileSystem(nullptr);
             EXPECT_TRUE(fault.faulted());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back.shots.clear();
        std::filesystem::remove(workPath());
        c.run();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(fixture::readFile(company("fokfel.dbf")), earlier);
        EXPECT_FALSE(std::filesystem::exists(workPath()));
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        postMonthThree();
        wa.closeAll();
        EXPECT_EQ(temporaries(), 0u);
        EXPECT_EQ(fixture::readFile(company("fokfel.dbf")), earlier);
    }
}

// Another workstation's store of a payment is in progress (its employee lock held, its
// journal not yet applied): the contribution summary stops before it reads anything.
TEST_F(SummarySharing, TheContributionSummaryStopsWhileAStoreIsInProgress) {
    const xb::Date paid = xb::Date::fromYmd(2022, 4, 8);
    quorvel::StoredPayment p;
    p.key = {"00006", " 3", paid};
    p.result.torzsszam = "00006";
    p.result.honap = " 3";
    p.result.kida = paid;
    p.result.fields = {{"torzsszam", xb::Value("00006")}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(paid)},
                       {"mhely", xb::Value("M2")}, {"kif", xb::Value(99999.0)}};
    fixture::writeFile(company(quorvel::journalName("2")), quorvel::encodeJournal(p, 0));
    const std::string dir = company("");
    screens_test::Peer storing([dir, p](int in, int out) -> int {
        auto lock = quorvel::EmployeeLock::tryTake(dir, p.key);
        screens_test::Peer::sendOn(out, lock ? 'L' : 'X');
        screens_test::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(storing.receive(), 'L');
    std::filesystem::remove(workPath());
    term.key(xb::K_ENTER);  // the message
    quorvel::jar();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_FALSE(sawText(" Járulék összesitő "));
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    storing.send();
    EXPECT_EQ(storing.finish(), 0);
}

class SummaryPrinted : public SummarySharing {
protected:
    void SetUp() override {
        SummarySharing::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

// The printer given up at the first page header ends the list and says so, with the output
// closed and the device back on the screen; the posting file is still the month's.
TEST_F(SummaryPrinted, APrinterGivenUpAtTheFirstHeaderEndsTheList) {
    struct Case {
        const char* list;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"jar",
         [&] {
             for (int i = 0; i < 11; ++i) term.key(xb::K_ENTER);
             term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ESC);
             quorvel::jar();
         }},
        {"fokfel",
         [&] {
             term.type("3").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ESC);
             quorvel::fokfel();
         }},
    };
    // The month's posting as a run to the viewer makes it; then no file at all.
    postMonthThree();
    wa.closeAll();
    const auto posted = ledger();
    std::filesystem::remove(company("fokfel.dbf"));
    std::filesystem::remove(company("fokfel.ntx"));
    lp.noDefault();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        back.shots.clear();
        c.run();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
        EXPECT_EQ(lp.calls(), 0);
        EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        wa.closeAll();
    }
    EXPECT_EQ(ledger(), posted);
}

}  // namespace
