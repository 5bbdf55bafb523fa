// The wage summaries' mended faults: totals printed whole where their picture is too narrow,
// a printer given up at the start ending the list, a busy table or a store in progress ending
// it before its output, and two workstations listing one company at once, each with its own
// work indexes and work file.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "src/lists/lists.h"
#include "src/ui/report.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/lists/wage_summary_fixture.h"

using wagesumtest::WageSummaryTest;

namespace {

class WageSummaryFaults : public WageSummaryTest {
protected:
    void enters(int n) {
        for (int i = 0; i < n; ++i) term.key(xb::K_ENTER);
    }
    static bool hasLine(const std::string& out, const std::string& line) {
        return out.find("\r\n" + line + "\r\n") != std::string::npos;
    }
};

TEST_F(WageSummaryFaults, TotalsTooWideForTheirPicturePrintWhole) {
    // Two items of 999999999 and one of 5 in March: 2000000003 does not fit "999999999"; it
    // ends where the picture ends, over the blank column 38 (asterisks before).
    writeItems("00001\tKovács Ödön\t 3\t20220408\t100\tM1\tMS1\tGY1\t999999999\t0\t0\t999999999\n"
               "00002\tSzűcs Éva\t 3\t20220408\t100\tM1\tMS1\tGY1\t999999999\t0\t0\t999999999\n");
    const struct {
        void (*list)();
        std::vector<std::string> lines;
    } cases[] = {
        {quorvel::bosz,
         {" 100  Alapbér                 összesen2000449998  nap:   50 óra:   400",
          "      Munkabér                összesen2000476998"}},
        {quorvel::boszmh,
         {"   100   Alapbér              összesen2000299998", "         SZJA alap                    2000314998"}},
    };
    for (const auto& c : cases) {
        enters(15);
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
        c.list();
        EXPECT_EQ(term.scriptLeft(), 0u);
        const std::string out = workFile();
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(out, line)) << line << "\n" << out;
        EXPECT_EQ(out.find('*'), std::string::npos);
    }
}

TEST_F(WageSummaryFaults, TheAnnualSumsPrintWhole) {
    // Eleven items of 999999999 in March: 10999999989 fills the year's eleven places and is
    // one wider than March's ten, whose left neighbour is February's last digit: one row
    // below, ending at March's last column.
    std::string more;
    for (int i = 0; i < 11; ++i) more += "00001\tKovács Ödön\t 3\t20220408\t110\tM1\tMS1\tGY1\t999999999\t0\t0\t0\n";
    writeItems(more);
    term.key(xb::K_ESC).key('N');
    quorvel::evbosz();
    const std::string out = workFile();
    EXPECT_TRUE(hasLine(out, "         0         0                   0         0         0         0         0"
                             "         0         0         0         011000014989"))
        << out;
    EXPECT_TRUE(hasLine(out, "                   11000014989"));
    EXPECT_EQ(out.find('*'), std::string::npos);
}

TEST_F(WageSummaryFaults, ATableAnotherHoldsEndsTheListAsEscWould) {
    const struct {
        const char* file;
        void (*list)();
    } cases[] = {{"kparam.dbf", quorvel::bosz},    {"dolgozo.dbf", quorvel::bosz}, {"mhely.dbf", quorvel::boszms},
                 {"ber.dbf", quorvel::boszmh},     {"ber.dbf", quorvel::evbosz},  {"jogcim.dbf", quorvel::evbosz}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        screens_test::Peer peer(fixture::holding(company(c.file), true));
        ASSERT_EQ(peer.receive(), '.');
        std::filesystem::remove(inst.dir("2022/" + quorvel::listWorkFile()));
        term.timeout(5).key(xb::K_ENTER);  // NET_USE's five tries, the key after "File foglalt "
        c.list();
        wa.closeAll();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/" + quorvel::listWorkFile())));
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
}

TEST_F(WageSummaryFaults, AStoreInProgressStopsTheListBeforeItsOutput) {
    // Another workstation's store holds ber's file lock throughout: after the bounded wait the
    // list says so, and neither prints nor shows the viewer.
    screens_test::Peer peer(fixture::lockingFile(company("ber.dbf")));
    ASSERT_EQ(peer.receive(), '.');
    const struct {
        const char* name;
        void (*list)();
        int enters;
    } cases[] = {{"bosz", quorvel::bosz, 16}, {"boszmh", quorvel::boszmh, 16}, {"evbosz", quorvel::evbosz, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(inst.dir("2022/" + quorvel::listWorkFile()));
        enters(c.enters);
        term.timeout(10).key(xb::K_ENTER);  // FIL_LOCK's ten pauses, then the message
        c.list();
        wa.closeAll();
        EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/" + quorvel::listWorkFile())));
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

class WageSummaryPrinted : public WageSummaryTest {
protected:
    void SetUp() override {
        WageSummaryTest::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(WageSummaryPrinted, APrinterGivenUpAtTheStartEndsTheList) {
    lp.noDefault();
    const struct {
        const char* name;
        void (*list)();
        int enters;  // the screen's fields and the question; none for the annual summary
    } cases[] = {{"bosz", quorvel::bosz, 16}, {"boszgyk", quorvel::boszgyk, 16}, {"evbosz", quorvel::evbosz, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.enters; ++i) term.key(xb::K_ENTER);
        term.key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
        c.list();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
        EXPECT_EQ(lp.calls(), 0);
        EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

// Workstation 4 lists the company while workstation 3 does: the summary by pay code, itemised
// over the month of fifty-one items, and by unit; each gets what it alone would get.
TEST_F(WageSummaryFaults, TwoWorkstationsAtOnceEachGetTheirOwnLists) {
    bulk();
    auto lists = [this] {
        term.type("4").key(xb::K_ENTER).type("4").key(xb::K_ENTER);
        enters(12);
        term.type("i").key(xb::K_ENTER).key(xb::K_ESC).key('N');
        quorvel::bosz();
        const std::string byCode = workFile();
        term.type("4").key(xb::K_ENTER).type("4").key(xb::K_ENTER);
        enters(12);
        term.type("i").key(xb::K_ENTER).key(xb::K_ESC).key('N');
        quorvel::boszgyk();
        return std::vector<std::string>{byCode, workFile()};
    };
    const auto same = [](const std::vector<std::string>& got) {
        return got.size() == 2 &&
               golden::sameAs(got[0], expected("bosz.txt", "month 4 itemised"), "CP852", "\r\n") &&
               golden::sameAs(got[1], expected("bosz_groups.txt", "by unit month 4 itemised"), "CP852", "\r\n");
    };
    fixture::Peer peer([&](int in, int out) {
        xb::setVar("terminal", xb::Value("4"));
        fixture::Peer::sendOn(out);
        const bool ok = same(lists());
        fixture::Peer::sendOn(out, ok ? 'y' : 'n');
        fixture::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    EXPECT_TRUE(same(lists()));
    EXPECT_EQ(peer.receive(), 'y');
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    for (const char* file : {"temp1_3.ntx", "temp3_3.ntx", "temp_3.ntx", "temp1_4.ntx", "temp3_4.ntx", "temp_4.ntx"})
        EXPECT_TRUE(std::filesystem::exists(company(file))) << file;
}

}  // namespace
