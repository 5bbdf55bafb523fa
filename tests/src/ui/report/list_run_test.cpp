// A list's run: every way a list fails ends its output without the end line or the viewer,
// a list without a header never breaks its pages, Esc interrupts it with its line and it
// still ends whole, each list names its own PDF; and the parameter screen lists open with.
#include "src/ui/list_run.h"
#include "tests/src/ui/report/report_fixture.h"

#include <stdexcept>

#include "platform/entry/get.h"
#include "platform/term/keys.h"
#include "src/ui/report.h"
#include "support/screen_vars.h"

using quorvel::ListRun;
using reporttest::ReportTest;

namespace {

class ListRunTest : public ReportTest {
protected:
    bool viewerShown() const {
        for (const auto& shot : snap.shots())
            for (const std::string& row : shot)
                if (row.find("kinyomtassam") != std::string::npos) return true;
        return false;
    }
    static quorvel::ListSetup setup() {
        return {.pdfName = "Proba",
                .header =
                    [](int page) {
                        xb::printChannel().say(0, 3, "Fejléc " + std::to_string(page));
                        return true;
                    },
                .rowLimit = 10};
    }
    void expectEndedAsFailed(const std::string& output) {
        EXPECT_EQ(output.find("Vége"), std::string::npos);
        EXPECT_FALSE(viewerShown());
        EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
        EXPECT_TRUE(xb::printChannel().console());
        EXPECT_FALSE(xb::getVar("MostNyomtat").logic());
    }
};

TEST_F(ListRunTest, APrinterGivenUpInAHeaderEndsTheListWithoutItsEnd) {
    set("lKepernyore", false);
    set("cNyKimenet", "kyocera");
    lp.addQueue("kyocera");
    auto s = setup();
    s.header = [](int page) {
        if (page == 2) return false;  // the user gave up waiting at the second page
        xb::printChannel().say(0, 3, "Fejléc");
        return true;
    };
    ListRun run(s);
    ASSERT_TRUE(run.ok());
    int written = 0;
    for (int i = 0; i < 30 && run.row({{3, "sor"}}); ++i) ++written;
    EXPECT_EQ(written, 11);  // rows 1 to 11; the one after the limit's row needs page 2
    EXPECT_FALSE(run.ok());
    EXPECT_FALSE(run.line(1, 3, "Összesen"));
    EXPECT_FALSE(run.finish());
    ASSERT_EQ(lp.calls(), 1);  // what was printed went out, and never joins the next list's job
    expectEndedAsFailed(lp.data(1));
}

TEST_F(ListRunTest, AnExceptionInTheBodyEndsTheOutputInTheSamePlace) {
    try {
        ListRun run(setup());
        run.row({{3, "első sor"}});
        throw std::runtime_error("a lista hibája");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(xb::printChannel().target(), xb::PrintChannel::Target::Printer);  // file closed
    const std::string f = file("wrk12_3.txt");
    EXPECT_NE(f.find("els"), std::string::npos);
    expectEndedAsFailed(f);
}

TEST_F(ListRunTest, AFullDiskIsReportedAndTheListHasNoEnd) {
    {
        printtest::FullDisk disk(10);
        ListRun run(setup());
        run.row({{3, "egy hosszú sor, amely nem fér el"}});
        term().timeout();  // the message box
        EXPECT_FALSE(run.finish());
        EXPECT_FALSE(run.finish());  // a second call changes nothing
    }
    bool reported = false;
    for (const auto& shot : snap.shots()) reported |= shot[12].find("Betelt a lemez") != std::string::npos;
    EXPECT_TRUE(reported);
    expectEndedAsFailed(file("wrk12_3.txt"));
}

TEST_F(ListRunTest, AListWithoutAHeaderNeverBreaksItsPages) {
    term().key(xb::K_ESC).key('N');
    auto s = setup();
    s.header = nullptr;
    ListRun run(s);
    for (int i = 0; i < 70; ++i) ASSERT_TRUE(run.row({{3, "sor"}, {10, std::to_string(i)}}));
    EXPECT_EQ(run.page(), 0);
    EXPECT_TRUE(run.finish());
    const std::string f = file("wrk12_3.txt");
    EXPECT_EQ(f.find('\f'), std::string::npos);
    EXPECT_NE(f.find("   sor    69\r\n"), std::string::npos);
    EXPECT_NE(f.find("-- Vége --"), std::string::npos);
}

TEST_F(ListRunTest, EscGivesTheInterruptionLineAndTheListEndsWhole) {
    term().typeAhead(xb::K_ESC);
    term().key(xb::K_ESC).key('N');
    ListRun run(setup());
    int rows = 0;
    for (int i = 0; i < 5; ++i) {
        if (run.interrupted()) break;
        run.row({{3, "sor"}});
        ++rows;
    }
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(run.wasInterrupted());
    EXPECT_TRUE(run.finish());
    const std::string f = file("wrk12_3.txt");
    const size_t stop = f.find("--- Listázás megszakítva ---");
    ASSERT_NE(stop, std::string::npos) << f;
    EXPECT_EQ(f.substr(f.rfind('\n', stop) + 1, 3), "   ");
    EXPECT_GT(f.find("-- Vége --"), stop);
    EXPECT_TRUE(viewerShown());
}

TEST_F(ListRunTest, EachListNamesItsOwnPdf) {
    term().key(xb::K_ESC).key('N');
    set("pdffile", "12\\1214_JarOssz.pdf");  // what the last PDF left behind
    {
        ListRun run(setup());
        EXPECT_EQ(xb::getVar("pdffile").str(), "Proba");
        EXPECT_EQ(xb::getVar("nyom_mod").str(), "MAX");
    }
    // F12 on the list's own parameter screen keeps the Windows printer chosen
    set("WIN_NYOM", "WIN");
    set("pdffile", "");
    ListRun run(setup());
    EXPECT_EQ(xb::getVar("pdffile").str(), "");
}

TEST_F(ListRunTest, TheParameterScreenAsksOnlyAfterAFormNotLeftWithEsc) {
    fixture::declareScreenVariables();
    xb::declarePublic("who", xb::Value("03"));
    auto fields = [](xb::GetList& list) {
        xb::screen().say(8, 11, "Hónap               :");
        list.add(8, 33, "who", "99");
    };
    term().type("05").key(xb::K_ENTER);  // the month fills its field; Igen
    EXPECT_TRUE(quorvel::parameterScreen(" Próba lista ", fields));
    EXPECT_EQ(xb::getVar("who").str(), "05");
    EXPECT_EQ(term().text(5, 20, 13), " Próba lista ");
    EXPECT_EQ(term().text(5, 10, 1), "┌");
    EXPECT_EQ(term().text(20, 70, 1), "┘");
    bool asked = false;
    for (const auto& shot : snap.shots())
        asked |= shot[16].find("A v") != std::string::npos || shot[17].find("A v") != std::string::npos;
    EXPECT_TRUE(asked);

    const size_t shots = snap.shots().size();
    term().key(xb::K_ESC);
    EXPECT_FALSE(quorvel::parameterScreen(" Próba lista ", fields));
    for (size_t i = shots; i < snap.shots().size(); ++i)  // no question after Esc
        EXPECT_EQ(snap.shots()[i][16].find("A v"), std::string::npos) << i;
    EXPECT_EQ(term().scriptLeft(), 0u);

    term().key(xb::K_ENTER).key(xb::K_RIGHT).key(xb::K_ENTER);  // Nem
    EXPECT_FALSE(quorvel::parameterScreen(" Próba lista ", fields));
}

}  // namespace
