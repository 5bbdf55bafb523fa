// The purchase tickets by key scripts: the month prompt and its refusals, the month's
// tickets in the browse, a new ticket (its code in upper case, the producer's name copied, an
// unknown code storing nothing), a change and a delete under the record lock, and the purchase
// list with its date range, its golden text and the month filter and date form after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/os/path.h"
#include "platform/text/dates.h"
#include "src/producers/producers.h"
#include "src/ui/browse_edit.h"
#include "tests/src/producers/producers_fixture.h"

using namespace producerstest;

namespace {

constexpr int kCtrlY = 25;  // clears the field from the cursor

class PurchaseTickets : public ProducersTest {
protected:
    void SetUp() override {
        ProducersTest::SetUp();
        tsv(company("osterm.dbf"), "osterm",
            "FELIR\tNEV\nAB1234567\tKiss Anna\nCD7654321\tNagy Béla\nEF0000001\tÚj Név\n");
        // In record order: month 3 twice, month 4, a month-12 ticket dated in January, a
        // deleted one, one of the year before.
        tickets("AB1234567\tKiss Anna\t3\t20220310\t1000\t100\t200\t20\n"
                "CD7654321\tNagy Béla\t3\t20220305\t0\t0\t5000\t500\n"
                "AB1234567\tKiss Anna\t4\t20220402\t4444\t0\t0\t0\n"
                "AB1234567\tKiss Anna\t12\t20220120\t10\t1\t20\t2\n"
                "AB1234567\tKiss Anna\t3\t20220202\t999999\t0\t0\t0\n"
                "CD7654321\tNagy Béla\t3\t20211231\t777\t0\t0\t0\n");
        markDeleted(company("felvas.dbf"), 5);
    }
    void tickets(const std::string& rows) {
        tsv(company("felvas.dbf"), "felvas",
            "FELIR\tNEV\tIDOSZAK\tDATUM\tALLAT\tALLATADO\tNOVENY\tNOVENYADO\n" + rows);
    }
    static std::string expected(const std::string& section) {
        return golden::load("producers/purchase_list.txt")[section];
    }
};

TEST_F(PurchaseTickets, TheMonthPromptTakesOneToTwelveAndEscLeavesMonthZero) {
    struct Case {
        const char* name;
        const char* keys;
        const char* who;
        bool refused;
    };
    const Case cases[] = {
        {"3", "3|", " 3", false},
        {"12", "12", "12", false},
        {"13 then 3", "13\x19" "3|", " 3", true},
        {"00 then 4", "00\x19" "4|", " 4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back.shots.clear();
        for (const char* k = c.keys; *k; ++k) {
            if (*k == '|') term.key(xb::K_ENTER);
            else if (*k == '\x19') term.key(xb::K_HOME).key(kCtrlY);
            else term.key(static_cast<unsigned char>(*k));
        }
        play(term, "<");
        quorvel::felvas();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(var("who"), c.who);
        EXPECT_TRUE(sawAt(8, 11, "Hónap(1-12)  :"));
        EXPECT_TRUE(sawAt(5, 5, " Felvásárlási jegyek felvitele "));
        EXPECT_TRUE(sawAt(19, 8, "/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/CTRL-P-Listázás/"));
    }
    // Esc: month 00, no ticket of it, so the new-ticket screen opens at once; its blank
    // code is no producer's and ends it.
    back.shots.clear();
    play(term, "<");     // the month
    play(term, "<");     // the code of the new-ticket screen
    play(term, "<");     // the empty browse
    quorvel::felvas();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(var("who"), "00");
    EXPECT_TRUE(sawAt(7, 10, "Őstermelőktől történt felvásárlások rögzítése"));
    EXPECT_EQ(live("felvas.dbf").size(), 5u);
}

TEST_F(PurchaseTickets, TheBrowseShowsOnlyTheMonthsTickets) {
    play(term, "3|<");
    quorvel::felvas();
    EXPECT_TRUE(sawText("Nagy Béla"));
    EXPECT_FALSE(sawText("4444"));    // month 4
    EXPECT_FALSE(sawText("999999"));  // deleted
    EXPECT_TRUE(sawText("777"));      // month 3 of a date in the year before
}

TEST_F(PurchaseTickets, ANewTicketTakesTheCodeInUpperCaseAndTheProducersName) {
    play(term, "5|");          // a month without tickets: the new-ticket screen at once
    play(term, "ab1234567");   // a full code leaves its field
    play(term, "|20220515");   // the browsed month kept, the date typed whole
    play(term, "1500|150|300|30|");
    play(term, "|");           // "  Igen  "
    play(term, "<");
    quorvel::felvas();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawAt(10, 30, "Kiss Anna"));
    const auto rows = live("felvas.dbf");
    ASSERT_EQ(rows.size(), 6u);
    const fixture::Row& t = rows.back();
    EXPECT_EQ(t["FELIR"].str(), "AB1234567");
    EXPECT_EQ(t.text("NEV"), "Kiss Anna");
    EXPECT_EQ(t["IDOSZAK"].num(), 5);
    EXPECT_EQ(t["DATUM"].date(), xb::Date::fromYmd(2022, 5, 15));
    EXPECT_EQ(t["ALLAT"].num(), 1500);
    EXPECT_EQ(t["ALLATADO"].num(), 150);
    EXPECT_EQ(t["NOVENY"].num(), 300);
    EXPECT_EQ(t["NOVENYADO"].num(), 30);
}

TEST_F(PurchaseTickets, AnUnknownCodeEndsTheScreenWithNothingStoredAndNothingSaid) {
    play(term, "3|");
    term.key(xb::K_INS);
    play(term, "XY0000001");
    play(term, "<");
    quorvel::felvas();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(live("felvas.dbf").size(), 5u);
    EXPECT_FALSE(sawText("O.k. ?"));
    EXPECT_FALSE(sawAt(11, 10, "Időszak"));
}

TEST_F(PurchaseTickets, AChangeKeepsTheStoredNameAndATicketWhoseProducerIsGoneIsLeftAlone) {
    // The first ticket of month 3 in index order is Kiss Anna's of March 10.
    tsv(company("osterm.dbf"), "osterm", "FELIR\tNEV\nAB1234567\tKiss Anna Megváltozott\n");
    play(term, "3|");
    term.key(xb::K_ENTER);
    play(term, "|");  // the month kept
    play(term, "|");  // the date kept
    term.key(kCtrlY);
    play(term, "2500#|");
    // Next in index order: Nagy Béla's ticket of the year before, whose producer is gone: Enter
    // opens no screen, so the Esc after it ends the browse.
    term.key(xb::K_DOWN).key(xb::K_ENTER);
    play(term, "<");
    quorvel::felvas();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const auto rows = stored("felvas.dbf");
    EXPECT_EQ(rows[0]["ALLAT"].num(), 2500);
    EXPECT_EQ(rows[5]["ALLAT"].num(), 777);
    EXPECT_EQ(rows[0].text("NEV"), "Kiss Anna");
    EXPECT_EQ(rows[0]["DATUM"].date(), xb::Date::fromYmd(2022, 3, 10));
}

TEST_F(PurchaseTickets, AChangeIsRefusedWhileAnotherWorkstationHoldsTheTicket) {
    screens_test::Peer peer(fixture::lockingRecord(company("felvas.dbf"), 1));
    ASSERT_EQ(peer.receive(), '.');
    play(term, "3|");
    term.key(xb::K_ENTER);
    play(term, "||");
    term.key(kCtrlY);
    play(term, "2500#|~<");
    quorvel::felvas();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText(quorvel::edit_text::kLockedChange));
    EXPECT_EQ(stored("felvas.dbf")[0]["ALLAT"].num(), 1000);
}

TEST_F(PurchaseTickets, ADeleteMarksTheTicket) {
    play(term, "3|");
    term.key(xb::K_DEL);
    term.key(xb::K_LEFT).key(xb::K_LEFT).key(xb::K_ENTER);  // "  Igen  "
    play(term, "<");
    quorvel::felvas();
    EXPECT_TRUE(sawText("Törölhetem ?"));
    EXPECT_TRUE(stored("felvas.dbf")[0].deleted);
}

TEST_F(PurchaseTickets, CtrlPListsTheWholeYearThenTheMonthAndTheFourDigitYearComeBack) {
    play(term, "3|");
    term.key(xb::K_CTRL_P);
    play(term, "||");   // the default range, every month of 2022
    play(term, "<N");   // the viewer, no printing
    term.key(xb::K_INS);
    play(term, "CD7654321|2022061177|0|0|0|");  // a date typed after the list
    play(term, "|<");
    quorvel::felvas();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("year"), "CP852", "\r\n"));
    EXPECT_EQ(var("pdffile"), "Felvas");
    EXPECT_TRUE(xb::century());
    const auto rows = live("felvas.dbf");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.back()["DATUM"].date(), xb::Date::fromYmd(2022, 6, 11));
    EXPECT_EQ(rows.back()["IDOSZAK"].num(), 3);
    // After the list the browse shows month 3 again, never the month-4 ticket.
    const std::string& last = back.shots.back();
    std::string shown;
    for (int r = 7; r <= 18; ++r) shown += screens_test::shotText(last, r, 0, 80) + "\n";
    EXPECT_EQ(screens_test::shotText(last, 5, 5, 31), " Felvásárlási jegyek felvitele ");
    EXPECT_NE(shown.find("Nagy Béla"), std::string::npos);
    EXPECT_EQ(shown.find("4444"), std::string::npos);
}

TEST_F(PurchaseTickets, AnInvertedRangePrintsOnlyTheZeroTotals) {
    play(term, "3|");
    term.key(xb::K_CTRL_P);
    play(term, "20221231|20220101<");  // Esc still runs the list
    play(term, "<N<");
    quorvel::felvas();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("inverted"), "CP852", "\r\n"));
}

TEST_F(PurchaseTickets, ATotalWiderThanItsColumnIsPrintedWholeNeverAsAsterisks) {
    tickets("AB1234567\tKiss Anna\t3\t20220310\t9999999999\t0\t1\t0\n"
            "AB1234567\tKiss Anna\t3\t20220311\t9999999999\t0\t2\t0\n");
    play(term, "3|");
    term.key(xb::K_CTRL_P);
    play(term, "||<N<");
    quorvel::felvas();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::string out = workFile();
    // 2 x 9999999999 has eleven digits: it ends where its column ends, one column further left.
    EXPECT_NE(out.find("\r\n" + std::string(55, ' ') + "19999999998          3\r\n"), std::string::npos);
    EXPECT_EQ(out.find('*'), std::string::npos);
}

TEST_F(PurchaseTickets, TheFiftyEighthLineBeginsPageTwoUnderARepeatedHead) {
    std::string rows;
    for (int i = 1; i <= 58; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "AB1234567\tKiss Anna\t3\t202203%02d\t%d\t0\t1\t0\n", i % 28 + 1, i);
        rows += line;
    }
    tickets(rows);
    play(term, "3|");
    term.key(xb::K_CTRL_P);
    play(term, "||<N<");
    quorvel::felvas();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::string out = workFile();
    const size_t ff = out.find('\f');
    ASSERT_NE(ff, std::string::npos);
    const std::string page1 = out.substr(0, ff), page2 = out.substr(ff);
    auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++n;
        return n;
    };
    EXPECT_EQ(count(page1, " AB1234567 Kiss Anna"), 57u);
    EXPECT_EQ(count(page2, " AB1234567 Kiss Anna"), 1u);
    EXPECT_EQ(count(page1, " Felir"), 1u);
    EXPECT_EQ(page2.substr(0, 9), "\f\r\n Felir");
    EXPECT_EQ(out.find('\f', ff + 1), std::string::npos);
    // 1 + 2 + ... + 58 and 58 × 1 on the totals row, on page two.
    EXPECT_NE(page2.find(std::string(56, ' ') + "      1711         58\r\n"), std::string::npos);
}

}  // namespace
